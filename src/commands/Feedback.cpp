// Marks and feedback drawn straight into the views: cursor marks, point markers, rubber bands,
// single entities, the screen grid and the reference-point marks.
#include "commands/Feedback.h"
#include "commands/CommandPreviews.h"
#include "commands/SelectionPreviews.h"

#include <array>
#include <cmath>

#include "commands/BuilderPreviews.h"
#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "display/DrawLoop.h"
#include "display/Polyline3D.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/PlaneRotation.h"

namespace {

// Draws temporary marks and single items straight onto the screen surface of a document's views.
// Most drawing goes through ForEachViewDC, which readies each view's surface, calls the drawing
// code and tells the window; FeedbackScope holds doc.directDrawing at 1 around much of it. Cursor
// marks, point markers and rubber bands use R2_NOTXORPEN, so the same call with the same point,
// colours and settings takes the mark off again, and callers must keep the old point until then.
// Entities, lines, the grid and reference marks are painted in copy fashion and go away by
// background paint or a repaint.
constexpr ColorRef kInverseFlag = 0x02000000;

// The mask drops the high byte before the flag is set, so flag bits in c are not inverted:
// 0x02FFFFFF gives 0x02000000.
ColorRef Inverse(ColorRef c)
{
    return kInverseFlag | (~c & 0xFFFFFF);
}

// Restores what a mark changed on the device context.
class MarkPen {
public:
    // Members are initialised in declaration order, so the old pen and the old raster operation
    // are caught just as the new ones go in. The device context is held by reference and must
    // outlive this object.
    MarkPen(DeviceContext& dc, ColorRef color, int rop)
        : m_dc(dc), m_pen(dc.SelectPen(DCPen{PenStyle::Solid, 1, color})), m_rop(dc.SetROP2(rop))
    {
    }
    ~MarkPen()
    {
        m_dc.SetROP2(m_rop);
        m_dc.SelectPen(m_pen);
    }
    // A copy would restore the old pen and mode a second time, possibly in the middle of another
    // mark.
    MarkPen(const MarkPen&) = delete;
    MarkPen& operator=(const MarkPen&) = delete;

private:
    DeviceContext& m_dc;
    DCPen m_pen;
    int m_rop;
};

// Every view of the document in its order, with the screen surface made ready for a mark:
// palette realised, no clip region. The view's window shows the changed image afterwards.
template <class F> void ForEachViewDC(CTarvDoc& doc, F&& draw)
{
    for (CTarvView* view : doc.GetViews()) {
        DeviceContext* dc = view ? view->GetScreenDC() : nullptr;
        if (dc == nullptr)
            continue;
        // The palette has to be realised before the drawing, since colours are matched against it.
        if (doc.IsPaletteCreated()) {
            dc->SelectPalette(doc.GetPalette());
            dc->RealizePalette();
        }
        // With a clip region left in place, the second XOR pass could miss pixels that the first
        // one changed, and parts of the mark would stay on the screen.
        dc->SelectClipRegion(nullptr);
        draw(*dc, *view);
        if (view->GetWindow())
            view->GetWindow()->ScreenChanged();
    }
}

// Gives the surface whose device decides the one pen colour used for all views of a rubber band or
// point marker. Null means that no view has a surface, and the callers then draw nothing.
DeviceContext* FirstViewDC(CTarvDoc& doc)
{
    for (CTarvView* view : doc.GetViews())
        if (view && view->GetScreenDC())
            return view->GetScreenDC();
    return nullptr;
}

// Marks the document as being drawn on directly for the length of a block, also when the block is
// left early. The end sets 0 rather than the former value, so scopes on one document must follow
// each other and not nest.
class FeedbackScope {
public:
    explicit FeedbackScope(CTarvDoc& doc) : m_doc(doc) { m_doc.directDrawing = 1; }
    ~FeedbackScope() { m_doc.directDrawing = 0; }
    FeedbackScope(const FeedbackScope&) = delete;
    FeedbackScope& operator=(const FeedbackScope&) = delete;

private:
    CTarvDoc& m_doc;
};

// The window pixel of a point, when both its coordinates lie within plus or minus range.
bool ProjectMarkPoint(CTarvView& view, const PointRecord& point, double range, int& x, int& y)
{
    PointRecord p = point;
    double q[3];
    view.ProjectPoint(p, q);
    // The test is written as a negated "inside" so that a NaN coordinate fails it too. It also
    // keeps the values small enough for the int conversions below; x and y stay untouched on
    // failure.
    if (!(q[0] >= -range && q[0] <= range && q[1] >= -range && q[1] <= range))
        return false;
    x = int(q[0]);
    y = int(q[1]);
    return true;
}

void Line(DeviceContext& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// An upright cross, the horizontal arm first, reaching arm pixels from the centre.
void Cross(DeviceContext& dc, int x, int y, int arm)
{
    // The end lies one pixel past the arm because GDI's LineTo leaves out its last pixel: with arm
    // 3 and x = 10 the line goes from 7 to 14 and paints 7 to 13. In XOR mode both arms hit the
    // centre pixel, which therefore keeps its old colour.
    Line(dc, x - arm, y, x + arm + 1, y);
    Line(dc, x, y - arm, x, y + arm + 1);
}

// The running command's 3-D cursor or cross at a point in one view.
void DrawMarkShape(DeviceContext& dc, CTarvView& view, const PointRecord& point, bool cursor3D)
{
    // The callers choose the shape per view: the view under the mouse gets the 3-D cursor, the
    // others the cross. Taking a mark off needs the same choice as putting it up.
    if (cursor3D)
        DrawCursor3D(dc, view, point);
    else
        DrawCursorCross(dc, view, point);
}

} // namespace

ColorRef NearestColor(const DeviceContext& dc, ColorRef c)
{
    return dc.GetNearestColor(c);
}

ColorRef XorContrastColor(const DeviceContext& dc, ColorRef wanted, ColorRef background)
{
    ColorRef c = wanted & 0xFFFFFF;
    const ColorRef b = background & 0xFFFFFF;
    // The comparison is made on device colours, because two different RGB values can land on the
    // same palette entry and the mark would then be invisible.
    if (NearestColor(dc, c) == NearestColor(dc, b))
        c = ~b & 0xFFFFFF;
    // R2_NOTXORPEN yields ~(pen ^ screen), so a pen of ~(c ^ b) turns background b into c. For c =
    // 0x0000FF on b = 0xFFFFFF the pen is 0x0000FF, and ~(0x0000FF ^ 0xFFFFFF) is 0x0000FF again.
    // When c was replaced by the inverse of b the pen becomes 0, which inverts whatever lies under
    // it.
    return kInverseFlag | (~(c ^ b) & 0xFFFFFF);
}

// ---- cursor and point marks ----

void DrawCursorCross(DeviceContext& dc, CTarvView& view, const PointRecord& point)
{
    // Only the pen is set in here; the caller must have set the raster operation. A view without a
    // document still gets its cross, while a document can suppress it through cursorMarkShown.
    CTarvDoc* doc = view.GetDocument();
    if (doc && doc->cursorMarkShown == 0)
        return;
    int x = 0, y = 0;
    if (!ProjectMarkPoint(view, point, 30000.0, x, y))
        return;
    CTarvApp& app = GetTarvApp();
    const DCPen old = dc.SelectPen(
        DCPen{PenStyle::Solid, 1, XorContrastColor(dc, app.CursorColor, app.BackgroundColor)});
    // The full-window form runs across the whole client area through the point, in place of the
    // small cross of 7 pixels per arm.
    if (app.FullWindowCursor) {
        const DCSize client = view.GetClientSize();
        Line(dc, 0, y, client.cx + 1, y);
        Line(dc, x, 0, x, client.cy + 1);
    } else {
        Cross(dc, x, y, 7);
    }
    dc.SelectPen(old);
}

// Draws one line per axis through the point: each axis segment of 120 units to either side is
// projected to the view, then stretched to the window's edges, scaled to a constant length or
// drawn as it is. The caller must have set the raster operation, and the same settings must hold
// when the cursor is taken off.
void DrawCursor3D(DeviceContext& dc, CTarvView& view, const PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc && doc->cursorMarkShown == 0)
        return;
    double centre[3];
    view.WorldToView(point, centre);
    const DCSize client = view.GetClientSize();
    const double left = 0.0, top = 0.0, right = client.cx, bottom = client.cy;
    // Unlike the cross, this cursor is dropped as soon as its centre leaves the client area;
    // points on the border still count as inside, and NaN does not.
    if (!(centre[0] >= left && centre[0] <= right && centre[1] >= top && centre[1] <= bottom))
        return;
    CTarvApp& app = GetTarvApp();
    const bool plane = doc && doc->IsWorkplaneOn();
    PointRecord base = point;
    // With the work plane on, the offsets are added in plane coordinates and the ends are turned
    // back to world below, so the three lines follow the plane's axes instead of the world's.
    if (plane)
        WorldToWorkplane(base, doc->GetWorkplane());
    // Colours for x, y and z in that order: white, red and green, as the low byte holds red.
    const ColorRef colors[3] = {0x02FFFFFF, 0x020000FF, 0x0200FF00};
    const ColorRef background = NearestColor(dc, app.BackgroundColor);
    for (int axis = 0; axis < 3; ++axis) {
        PointRecord ends[2] = {base, base};
        // Both pointers pick the coordinate that belongs to this axis, so the two ends differ from
        // the centre in that coordinate alone.
        double* c0 = axis == 0 ? &ends[0].x : axis == 1 ? &ends[0].y : &ends[0].z;
        double* c1 = axis == 0 ? &ends[1].x : axis == 1 ? &ends[1].y : &ends[1].z;
        *c0 -= 120.0;
        *c1 += 120.0;
        double a[3], b[3];
        for (int k = 0; k < 2; ++k)
            if (plane)
                WorkplaneToWorld(ends[k], doc->GetWorkplane());
        view.WorldToView(ends[0], a);
        view.WorldToView(ends[1], b);
        // An axis seen end-on shrinks to a dot and is skipped. This also guarantees a length of at
        // least 1 for the division in the constant-size branch.
        if (std::fabs(a[0] - b[0]) < 1.0 && std::fabs(a[1] - b[1]) < 1.0)
            continue;
        if (app.FullWindowCursor) {
            // The line is carried on to two opposite window edges along its own slope. Exactly
            // upright and level lines come first, since they need no slope and dx = 0 could not be
            // a divisor.
            const double dx = b[0] - a[0], dy = b[1] - a[1];
            if (dx == 0.0) {
                a[1] = top;
                b[1] = bottom;
            } else if (dy == 0.0) {
                a[0] = left;
                b[0] = right;
            } else if (std::fabs(dy) < std::fabs(dx)) {
                // For a flatter line, a goes to the left edge and b to the right, whichever lay
                // further left. With a = (100,100), b = (200,150) and a window 800 wide, s is 0.5
                // and the ends become (0,50) and (800,450). The y value must be worked out before
                // x is overwritten, as it uses the old x.
                const double s = dy / dx;
                a[1] = a[1] + (left - a[0]) * s;
                a[0] = left;
                b[1] = b[1] + (right - b[0]) * s;
                b[0] = right;
            } else {
                // Steeper lines go to the top and bottom edges instead; dividing by the larger
                // extent keeps s within -1 and 1.
                const double s = dx / dy;
                a[0] = a[0] + (top - a[1]) * s;
                a[1] = top;
                b[0] = b[0] + (bottom - b[1]) * s;
                b[1] = bottom;
            }
        }
        const ColorRef pen = XorContrastColor(dc, NearestColor(dc, colors[axis]), background);
        const DCPen old = dc.SelectPen(DCPen{PenStyle::Solid, 1, pen});
        // Cursor3DSize is the reach to each side of the centre, whatever the zoom. For a - b =
        // (30,40) the length is 50; a size of 25 gives f = 0.5 and ends 15 and 20 pixels off the
        // centre, a line of 50 pixels in all.
        if (app.ConstantCursor3D && !app.FullWindowCursor) {
            const double dx = a[0] - b[0], dy = a[1] - b[1];
            const double length = std::sqrt(dx * dx + dy * dy);
            const double f = app.Cursor3DSize / length;
            Line(dc, int(centre[0] + dx * f), int(centre[1] + dy * f), int(centre[0] - dx * f),
                 int(centre[1] - dy * f));
        } else {
            Line(dc, int(a[0]), int(a[1]), int(b[0]), int(b[1]));
        }
        dc.SelectPen(old);
    }
}

