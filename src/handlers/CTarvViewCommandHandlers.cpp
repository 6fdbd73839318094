// The view's command handlers: camera stubs, depth keys, Insert clicks, typed points, the
// projection list, the view tool box's values, new windows, the pane focus and scaling.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bars/CTvEdit.h"
#include "bars/Infoboxes.h"
#include "commands/CommandEngine.h"
#include "commands/CommandPane.h"
#include "commands/Feedback.h"
#include "commands/PointInput.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/CTarvZoom.h"
#include "doc/DocTemplate.h"
#include "geometry/PlaneRotation.h"
#include "platform/CNumbers.h"
#include "platform/CommandDialogPort.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageSink.h"
#include "platform/PointerPort.h"
#include "platform/ToolWindowPort.h"
#include "platform/WindowPorts.h"
#include "store/CommandStack.h"

namespace {

// Turns keys, dialog input and tool box values into changes of the view's cursor, its camera and
// the marked entities. Cursor handlers compute a world point, going through workplane coordinates
// when a workplane is on, and pass it to SetCursorToPoint or on as a click. Camera handlers set
// angles, projection or distance first, then rebuild the matrix and regenerate the view. Commands
// that open a dialog hold a nested level meanwhile and drop it afterwards. Lengths are stored in
// internal units, and the document's units factor converts typed ones.
constexpr double kProgramPi = 3.1415926535898;

void StartNestedCommand(CTarvDoc& doc, uint16_t id)
{
    StartCommand(doc, MakeStartWord(StartNested, id), GetTarvApp());
}

// A factor of 0 counts as 1.0, because OnCursorStep divides by the result.
double UnitsOf(const CTarvDoc& doc)
{
    return doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
}

// A view box field as the number fields read it: an expression, a label, a degree sign; empty
// (a field not shown) or unreadable text gives no value.
std::optional<double> ReadField(const std::string& text, double min, double max, int wrap)
{
    double value = 0.0;
    CTvEdit field;
    if (text.empty() || !field.ReadNumber(min, max, wrap, 1.0, &value, 3, text.c_str()))
        return std::nullopt;
    return value;
}

// Angles typed beyond a full turn wrap back into -360 ... 360 degrees.
double WrapDegrees(double degrees)
{
    // fmod keeps the sign of the typed value: 725 becomes 5, -370 becomes -10, and exactly 360
    // becomes 0.
    return std::fmod(degrees, 360.0);
}

} // namespace

void CTarvView::OnCameraCommand(uint16_t id)
{
    if (!m_document)
        return;
    StartNestedCommand(*m_document, id);
    EndCommand(id, EndExecute, 0, *m_document);
}

// Two properties are read from the id: 10054 and 10055 use the small step, and 10054 and 10180 go
// up. So 10055 is a small step down, and an id outside these three is a large step down.
void CTarvView::OnDepthKey(uint16_t id)
{
    CTarvDoc* doc = m_document;
    if (!doc)
        return;
    CTarvApp& app = GetTarvApp();
    const bool fine = id == 10054 || id == 10055;
    const bool up = id == 10054 || id == 10180;
    const double step = (fine ? app.SmallCursorStep : app.LargeCursorStep) * (up ? 1.0 : -1.0);
    cursorPlane += step;
    PointRecord q = cursorPoint;
    const bool plane = doc->IsWorkplaneOn();
    // From here q is in workplane coordinates, so the step follows the workplane's axes; it must
    // be turned back before the grid snap, which gets a world point.
    if (plane)
        WorldToWorkplane(q, doc->GetWorkplane());
    // With a workplane on, a large step goes along its normal; small steps, and both sizes without
    // a workplane, follow dominantAxis.
    if (!fine && plane)
        q.z += step;
    else if (dominantAxis == 0)
        q.x += step;
    else if (dominantAxis == 1)
        q.y += step;
    else
        q.z += step;
    if (plane)
        WorkplaneToWorld(q, doc->GetWorkplane());
    if (doc->cursorGridOn)
        SnapToGrid(*doc, q);
    SetCursorToPoint(*this, q);
}

