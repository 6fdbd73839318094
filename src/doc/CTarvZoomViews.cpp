// The view command worker's other commands: lights, option dialogs, the working plane, the
// four-view arrangement, view files, grid size, crosshair, view parameters; and its dispatch.
#include "doc/CTarvZoom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "files/ViewParameterFile.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "geometry/Polygon.h"
#include "platform/CommandDialogPort.h"
#include "platform/EventPump.h"
#include "platform/FileDialogs.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageSink.h"
#include "platform/WindowPorts.h"

namespace {

constexpr double kProgramPi = 3.1415926535898;
constexpr double kHalfPi = 1.5707963267949;

// One row of kArranged, angles in radians. Projection 0 is perspective and 1 parallel; the first
// row has 30 degrees elevation and -20 degrees azimuth, the other three are square to the axes.
struct ArrangedCamera {
    int16_t projection;
    double elevation, azimuth, roll;
};

// The four views' cameras relative to the angles recorded with the working plane.
const ArrangedCamera kArranged[4] = {
    {0, 0.5235987755983, -0.3490658503988667, 0.0},
    {1, 0.0, 0.0, 0.0},
    {1, kHalfPi, 0.0, 0.0},
    {1, 0.0, -kHalfPi, 0.0},
};

void SetArrangedCamera(CTarvDoc& doc, CTarvView& view, int k)
{
    const ArrangedCamera& c = kArranged[k];
    view.projection = c.projection;
    view.elevation = c.elevation;
    view.azimuth = c.azimuth;
    view.roll = c.roll;
    // The recorded elevation and azimuth are added, while the roll replaces the row's own.
    // SetWorkplane records 0 for the first two, so after it just the roll changes. The caller
    // rebuilds the matrix.
    if (doc.IsWorkplaneOn()) {
        const WorkplaneRecord& plane = doc.GetWorkplane();
        view.elevation += plane.elevation;
        view.azimuth += plane.azimuth;
        view.roll = plane.roll;
    }
}

} // namespace

void CTarvZoom::OnLights()
{
    // The spin controls are the toolkit's own: the custom control library always "loads".
    LightDialogValues values;
    for (size_t i = 0; i < m_doc.lights.size(); ++i) {
        const DocumentLight& light = m_doc.lights[i];
        LightDialogValues::Light& shown = values.lights[i];
        shown.on = light.on;
        shown.percent = int(light.intensity * 100.0 + 0.5);
        const double pi32 = double(3.1415927410125732f);
        // The cut to int goes towards zero, so a negative angle needs -0.5 to round: -0.785 is
        // about -44.98 degrees, becomes -45.48 and then -45.
        auto degrees = [&](double a) { return int(a * 180.0 / pi32 + (a >= 0.0 ? 0.5 : -0.5)); };
        shown.horizontal = degrees(light.angle1);
        shown.vertical = degrees(light.angle2);
    }
    values.ambient = m_doc.GetMaterialByte0(0);
    if (!GetCommandDialogPort().RunLights(values))
        return;
    for (size_t i = 0; i < m_doc.lights.size(); ++i) {
        DocumentLight& light = m_doc.lights[i];
        const LightDialogValues::Light& shown = values.lights[i];
        light.on = shown.on;
        light.intensity = float(shown.percent / 100.0);
        light.angle1 = float(shown.horizontal * kProgramPi / 180.0);
        light.angle2 = float(shown.vertical * kProgramPi / 180.0);
    }
    // Limited before the cut to a byte, where 300 would turn into 44.
    m_doc.SetMaterialByte0(0, std::uint8_t(std::clamp(values.ambient, 0, 100)));
}