// Neither pen nor raster operation is set here; both are the caller's.
void DrawPointCross(DeviceContext& dc, CTarvView& view, const PointRecord& point)
{
    int x = 0, y = 0;
    if (ProjectMarkPoint(view, point, 30000.0, x, y))
        Cross(dc, x, y, 3);
}

void DrawPointMarker(CTarvDoc& doc, const PointRecord& point)
{
    // A point whose w is 0 gets no marker, so both the drawing and the removing call do nothing
    // for it.
    if (point.w == 0.0)
        return;
    DeviceContext* first = FirstViewDC(doc);
    if (first == nullptr)
        return;
    CTarvApp& app = GetTarvApp();
    // One pen serves all views. It is worked out anew on each call, so a marker must be taken off
    // before the marker or background colour is changed, or traces stay behind.
    const ColorRef pen =
        XorContrastColor(*first, app.PointMarkerColor, NearestColor(*first, app.BackgroundColor));
    FeedbackScope feedback(doc);
    ForEachViewDC(doc, [&](DeviceContext& dc, CTarvView& view) {
        MarkPen mark(dc, pen, R2_NOTXORPEN);
        DrawPointCross(dc, view, point);
    });
}

// The view given here only leads to its document; the mark goes into all views that have a screen
// surface. A second call removes the mark only while doc->mouseView is still the same, because
// that decides which view shows the 3-D shape.
void DrawCursorMark(CTarvView& view, int onlyIfHidden, const PointRecord& point)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr || (onlyIfHidden && GetPointerPort().IsPointerShown()))
        return;
    FeedbackScope feedback(*doc);
    ForEachViewDC(*doc, [&](DeviceContext& dc, CTarvView& v) {
        const int rop = dc.SetROP2(R2_NOTXORPEN);
        DrawMarkShape(dc, v, point, &v == doc->mouseView);
        dc.SetROP2(rop);
    });
}

