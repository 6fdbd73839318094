// Slide shows: the maker flies the camera through a template and captures every step into a
// numbered bitmap, the player draws the bitmaps of a list one after the other.
#include "display/SlideShows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "display/CTarvShade.h"
#include "display/FileNames.h"
#include "display/KeyframeTemplates.h"
#include "display/ViewCapture.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/ClockPort.h"
#include "platform/EventPump.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/ToolWindowPort.h"
#include "platform/WindowPorts.h"
#include "resources/Strings.h"
#include "store/Tokenizers.h"

namespace {

constexpr unsigned kStrListFilter = 41;
constexpr unsigned kStrListPattern = 42;
constexpr unsigned kStrListNotWritten = 62051;
constexpr unsigned kStrCreateSlidesTitle = 62055;
constexpr unsigned kStrOpenListTitle = 62056;
constexpr const char* kCrLf = "\r\n";
// A list line longer than this is no line the program wrote.
constexpr std::size_t kMaxListLine = 65536;

std::string Upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

FileDialogRequest ListRequest(unsigned titleId, const std::string& path, unsigned flags)
{
    return AnimationFileRequest(titleId, kStrListFilter, kStrListPattern, "shw", path, flags);
}

// The view's camera values the maker moves.
struct Camera {
    // Filled from the template's keyframes, not from the view. The angles are used as they stand,
    // while distance, scale and target only supply differences that are added to the view's own
    // values.
    double el = 0, az = 0, roll = 0, dist = 0, scale = 0, tx = 0, ty = 0, tz = 0;
};

void Render(CTarvView& view, int mode, CTarvDoc& doc)
{
    // The shaded modes run under a borrowed command number, so the caller's number is kept here
    // and put back after the switch.
    const std::uint16_t running = doc.GetRunningCommand();
    switch (mode) {
    case 0:
        view.RegenerateView();
        break;
    case 1: {
        doc.shadingQuality = 1;
        doc.SetRunningCommand(10013);
        CTarvShade shade(&doc);
        shade.Render(nullptr, nullptr, nullptr);
        break;
    }
    case 2:
        // With fewer than two entities mode 2 falls back to the plain picture of mode 0.
        if (doc.GetEntityCount() < 2) {
            view.RegenerateView();
        } else {
            doc.shadingQuality = 0;
            doc.SetRunningCommand(10020);
            CTarvShade shade(&doc);
            shade.Render(nullptr, nullptr, nullptr);
        }
        break;
    default:
        break;
    }
    doc.SetRunningCommand(running);
    view.ShowNow(); // each picture shows before the next is made
}

// Writes the slide's list lines and its bitmap; false when the bitmap could not be written.
bool Capture(CTarvView& view, const std::string& bitmapName, std::string& list, CTarvDoc& doc)
{
    PointRecord min, max;
    doc.GetViewExtents3D(view, min, max, 0);
    const DCSize client = view.GetClientSize();
    // The drawing's extents get a margin of 2 pixels, cut off at the client area: a drawing
    // starting at x = 1 starts its slide at 0, not -1.
    double x1 = std::max(min.x - 2.0, 0.0), x2 = std::min(max.x + 2.0, double(client.cx));
    double y1 = std::max(min.y - 2.0, 0.0), y2 = std::min(max.y + 2.0, double(client.cy));
    const double a[3] = {x1, y1, min.z}, b[3] = {x2, y2, max.z};
    PointRecord points[2] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
    view.ViewToWorld(a, points[0]);
    view.ViewToWorld(b, points[1]);
    // The entry goes into the list before the bitmap is attempted, so a failed capture still
    // leaves its two lines there.
    list += bitmapName + kCrLf;
    // Order is left, bottom, width, height, which PlaySlides relies on. x from 10 to 110 and y
    // from 20 to 70 is written as "10 70 100 50".
    list += std::to_string(int(x1)) + " " + std::to_string(int(y2)) + " " +
            std::to_string(int(x2 - x1)) + " " + std::to_string(int(y2 - y1)) + kCrLf;
    if (x2 - x1 < 1.0 || y2 - y1 < 1.0)
        return true; // nothing of the drawing in the view: an empty slide, no file
    std::string name = bitmapName;
    return CaptureViewBitmap(view, name, points, 2, true, doc) != 0;
}

// A whole list line, line end dropped; false at the end of the file.
bool ReadWholeLine(std::FILE* file, std::string& line)
{
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        // Set by the line end too, so a blank line returns true with empty text and only a read
        // that meets the end of the file at once returns false.
        any = true;
        if (c == '\n')
            break;
        // Characters beyond the limit are still read but dropped, so the next call starts on a
        // fresh line.
        if (line.size() < kMaxListLine)
            line.push_back(char(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// Clamps before the cast, because converting a float outside the int range is undefined. NaN
// passes through clamp, so the caller has to reject it first.
int Pixel(float v)
{
    return int(std::clamp(double(v), double(-kMaxSlideCoordinate), double(kMaxSlideCoordinate)));
}

void FillStrip(CTarvView& view, DeviceContext& dc, int l, int t, int r, int b)
{
    if (r > l && b > t)
        view.FillBackground(dc, DCRect{l, t, r, b});
}

// Erases what the previous slide covered outside the new one.
void EraseAround(CTarvView& view, DeviceContext& dc, const DCRect& p, const DCRect& r)
{
    // The overlap of the old and new slides; only what lies outside it needs erasing.
    const DCRect i{std::max(p.left, r.left), std::max(p.top, r.top), std::min(p.right, r.right),
                   std::min(p.bottom, r.bottom)};
    // No overlap, as with a new slide of zero width or height: the whole previous slide goes.
    if (i.left >= i.right || i.top >= i.bottom) {
        FillStrip(view, dc, p.left, p.top, p.right, p.bottom);
        return;
    }
    const bool upper = p.top < i.top, lower = i.bottom < p.bottom;
    if (upper)
        FillStrip(view, dc, p.left - 1, p.top - 1, p.right + 1, i.top + 1);
    if (lower)
        FillStrip(view, dc, p.left - 1, i.bottom - 1, p.right + 1, p.bottom + 1);
    // The upper and lower strips span the full width, so the side strips only cover the height
    // between them. With p = (0, 0, 100, 100) and r = (20, 30, 80, 90) the sides run from 30 to
    // 90, before each strip is widened by one pixel.
    const int t = upper ? i.top : p.top, b = lower ? i.bottom : p.bottom;
    if (p.left < i.left)
        FillStrip(view, dc, p.left - 1, t - 1, i.left + 1, b + 1);
    if (i.right < p.right)
        FillStrip(view, dc, i.right - 1, t - 1, p.right + 1, b + 1);
}

// The clock counts whole seconds, so the wait ends on a tick: 2.5 needs a difference of 3, which
// takes between 2 and 3 seconds, and 0.1 lasts until the next tick.
void WaitSeconds(float seconds)
{
    ClockPort& clock = GetClockPort();
    const std::int64_t start = clock.WholeSeconds();
    while (double(clock.WholeSeconds() - start) < double(seconds))
        clock.Sleep(20);
}

// May return null when the view has no screen context; the palette is selected and realized only
// when there is one and the document has created a palette.
DeviceContext* PreparedScreen(CTarvView& view, CTarvDoc& doc)
{
    DeviceContext* dc = view.GetScreenDC();
    if (dc && doc.IsPaletteCreated()) {
        dc->SelectPalette(doc.GetPalette());
        dc->RealizePalette();
    }
    return dc;
}

} // namespace

// Builds an eight-character name from the list's stem and the slide number: "/a/flight.shw" gives
// "/a/fligh007.bmp" for 7 and "/a/flig1000.bmp" for 1000. Maker and list use the same result, so
// the player finds the file by the listed name.
std::string SlideBitmapName(const std::string& listPath, int n)
{
    std::string a = listPath;
    const std::size_t slash = a.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // The length test leaves a file called just ".shw" its name, as removing the extension would
    // leave an empty stem.
    if (a.size() > start + 4 && Upper(a.substr(a.size() - 4)) == ".SHW")
        a.erase(a.size() - 4);
    const std::string directory = a.substr(0, start);
    std::string stem = a.substr(start, 5);
    char number[16];
    if (n >= 1000) {
        if (stem.size() > 4)
            stem.resize(4);
        std::snprintf(number, sizeof number, "%4d", n);
    } else {
        // Negative numbers count as slide 0.
        std::snprintf(number, sizeof number, "%03d", std::max(n, 0));
    }
    return directory + stem + number + ".bmp";
}

// NaN and infinity become 1 second, the rest is held to at most a day, and zero or less becomes
// 0.1: -3 gives 0.1, 100000 gives 86400.
float SaneSlideSeconds(float seconds)
{
    if (!std::isfinite(seconds))
        return 1.0f;
    seconds = std::clamp(seconds, 0.0f, 86400.0f);
    return seconds == 0.0f ? 0.1f : seconds;
}

int PromptCreateSlidesName(std::string& path, unsigned flags, int& renderMode, CTarvDoc& doc)
{
    FileDialogRequest request = ListRequest(kStrCreateSlidesTitle, path, flags);
    request.mode = 7;
    const FileDialogResult result = GetFileDialogs().GetSaveFileName(request);
    if (!TakeChosenPath(result, path))
        return 0;
    // Render draws nothing for a mode outside 0 to 2, so the dialog's value is held to that range.
    renderMode = std::clamp(result.displayMode, 0, 2);
    doc.animationFileName = path;
    return 1;
}

int PromptOpenSlideShowName(std::string& path, unsigned flags, float& seconds, CTarvDoc& doc)
{
    FileDialogRequest request = ListRequest(kStrOpenListTitle, path, flags);
    request.mode = 2;
    request.slideSeconds = 1.0f;
    const FileDialogResult result = GetFileDialogs().GetOpenFileName(request);
    if (!TakeChosenPath(result, path))
        return 0;
    seconds = SaneSlideSeconds(result.slideSeconds);
    doc.animationFileName = path;
    return 1;
}

int CreateSlideShow(DeviceContext* dc, CTarvView& view, std::FILE* templateFile,
                    const std::string& listPath, int renderMode, CTarvDoc& doc)
{
    (void)dc;
    AnimationLineReader reader(templateFile, 256);
    std::string line;
    const bool header = reader.ReadLine(line);
    // The list grows in memory and reaches the disk only through finish, so each exit below has to
    // call it.
    std::string list = "TV3-V05.00-01/95 " + LoadResStringOrEmpty(kStrSlideListHeader) + kCrLf;
    // Passes the given result on, or reports the failure and returns 0 when the list could not be
    // written.
    auto finish = [&](int result) {
        if (!WriteFileReplacing(listPath, list)) {
            TarvMessageBox(TextWithPath(kStrListNotWritten, listPath));
            return 0;
        }
        return result;
    };
    if (!header || !AcceptAnimationHeader(line, kStrTemplateHeader)) {
        // A rejected template still writes a list, holding the header line alone.
        finish(0);
        return 0;
    }
    float v[8];
    Camera prev;
    // A template that ends inside its first keyframe yields a list without slides, and that counts
    // as success.
    if (!reader.FindValues(2, v))
        return finish(1);
    prev.scale = v[0];
    prev.dist = v[1];
    if (!reader.FindValues(3, v))
        return finish(1);
    // The angles are set on the view directly. Scale, distance and target of the first keyframe
    // are only a baseline, and the view keeps its own.
    prev.el = view.elevation = v[0];
    prev.az = view.azimuth = v[1];
    prev.roll = view.roll = v[2];
    if (!reader.FindValues(3, v))
        return finish(1);
    prev.tx = v[0];
    prev.ty = v[1];
    prev.tz = v[2];
    // The view's starting values, to which the template's differences are added. Template
    // distances 500 to 800 in 3 steps move an eye distance of 2000 to 2100, 2200 and 2300.
    double d0 = view.eyeDistance, z0 = view.scale;
    PointRecord t0 = view.target;
    view.UpdateViewCombo();
    // The matrix must follow the new angles before the first picture is drawn and captured.
    view.BuildViewMatrix();
    ToolWindowPort& tools = GetToolWindowPort();
    tools.HideToolboxes();
    // The boxes and the closed file dialog leave the screen before the long work starts.
    GetEventPump().PumpPendingEvents();
    int slide = 0;
    Render(view, renderMode, doc);
    bool going = Capture(view, SlideBitmapName(listPath, slide), list, doc);
    while (going && reader.FindValues(1, v)) {
        // The step count is a divisor below, so it is kept at 1 or more.
        int s = TemplateSteps(v[0]) + 1;
        if (s <= 0)
            s = 1;
        Camera next;
        // A keyframe cut short ends the flight; the slides made so far stay in the list and the
        // toolboxes still come back.
        if (!reader.FindValues(2, v))
            break;
        next.scale = v[0];
        next.dist = v[1];
        if (!reader.FindValues(3, v))
            break;
        next.el = v[0];
        next.az = v[1];
        next.roll = v[2];
        if (!reader.FindValues(3, v))
            break;
        next.tx = v[0];
        next.ty = v[1];
        next.tz = v[2];
        const double del = (next.el - prev.el) / s, daz = (next.az - prev.az) / s;
        const double dro = (next.roll - prev.roll) / s, dd = (next.dist - prev.dist) / s;
        const double dz = (next.scale - prev.scale) / s, dx = (next.tx - prev.tx) / s;
        const double dy = (next.ty - prev.ty) / s, dt = (next.tz - prev.tz) / s;
        for (int j = 1; j <= s && going; ++j) {
            // Computed from the start of the leg, not from the last step, so rounding does not add
            // up. Azimuth 10 to 40 in 3 steps gives 20, 30 and 40.
            view.elevation = prev.el + j * del;
            view.azimuth = prev.az + j * daz;
            view.roll = prev.roll + j * dro;
            // Distance and scale have lower limits, so differences from the template cannot take
            // them to zero or below.
            view.eyeDistance = std::max(d0 + j * dd, 100.0);
            view.scale = std::max(z0 + j * dz, 0.1);
            view.target.x = t0.x + j * dx;
            view.target.y = t0.y + j * dy;
            view.target.z = t0.z + j * dt;
            view.UpdateViewCombo();
            view.BuildViewMatrix();
            Render(view, renderMode, doc);
            // The number runs on across keyframes, with slide 0 being the starting picture, so no
            // name repeats the one before it.
            ++slide;
            const std::string name = SlideBitmapName(listPath, slide);
            // The capture said why a bitmap was not written; the list keeps what was made.
            going = Capture(view, name, list, doc);
        }
        prev = next;
        // Taken from the view rather than the template, so a value held at its limit is where the
        // next leg starts.
        d0 = view.eyeDistance;
        z0 = view.scale;
        t0 = view.target;
    }
    tools.ShowToolboxes();
    return finish(1);
}

int CreateSlideShowFile(DeviceContext* dc, CTarvView& view, std::string& templatePath,
                        bool followUp, CTarvDoc& doc)
{
    const unsigned flags = kDlgCustomTemplate | kDlgHideReadOnly;
    // A follow-up run skips both dialogs: it takes the path as given, derives the list name from
    // it and renders in mode 0.
    if (!followUp && !PromptOpenTemplateName(templatePath, flags | kDlgFileMustExist, doc))
        return 0;
    std::FILE* file = std::fopen(templatePath.c_str(), "r");
    if (!file)
        return 0;
    int mode = 0;
    std::string listPath = WithExtension(templatePath, ".shw");
    if (!followUp && !PromptCreateSlidesName(listPath, flags | kDlgPathMustExist, mode, doc)) {
        std::fclose(file);
        return 0;
    }
    // Making the slides moves the camera, so the view is saved first and brought back by
    // ZoomPrevious.
    view.SavePreviousView();
    CreateSlideShow(dc, view, file, listPath, mode, doc);
    view.ZoomPrevious();
    std::fclose(file);
    // A follow-up run never passes through the prompts that set this name, so it is set here as
    // well.
    doc.animationFileName = listPath;
    return 1;
}

int CreateSlideShowCommand(std::uint16_t id, CTarvDoc& doc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (!view)
        return 0;
    std::string path = DefaultAnimationFileName(doc, ".sv3");
    // A null context is passed on as it is; the maker draws through the view and does not use it.
    DeviceContext* dc = PreparedScreen(*view, doc);
    return CreateSlideShowFile(dc, *view, path, id == kCmdMakeSlidesFollowUp, doc);
}

void PlaySlides(DeviceContext* dc, CTarvView& view, std::FILE* list, float seconds,
                CTarvDoc& doc)
{
    std::string line;
    if (!list || !ReadWholeLine(list, line) || !AcceptAnimationHeader(line, kStrSlideListHeader))
        return;
    // Repeated here for callers that do not go through SaneSlideSeconds; without it NaN or zero
    // would end each wait at once.
    if (!std::isfinite(seconds) || seconds <= 0.0f)
        seconds = 0.1f;
    const std::uint16_t running = doc.GetRunningCommand();
    doc.SetRunningCommand(kCmdSlideShow); // the bitmaps take the one-point placement
    ToolWindowPort& tools = GetToolWindowPort();
    tools.HideToolboxes();
    // The boxes and the closed file dialog leave the screen before the long work starts.
    GetEventPump().PumpPendingEvents();
    const DCSize client = view.GetClientSize();
    // The whole client area counts as the previous slide at first, so the first picture clears
    // everything around itself.
    DCRect previous{0, 0, client.cx, client.cy};
    PointRecord points[6] = {};
    while (ReadWholeLine(list, line)) {
        const std::size_t at = Upper(line).find(".BMP");
        // Lines without a bitmap name are skipped one at a time, so stray text between entries
        // does not upset the pairing of name and values.
        if (at == std::string::npos || at < 1)
            continue;
        std::string path = line.substr(0, at + 4);
        std::string values;
        if (!ReadWholeLine(list, values))
            break;
        // Zeroed because only the values found are checked; missing ones count as 0.
        float v[8] = {};
        const int found = ParseFloats(values.c_str(), v, 8);
        bool finite = true;
        for (int k = 0; k < std::min(found, 4); ++k)
            finite = finite && std::isfinite(v[k]);
        if (!finite)
            break;
        const int x = Pixel(v[0]), y = Pixel(v[1]), w = Pixel(v[2]), h = Pixel(v[3]);
        // The listed y is the bottom edge: "10 70 100 50" gives left 10, top 20, right 110, bottom
        // 70.
        const DCRect slideRect{x, y - h, x + w, y};
        view.ClientToWorld(DCPoint{x, y}, points[0]);
        int mode = 1;
        DrawBitmapFile(dc, view, path, points, mode, true, false, &doc);
        // Erasing comes after drawing, so the old slide is covered by the new one without a blank
        // screen in between.
        if (dc)
            EraseAround(view, *dc, previous, slideRect);
        previous = slideRect;
        view.ShowNow(); // each picture shows before the next is made
        WaitSeconds(seconds);
    }
    tools.ShowToolboxes();
    doc.SetRunningCommand(running);
}

int PlaySlideShowFile(DeviceContext* dc, CTarvView& view, std::string& listPath, CTarvDoc& doc)
{
    float seconds = 1.0f;
    if (!PromptOpenSlideShowName(listPath,
                                 kDlgFileMustExist | kDlgCustomTemplate | kDlgHideReadOnly,
                                 seconds, doc))
        return 0;
    // Binary mode may leave a carriage return at the line end; ReadWholeLine drops it.
    std::FILE* file = std::fopen(listPath.c_str(), "rb");
    if (!file)
        return 0;
    PlaySlides(dc, view, file, seconds, doc);
    std::fclose(file);
    // The last slide is still on the screen, so the drawing is made anew over it.
    view.RegenerateView();
    return 1;
}

// Returns 0 when no view is active, the dialog is cancelled or the list cannot be opened. A list
// with a wrong header shows nothing but still returns 1.
int PlaySlideShow(CTarvDoc& doc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (!view)
        return 0;
    std::string path = DefaultAnimationFileName(doc, ".shw");
    return PlaySlideShowFile(PreparedScreen(*view, doc), *view, path, doc);
}
