// Key-frame template files: the writer, the line reader both readers share, and the ends of
// the animation commands.
#include "display/KeyframeTemplates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "commands/CommandEngine.h"
#include "display/FileNames.h"
#include "display/Keyframes.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/CTarvZoom.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "resources/Strings.h"
#include "store/Tokenizers.h"

namespace {

constexpr unsigned kStrTemplateFilter = 39;
constexpr unsigned kStrTemplatePattern = 40;
constexpr unsigned kStrAllFiles = 61442;
constexpr unsigned kStrTemplateNotWritten = 62050;
constexpr unsigned kStrSaveTemplateTitle = 62053;
constexpr unsigned kStrOpenTemplateTitle = 62054;
constexpr unsigned kStrTooManyKeyframes = 62062;
constexpr const char* kCrLf = "\r\n";

} // namespace

// Drops the fraction, so 12.9 gives 12, and clamps before narrowing so that a huge number from a
// file cannot overflow the conversion. The value must not be NaN; FindValues already rejects
// those.
std::int16_t TemplateSteps(float value)
{
    const double t = std::trunc(double(value));
    return std::int16_t(std::clamp(t, double(-kMaxKeyframeSteps), double(kMaxKeyframeSteps)));
}

// Of the flags, just kDlgFileMustExist is looked at here. A request without it is treated as a
// save and asks before overwriting.
FileDialogRequest AnimationFileRequest(unsigned titleId, unsigned filterId, unsigned patternId,
                                       const char* extension, const std::string& path,
                                       unsigned flags)
{
    FileDialogRequest request;
    request.title = LoadResStringOrEmpty(titleId);
    request.filters = {{LoadResStringOrEmpty(filterId), LoadResStringOrEmpty(patternId)},
                       {LoadResStringOrEmpty(kStrAllFiles), "*.*"}};
    request.initialName = path;
    request.defaultExtension = extension;
    request.mustExist = (flags & kDlgFileMustExist) != 0;
    request.overwritePrompt = !request.mustExist;
    return request;
}

// Leaves path as it was when the dialog is cancelled or returns no name; of several chosen files
// the first counts.
bool TakeChosenPath(const FileDialogResult& result, std::string& path)
{
    if (!result.accepted || result.paths.empty() || result.paths.front().empty())
        return false;
    path = result.paths.front();
    return true;
}

namespace {

FileDialogRequest TemplateRequest(unsigned titleId, const std::string& path, unsigned flags)
{
    return AnimationFileRequest(titleId, kStrTemplateFilter, kStrTemplatePattern, "sv3", path,
                                flags);
}

} // namespace

// Reads up to m_readSize - 1 characters and keeps the line end. A longer line arrives in pieces
// over several calls. Sizes below 2 are refused because std::fgets would have no room for a
// character.
bool AnimationLineReader::ReadLine(std::string& line)
{
    line.clear();
    if (!m_file || m_readSize < 2)
        return false;
    std::vector<char> buffer(std::size_t(m_readSize), '\0');
    if (!std::fgets(buffer.data(), m_readSize, m_file))
        return false;
    line.assign(buffer.data());
    return true;
}

// Passes over lines until one holds exactly count numbers, so a data line of another length is
// skipped without an error. False means the end of the file or a value that is not finite; out is
// then unchanged.
bool AnimationLineReader::FindValues(int count, float* out)
{
    std::string line;
    float values[16];
    while (ReadLine(line)) {
        // Room for 16 values instead of count lets a line with four numbers be told from one with
        // three.
        if (CountLineValues(line, values, 16) != count)
            continue;
        for (int i = 0; i < count; ++i)
            if (!std::isfinite(values[i]))
                return false;
        std::copy_n(values, count, out);
        return true;
    }
    return false;
}

int CountLineValues(const std::string& line, float* out, int capacity)
{
    return ParseFloats(line.c_str(), out, capacity);
}

bool AcceptAnimationHeader(const std::string& line, unsigned headerStringId)
{
    const std::string header = LoadResStringOrEmpty(headerStringId);
    const std::size_t at = line.find("TV3-V");
    // An empty resource string would be found in any line, so it is refused explicitly.
    if (header.empty() || line.find(header) == std::string::npos || at == std::string::npos)
        return false;
    float version[16] = {};
    // Skips the five characters of the marker: for TV3-V05.00-01/95 the text parsed starts at
    // 05.00, and that first number must be at least 5.
    const std::string behind = line.substr(at + 5);
    return ParseFloats(behind.c_str(), version, 16) > 0 && version[0] >= 5.0f;
}