// Takes the mark off at view.cursorPoint and puts it up at newPoint in one pass over the views.
// Neither the stored point nor cursorOwnerView is changed here; the caller has to bring both up to
// date afterwards, or the next move would cancel a mark that is not there.
void MoveCursorMarks(CTarvView& view, int onlyIfHidden, const PointRecord& newPoint)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr || (onlyIfHidden && GetPointerPort().IsPointerShown()))
        return;
    const PointRecord oldPoint = view.cursorPoint;
    FeedbackScope feedback(*doc);
    ForEachViewDC(*doc, [&](DeviceContext& dc, CTarvView& v) {
        const int rop = dc.SetROP2(R2_NOTXORPEN);
        // The old mark has to be repeated in the shape it was drawn with, which depends on the
        // view that owned the cursor then. Testing mouseView here would leave remains when the
        // mouse has gone over to another view.
        DrawMarkShape(dc, v, oldPoint, &v == doc->cursorOwnerView);
        DrawMarkShape(dc, v, newPoint, &v == doc->mouseView);
        dc.SetROP2(rop);
    });
}

void DrawCursorMarkInView(CTarvView& view, const PointRecord& point, DeviceContext* given)
{
    if (GetPointerPort().IsPointerShown())
        return;
    CTarvDoc* doc = view.GetDocument();
    // A context passed in is used as it comes, with its own palette and clip region; without one
    // the view's screen surface is taken.
    DeviceContext* dc = given ? given : view.GetScreenDC();
    if (doc == nullptr || dc == nullptr)
        return;
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    DrawMarkShape(*dc, view, point, &view == doc->mouseView);
    dc->SetROP2(rop);
    // Only a change to the view's own surface is reported to the window; a context passed in is
    // its owner's concern.
    if (!given && view.GetWindow())
        view.GetWindow()->ScreenChanged();
}