// Plays a mouse click at the cursor by calling the button handlers itself. 10060 and 10181 click
// plainly, 10182 adds Ctrl, 10183 Shift and 10184 both; the clamp keeps another id inside the
// array.
void CTarvView::OnInsertClick(uint16_t id)
{
    const unsigned keys[4] = {0, MK_CONTROL, MK_SHIFT, MK_CONTROL | MK_SHIFT};
    const unsigned flags = id == 10060 ? 0 : keys[std::clamp(int(id) - 10181, 0, 3)];
    PointRecord p = cursorPoint;
    DCPoint pixel;
    WorldToClient(p, pixel);
    inputMode = 1;
    // A pixel carries no depth, so the exact 3-D point is handed over beside it.
    pendingPoint = cursorPoint;
    OnLButtonDown(flags, pixel);
    // Set again because the press was handled in between, and the release must find the same input
    // mode.
    inputMode = 1;
    OnLButtonUp(flags, pixel);
}

void CTarvView::OnTypedPoint(uint16_t id)
{
    CTarvDoc* doc = m_document;
    if (!doc)
        return;
    CTarvApp& app = GetTarvApp();
    const double u = UnitsOf(*doc);
    // The base: the last point of the command underneath, taken before the nesting.
    PointRecord last = doc->coordinateOrigin;
    const bool haveLast = doc->GetLastLevelPoint(last) != 0;
    // Assigned again so that the base does not depend on what a failed call left in the variable.
    if (!haveLast)
        last = doc->coordinateOrigin;
    // 10130 and 10132 measure from the cursor, the other relative and polar ids from the last
    // point.
    const PointRecord base = (id == 10130 || id == 10132) ? cursorPoint : last;
    // The crosses (shown while the pointer is hidden over a view) go before the dialog covers
    // them; afterwards they are drawn once, where the cursor then is, as a mouse move would.
    DrawCursorMark(*this, 1, cursorPoint);
    doc->cursorMarkShown = 0;
    // The nested level keeps the command underneath in place while the dialog runs. It is dropped
    // again before the click below, so that the point goes to that command.
    StartNestedCommand(*doc, id);

    CommandDialogPort& dialogs = GetCommandDialogPort();
    const bool plane = doc->IsWorkplaneOn();
    bool ok = false, onlyMove = false;
    PointRecord p = cursorPoint;
    if (id == 10128) {
        TypedPointValues v;
        ok = dialogs.RunPointAbsolute(v);
        onlyMove = v.onlyMove;
        if (ok) {
            const PointRecord d{v.value[0] * u, v.value[1] * u, v.value[2] * u, 1.0};
            // With a workplane on, the typed values are coordinates in it and the conversion
            // supplies the origin; otherwise they count from coordinateOrigin.
            if (plane) {
                p = d;
                WorkplaneToWorld(p, doc->GetWorkplane());
            } else {
                const PointRecord& o = doc->coordinateOrigin;
                p = PointRecord{o.x + d.x, o.y + d.y, o.z + d.z, 1.0};
            }
        }
    } else {
        // The base is moved into the workplane first, so offsets and polar angles follow its axes;
        // the finished point is converted back once, after both branches.
        PointRecord b = base;
        if (plane)
            WorldToWorkplane(b, doc->GetWorkplane());
        if (id == 10129 || id == 10130) {
            TypedPointValues v;
            ok = dialogs.RunPointRelative(v);
            onlyMove = v.onlyMove;
            p = PointRecord{b.x + v.value[0] * u, b.y + v.value[1] * u, b.z + v.value[2] * u, 1.0};
        } else {
            PolarPointValues v;
            v.plane = app.PolarPointPlane;
            ok = dialogs.RunPointPolar(v);
            onlyMove = v.onlyMove;
            // The chosen plane is remembered for the next polar dialog only when this one is
            // confirmed.
            if (ok)
                app.PolarPointPlane = int16_t(v.plane);
            // An angle of 90 and a distance of 2 with factor 1 add 2 to z in planes 6137 and 6138,
            // and 2 to y in the x-y plane, which serves every other value.
            const double a = v.angle * kProgramPi / 180.0, d = v.distance * u;
            p = b;
            if (v.plane == 6137) {
                p.y = b.y + d * std::cos(a);
                p.z = b.z + d * std::sin(a);
            } else if (v.plane == 6138) {
                p.x = b.x + d * std::cos(a);
                p.z = b.z + d * std::sin(a);
            } else {
                p.x = b.x + d * std::cos(a);
                p.y = b.y + d * std::sin(a);
            }
        }
        if (plane)
            WorkplaneToWorld(p, doc->GetWorkplane());
    }
    p.w = 1.0;
    CTarvZoom(*doc).UpdateAllViews();
    // A cancelled dialog may still have left a computed p, so it is replaced by the cursor's own
    // position.
    if (ok)
        SetCursorToPoint(*this, p);
    else
        p = cursorPoint;
    EndCommand(0, EndDropLevel, 0, *doc);
    doc->cursorMarkShown = 1;
    DrawCursorMark(*this, 1, cursorPoint);
    // onlyMove leaves the cursor at the new place without entering a point.
    if (ok && !onlyMove)
        ClickAtPoint(*this, MK_LBUTTON, p);
}

