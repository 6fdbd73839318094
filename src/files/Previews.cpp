// Preview bitmaps written beside a drawing, for the open dialog.
#include "files/Previews.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "display/Bitmaps.h"
#include "display/DrawLoop.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "files/ViewParameterFile.h"
#include "platform/Paths.h"
#include "platform/RasterDC.h"

namespace {

// Draws small pictures of a drawing, either while saving it or while showing a file. On saving, a
// copy of the active view's camera is scaled down to the preview size, the saved entities are
// drawn off screen, and the result is written as a bitmap beside the drawing. The painter instead
// takes records one at a time and draws them both to a given device context and to the
// application's PreviewDC. Its Prepare must come before Draw, because it creates that second
// target. Both ways remember the last mesh row, which the next row needs for its quadrilaterals.
constexpr std::uint16_t kMeshHeader = 32;
constexpr std::uint16_t kMeshRow = 33;

// The camera inputs of a view on a view of their own, so that fitting the picture never
// touches the view the user sees.
void CopyCamera(const CTarvView& from, CTarvView& to)
{
    to.windowCenterX = from.windowCenterX;
    to.windowCenterY = from.windowCenterY;
    to.scale = from.scale;
    to.aspect = from.aspect;
    to.eyeDistance = from.eyeDistance;
    to.projection = from.projection;
    to.target = from.target;
    to.eyeOffset = from.eyeOffset;
    to.frontDistance = from.frontDistance;
    to.backDistance = from.backDistance;
    to.elevation = from.elevation;
    to.azimuth = from.azimuth;
    to.roll = from.roll;
}

} // namespace

// Without a main frame the wide size applies.
DCSize GetPreviewSize()
{
    const CMainFrame* frame = GetMainFrame();
    const bool wide = !frame || frame->m_wideLayout == 1;
    return wide ? DCSize{142, 128} : DCSize{110, 102};
}

// An empty result means no preview: for a path without a file name or extension, and for names
// beginning with a dot. A drawing plan.tw2 gives plan.prv.
std::string PreviewFileName(const std::string& drawingPath)
{
    const std::string_view name = FileNamePart(drawingPath);
    if (name.empty() || name[0] == '.' || LastExtension(drawingPath).empty())
        return std::string();
    return ReplaceExtension(drawingPath, "prv");
}

bool DrawSavePreview(CTarvDoc& doc, const CTarvView& view, bool twoD)
{
    const DCSize client = view.GetClientSize();
    // This also guards the divisions by the client size below; PreviewDC keeps its former picture.
    if (client.cx <= 0 || client.cy <= 0)
        return false;
    CTarvApp& app = GetTarvApp();
    const DCSize size = GetPreviewSize();
    auto picture = std::make_unique<RasterDC>(size.cx, size.cy, app.BackgroundColor & 0xFFFFFF);
    CTarvView camera;
    camera.Attach(&doc, nullptr);
    CopyCamera(view, camera);
    // The smaller ratio keeps the whole window in the picture: a client of 1420 by 640 on 142 by
    // 128 gives 0.1 and 0.2, so 0.1 is used.
    camera.scale *= std::min(double(size.cx) / client.cx, double(size.cy) / client.cy);
    camera.windowCenterX = double(size.cx / 2);
    camera.windowCenterY = double(size.cy / 2);
    // CopyCamera brings over inputs only, so the matrix is built once scale and centre are final.
    camera.BuildViewMatrix();

    // These filters limit the picture to marked entities, or to the current layer during a layer
    // save.
    const bool markedOnly = app.SaveMarkedOnly != 0;
    const bool layerSave = doc.GetRunningCommand() == kCommandLayerSave;
    std::vector<PointRecord> previousRow;
    bool firstRow = false;
    for (std::int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        if (markedOnly && !(doc.GetEntityFlags(i) & 1))
            continue;
        if (layerSave && doc.GetEntityLayer(i) != doc.GetCurrentLayer())
            continue;
        if (twoD && !(doc.GetLayerFlags(doc.GetEntityLayer(i)) & kLayerVisible))
            continue;
        EntityRecord record;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(i, record, points);
        // A header has nothing to draw; the flag keeps the next row from being joined to the last
        // row of the mesh before.
        if (record.type == kMeshHeader) {
            firstRow = true;
            continue;
        }
        std::string text;
        if (record.stringId != 0)
            doc.GetStringToCString(text, record.stringId);
        // A white line on white shows in the background's complement.
        const ColorRef color = EntityDrawColor(*picture, record.color, app.BackgroundColor);
        const DCPen previous = picture->SelectPen(DCPen{PenStyle::Solid, 1, color});
        picture->SetTextColor(color);
        picture->SetBkMode(BK_TRANSPARENT);
        // Rows of unequal length (a damaged file) draw without their quadrilaterals.
        const bool withRow = record.type == kMeshRow && !firstRow &&
                             previousRow.size() >= std::size_t(record.pointCount) &&
                             !previousRow.empty();
        // The previous row is handed over only with at least as many points as this one, so a row
        // of 5 after one of 4 goes without it.
        DrawEntityRecord(*picture, camera, withRow ? previousRow.data() : nullptr, points.data(),
                         record, text);
        picture->SelectPen(previous);
        if (record.type == kMeshRow) {
            previousRow = points;
            firstRow = false;
        }
    }
    // The finished picture replaces the former one only here, so an early return never leaves a
    // half-drawn one.
    app.PreviewDC = std::move(picture);
    return true;
}