// ---- rubber bands ----

void DrawRubberBand(uint16_t id, const PointRecord& cursor, int threshold, CTarvView& view)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return;
    DeviceContext* first = FirstViewDC(*doc);
    if (first == nullptr)
        return;
    CTarvApp& app = GetTarvApp();
    // The colour is fixed once from the first view's device, so all views draw the band with the
    // same pen.
    const ColorRef pen =
        XorContrastColor(*first, app.RubberBandColor, NearestColor(*first, app.BackgroundColor));
    FeedbackScope feedback(*doc);
    ForEachViewDC(*doc, [&](DeviceContext& dc, CTarvView& v) {
        MarkPen mark(dc, pen, R2_NOTXORPEN);
        DrawCommandPreview(dc, v, id, &cursor, threshold);
    });
}

// Follows the mouse with the running command's preview. Both drawings use threshold 0, so nothing
// appears until the command has at least one stored point.
void UpdateRubberBand(const PointRecord& oldPoint, const PointRecord& newPoint, CTarvView& view)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return;
    const uint16_t running = doc->GetRunningCommand();
    // The old band must go before the parameters are stored: the XOR drawing cancels the earlier
    // one only while it is built from the same data.
    DrawRubberBand(running, oldPoint, 0, view);
    StoreCommandParameters(*doc, running, nullptr, nullptr, SpecMost, nullptr);
    DrawRubberBand(running, newPoint, 0, view);
}