// Prefers the last animation file name, then the drawing's path, then its title. With .sv3,
// plan.dat becomes plan.sv3 while plan.SV3 is kept.
std::string DefaultAnimationFileName(const CTarvDoc& doc, const std::string& ext)
{
    return WithOwnExtension(!doc.animationFileName.empty() ? doc.animationFileName
                            : !doc.GetPathName().empty()   ? doc.GetPathName()
                                                           : doc.GetTitle(),
                            ext);
}

// Writes a neighbouring temporary file first and renames it over the target, so a failed write
// leaves an existing file as it was.
bool WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    const std::string temporary = path + ".~tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Buffered bytes may fail to reach the disk only on closing, so the stream is checked
        // after this and not just after the write.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// The largest double needs 309 digits before the point, so 400 characters hold any value. The
// output does not depend on the locale.
std::string FormatFixed3(double value)
{
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.000");
}

// The order of the number lines must match ReadKeyframeTemplate, which finds them by how many
// values they hold: two, three and three per frame, with a single step count between frames.
std::string FormatKeyframeTemplate(const CTarvDoc& doc)
{
    std::string out = "TV3-V05.00-01/95 - " + LoadResStringOrEmpty(kStrTemplateHeader) + kCrLf;
    out += std::to_string(doc.animationMode) + "  ;0-Wireframe, 1-Shading, 2-Hidden Line" + kCrLf;
    const int count = std::min<int>(doc.animationCount, int(doc.keyframes.size()));
    // Slot 0 is not written, and animationCount is one past the last frame: a count of 3 writes
    // frames 1 and 2. The limit by the vector's size keeps the index inside the block.
    for (int i = 1; i < count; ++i) {
        const KeyframeRecord& r = doc.keyframes[std::size_t(i)];
        // The first frame has no predecessor to interpolate from, so it gets no step line.
        if (i > 1) {
            out += ";Frame Interpolation (from previous to this frame)";
            out += kCrLf + std::to_string(r.steps) + kCrLf;
        }
        out += std::string(";Zoom Factor, View Distance") + kCrLf;
        out += FormatFixed3(r.scale) + " " + FormatFixed3(r.eyeDistance) + kCrLf;
        out += std::string(";X Angle, Y Angle, Z Angle") + kCrLf;
        out += FormatFixed3(r.elevation) + " " + FormatFixed3(r.azimuth) + " " +
               FormatFixed3(r.roll) + kCrLf;
        out += std::string(";View Reference Point") + kCrLf;
        out += FormatFixed3(r.target.x) + " " + FormatFixed3(r.target.y) + " " +
               FormatFixed3(r.target.z) + kCrLf;
    }
    return out;
}

// On a cancel it returns 0 before touching the follow-up flag, the mode or the document's file
// name.
int PromptSaveTemplateName(std::string& path, unsigned flags, std::int16_t& mode, CTarvDoc& doc)
{
    FileDialogRequest request = TemplateRequest(kStrSaveTemplateTitle, path, flags);
    request.mode = 1;
    const FileDialogResult result = GetFileDialogs().GetSaveFileName(request);
    if (!TakeChosenPath(result, path))
        return 0;
    GetTarvApp().AnimationFollowUp = result.makePictures ? 1 : 0;
    mode = 0; // this dialog offers no choice of mode
    doc.animationFileName = path;
    return 1;
}

int PromptOpenTemplateName(std::string& path, unsigned flags, CTarvDoc& doc)
{
    FileDialogRequest request = TemplateRequest(kStrOpenTemplateTitle, path, flags);
    request.mode = 6;
    const FileDialogResult result = GetFileDialogs().GetOpenFileName(request);
    if (!TakeChosenPath(result, path))
        return 0;
    doc.animationFileName = path;
    return 1;
}