void WritePreviewFile(CTarvDoc& doc, const std::string& drawingPath)
{
    const std::string name = PreviewFileName(drawingPath);
    CTarvView* view = GetDocumentActiveView(doc);
    if (name.empty() || !view)
        return;
    // The extension decides whether entities on hidden layers are left out.
    if (!DrawSavePreview(doc, *view, HasExtension(drawingPath, "tw2")))
        return;
    // After a true result PreviewDC holds the picture just drawn, so it is not null here.
    if (const DCBitmap* surface = GetTarvApp().PreviewDC->GetSurface())
        WriteBitmapFile(*surface, name);
}

// View parameters are saved for both formats, the preview only for a binary save with double
// precision. Nothing is written for a server item, a copied selection or an empty path.
void WriteSaveSideFiles(CTarvDoc& doc, const std::string& drawingPath, bool binary, bool twoD)
{
    if (doc.hasServerItem || doc.IsCopyingSelection() || drawingPath.empty())
        return;
    SaveViewParameterFile(doc, drawingPath, binary ? 'B' : 'A', twoD);
    if (binary && GetTarvApp().SaveDoublePrecision)
        WritePreviewFile(doc, drawingPath);
}

PreviewPainter::PreviewPainter(CTarvDoc& doc, CTarvView& view, DeviceContext& dc,
                               const DCRect& client)
    : m_doc(doc), m_view(view), m_dc(dc), m_client(client)
{
}