int CTarvZoom::OnShadingOptions()
{
    CTarvApp& app = GetTarvApp();
    ShadingOptionValues v{app.ShadeCoarse, app.ShadeSectionOnly, app.ShadeShowTexts,
                          app.ShadeShowDimensions};
    const bool ok = GetCommandDialogPort().RunShadingOptions(v);
    if (ok) {
        app.ShadeCoarse = v.coarse;
        app.ShadeSectionOnly = v.sectionOnly;
        app.ShadeShowTexts = v.showTexts;
        app.ShadeShowDimensions = v.showDimensions;
    }
    UpdateAllViews();
    if (!ok)
        return 0;
    // Nothing is shaded here; the choice is left as a command id in PendingCommand. ShadeCoarse 0
    // with ShadeSectionOnly set gives 10297. A ShadeCoarse other than 0 or 1 leaves PendingCommand
    // as it was.
    if (app.ShadeCoarse == 0)
        app.PendingCommand = app.ShadeSectionOnly ? 10297 : 10013;
    else if (app.ShadeCoarse == 1)
        app.PendingCommand = app.ShadeSectionOnly ? 10296 : 10014;
    return 1;
}

int CTarvZoom::OnHiddenLineOptions()
{
    // Works like OnShadingOptions: accepted values are stored for the application, the views are
    // updated either way, and a cancelled dialog returns 0 without touching PendingCommand.
    CTarvApp& app = GetTarvApp();
    HiddenLineOptionValues v{app.HideSectionOnly, app.HideShowTexts, app.HideShowDimensions};
    const bool ok = GetCommandDialogPort().RunHiddenLineOptions(v);
    if (ok) {
        app.HideSectionOnly = v.sectionOnly;
        app.HideShowTexts = v.showTexts;
        app.HideShowDimensions = v.showDimensions;
    }
    UpdateAllViews();
    if (!ok)
        return 0;
    if (app.HideSectionOnly == 0)
        app.PendingCommand = 10020;
    else if (app.HideSectionOnly == 1)
        app.PendingCommand = 10295;
    return 1;
}

int CTarvZoom::SetWorkplane(PointRecord* points, int count)
{
    // Three points give the plane and the first is its origin; a fourth one chooses the side. Each
    // 0 is returned before the document changes, so a failed call keeps the old plane.
    if (!points || count < 3)
        return 0;
    PointRecord list[4];
    for (int i = 0; i < 4 && i < count; ++i)
        list[i] = points[i];
    // Taken now because the swap below may put another point first in list.
    const PointRecord origin = list[0];
    PlaneRotation r;
    if (!PlaneOfPoints(list, 3, &r, 1))
        return 0;
    CTarvView* view = ActiveView();
    if (!view)
        return 0;
    if (count >= 4) {
        // Both points are turned into the plane's system, where their z tells the side. If the
        // fourth lies lower, say -5 against 0, the plane is computed again from the reversed
        // order, which turns it over.
        PointRecord a = points[0], b = points[3];
        RotateToPlane(a, r);
        RotateToPlane(b, r);
        if (b.z < a.z) {
            std::swap(list[0], list[2]);
            PlaneOfPoints(list, 3, &r, 1);
        }
    }
    // The eye is placed in the plane's system, where moving along the normal is a plain change of
    // z, and then turned back into world coordinates.
    PointRecord eye = origin;
    RotateToPlane(eye, r);
    eye.z -= view->eyeDistance;
    RotateFromPlane(eye, r);

    WorkplaneRecord& plane = m_doc.GetWorkplane();
    plane.cosX = r.cosX;
    plane.sinX = r.sinX;
    plane.cosY = r.cosY;
    plane.sinY = r.sinY;
    plane.offsetX = -origin.x;
    plane.offsetY = -origin.y;
    plane.offsetZ = -origin.z;
    // This rotates the caller's first two points in place. Their direction within the plane gives
    // the roll: from (0, 0) to (1, 1) the angle is about 0.785, and cosZ and sinZ are both about
    // 0.7071.
    RotatePointsToPlane(points, 2, r, 1, 0.0);
    double a = 0.0;
    AngleOfVector2D(points[1].x - points[0].x, points[1].y - points[0].y, &a);
    plane.cosZ = std::cos(a);
    plane.sinZ = std::sin(a);
    plane.roll = a;
    plane.azimuth = 0.0;
    plane.elevation = 0.0;
    m_doc.SetWorkplaneOn(true);
    view->SetWorkplaneCamera(origin, eye);
    DrawCursorMark(*view, 0, view->cursorPoint);
    return 1;
}

