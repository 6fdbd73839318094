// Preview pictures of drawings: the one written beside a binary save, the open dialog's.
#pragma once

#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// The picture size: 142 x 128 in the main frame's wide layout, else 110 x 102.
DCSize GetPreviewSize();
// The file a preview of the drawing at drawingPath goes to: its last extension replaced by
// "prv"; empty when the file name has no extension or begins with its dot.
std::string PreviewFileName(const std::string& drawingPath);
// The entities a save of the document writes, drawn through a copy of the view's camera
// scaled to the picture, into the application's preview context; false (nothing drawn) when
// the view has no client area. The view itself is left as it was.
bool DrawSavePreview(CTarvDoc& doc, const CTarvView& view, bool twoD);
// The preview bitmap written beside a double-precision save (drawingPath names the drawing).
void WritePreviewFile(CTarvDoc& doc, const std::string& drawingPath);
// The view file (and for a binary double-precision save the preview) beside a drawing file
// that is in place; nothing for an embedded drawing or a clipboard copy.
void WriteSaveSideFiles(CTarvDoc& doc, const std::string& drawingPath, bool binary, bool twoD);

// The open dialog's picture of a drawing file: its entities drawn through the document's
// active view, fitted to the preview control, onto the control's context and into the
// application's preview bitmap. Used by both readers' DrawPreview.
class PreviewPainter {
public:
    PreviewPainter(CTarvDoc& doc, CTarvView& view, DeviceContext& dc, const DCRect& client);
    // The box fills 90 % of the control in its tighter direction; a flat direction is
    // fitted by the other one.
    void FitBox(double x0, double y0, double z0, double x1, double y1, double z1);
    // A fresh preview bitmap of the control's size and the control filled, both with the
    // background colour (no bitmap for an embedded drawing).
    void Prepare();
    // One record as the file holds it: a mesh header only marks its first row.
    void Draw(EntityRecord record, const PointRecord* points, const std::string& text);

private:
    CTarvDoc& m_doc;
    CTarvView& m_view;
    DeviceContext& m_dc;
    DCRect m_client;
    std::vector<PointRecord> m_previousRow;
    bool m_firstRow = false;
};
