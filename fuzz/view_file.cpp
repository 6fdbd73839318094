// libFuzzer target for the view-parameter reader: any text applied to a four-view drawing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "commands/CommandEngine.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "files/ViewParameterFile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A tiny desktop: the reader holds frames to whatever area the desktop gives, and the pixels of
// the four views' back buffers (filled, regenerated and copied on every input) were most of an
// execution's time; the frame and view arithmetic runs the same at any size.
class SmallDesktop : public HeadlessMainWindow {
public:
    DCRect GetFreeClientRect() override { return {0, 0, 64, 40}; }
};

// One document for the whole run, reset before each text to what File New makes.
struct FuzzDrawing {
    FuzzDrawing()
    {
        SetMainWindowPort(&desktop);
        SetDocTemplate(&docTemplate);
    }
    ~FuzzDrawing()
    {
        SetDocTemplate(nullptr);
        SetMainWindowPort(nullptr);
    }
    CTarvDoc& Fresh()
    {
        doc.ResetDrawing();
        doc.InitDrawing();
        StartCommand(doc, MakeStartWord(8, 10022), GetTarvApp());
        CTarvFrame* first = docTemplate.CreateFrame(doc);
        Check(first != nullptr);
        docTemplate.LayOutNewDrawing(doc, *first, false);
        return doc;
    }
    void Close()
    {
        for (CTarvFrame* frame : docTemplate.GetFrames(doc))
            docTemplate.DestroyFrame(frame);
    }
    SmallDesktop desktop;
    CTarvDocTemplate docTemplate;
    CTarvDoc doc;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDrawing drawing;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CTarvApp& app = GetTarvApp();
    const double zoomIn = app.ZoomInFactor;
    const double zoomOut = app.ZoomOutFactor;

    CTarvDoc& doc = drawing.Fresh();
    CTarvView* result = ApplyViewParameterText(doc, text);
    // The view handed back belongs to the drawing, and every view keeps its frame.
    Check(result != nullptr);
    const std::vector<CTarvView*>& views = doc.GetViews();
    Check(!views.empty());
    Check(std::find(views.begin(), views.end(), result) != views.end());
    for (CTarvView* view : views)
        Check(drawing.docTemplate.FindFrame(*view) != nullptr);
    Check(drawing.docTemplate.GetFrames(doc).size() == views.size());
    drawing.Close();
    Check(doc.GetViews().empty());

    app.ZoomInFactor = zoomIn;
    app.ZoomOutFactor = zoomOut;
    return 0;
}