void CTarvZoom::ResetWorkplane()
{
    // The record keeps its values and the camera is not moved here; only the switch goes off.
    m_doc.SetWorkplaneOn(false);
    if (CTarvView* view = ActiveView())
        view->UpdateViewReadouts();
}

void CTarvZoom::ArrangeViews()
{
    // Keeps the active view's frame, removes the document's others and opens three new ones beside
    // it. Each view goes through the same order: place, let the size arrive, set the camera, build
    // the matrix, fit.
    CTarvView* first = ActiveView();
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    if (!first || !docTemplate)
        return;
    CTarvFrame* firstFrame = docTemplate->FindFrame(*first);
    if (!firstFrame || !firstFrame->GetWindow())
        return;
    firstFrame->GetWindow()->Restore();
    for (CTarvFrame* frame : docTemplate->GetFrames(m_doc))
        if (frame != firstFrame)
            docTemplate->DestroyFrame(frame);

    const DCRect client = GetMainWindowPort().GetFreeClientRect();
    const int w = client.Width(), h = client.Height();
    const int left = client.left, top = client.top;
    // The large view takes the right two thirds and the others are stacked on the left. For a free
    // area of 900 x 600 at (0, 0) that is {300,0,900,600}, and three of 300 x 200 at heights 0,
    // 200 and 400.
    const DCRect places[4] = {
        {left + w / 3, top, left + w / 3 + 2 * w / 3, top + h},
        {left, top, left + w / 3, top + h / 3},
        {left, top + h / 3, left + w / 3, top + h / 3 + h / 3},
        {left, top + 2 * h / 3, left + w / 3, top + 2 * h / 3 + h / 3},
    };
    firstFrame->GetWindow()->MoveWindow(places[0]);
    // A desktop may size the view after the move: its new surface must be there before the
    // drawing, which pumps events itself and would otherwise see the surface replaced.
    GetEventPump().PumpPendingEvents();
    SetArrangedCamera(m_doc, *first, 0);
    first->BuildViewMatrix();
    FitToWindow(first, 1);

    for (int k = 1; k < 4; ++k) {
        CTarvFrame* active = GetMainWindowPort().GetActiveFrame();
        if (!active)
            return;
        CTarvFrame* frame = docTemplate->CreateFrame(active->GetDocument());
        if (!frame || !frame->GetWindow())
            return;
        CTarvView& view = frame->GetView();
        // The entities stay where they are; the new view only draws once its camera is set.
        view.drawingHeld = 1;
        frame->GetWindow()->MoveWindow(places[k]);
        frame->InitialUpdate(true);
        frame->OnCommand(10321, 0);
        // Size events handled here still find drawing held, so they can set the client size that
        // the fit needs without drawing with the old camera.
        GetEventPump().PumpPendingEvents();
        SetArrangedCamera(m_doc, view, k);
        view.BuildViewMatrix();
        view.drawingHeld = 0;
        // FitToWindow returns at once for an empty drawing, so the redraw has to be asked for
        // here.
        if (m_doc.GetEntityCount() > 0)
            FitToWindow(&view, 1);
        else
            view.RegenerateView();
    }
    firstFrame->GetWindow()->Activate();
    first->UpdateViewCombo();
}