// Only starts 10301, which stays running after this call.
void CTarvView::OnRealTimeView()
{
    if (m_document)
        StartNestedCommand(*m_document, 10301);
}

void CTarvView::OnWindowNew()
{
    CTarvFrame* active = GetMainWindowPort().GetActiveFrame();
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    if (!active || !docTemplate) {
        GetMessageSink().ShowMessage("Tarvendix 3-D", "Befehl fehlgeschlagen.",
                                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The new frame shows the active frame's document, which is taken from the main window and not
    // from this view.
    CTarvDoc& doc = active->GetDocument();
    if (CTarvFrame* frame = docTemplate->CreateFrame(doc)) {
        frame->InitialUpdate(true);
        doc.bitmapState = 1;
    }
}

void CTarvView::OnProjectionSelected()
{
    SelectProjection(GetToolWindowPort().GetProjectionSelection());
}

// Kinds 0 to 4 set fixed directions, 5 changes only the projection, and 6 to 21 load named views 0
// to 15. A negative kind skips the camera but still resets the cursor plane and refreshes the
// list.
void CTarvView::SelectProjection(int kind)
{
    CTarvDoc* doc = m_document;
    if (doc && kind >= 0) {
        viewKind = int16_t(kind);
        PointRecord min0, max0;
        // Measured before the angles change: KeepDrawingSize compares these extents with those of
        // the new direction.
        doc->GetViewExtents3D(*this, min0, max0, 0);
        const bool plane = doc->IsWorkplaneOn();
        const WorkplaneRecord& wp = doc->GetWorkplane();
        // Added to the view angles so that the directions are relative to the workplane; with it
        // off they add 0.
        const double pe = plane ? wp.elevation : 0.0, pa = plane ? wp.azimuth : 0.0;
        const double pr = plane ? wp.roll : 0.0;
        bool changed = true;
        switch (kind) {
        case 0:
            projection = 0;
            // In radians, 30 and -20 degrees. This kind does not add the workplane's angles.
            elevation = 0.5235987755983, azimuth = -0.3490658503988667, roll = 0.0;
            break;
        case 1:
            projection = 1;
            // About 35.26 and -45 degrees, the isometric direction.
            elevation = 0.6154816340695417 + pe, azimuth = -0.78539816339745 + pa, roll = pr;
            break;
        case 2:
            projection = 1;
            elevation = pe, azimuth = pa, roll = pr;
            break;
        case 3:
            projection = 1;
            elevation = 1.5707963267949 + pe, azimuth = pa, roll = pr;
            break;
        case 4:
            projection = 1;
            elevation = pe, azimuth = -1.5707963267949 + pa, roll = pr;
            break;
        case 5:
            projection = 1;
            break;
        default: {
            NamedView named;
            // If the slot holds no view or the kind is above 21, nothing is rebuilt.
            changed = kind <= 21 && doc->GetNamedView(kind - 6, named) != 0;
            if (changed) {
                projection = named.projection;
                elevation = named.elevation + pe;
                azimuth = named.azimuth + pa;
                roll = named.roll + pr;
                target = named.target;
                eyeOffset = {named.eyeOffset.x, named.eyeOffset.y, named.eyeOffset.z, 1.0};
                backDistance = named.depthValue;
                frontDistance = named.stepValue;
            }
            break;
        }
        }
        if (changed) {
            // The matrix must be current before KeepDrawingSize measures with it, and the
            // regeneration comes last so that it uses the corrected scale.
            BuildViewMatrix();
            KeepDrawingSize(min0, max0);
            RegenerateView();
        }
    }
    cursorPlane = 0.0;
    UpdateViewCombo();
    perspectiveRequest = 0;
    GetToolWindowPort().FocusMainFrame();
}

// Multiplies the scale by the mean of the old-to-new width and height ratios. Old extents of 100 x
// 50 and new ones of 50 x 50 give ratios 2 and 1, so the scale grows by 1.5. An empty or flat new
// extent leaves it alone, since it could not be divided by.
void CTarvView::KeepDrawingSize(const PointRecord& min0, const PointRecord& max0)
{
    if (!m_document)
        return;
    PointRecord min1, max1;
    m_document->GetViewExtents3D(*this, min1, max1, 0);
    const double w1 = max1.x - min1.x, h1 = max1.y - min1.y;
    if (w1 <= 0.0 || h1 <= 0.0)
        return;
    const double rx = (max0.x - min0.x) / w1, ry = (max0.y - min0.y) / h1;
    scale *= (rx + ry) / 2.0;
    BuildViewMatrix();
}

void CTarvView::OnApplyViewValues()
{
    ToolWindowPort& tools = GetToolWindowPort();
    std::optional<double> v[4];
    // The three angles wrap within -360 to 360 degrees; the distance is refused outside 1e10.
    for (int i = 0; i < 4; ++i)
        v[i] = i < 3 ? ReadField(tools.GetViewFieldText(i), -360.0, 360.0, 1)
                     : ReadField(tools.GetViewFieldText(i), -1e10, 1e10, 0);
    // A field without a value is passed as null, which leaves that part of the camera unchanged.
    ApplyViewValues(v[0] ? &*v[0] : nullptr, v[1] ? &*v[1] : nullptr, v[2] ? &*v[2] : nullptr,
                    v[3] ? &*v[3] : nullptr);
}

void CTarvView::ApplyViewValues(const double* yAngle, const double* xAngle, const double* zAngle,
                                const double* distance)
{
    CTarvDoc* doc = m_document;
    if (!doc)
        return;
    constexpr double kRadian = 0.017453292519943334;
    const bool plane = doc->IsWorkplaneOn();
    const WorkplaneRecord& wp = doc->GetWorkplane();
    bool changed = false;
    // Notes a change only when the value differs, so applying the same numbers again causes no
    // regeneration.
    auto store = [&](double& field, double value) {
        if (value != field) {
            field = value;
            changed = true;
        }
    };
    // The y angle sets the azimuth and the x angle the elevation, both counted from the
    // workplane's own angles when it is on.
    if (yAngle)
        store(azimuth, (plane ? wp.azimuth : 0.0) + WrapDegrees(*yAngle) * kRadian);
    if (xAngle)
        store(elevation, (plane ? wp.elevation : 0.0) + WrapDegrees(*xAngle) * kRadian);
    if (zAngle)
        store(roll, WrapDegrees(*zAngle) * kRadian);
    if (distance) {
        const double d = std::clamp(*distance * UnitsOf(*doc), -1e10, 1e10);
        // Zero and negative distances are ignored and the old distance stays.
        if (d != eyeDistance && d > 0.0) {
            SetViewDistance(d);
            changed = true;
        }
    }
    if (changed) {
        UpdateViewCombo();
        BuildViewMatrix();
        RegenerateView();
    }
}

void CTarvView::OnCursorStep()
{
    CTarvDoc* doc = m_document;
    if (!doc)
        return;
    CTarvApp& app = GetTarvApp();
    const double u = UnitsOf(*doc);
    StartNestedCommand(*doc, 10142);
    // The dialog works in the user's units: with a factor of 10 a stored step of 50 shows as 5,
    // and a confirmed 6 is stored as 60. Cancelling keeps both stored steps.
    double step = app.LargeCursorStep / u, fine = app.SmallCursorStep / u;
    if (GetCommandDialogPort().RunCursorStep(step, fine)) {
        app.LargeCursorStep = step * u;
        app.SmallCursorStep = fine * u;
    }
    if (m_window)
        m_window->UpdateWindow();
    EndCommand(0, EndDropLevel, 0, *doc);
}

void CTarvView::OnFocusPane()
{
    // Without a pane window the view keeps the focus.
    PaneWindow* pane = m_document && m_document->commandPane ? m_document->commandPane->Window()
                                                             : nullptr;
    if (pane)
        pane->FocusControl(0);
    else
        GetPointerPort().SetFocusToView(this);
}

int CTarvView::OnScaleMarked(int control)
{
    CInfobox* box = GetVisibleInfoboxObject();
    if (!box || !m_document || control < 6450 || control > 6452)
        return 0;
    double factor = 1.0;
    if (!ReadInfoboxField(*box, std::uint16_t(control), 0.0, 1000.0, &factor))
        return 0; // text that is no number keeps the entities as they are
    std::vector<int32_t> marked;
    // Bit 0 of an entity's flags means marked. The list is gathered first because the undo step
    // must record the entities before ScaleMarked moves their points.
    for (int32_t e = 0; e < m_document->GetEntityCount(); ++e)
        if (m_document->GetEntityFlags(e) & 1)
            marked.push_back(e);
    if (marked.empty())
        return 0;
    m_document->BeginEditUndoStep(marked); // one undo step, the drawing modified
    // Controls 6450, 6451 and 6452 become axes 0, 1 and 2, for x, y and z.
    ScaleMarked(control - 6450, factor);
    return 0;
}

// Scales along one axis about the first reference point: with that coordinate at 10, a factor of
// 0.5 moves 14 to 12. A factor of 0 flattens the marked entities onto it. A first pass erases and
// rewrites them, a second redraws them.
void CTarvView::ScaleMarked(int axis, double factor)
{
    CTarvDoc* doc = m_document;
    if (!doc || axis < 0 || axis > 2)
        return;
    const ReferencePoints& refs = doc->GetReferencePoints();
    const PointRecord& r = refs.points[0];
    const double c = axis == 0 ? r.x : axis == 1 ? r.y : r.z;
    const int32_t n = doc->GetEntityCount();
    bool changed = false;
    std::vector<PointRecord> run;
    for (int32_t e = 0; e < n; ++e) {
        if (!(doc->GetEntityFlags(e) & 1))
            continue;
        // Erased while the old points are still stored, since afterwards the old picture could not
        // be traced. Entities of type 32 are redrawn too, but their points are not scaled.
        DrawOrEraseEntity(*doc, e, 1, 1, 0);
        if (doc->GetEntityType(e) == 32)
            continue;
        const int k = doc->GetEntityPointCount(e) + 2;
        run.assign(size_t(k), PointRecord());
        // The buffer has two spare places; the returned count, not the buffer's size, decides how
        // many points are scaled and written back.
        const int got = doc->GetEntityPoints(e, 0, k, run.data());
        for (int i = 0; i < got; ++i) {
            double& v = axis == 0   ? run[size_t(i)].x
                        : axis == 1 ? run[size_t(i)].y
                                    : run[size_t(i)].z;
            v = c + (v - c) * factor;
        }
        if (got > 0) {
            doc->PutPoints(doc->GetEntityFirstPoint(e), got, run.data());
            changed = true;
        }
    }
    // The reference marks go and come back with the entities, as the edit commands do it.
    DrawReferencePoints(2, *doc);
    // Redrawing waits until all points are written, so no entity is drawn from a half-scaled
    // drawing.
    for (int32_t e = 0; e < n; ++e)
        if (doc->GetEntityFlags(e) & 1)
            DrawOrEraseEntity(*doc, e, 0, 1, 0);
    DrawReferencePoints(1, *doc);
    if (changed)
        doc->SetModifiedFlag(true);
}