void MakeOrthogonal(const PointRecord& a, PointRecord& b)
{
    const double dx = std::fabs(b.x - a.x);
    const double dy = std::fabs(b.y - a.y);
    const double dz = std::fabs(b.z - a.z);
    // The comparisons are strict, so a tie for the largest distance falls through to x. From a =
    // (0,0,0), b = (3,5,1) becomes (0,5,0), but b = (1,4,4) becomes (1,0,0).
    if (dy > dx && dy > dz) {
        b.x = a.x;
        b.z = a.z;
    } else if (dz > dx && dz > dy) {
        b.x = a.x;
        b.y = a.y;
    } else {
        b.y = a.y;
        b.z = a.z;
    }
}

// Builds the list of points the command would have if the cursor were clicked now, and hands it to
// the drawing routine for the id. A null cursor previews the stored points alone. Ids without a
// case draw nothing.
void DrawCommandPreview(DeviceContext& dc, CTarvView& view, uint16_t id, const PointRecord* cursor,
                        int threshold)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return;
    // One place more than a level can hold, so the cursor still fits behind a full level.
    std::array<PointRecord, kLevelPointRoom + 1> points{};
    char text[256];
    int n = 0;
    CopyCommandLevel(*doc, id, points.data(), n, text);
    if (n <= threshold)
        return;
    int c = n;
    if (cursor) {
        // The index falls back to 0 so that an empty level, possible with a negative threshold,
        // does not read before the array.
        const PointRecord& last = points[n > 0 ? n - 1 : 0];
        const bool onLast =
            n != 0 && last.x == cursor->x && last.y == cursor->y && last.z == cursor->z;
        // A cursor lying exactly on the last stored point is not added, which avoids a final leg
        // of no length; w plays no part in the comparison.
        if (!onLast)
            points[c++] = *cursor;
    }
    switch (id) {
    case 10025: // Line
    case 10017: // Arrow
        DrawPolyline3D(dc, view, points.data(), c);
        break;
    case 10211: // OrthoLine
        // The earlier point is a copy and the last one a reference, so just the last point is
        // straightened in the list that is drawn. On a work plane this is done in plane
        // coordinates, and only b has to be turned back to world.
        if (c >= 2) {
            PointRecord a = points[c - 2];
            PointRecord& b = points[c - 1];
            if (doc->IsWorkplaneOn()) {
                WorldToWorkplane(a, doc->GetWorkplane());
                WorldToWorkplane(b, doc->GetWorkplane());
                MakeOrthogonal(a, b);
                WorkplaneToWorld(b, doc->GetWorkplane());
            } else {
                MakeOrthogonal(a, b);
            }
        }
        DrawPolyline3D(dc, view, points.data(), c);
        break;
    case 10026: // Curve
        DrawCurvePreview(dc, view, points.data(), c);
        break;
    case 10027: // BCurve4
        DrawBezier4Preview(dc, view, points.data(), c);
        break;
    case 10028: // BCurve
        DrawBCurvePreview(dc, view, points.data(), c);
        break;
    case 10069: // Plane
        DrawPlanePreview(dc, view, points.data(), c);
        break;
    case 10077: // PolyEdge
    case 10078: // PolyCenter
        DrawPolygonPreview(dc, view, id, points.data(), c);
        break;
    case 10030: // Circle
    case 10068: // Arc
    case 10074: // Circle2
    case 10075: // Circle3
    case 10076: // Arc3
    case 10219: // Arc2
    case 10220: // Arc4
        DrawCircleArcPreview(dc, view, id, points.data(), c);
        break;
    case 10079: // Wall
        DrawWallPreview(dc, view, points.data(), c);
        break;
    case 10029: // Box
    case 10312: // Cutoff
    case 10313: // CutoffDel
        DrawBoxPreview(dc, view, points.data(), c);
        break;
    case 10062: // Sphere
    case 10064: // Hemisphere
    case 10065: // Cylinder
    case 10067: // Cone
        DrawRoundSolidPreview(dc, view, id, points.data(), c);
        break;
    case kCmdSelectMode:
        // Selecting with the pointer spans a rectangle on the screen; otherwise the points span a
        // box in the model.
        if (GetTarvApp().SelectWithPointer)
            DrawScreenRectanglePreview(dc, view, points.data(), c);
        else
            DrawBoxPreview(dc, view, points.data(), c);
        break;
    case 10167: // SelectCopy
    case 10168: // SelectCopy2
    case 10169: // SelectMove
    case 10170: // SelectMove2
    case 10043: // Merge
    case 10185: // SelectLoad
    case 10341: // DragCopy
    case 10342: // DragMove
        DrawSelectionPreview(dc, view, points.data(), c);
        break;
    case 10195: // Join
    case 10196: // Stretch
    case 10198: // SecDel
        DrawJoinPreview(dc, view, id, points.data(), c);
        break;
    case 10080: // ZoomWindow
    case 10208: // SaveBMP
    case 10295: // HideSec
    case 10296: // QShadeSec
    case 10297: // ShadeSec
        DrawScreenRectanglePreview(dc, view, points.data(), c);
        break;
    case 10209: // LoadBMP
        DrawLoadBitmapPreview(dc, view, points.data(), c);
        break;
    case 10202: // CircTangent
    case 10203: // Perp1
    case 10204: // Perp2
    case 10323: // VPlane
    case 10328: // Parallel
        DrawConstructionPreview(dc, view, id, points.data(), c);
        break;
    case 10110: // Text2D
    case 10114: // Attribute
    case 10113: // Text3D
        DrawTextPreview(dc, view, points.data(), c, id == 10113);
        break;
    case 10120: // Dimension
    case 10121: // DimAngle
        DrawDimensionPreview(dc, view, id, points.data(), c);
        break;
    case 10301: // view position
        DrawViewPositionPreview(dc, view, points.data(), c);
        break;
    case 10337: // PointMove
        DrawPointMovePreview(dc, view, points.data(), c);
        break;
    case 10382: // picture handle
        DrawPictureHandlePreview(dc, view, points.data(), c);
        break;
    default:
        break; // the other previews come with their commands
    }
}

