// View-parameter files: the frames and cameras of a drawing's views, written beside it.
#include "files/ViewParameterFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "files/BinaryDrawingFile.h"
#include "platform/ByteIO.h"
#include "platform/CNumbers.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "store/Tokenizers.h"

namespace {

// Counted in bytes of the file's text. SplitLines cuts there, so a record longer than this would
// reach the parser in two pieces.
constexpr std::size_t kLineLimit = 254;
constexpr int kMostNumbers = 10;

// Null without a view or a document template, so callers test the result before asking it for a
// window.
CTarvFrame* FrameOf(const CTarvView* view)
{
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    return view && docTemplate ? docTemplate->FindFrame(*view) : nullptr;
}

// Lines of at most 254 characters; the rest of a longer line comes as the next one.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            // A CR LF pair is one line end. Without this step the LF would add an empty line after
            // each CR LF line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        // The cut waits for the character after the limit, so a line of exactly 254 characters is
        // not followed by an empty one. A line of 300 comes out as 254 and 46.
        if (current.size() == kLineLimit) {
            lines.push_back(current);
            current.clear();
        }
        current += c;
        open = true;
    }
    // Text after the last line end still counts as a line, while a text that ends in a line end
    // gets no empty line added.
    if (open)
        lines.push_back(current);
    return lines;
}

// Finds the word anywhere in the line and in either case, so a record line must not contain it:
// the reader would take it as the start of the next view. The cast keeps bytes above 127 from
// reaching toupper as negative values, which it does not accept.
bool HasViewWord(const std::string& line)
{
    std::string upper = line;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("VIEW") != std::string::npos;
}

// Integers of a record line by truncation, held within int's range.
int ToInt(double value)
{
    // A NaN would pass through the clamp unchanged, and its conversion to int is undefined.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::trunc(value), -2147483647.0, 2147483647.0));
}

// Run once a view's camera fields are set: the matrix is rebuilt first, then the state is saved as
// the previous view. A null view is accepted because a new frame's block without a usable 10001
// never gets one.
void FinishView(CTarvView* view)
{
    if (!view)
        return;
    view->BuildViewMatrix();
    view->SavePreviousView();
}

void RedrawAll(CTarvDoc& doc)
{
    for (CTarvView* view : doc.GetViews())
        view->RegenerateView();
}

} // namespace

std::string ViewParameterFileName(std::string_view drawingPath, char mode, bool twoD)
{
    std::string ext = (mode == 'A' || mode == 'a') ? "A" : "B";
    ext += twoD ? "2D" : "3D";
    return ReplaceExtension(drawingPath, ext);
}

// The 3-D form writes a view line and the records 10001 to 10008 for each view of the document.
// The 2-D form writes one line for the active view and no records. A view without a frame window
// is written with show state 0 and an empty rectangle.
std::string BuildViewParameterText(CTarvDoc& doc, std::string_view drawingPath, bool twoD)
{
    CTarvApp& app = GetTarvApp();
    // The file's text is in the code page; the path is the file system's bytes.
    const std::string path = Utf8ToCp1252(drawingPath);
    std::string text = FormatC(twoD ? "[Tarvendix 2-D] NewView Parameters. Drawing: [%s]\r\n"
                                    : "[Tarvendix 3-D] NewView Parameters. Drawing: [%s]\r\n",
                               path.c_str());
    const std::string viewName = Utf8ToCp1252(FileNamePart(drawingPath));
    CTarvView* active = GetDocumentActiveView(doc);
    int n = 0;
    for (CTarvView* view : doc.GetViews()) {
        ++n;
        const int isActive = view == active ? 1 : 0;
        CTarvFrame* frame = FrameOf(view);
        DrawingFrameWindow* window = frame ? frame->GetWindow() : nullptr;
        const int state = window ? window->GetShowState() : 0;
        const DCRect rect = window ? window->GetNormalRect() : DCRect{};
        if (twoD) {
            // The active view is the one recorded for a 2-D drawing, and its line says "View 1"
            // whatever its place in the list.
            if (!isActive)
                continue;
            AppendFormatC(text, "View=[%s] - View 1, %d, %d, %d, %d, %d, %d\r\n",
                          viewName.c_str(), isActive, state, rect.left, rect.top, rect.Width(),
                          rect.Height());
            break;
        }
        AppendFormatC(text, "View%1d=[", n);
        AppendFormatC(text, "%s:%d]\r\n", viewName.c_str(), n);
        AppendFormatC(text, "10001 %d %d %d %d %d %d\r\n", isActive, state, rect.left, rect.top,
                      rect.Width(), rect.Height());
        const DCPoint scroll = view->GetWindow() ? view->GetWindow()->GetScrollPosition() : DCPoint{};
        AppendFormatC(text, "10002 %d %d %d %d\r\n", view->scrollTotal.cx, view->scrollTotal.cy,
                      scroll.x, scroll.y);
        AppendFormatC(text, "10003 %d\r\n", view->projection != 0 ? 1 : 0);
        // The zoom factors belong to the application, so every block repeats the same two values.
        AppendFormatC(text, "10004 %g %g %g\r\n", view->scale, app.ZoomInFactor,
                      app.ZoomOutFactor);
        AppendFormatC(text, "10005 %g %g %g %g\r\n", view->eyeDistance, view->elevation,
                      view->azimuth, view->roll);
        // The target must come before 10007, because the reader holds it back and stores it when
        // the eye offset arrives.
        AppendFormatC(text, "10006 %g %g %g\r\n", view->target.x, view->target.y,
                      view->target.z);
        AppendFormatC(text, "10007 %g %g %g\r\n", view->eyeOffset.x, view->eyeOffset.y,
                      view->eyeOffset.z);
        AppendFormatC(text, "10008 %g %g\r\n", view->backDistance, view->frontDistance);
    }
    return text;
}

