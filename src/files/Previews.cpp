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
#include "platform/Paths.h"
#include "platform/RasterDC.h"

namespace {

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

DCSize GetPreviewSize()
{
    const CMainFrame* frame = GetMainFrame();
    const bool wide = !frame || frame->m_wideLayout == 1;
    return wide ? DCSize{142, 128} : DCSize{110, 102};
}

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
    if (client.cx <= 0 || client.cy <= 0)
        return false;
    CTarvApp& app = GetTarvApp();
    const DCSize size = GetPreviewSize();
    auto picture = std::make_unique<RasterDC>(size.cx, size.cy, app.BackgroundColor & 0xFFFFFF);
    CTarvView camera;
    camera.Attach(&doc, nullptr);
    CopyCamera(view, camera);
    camera.scale *= std::min(double(size.cx) / client.cx, double(size.cy) / client.cy);
    camera.windowCenterX = double(size.cx / 2);
    camera.windowCenterY = double(size.cy / 2);
    camera.BuildViewMatrix();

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
        const bool withRow = record.type == kMeshRow && !firstRow && !previousRow.empty();
        DrawEntityRecord(*picture, camera, withRow ? previousRow.data() : nullptr,
                         points.data(), record, text);
        picture->SelectPen(previous);
        if (record.type == kMeshRow) {
            previousRow = points;
            firstRow = false;
        }
    }
    app.PreviewDC = std::move(picture);
    return true;
}

void WritePreviewFile(CTarvDoc& doc, const std::string& drawingPath)
{
    const std::string name = PreviewFileName(drawingPath);
    CTarvView* view = GetDocumentActiveView(doc);
    if (name.empty() || !view)
        return;
    if (!DrawSavePreview(doc, *view, HasExtension(drawingPath, "tw2")))
        return;
    if (const DCBitmap* surface = GetTarvApp().PreviewDC->GetSurface())
        WriteBitmapFile(*surface, name);
}
