// libFuzzer target for the view-parameter reader: any text applied to a four-view drawing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CTarvApp& app = GetTarvApp();
    const double zoomIn = app.ZoomInFactor;
    const double zoomOut = app.ZoomOutFactor;

    CTarvDocTemplate docTemplate;
    SetDocTemplate(&docTemplate);
    CTarvDoc* doc = docTemplate.OpenDocumentFile(nullptr, false);
    Check(doc != nullptr);
    CTarvView* result = ApplyViewParameterText(*doc, text);
    // The view handed back belongs to the drawing, and every view keeps its frame.
    Check(result != nullptr);
    const std::vector<CTarvView*>& views = doc->GetViews();
    Check(!views.empty());
    Check(std::find(views.begin(), views.end(), result) != views.end());
    for (CTarvView* view : views)
        Check(docTemplate.FindFrame(*view) != nullptr);
    Check(docTemplate.GetFrames(*doc).size() == views.size());
    docTemplate.CloseAllDocuments();
    SetDocTemplate(nullptr);

    app.ZoomInFactor = zoomIn;
    app.ZoomOutFactor = zoomOut;
    return 0;
}