// Works in two passes: it aims at the box centre and measures the eight corners in view
// coordinates, then sets scale and target from that measured extent. The eye offset stays the
// same.
void PreviewPainter::FitBox(double x0, double y0, double z0, double x1, double y1, double z1)
{
    CTarvView& view = m_view;
    const Vector4 offset = view.eyeOffset;
    view.target = {(x0 + x1) / 2.0, (y0 + y1) / 2.0, (z0 + z1) / 2.0, 1.0};
    view.eyeOffset = offset;
    view.BuildViewMatrix();
    double lo[3] = {1e30, 1e30, 1e30};
    double hi[3] = {-1e30, -1e30, -1e30};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner pick the ends: 5 is binary 101 and gives x1, y0, z1.
        const PointRecord p{corner & 1 ? x1 : x0, corner & 2 ? y1 : y0, corner & 4 ? z1 : z0, 1.0};
        double at[3];
        view.WorldToView(p, at);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], at[k]);
            hi[k] = std::max(hi[k], at[k]);
        }
    }
    const double dx = hi[0] - lo[0];
    const double dy = hi[1] - lo[1];
    // A tenth of the client stays free as a margin: an extent of 200 in a width of 100 gives 0.45.
    const double sx = dx > 0.0 ? (m_client.right - m_client.left) / dx * 0.9 : 0.0;
    const double sy = dy > 0.0 ? (m_client.bottom - m_client.top) / dy * 0.9 : 0.0;
    // A box seen edge-on has one zero extent, whose factor is 0, so the larger one is taken. If
    // both are zero, the scale stays unchanged through the factor 1.
    double factor = dx > 0.0 && dy > 0.0 ? std::min(sx, sy) : std::max(sx, sy);
    if (!(factor > 0.0) || !std::isfinite(factor))
        factor = 1.0;
    const double centre[3] = {(lo[0] + hi[0]) / 2.0, (lo[1] + hi[1]) / 2.0, (lo[2] + hi[2]) / 2.0};
    PointRecord middle;
    // This must precede the scale change, since the centre was measured with the current matrix.
    view.ViewToWorld(centre, middle);
    view.scale *= factor;
    view.windowCenterX = double((m_client.left + m_client.right) / 2);
    view.windowCenterY = double((m_client.top + m_client.bottom) / 2);
    view.target = {middle.x, middle.y, middle.z, 1.0};
    view.eyeOffset = offset;
    view.BuildViewMatrix();
}

// For a server item no PreviewDC is made, and Draw then uses the given context alone.
void PreviewPainter::Prepare()
{
    CTarvApp& app = GetTarvApp();
    const ColorRef background = app.BackgroundColor & 0xFFFFFF;
    if (!m_doc.hasServerItem) {
        DCRect clip;
        m_dc.GetClipBox(clip);
        // An empty clip box still gives a raster of at least one pixel each way.
        const int width = std::max(clip.right - clip.left, 1);
        const int height = std::max(clip.bottom - clip.top, 1);
        app.PreviewDC = std::make_unique<RasterDC>(width, height, background);
    }
    m_dc.FillRect(m_client, DCBrush{false, background});
}

// The record is taken by value because its type may be changed for drawing; points must hold
// pointCount entries.
void PreviewPainter::Draw(EntityRecord record, const PointRecord* points, const std::string& text)
{
    if (record.type == kMeshHeader) {
        m_firstRow = true;
        return;
    }
    const bool row = record.type == kMeshRow;
    // Rows of unequal length (a damaged file) draw without their quadrilaterals.
    const bool withRow = row && !m_firstRow && !m_previousRow.empty() &&
                         m_previousRow.size() >= std::size_t(record.pointCount);
    // The same applies to a later row that has no usable predecessor.
    if (row && !withRow)
        record.type = 1; // a mesh's first row is its polyline
    CTarvApp& app = GetTarvApp();
    const ColorRef color = EntityDrawColor(m_dc, record.color, app.BackgroundColor);
    const DCPen pen{PenStyle::Solid, 1, color};
    DeviceContext* targets[2] = {&m_dc, m_doc.hasServerItem ? nullptr : app.PreviewDC.get()};
    for (DeviceContext* dc : targets) {
        if (!dc)
            continue;
        const DCPen previous = dc->SelectPen(pen);
        dc->SetTextColor(color);
        dc->SetBkMode(BK_TRANSPARENT);
        DrawEntityRecord(*dc, m_view, withRow ? m_previousRow.data() : nullptr, points, record,
                         text);
        dc->SelectPen(previous);
    }
    if (row) {
        // The points are copied because the next call needs them, and only after both targets are
        // drawn, as the old row was still in use.
        m_previousRow.assign(points, points + record.pointCount);
        m_firstRow = false;
    }
}