int SaveViewParameterFile(CTarvDoc& doc, std::string_view drawingPath, char mode, bool twoD)
{
    const std::string name = ViewParameterFileName(drawingPath, mode, twoD);
    return WriteFileAtomically(name, BuildViewParameterText(doc, drawingPath, twoD)) ? 1 : 0;
}

// Picks the companion file by mode and dimension and hands its bytes to ApplyViewParameterText. An
// empty path or an unreadable file leaves the views as they are and returns the active one.
CTarvView* LoadViewParameterFile(CTarvDoc& doc, std::string_view drawingPath, char mode,
                                 bool twoD)
{
    CTarvView* active = GetDocumentActiveView(doc);
    if (!active)
        return nullptr;
    if (twoD) {
        // A 2-D drawing is a plan: its file is never read.
        active->projection = 1;
        active->elevation = 0.0;
        active->azimuth = 0.0;
        // The matrix is built from the values set above, so it has to follow them, and the saved
        // previous view comes last.
        active->UpdateViewCombo();
        active->BuildViewMatrix();
        active->SavePreviousView();
        return active;
    }
    if (drawingPath.empty())
        return active; // an untitled drawing has no companion file
    std::string name = ViewParameterFileName(drawingPath, mode, twoD);
    // Takes the name as it is spelled on disk when only its case differs, which matters on file
    // systems that tell case apart.
    if (std::optional<std::string> found = FindFileIgnoringCase(name))
        name = *found;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(name);
    if (!bytes)
        return active;
    return ApplyViewParameterText(
        doc, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Reads the text block by block. The first block reuses the active view, and each later one gets a
// new frame whose view exists for the reader once its 10001 has been handled. The view returned is
// the last one flagged active in its 10001, or the former active view when no flag is set.
CTarvView* ApplyViewParameterText(CTarvDoc& doc, std::string_view text)
{
    CTarvView* active = GetDocumentActiveView(doc);
    if (!active)
        return nullptr;
    CTarvApp& app = GetTarvApp();
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    const std::vector<std::string> lines = SplitLines(text);
    CTarvView* result = active;

    // Captures by reference, so it activates the frame of whatever view result names when it is
    // called, not the one it named here.
    auto finish = [&]() {
        RedrawAll(doc);
        if (CTarvFrame* frame = FrameOf(result); frame && frame->GetWindow())
            frame->GetWindow()->Activate();
        result->UpdateViewCombo();
        return result;
    };

    // This test comes before any frame is closed, so a text without the expected heading costs the
    // user no open view.
    if (lines.size() < 2 || lines[0].find("Tarvendix") == std::string::npos)
        return finish();

    // Only the active view's frame survives, since the blocks after the first create their own. It
    // is restored first so that the recorded rectangle is applied to a frame in its normal state.
    if (CTarvFrame* activeFrame = FrameOf(active)) {
        if (activeFrame->GetWindow())
            activeFrame->GetWindow()->Restore();
        if (docTemplate)
            for (CTarvFrame* frame : docTemplate->GetFrames(doc))
                if (frame != activeFrame)
                    docTemplate->DestroyFrame(frame);
    }

    // Reading starts after the heading, which itself contains "View" and would otherwise be taken
    // for a view line.
    std::size_t at = 1;
    int index = 0;
    bool havePendingTarget = false;
    PointRecord pendingTarget{0.0, 0.0, 0.0, 1.0};
    for (;;) {
        while (at < lines.size() && !HasViewWord(lines[at]))
            ++at;
        if (at >= lines.size())
            return finish();
        ++at; // the view line itself: its name and number are not used
        CTarvView* current = nullptr;
        CTarvFrame* frame = nullptr;
        bool newFrame = false;
        if (index == 0) {
            current = active;
            frame = FrameOf(active);
        } else {
            if (!docTemplate)
                return result;
            frame = docTemplate->CreateFrame(doc);
            if (!frame)
                return result;
            newFrame = true;
        }
        bool viewLineNext = false;
        bool blockLines = false;
        while (at < lines.size()) {
            const std::string& line = lines[at];
            // The next view line is not consumed here; the outer loop finds it at the same
            // position and starts its block there.
            if (HasViewWord(line)) {
                viewLineNext = true;
                break;
            }
            ++at;
            blockLines = true;
            // One slot more than a record may hold, so a line with too many numbers gives a count
            // above the limit and is skipped whole instead of being cut to its first ten.
            double n[kMostNumbers + 1] = {};
            const int count = ParseDoubles(line.c_str(), n, kMostNumbers + 1);
            if (count < 1 || count > kMostNumbers)
                continue; // blank, or more numbers than a record line may hold
            const int code = ToInt(n[0]);
            // The count includes the code, so 10001 needs its six values as well. A shorter one
            // has no effect, and a new frame then stays without a view.
            if (code == 10001 && count >= 7) {
                if (index == 0 && n[1] != 0.0)
                    result = current;
                if (frame && frame->GetWindow()) {
                    const DCRect client = GetMainWindowPort().GetFreeClientRect();
                    // The upper limits keep the frame's corner at least 100 units inside the right
                    // and bottom edges. With client.right at 1280, a recorded left of 3000 becomes
                    // 1180.
                    const int left = std::clamp(ToInt(n[3]), -65536, client.right - 100);
                    const int top = std::clamp(ToInt(n[4]), -65536, client.bottom - 100);
                    // No larger than the area the desktop gives (as a window manager
                    // limits it): each view keeps a back buffer of its frame's size.
                    const int width = std::clamp(ToInt(n[5]), 0, std::max(client.Width(), 100));
                    const int height =
                        std::clamp(ToInt(n[6]), 0, std::max(client.Height(), 100));
                    frame->GetWindow()->MoveWindow({left, top, left + width, top + height});
                }
                // Values other than 1 and 2 leave the show state alone. The frame is moved first,
                // so the state is applied on top of the recorded rectangle.
                if (frame && frame->GetWindow() && (ToInt(n[2]) == 1 || ToInt(n[2]) == 2))
                    frame->GetWindow()->ShowState(ToInt(n[2]));
                // A new frame is placed before its initial update, and its view is fetched after
                // it. Clearing newFrame marks the frame as kept, otherwise the check after the
                // block would destroy it.
                if (newFrame && frame) {
                    frame->InitialUpdate(true);
                    current = &frame->GetView();
                    if (n[1] != 0.0)
                        result = current;
                    newFrame = false;
                }
                continue;
            }
            if (!current)
                continue; // a new frame's records before its 10001 have no view
            switch (code) {
            case 10002:
                if (count >= 5) {
                    // The other two sizes are a tenth and a hundredth of the total by integer
                    // division: 5000 gives 500 and 50. The scroll position is set after the sizes
                    // so that it applies to the new range.
                    current->scrollTotal = {ToInt(n[1]), ToInt(n[2])};
                    if (ViewWindow* window = current->GetWindow())
                        window->SetScrollSizes(current->scrollTotal,
                                               {current->scrollTotal.cx / 10,
                                                current->scrollTotal.cy / 10},
                                               {current->scrollTotal.cx / 100,
                                                current->scrollTotal.cy / 100});
                    if (ViewWindow* window = current->GetWindow())
                        window->ScrollTo({ToInt(n[3]), ToInt(n[4])});
                }
                break;
            case 10003:
                if (count >= 2)
                    current->projection = std::int16_t(std::clamp(ToInt(n[1]), -32768, 32767));
                break;
            case 10004:
                // Sets the application's zoom factors as well as the view's scale, so with several
                // blocks the last 10004 decides them.
                if (count >= 4) {
                    current->scale = n[1];
                    app.ZoomInFactor = n[2];
                    app.ZoomOutFactor = n[3];
                }
                break;
            case 10005:
                if (count >= 5) {
                    current->eyeDistance = n[1];
                    current->elevation = n[2];
                    current->azimuth = n[3];
                    current->roll = n[4];
                }
                break;
            case 10006:
                if (count >= 4) {
                    // Only remembered here. Without a 10007 after it the recorded target never
                    // reaches a view.
                    pendingTarget = {n[1], n[2], n[3], 1.0};
                    havePendingTarget = true;
                }
                break;
            case 10007:
                if (count >= 4) {
                    // Without a 10006 before it the target stays as it is.
                    if (havePendingTarget)
                        current->target = pendingTarget;
                    current->eyeOffset = {n[1], n[2], n[3], 1.0};
                }
                break;
            case 10008:
                if (count >= 3) {
                    current->backDistance = n[1];
                    current->frontDistance = n[2];
                }
                break;
            default:
                break;
            }
        }
        if (newFrame && frame && docTemplate) {
            // A block for a new frame that never gave its 10001 is refused: no empty frame.
            docTemplate->DestroyFrame(frame);
        }
        // A file that ends right after a view line leaves that view's camera history alone.
        if (viewLineNext || blockLines)
            FinishView(current);
        if (!viewLineNext)
            return finish();
        // Refused blocks are counted too, so the active view is used for the first block alone.
        ++index;
    }
}