int CTarvZoom::ViewFile(bool save)
{
    CTarvApp& app = GetTarvApp();
    FileDialogRequest request;
    request.title = save ? "Save View File" : "Open View File";
    request.filters = {
        {"View (*.B3D)", "*.B3D"}, {"ASCII (*.A3D)", "*.A3D"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "B3D";
    request.initialDirectory = app.ViewDir;
    // One body serves both ways: opening demands an existing file, saving asks before it
    // overwrites one. A cancelled dialog returns 0 and leaves ViewDir alone; otherwise the chosen
    // file's directory is where the next dialog starts.
    request.mustExist = !save;
    request.overwritePrompt = save;
    FileDialogs& dialogs = GetFileDialogs();
    const FileDialogResult result =
        save ? dialogs.GetSaveFileName(request) : dialogs.GetOpenFileName(request);
    if (!result.accepted || result.paths.empty())
        return 0;
    const std::string& path = result.paths.front();
    if (save)
        SaveViewParameterFile(m_doc, path, 'B', false);
    else
        LoadViewParameterFile(m_doc, path, 'B', false);
    CTarvApp::SplitDirectory(app.ViewDir, path);
    return 1;
}

int CTarvZoom::OpenViewFile()
{
    return ViewFile(false);
}

int CTarvZoom::SaveViewFile()
{
    return ViewFile(true);
}

void CTarvZoom::OnSnapSize()
{
    // A units factor of 0 counts as 1, which avoids a division by zero. The step is stored
    // multiplied by u and shown without it: 50 with u = 25 shows 2, and entering 3 stores 75.
    const double u = m_doc.GetUnitsFactor() != 0.0 ? m_doc.GetUnitsFactor() : 1.0;
    double step = m_doc.cursorGridStep / u;
    if (GetCommandDialogPort().RunSnapSize(step))
        m_doc.cursorGridStep = u * step;
    UpdateAllViews();
}

void CTarvZoom::ToggleCrosshair()
{
    CTarvApp& app = GetTarvApp();
    app.FullWindowCursor = app.FullWindowCursor ? 0 : 1;
}

void CTarvZoom::OnViewParameters()
{
    CTarvView* view = ActiveView();
    if (!view)
        return;
    const double u = m_doc.GetUnitsFactor() != 0.0 ? m_doc.GetUnitsFactor() : 1.0;
    ViewParameterValues v;
    // The axes must be current before direction and up are read and the eye offset is taken to
    // world coordinates.
    view->ComputeViewAxes();
    Vector4 eyeCam{view->eyeOffset.x, view->eyeOffset.y, view->eyeOffset.z, 1.0}, eye;
    view->CameraToWorld(eyeCam, eye);
    const double target[3] = {view->target.x, view->target.y, view->target.z};
    const double eyeW[3] = {eye.x, eye.y, eye.z};
    const double dir[3] = {view->direction.x, view->direction.y, view->direction.z};
    const double up[3] = {view->up.x, view->up.y, view->up.z};
    for (int i = 0; i < 3; ++i) {
        v.target[i] = target[i] / u;
        v.eye[i] = eyeW[i] / u;
        v.direction[i] = dir[i];
        v.up[i] = up[i];
    }
    v.viewKind = view->viewKind;
    v.eyeDistance = view->eyeDistance / u;
    v.azimuth = view->azimuth * 180.0 / kProgramPi;
    v.elevation = view->elevation * 180.0 / kProgramPi;
    v.roll = view->roll * 180.0 / kProgramPi;
    v.backDistance = view->backDistance / u;
    v.frontDistance = view->frontDistance / u;
    if (!GetCommandDialogPort().RunViewParameters(v))
        return;
    // Of the edited values only the target, the eye, the view kind and the back and front
    // distances are read back. The target goes in first, so SetCameraEye finds the new one; the
    // eye distance is then measured between the two and not taken from the dialog.
    view->target = PointRecord{v.target[0] * u, v.target[1] * u, v.target[2] * u, 1.0};
    PointRecord newEye{v.eye[0] * u, v.eye[1] * u, v.eye[2] * u, 1.0};
    view->SetCameraEye(newEye);
    view->viewKind = int16_t(v.viewKind);
    // View kind 0 means perspective, which is redrawn as set; any other kind is parallel and is
    // centred on the drawing below.
    view->projection = v.viewKind != 0 ? 1 : 0;
    view->backDistance = u * v.backDistance;
    view->frontDistance = u * v.frontDistance;
    double dx = 0.0, dy = 0.0, dz = 0.0, length = 0.0;
    DeltaPoints3D(newEye, view->target, &dx, &dy, &dz, &length);
    view->eyeDistance = length;
    if (view->projection == 0) {
        view->BuildViewMatrix();
        view->RegenerateView();
    } else {
        view->CenterOnDrawing();
    }
    view->UpdateViewCombo();
    view->perspectiveRequest = 0;
}

// ---- the worker ----

int RunZoomCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    (void)arg;
    // Returns 1 for a known id even if there was no view or too few points to work on. 0 means an
    // unknown id, a cancelled view file dialog or a working plane that could not be set.
    CTarvZoom zoom(doc);
    CTarvView* view = ActiveViewOf(doc);
    // Held between 0 and 202 so that the cast to 16 bits is exact; 70000 would turn into 4464.
    const int16_t n = int16_t(count < 0 ? 0 : (count > 202 ? 202 : count));
    switch (id) {
    case 10063:
        zoom.FitToWindow(view, 1);
        return 1;
    case 10080:
        if (count >= 2)
            zoom.ZoomWindow(view, points[0], points[1]);
        return 1;
    case 10041:
        if (count >= 2)
            zoom.Pan(view, points[0], points[1]);
        return 1;
    case 10038:
    case 10039:
    case 10229:
    case 10329:
        zoom.ZoomAtPoint(view, id, points, n);
        return 1;
    case 10081:
        if (view) {
            view->ZoomPrevious();
        }
        return 1;
    case 10040:
    case 10012:
        if (view)
            view->RegenerateView();
        return 1;
    case 10106:
        // Goes through the window's own paint, where a current bitmap is copied instead of the
        // entities being drawn again.
        if (view && view->GetWindow()) {
            view->GetWindow()->Invalidate(nullptr, true);
            view->GetWindow()->UpdateWindow();
        }
        return 1;
    case 10350:
        zoom.RedrawAllViews();
        return 1;
    case 10353:
        zoom.ArrangeViews();
        return 1;
    case 10044:
        zoom.MoveCameraLeft();
        return 1;
    case 10045:
        zoom.MoveCameraRight();
        return 1;
    case 10046:
        zoom.MoveCameraUp();
        return 1;
    case 10047:
        zoom.MoveCameraDown();
        return 1;
    case 10084:
        zoom.RollCameraRight();
        return 1;
    case 10085:
        zoom.RollCameraLeft();
        return 1;
    case 10048:
        zoom.IncreaseViewDistance();
        return 1;
    case 10049:
        zoom.DecreaseViewDistance();
        return 1;
    case 10052:
        zoom.TurnCameraLeft();
        return 1;
    case 10053:
        zoom.TurnCameraRight();
        return 1;
    case 10082:
        zoom.TurnCameraUp();
        return 1;
    case 10083:
        zoom.TurnCameraDown();
        return 1;
    case 10089:
        zoom.MoveCameraForward();
        return 1;
    case 10090:
        zoom.MoveCameraBackward();
        return 1;
    case 10087:
        zoom.MoveTargetAway();
        return 1;
    case 10088:
        zoom.MoveTargetCloser();
        return 1;
    case 10051:
        zoom.OnViewParameters();
        return 1;
    case 10335:
        return zoom.OpenViewFile();
    case 10336:
        return zoom.SaveViewFile();
    case 10223:
        return zoom.SetWorkplane(points, count);
    case 10224:
        zoom.ResetWorkplane();
        return 1;
    case 10213:
        zoom.OnSnapSize();
        return 1;
    case 10210:
        zoom.ToggleCrosshair();
        return 1;
    case 10000:
        zoom.OnLights();
        return 1;
    default:
        return 0;
    }
}
