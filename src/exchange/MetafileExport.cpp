// The metafile export: the active view's wireframe fitted to about 32000 units, drawn into a
// metafile behind a placeable header.
#include "exchange/CTvExport.h"

#include <algorithm>
#include <cmath>

#include "doc/CTarvDoc.h"
#include "doc/CTarvZoom.h"
#include "doc/CTarvView.h"
#include "platform/ByteIO.h"
#include "platform/CNumbers.h"
#include "platform/MessageSink.h"
#include "platform/MetafileDC.h"

namespace {

// The camera fields the fit changes.
struct SavedZoom {
    double scale;
    double centerX;
    double centerY;
};

int Truncate16(double v)
{
    if (!std::isfinite(v))
        return 0;
    return MetafileDC::Clamp16(static_cast<long long>(std::clamp(v, -40000.0, 40000.0)));
}

} // namespace

// The fit of the export: the drawing spans about 32000 logical units; a drawing without width
// and height keeps its zoom.
static void FitViewForMetafile(CTarvDoc& doc, CTarvView& view, PointRecord& min, PointRecord& max)
{
    doc.GetViewExtents3D(view, min, max, 0);
    const double width = max.x - min.x;
    const double height = max.y - min.y;
    double factor = 0.0;
    if (width > 0.0 && height > 0.0)
        factor = std::min(32000.0 / width, 32000.0 / height);
    else if (width > 0.0)
        factor = 32000.0 / width;
    else if (height > 0.0)
        factor = 32000.0 / height;
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    const double c[2] = {(min.x + max.x) / 2.0, (min.y + max.y) / 2.0};
    PointRecord world;
    view.ViewXYToWorld(c, world);
    view.scale *= factor;
    view.windowCenterX = c[0];
    view.windowCenterY = c[1];
    view.BuildViewMatrix();
    double p[3];
    view.ProjectPoint(world, p);
    view.windowCenterX = 2.0 * c[0] - p[0];
    view.windowCenterY = 2.0 * c[1] - p[1];
    view.BuildViewMatrix();
    doc.GetViewExtents3D(view, min, max, 0);
    // A box beyond 16 bits is moved onto the origin, so that no coordinate wraps.
    auto outside = [](double v) { return !(v >= -32768.0 && v <= 32767.0); };
    if (outside(min.x) || outside(max.x) || outside(min.y) || outside(max.y)) {
        view.windowCenterX -= (min.x + max.x) / 2.0;
        view.windowCenterY -= (min.y + max.y) / 2.0;
        view.BuildViewMatrix();
        doc.GetViewExtents3D(view, min, max, 0);
    }
}

int CTvExport::ExportMetafile()
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (view == nullptr || view->GetDocument() != &m_doc) {
        const auto& views = m_doc.GetViews();
        view = views.empty() ? nullptr : views.front();
    }
    if (view == nullptr)
        return 0;
    if (!ChooseExportFile(MetafileExportFormat()))
        return 0;

    CTarvZoom(m_doc).UpdateAllViews();
    const SavedZoom saved{view->scale, view->windowCenterX, view->windowCenterY};
    PointRecord min, max;
    FitViewForMetafile(m_doc, *view, min, max);
    int left = Truncate16(min.x);
    int right = Truncate16(max.x);
    int top = Truncate16(std::min(min.y, max.y));
    int bottom = Truncate16(std::max(min.y, max.y));
    // A picture without width or height still needs a box its readers can scale.
    if (right <= left) {
        left = std::min(left, 32766);
        right = left + 1;
    }
    if (bottom <= top) {
        top = std::min(top, 32766);
        bottom = top + 1;
    }

    const DCSize client = view->GetClientSize();
    MetafileDC dc(std::max(1, client.cx), std::max(1, client.cy));
    dc.SetWindowOrg(left, top);
    dc.SetWindowExt(MetafileDC::Clamp16(right - left), MetafileDC::Clamp16(bottom - top));
    const std::int16_t unclipped = m_doc.unclippedOutput;
    m_doc.unclippedOutput = 1;
    m_doc.DrawEntities(dc, *view, nullptr);
    m_doc.unclippedOutput = unclipped;
    dc.ClearLog();

    // The view shows the drawing as before, whatever happens to the file.
    view->scale = saved.scale;
    view->windowCenterX = saved.centerX;
    view->windowCenterY = saved.centerY;
    view->BuildViewMatrix();

    std::vector<std::uint8_t> bytes = MakePlaceableHeader(left, top, right, bottom);
    const std::vector<std::uint8_t> metafile = dc.Close();
    bytes.insert(bytes.end(), metafile.begin(), metafile.end());
    if (!WriteFileAtomically(m_fileName, bytes)) {
        TarvMessageBox(FormatC("Die Datei %s konnte nicht geschrieben werden.", m_fileName.c_str()),
                       MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}