// A cancelled dialog, a failed write and a document with nothing to save all run through the same
// ending, which clears the lock and ends the key frames. Returns 1 only when the file was written.
int SaveKeyframeTemplate(CTarvDoc& doc)
{
    CTarvApp& app = GetTarvApp();
    // Only this save's dialog may ask for pictures.
    app.AnimationFollowUp = 0;
    int written = 0;
    if (doc.keyframeAction == 1 && !doc.keyframes.empty()) {
        std::string name = DefaultAnimationFileName(doc, ".sv3");
        if (PromptSaveTemplateName(name, kDlgPathMustExist | kDlgCustomTemplate |
                                             kDlgHideReadOnly,
                                   doc.animationMode, doc)) {
            CTarvZoom(doc).UpdateAllViews();
            if (WriteFileReplacing(name, FormatKeyframeTemplate(doc)))
                written = 1;
            else
                TarvMessageBox(TextWithPath(kStrTemplateNotWritten, name));
        }
    }
    // The dialog may already have asked for pictures, so a failed write has to withdraw that
    // request.
    if (!written)
        app.AnimationFollowUp = 0;
    app.AnimationLock = 0;
    EndKeyframes(doc);
    return written;
}

// BeginKeyframes must have run, as the block is expected at its full size. On failure, frames read
// so far remain in the document, and the caller has to end the key frames.
int ReadKeyframeTemplate(std::FILE* file, CTarvDoc& doc)
{
    if (doc.keyframes.size() != std::size_t(kKeyframeBlockSize))
        return 0;
    AnimationLineReader reader(file, 256);
    std::string line;
    if (!reader.ReadLine(line) || !AcceptAnimationHeader(line, kStrTemplateHeader))
        return 0;
    std::vector<KeyframeRecord>& r = doc.keyframes;
    float v[8];
    auto readFrame = [&](KeyframeRecord& f) {
        if (!reader.FindValues(2, v))
            return false;
        f.scale = v[0];
        f.eyeDistance = v[1];
        if (!reader.FindValues(3, v))
            return false;
        f.elevation = v[0];
        f.azimuth = v[1];
        f.roll = v[2];
        // Set once, when the first frame has its scale, distance and angles.
        if (&f == &r[1]) {
            doc.animationCurrent = 1;
            doc.animationSteps = 0;
        }
        if (!reader.FindValues(3, v))
            return false;
        f.target.x = v[0];
        f.target.y = v[1];
        f.target.z = v[2];
        return true;
    };
    if (!readFrame(r[1]))
        return 0;
    r[1].steps = 0;
    int k = 1;
    bool complete = true;
    // No further step line is the normal end of the file. A step line with an incomplete frame
    // behind it makes the whole read fail.
    while (reader.FindValues(1, v)) {
        // k is the last slot filled, so this tests the next one before anything is stored there.
        // The frames already read are kept and still count as a complete read.
        if (k + 1 >= kKeyframeBlockSize) {
            // The block ends here; more frames would not fit.
            TarvMessageBox(LoadResStringOrEmpty(kStrTooManyKeyframes));
            break;
        }
        ++k;
        r[std::size_t(k)].steps = TemplateSteps(v[0]);
        if (!readFrame(r[std::size_t(k)])) {
            complete = false;
            break;
        }
    }
    // One past the last used slot, as FormatKeyframeTemplate expects: three frames fill slots 1 to
    // 3 and give 4.
    doc.animationCount = std::int16_t(k + 1);
    return complete ? 1 : 0;
}

int EditAnimationFile(CTarvDoc& doc)
{
    std::string path;
    if (!PromptOpenTemplateName(path, kDlgFileMustExist | kDlgCustomTemplate | kDlgHideReadOnly,
                                doc))
        return 0;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    // Comes after the file has been opened, so a name that cannot be opened returns without a
    // block to end. It also provides the size ReadKeyframeTemplate checks for.
    BeginKeyframes(doc);
    const int read = ReadKeyframeTemplate(file, doc);
    std::fclose(file);
    CTarvView* view = CTarvDoc::GetActiveView();
    if (!read) {
        EndKeyframes(doc);
        return 0;
    }
    // The active view turns to the angles of the first frame; its scale and target are not applied
    // here. The matrix is rebuilt before the view is regenerated from the new angles.
    if (view) {
        view->elevation = doc.keyframes[1].elevation;
        view->azimuth = doc.keyframes[1].azimuth;
        view->roll = doc.keyframes[1].roll;
        view->BuildViewMatrix();
        view->RegenerateView();
    }
    return 1;
}

void OnEditAnimation(CTarvDoc& doc, std::uint16_t id)
{
    // The count is tested first, so an empty drawing brings up no file dialog, and the command
    // starts only after a template was read completely.
    if (doc.GetEntityCount() > 0 && EditAnimationFile(doc))
        StartCommand(doc, MakeStartWord(8, id), GetTarvApp());
}