// ---- entities and lines ----

namespace {

// Paints one entity into each view's window and its off-screen bitmap, or paints it over in the
// background colour. The index is not checked here, so callers must have tested it against the
// entity count.
void DrawOneEntity(CTarvDoc& doc, int32_t entity, bool erase, int16_t group)
{
    EntityRecord record;
    doc.GetEntity(entity, record);
    CTarvApp& app = GetTarvApp();
    FeedbackScope feedback(doc);
    const int16_t mirrorWord = doc.drawIntoBitmaps;
    ForEachViewDC(doc, [&](DeviceContext& dc, CTarvView& view) {
        if (erase && record.type == 90) {
            // A picture is taken off by a repaint, not by painting over it.
            view.DiscardOffscreenBitmap();
            if (view.GetWindow())
                view.GetWindow()->Invalidate(nullptr, true);
            // Leaves the lambda only; the loop goes on with the next view.
            return;
        }
        ColorRef color;
        // Erasing beats marking: a marked entity is also painted over in the background colour.
        // Otherwise bit 0 of the state selects the marking colour.
        if (erase)
            color = app.BackgroundColor;
        else if (record.state & 1)
            color = kMarkedEntityColor;
        else
            color = EntityDrawColor(dc, record.color, app.BackgroundColor);
        // Every view's bitmap takes the same strokes as its window, whoever asked: a bitmap
        // left without them would bring back an old picture at the next uncovering.
        DeviceContext* mirror = view.BeginBitmapMirror();
        // The document flag follows this view's bitmap, so it is 0 for a view that has none. It is
        // put back after each view, as the next one may differ.
        doc.drawIntoBitmaps = mirror ? 1 : 0;
        {
            // The inner block ends the pen context before EndBitmapMirror is called, so it does
            // not outlive the mirror it was given.
            const int oldMode = dc.SetBkMode(BK_TRANSPARENT);
            const ColorRef oldText = dc.SetTextColor(color);
            EntityPenContext pens(dc, mirror, DCPen{PenStyle::Solid, 1, color}, color, color);
            DrawEntity(dc, view, entity, group);
            dc.SetTextColor(oldText);
            dc.SetBkMode(oldMode);
        }
        view.EndBitmapMirror();
        doc.drawIntoBitmaps = mirrorWord;
    });
}

} // namespace

void DrawEntityInAllViews(CTarvDoc& doc, int32_t entity, int16_t groupFlag)
{
    // Besides indices out of range, entities of type 33 are passed over here; DrawOrEraseEntity
    // does not make that exception.
    if (entity < 0 || entity >= doc.GetEntityCount() || doc.GetEntityType(entity) == 33)
        return;
    DrawOneEntity(doc, entity, false, groupFlag);
}

void DrawOrEraseEntity(CTarvDoc& doc, int32_t entity, int erase, int intoBitmap, int16_t groupFlag)
{
    if (entity < 0 || entity >= doc.GetEntityCount())
        return;
    (void)intoBitmap; // every view's bitmap is drawn into whenever it has one
    DrawOneEntity(doc, entity, erase != 0, groupFlag);
}

void DrawLineInAllViews(CTarvDoc& doc, ColorRef color, const PointRecord& from,
                        const PointRecord& to)
{
    CTarvApp& app = GetTarvApp();
    FeedbackScope feedback(doc);
    ForEachViewDC(doc, [&](DeviceContext& dc, CTarvView& view) {
        // A line the device could not tell from the background is drawn in the background's
        // inverse instead, so that it remains visible.
        if (NearestColor(dc, color) == NearestColor(dc, app.BackgroundColor))
            color = Inverse(app.BackgroundColor);
        // The raster operation in force is passed back in, so MarkPen changes the pen and nothing
        // else.
        MarkPen pen(dc, color, dc.GetROP2());
        const PointRecord line[2] = {from, to};
        DrawPolyline3D(dc, view, line, 2);
    });
}

void RedrawView(CTarvView& view)
{
    view.RegenerateView();
}

// ---- screen grid ----

void DrawScreenGrid(int mode, DeviceContext& dc, CTarvView& view)
{
    CTarvDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return;
    CTarvApp& app = GetTarvApp();
    const DCPen gridPen{PenStyle::Solid, 1, doc->screenGridColor};
    const DCPen previewPen{PenStyle::Solid, 1, app.RubberBandColor};
    const DCPen redPen{PenStyle::Solid, 1, NearestColor(dc, 0x020000FF)};
    const DCPen blackPen{PenStyle::Solid, 1, NearestColor(dc, 0x02000000)};
    DeviceContext* mirror = nullptr;
    const DCPen oldPen = dc.SelectPen(mode == 4 ? previewPen : gridPen);
    DCPen oldMirrorPen;
    if (mode != 4 && doc->drawIntoBitmaps) {
        mirror = view.GetOffscreenDC();
        // When dc already is the bitmap's context, selecting the pen twice would record the grid
        // pen as the old one, and the last line of this function would leave it selected.
        if (mirror == &dc)
            mirror = nullptr;
        if (mirror)
            oldMirrorPen = mirror->SelectPen(gridPen);
    }
    const PointRecord& o = doc->screenGridCenter;
    double s = doc->screenGridSpacing;
    int n = doc->screenGridLines;
    int plane = mode;
    if (mode == 4) {
        // Dividing by the scale keeps the preview's cells the same size on screen at any zoom: at
        // scale 2 the spacing is 20 units, which the scale brings back to 40. The preview always
        // lies in the XZ plane.
        s = 40.0 / view.scale;
        n = 4;
        plane = 3;
    }
    auto stroke = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
        const PointRecord line[2] = {{x0, y0, z0, 1.0}, {x1, y1, z1, 1.0}};
        DrawPolyline3D(dc, view, line, 2);
    };
    // Gives 2n + 1 lines each way, centred on o. With n = 10 and s = 5 that is 21 lines each way
    // at offsets -50 to 50, each running from -50 to 50.
    for (int i = -n; i <= n; ++i) {
        const double a = i * s, e = n * s;
        if (plane == 2) {
            stroke(o.x, o.y + a, o.z + e, o.x, o.y + a, o.z - e);
            stroke(o.x, o.y + e, o.z + a, o.x, o.y - e, o.z + a);
        } else if (plane == 3) {
            stroke(o.x + a, o.y, o.z + e, o.x + a, o.y, o.z - e);
            stroke(o.x + e, o.y, o.z + a, o.x - e, o.y, o.z + a);
        } else {
            stroke(o.x + a, o.y + e, o.z, o.x + a, o.y - e, o.z);
            stroke(o.x + e, o.y + a, o.z, o.x - e, o.y + a, o.z);
        }
    }
    // The preview adds two arrows from the world origin, not from the grid's centre: y in red and
    // x in black, 90 long with heads 20 long and 8 to each side. Their sizes are divided by the
    // scale like the spacing.
    if (mode == 4) {
        const double k = view.scale;
        dc.SelectPen(redPen);
        stroke(0, 0, 0, 0, 90 / k, 0);
        const PointRecord headY[3] = {
            {-8 / k, 70 / k, 0, 1}, {0, 90 / k, 0, 1}, {8 / k, 70 / k, 0, 1}};
        DrawPolyline3D(dc, view, headY, 3);
        dc.SelectPen(blackPen);
        stroke(0, 0, 0, 90 / k, 0, 0);
        const PointRecord headX[3] = {
            {70 / k, 0, -8 / k, 1}, {90 / k, 0, 0, 1}, {70 / k, 0, 8 / k, 1}};
        DrawPolyline3D(dc, view, headX, 3);
    }
    dc.SelectPen(oldPen);
    if (mirror)
        mirror->SelectPen(oldMirrorPen);
}

// ---- reference points ----

namespace {

constexpr ColorRef kReferenceBlue = 0x02FF0000;

// The first point gets a disc with a dot, the second an upright cross and the later ones a
// diagonal cross. The caller must have selected the pen and the fill brush.
void DrawReferenceMarks(DeviceContext& dc, CTarvView& view, const ReferencePoints& refs,
                        const DCBrush& fill, const DCBrush& dot)
{
    for (int k = 0; k < refs.count && k < kReferencePointRoom; ++k) {
        int x = 0, y = 0;
        if (!ProjectMarkPoint(view, refs.points[k], 3000.0, x, y))
            continue;
        dc.Ellipse(DCRect{x - 5, y - 5, x + 6, y + 6});
        if (k == 0) {
            // The dot's brush is in force for one ellipse only; without the change back the
            // following discs would be filled with ink.
            dc.SelectBrush(dot);
            dc.Ellipse(DCRect{x - 3, y - 3, x + 4, y + 4});
            dc.SelectBrush(fill);
        } else if (k == 1) {
            Line(dc, x, y - 8, x, y + 9);
            Line(dc, x - 8, y, x + 9, y);
        } else {
            Line(dc, x - 8, y - 8, x + 9, y + 9);
            Line(dc, x + 8, y - 8, x - 9, y + 9);
        }
    }
}

// Taking a mark off fills its disc with the background, which cuts into every line under
// it: the paint of those places draws them again.
void RepaintUnderReferenceMarks(CTarvView& view, const ReferencePoints& refs)
{
    ViewWindow* window = view.GetWindow();
    if (window == nullptr)
        return;
    for (int k = 0; k < refs.count && k < kReferencePointRoom; ++k) {
        int x = 0, y = 0;
        if (ProjectMarkPoint(view, refs.points[k], 3000.0, x, y)) {
            // The arms reach 8 pixels from the centre, so 9 to each side covers the whole mark
            // with a pixel to spare.
            const DCRect around{x - 9, y - 9, x + 10, y + 10};
            window->Invalidate(&around, true);
        }
    }
}

} // namespace

void DrawReferencePointsInView(CTarvView& view, DeviceContext& dc, int mode, CTarvDoc& doc)
{
    const ReferencePoints& refs = doc.GetReferencePoints();
    if (refs.count <= 0)
        return;
    const ColorRef background = GetTarvApp().BackgroundColor;
    // Erasing repeats the same shapes in the background colour.
    const ColorRef ink = mode == 2 ? background : kReferenceBlue;
    const DCBrush fill{false, background};
    const DCBrush dot{false, ink};
    const DCPen oldPen = dc.SelectPen(DCPen{PenStyle::Solid, 1, ink});
    const DCBrush oldBrush = dc.SelectBrush(fill);
    DrawReferenceMarks(dc, view, refs, fill, dot);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// For mode 2 the document must still hold the points that were drawn, as their places are read
// from it; erase before changing the list. The repaint request comes after the erasing, so lines
// cut by the discs are drawn again.
void DrawReferencePoints(int mode, CTarvDoc& doc)
{
    if (doc.GetReferencePoints().count <= 0)
        return;
    ForEachViewDC(doc, [&](DeviceContext& dc, CTarvView& view) {
        DrawReferencePointsInView(view, dc, mode, doc);
        if (mode == 2)
            RepaintUnderReferenceMarks(view, doc.GetReferencePoints());
    });
}
