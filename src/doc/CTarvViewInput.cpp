// The view's mouse and keyboard input: the mouse-move road, clicks, releases and the view's
// own commands that place the cursor.
#include "doc/CTarvView.h"

#include <algorithm>
#include <cmath>

#include "commands/CommandEngine.h"
#include "commands/CommandPoints.h"
#include "commands/Feedback.h"
#include "commands/PointInput.h"
#include "commands/Snaps.h"
#include "display/Keyframes.h"
#include "display/Polyline3D.h"
#include "doc/AppSeams.h"
#include "doc/AppStartup.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "geometry/PlaneRotation.h"
#include "modelling/Selection.h"
#include "platform/CommandPoster.h"
#include "platform/PointerPort.h"

namespace {

// Sorts the commands by what a mouse move does for them. MovingPreview redraws the rubber band
// once a point is entered and the cursor has really moved, RefreshedPreview redraws it on each
// move that gets that far, and ParametersOnly stores the command's parameters without drawing a
// band.
enum class MoveGroup { Other, MovingPreview, RefreshedPreview, ParametersOnly };

// Both ends belong to the range, so a single command id is written with itself as first and last.
struct IdRange {
    uint16_t first;
    uint16_t last;
};

bool InRanges(std::initializer_list<IdRange> ranges, uint16_t id)
{
    for (const IdRange& r : ranges)
        if (id >= r.first && id <= r.last)
            return true;
    return false;
}

// The three lists share no id, so the order of the tests does not matter now; an id added to two
// lists would fall into the first one tested. Neighbouring ids can differ: 10166 gives
// ParametersOnly, 10167 RefreshedPreview and 10171 ParametersOnly again.
MoveGroup MoveGroupOf(uint16_t id)
{
    if (InRanges({{10017, 10017},
                  {10022, 10022},
                  {10025, 10030},
                  {10062, 10062},
                  {10064, 10065},
                  {10067, 10069},
                  {10074, 10080},
                  {10120, 10121},
                  {10195, 10196},
                  {10198, 10198},
                  {10202, 10204},
                  {10211, 10211},
                  {10219, 10220},
                  {10295, 10297},
                  {10312, 10313},
                  {10337, 10337}},
                 id))
        return MoveGroup::MovingPreview;
    if (InRanges({{10043, 10043},
                  {10110, 10110},
                  {10113, 10114},
                  {10167, 10170},
                  {10185, 10185},
                  {10208, 10209},
                  {10323, 10328},
                  {10341, 10342},
                  {10382, 10382},
                  {57637, 57637}},
                 id))
        return MoveGroup::RefreshedPreview;
    if (InRanges({{10041, 10041},
                  {10086, 10086},
                  {10103, 10104},
                  {10108, 10109},
                  {10134, 10137},
                  {10151, 10152},
                  {10155, 10156},
                  {10159, 10161},
                  {10166, 10166},
                  {10171, 10178},
                  {10192, 10194},
                  {10199, 10201},
                  {10205, 10205},
                  {10223, 10223},
                  {10302, 10303},
                  {10305, 10305},
                  {10307, 10311},
                  {10314, 10314}},
                 id))
        return MoveGroup::ParametersOnly;
    return MoveGroup::Other;
}

// Commands whose click runs the ordinary point step.
bool IsPointStepCommand(uint16_t id)
{
    return InRanges({{6152, 6152},   {10017, 10017}, {10025, 10026}, {10028, 10030}, {10038, 10039},
                     {10041, 10041}, {10043, 10043}, {10062, 10062}, {10064, 10065}, {10067, 10069},
                     {10074, 10080}, {10103, 10104}, {10108, 10110}, {10113, 10114}, {10120, 10121},
                     {10127, 10127}, {10134, 10137}, {10151, 10152}, {10155, 10156}, {10159, 10161},
                     {10166, 10178}, {10185, 10185}, {10193, 10196}, {10198, 10205}, {10208, 10209},
                     {10219, 10220}, {10223, 10223}, {10229, 10229}, {10295, 10297}, {10302, 10303},
                     {10305, 10305}, {10307, 10314}, {10316, 10316}, {10318, 10319}, {10323, 10329},
                     {10334, 10334}, {10337, 10339}, {10341, 10342}, {10362, 10362}, {10370, 10370},
                     {10373, 10373}, {10382, 10382}, {57637, 57637}},
                    id);
}

// Commands the button release ends when they were dragged.
bool IsDragCommand(uint16_t id)
{
    return InRanges({{10029, 10029},
                     {10041, 10041},
                     {10062, 10062},
                     {10079, 10080},
                     {10208, 10209},
                     {10229, 10229},
                     {10295, 10297},
                     {10329, 10329},
                     {10341, 10342},
                     {10382, 10382}},
                    id);
}

// Compares exactly, without a tolerance. That suits the callers that copy a point, let the grid
// work on the copy and then ask whether the copy was changed at all.
bool SamePoint(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Skip the next mouse-driven turn of the real-time view (the pointer was put back).
int16_t g_skipTurnOnce = 0;

// The view whose mouse move posted 10215 or 10383. Posted commands reach the active view,
// which need not be the one under the mouse; it hands them on to this one.
const CTarvView* g_pointerCommandView = nullptr;

void PostPointerCommand(const CTarvView& view, uint16_t id)
{
    // There is one slot for all views, set before the post so that the handler finds it. A later
    // post from another view replaces it.
    g_pointerCommandView = &view;
    GetCommandPoster().PostCommand(id, CMDSRC_MENU);
}

// The view a posted 10215 or 10383 is meant for, when it still exists; else the receiver when
// it posted nothing else (a posted command that lost its view moves no pointer).
CTarvView* PointerCommandTarget(CTarvView& receiver)
{
    // The remembered pointer is only compared with views that still exist and is not followed,
    // because its view may be gone by the time the posted command arrives. The receiver's own
    // document is searched first, then the documents of the template.
    const CTarvView* wanted = g_pointerCommandView;
    if (wanted == nullptr || wanted == &receiver)
        return &receiver;
    auto among = [&](CTarvDoc* doc) -> CTarvView* {
        if (doc)
            for (CTarvView* v : doc->GetViews())
                if (v == wanted)
                    return v;
        return nullptr;
    };
    if (CTarvView* v = among(receiver.GetDocument()))
        return v;
    if (CTarvDocTemplate* docTemplate = GetDocTemplate())
        for (const auto& doc : docTemplate->GetDocuments())
            if (CTarvView* v = among(doc.get()))
                return v;
    return nullptr;
}

} // namespace

// Finds the world point for the move, lets typed axes override it, moves the marks and readouts,
// then feeds the running command. Until the last step cursorPoint still holds the previous
// position, which the previews need as their old end.
void CTarvView::OnMouseMove(unsigned flags, DCPoint pixel)
{
    // While syntheticMoveBusy is set the move is dropped before it can change the cursor, the
    // input mode or the preview.
    CTarvDoc* doc = m_document;
    if (doc == nullptr || doc->syntheticMoveBusy)
        return;
    CMainFrame* frame = GetMainFrame();
    PointRecord w = cursorPoint;
    if (inputMode == 4) {
        // With Ctrl and Shift held the mouse moves the cursor plane, not the cursor. The pixel is
        // built from the cursor's own column and the mouse's row, so sideways movement has no
        // effect, and the world distance between that point and the cursor becomes the shift.
        if ((flags & MK_CONTROL) && (flags & MK_SHIFT)) {
            double v[3];
            WorldToView(cursorPoint, v);
            PointRecord onPlane;
            ClientToWorld(DCPoint{TruncateToDevice(v[0]), pixel.y}, onPlane);
            double d = std::sqrt((onPlane.x - cursorPoint.x) * (onPlane.x - cursorPoint.x) +
                                 (onPlane.y - cursorPoint.y) * (onPlane.y - cursorPoint.y) +
                                 (onPlane.z - cursorPoint.z) * (onPlane.z - cursorPoint.z));
            // Client y grows downwards, so a pointer below the cursor lowers the plane. With the
            // cursor at y 200 and the mouse at y 230, d is subtracted; at y 170 it is added.
            if (pixel.y > v[1])
                d = -d;
            cursorPlane += d;
            PostPointerCommand(*this, kCmdCursorPlaneMoved);
            return;
        }
        ClientToWorld(pixel, w);
        // A grid without a positive size would hold the cursor still: it counts as off.
        if (doc->cursorGridOn && doc->cursorGridStep > 0.0) {
            // With the grid on, a move in mode 4 goes no further than this block. It leaves the
            // grid point in pendingPoint for the posted command to use, and posts nothing when the
            // grid did not change the point.
            PointRecord g = w;
            SnapToGrid(*doc, g);
            if (!SamePoint(g, w)) {
                pendingPoint = g;
                PostPointerCommand(*this, kCmdMoveToPendingPoint);
            }
            return;
        }
    } else {
        // In the other modes the point was set beforehand, so pendingPoint is taken and the pixel
        // ignored, which avoids rounding to whole pixels. The mode is used up here: the next move
        // reads the mouse again unless something sets it anew.
        inputMode = 4;
        w = pendingPoint;
    }
    // Typed axes pin the cursor; once all three are typed the point is entered.
    if (GetToolWindowPort().ApplyTypedCoordinates(*this, w) && TypedPointComplete()) {
        // The flags are cleared before the click, so the typed axes count for this one point only.
        std::fill(std::begin(typedFlags), std::end(typedFlags), int16_t(0));
        GetPointerPort().SetFocusToView(this);
        ClickAtPoint(*this, MK_LBUTTON, w);
        return;
    }
    doc->mouseView = this;
    // During a pane exchange the move only records which view the mouse is in; marks, readouts and
    // the running command stay as they are.
    if (frame && frame->m_paneExchange)
        return;
    const uint16_t running = doc->GetRunningCommand();
    if (running != kCmdViewPosition)
        MoveCursorMarks(*this, 1, w);
    ShowCursorCoordinates(*doc, w);
    ShowCommandPrompt(frame, running);

    if (running == kCmdSketch) {
        // While sketching, each move adds a point and draws the piece from the old cursor position
        // to the new one. The cursor must therefore be advanced after the line is drawn, or the
        // piece would have no length.
        if (doc->GetPointsEntered() >= 1) {
            doc->AddLevelPoint(w);
            DrawLineInAllViews(*doc, GetTarvApp().CurrentColor, cursorPoint, w);
            SetCursorPointAllViews(*this, w);
            // A level takes at most 200 points here. The full one is ended with EndRepeat and the
            // same point w opens the next, so the two runs share a point and the stroke shows no
            // gap.
            if (doc->GetPointsEntered() >= 200) {
                EndCommand(1, EndExecutePoints | EndDrawNew | EndRepeat, 0, *doc);
                doc->AddLevelPoint(w);
            }
            return;
        }
    } else if (running == kCmdViewPosition) {
        if (doc->GetPointsEntered() >= 1 && !SamePoint(w, cursorPoint)) {
            // The first call takes the old figure off while the old view matrix still holds, and
            // the second shows it under the new one. Rebuilding the matrix before the first call
            // would leave the old figure on the screen.
            DrawRubberBand(kCmdViewPosition, cursorPoint, 0, *this);
            TurnByMouse(lastMousePosition, pixel);
            BuildViewMatrix();
            UpdateViewCombo();
            UpdateViewReadouts();
            DrawRubberBand(kCmdViewPosition, w, 0, *this);
            // At the view's side edges the pointer goes back to the middle so that the turn
            // can go on; the jump itself turns nothing.
            DCPoint at = pixel;
            // In a view 800 pixels wide, x = 799 is greater than 798, so the pointer jumps to x =
            // 400. lastMousePosition takes the same 400, and the skip flag makes the next
            // TurnByMouse call turn nothing.
            if (at.x > m_clientSize.cx - 2 || at.x < 2) {
                at.x = m_clientSize.cx / 2;
                g_skipTurnOnce = 1;
                PointerPort& pointer = GetPointerPort();
                pointer.SetCursorPos(pointer.ClientToScreen(this, at));
            }
            lastMousePosition = at;
        }
    } else {
        switch (MoveGroupOf(running)) {
        case MoveGroup::MovingPreview:
            if (doc->GetPointsEntered() >= 1 && !SamePoint(w, cursorPoint)) {
                UpdateRubberBand(cursorPoint, w, *this);
                ShowCursorOffsets(w);
            }
            break;
        // Unlike the group above, this one needs neither an entered point nor a changed position,
        // so its preview already follows the cursor before the first click.
        case MoveGroup::RefreshedPreview:
            UpdateRubberBand(cursorPoint, w, *this);
            ShowCursorOffsets(w);
            break;
        case MoveGroup::ParametersOnly:
            // The null arguments drop the effective command, the point count and the end flags: a
            // move never ends the command, it only brings its parameters up to date.
            StoreCommandParameters(*doc, running, nullptr, nullptr, SpecMost, nullptr);
            ShowCursorOffsets(w);
            break;
        case MoveGroup::Other:
            break;
        }
    }
    // Comes last because the branches above still read cursorPoint as the previous position.
    SetCursorPointAllViews(*this, w);
}

// Works in three stages: choose the point, adjust it by object snap or grid, then hand it to the
// running command. Several snap cases and the first click after a focus loss end before the last
// stage.
void CTarvView::OnLButtonDown(unsigned flags, DCPoint pixel)
{
    (void)pixel; // the press takes the point the last move computed
    CTarvDoc* doc = m_document;
    if (doc == nullptr)
        return;
    CMainFrame* frame = GetMainFrame();
    // A press with the mouse drops coordinates that were only partly typed and brings the keyboard
    // focus back to the view.
    if (std::any_of(std::begin(typedFlags), std::end(typedFlags), [](int16_t f) { return f; })) {
        std::fill(std::begin(typedFlags), std::end(typedFlags), int16_t(0));
        GetPointerPort().SetFocusToView(this);
    }
    PointRecord p;
    bool placed = false;
    if (inputMode == 4) {
        p = cursorPoint;
    } else {
        // Mode 2 marks a point that is already final, so neither the snap nor the grid may move
        // it. Any other mode except 4 also uses pendingPoint but still goes through both.
        placed = inputMode == 2;
        inputMode = 4;
        p = pendingPoint;
    }
    bool snapped = false;
    if (!placed) {
        const uint16_t snap = doc->pendingSnap;
        if (snap != 0) {
            PointRecord q = p;
            // A negative result means the snap needs another pick, zero means nothing was found
            // and p stays as it was, and a positive one means q holds the snapped point.
            const int found = ApplyObjectSnap(*this, snap, q);
            if (found < 0)
                return; // the first pick of a two-pick snap; it stays pending
            if (found > 0) {
                p = q;
                SetCursorToPoint(*this, p);
                snapped = true;
            }
            // A snap serves one click, even one that found nothing, unless the frame holds it;
            // then it stays for the clicks that follow.
            if (!(frame && frame->m_snapHeld)) {
                doc->pendingSnap = 0;
                GetToolWindowPort().RefreshSnapToolbox();
            }
            if (snap >= 10374 && snap <= 10381)
                return; // a cursor-only snap enters nothing
        } else if (doc->GetRunningCommand() == 10337 && doc->GetPointsEntered() == 0) {
            // Command 10337 tries snap 10071 by itself for its first point when no snap is
            // pending. If nothing is found, the free point is used.
            PointRecord q = p;
            if (ApplyObjectSnap(*this, 10071, q) > 0) {
                p = q;
                SetCursorToPoint(*this, p);
                snapped = true;
            }
        }
        // The grid only applies when no snap took hold; otherwise it would pull the point off the
        // geometry it was just snapped to.
        if (!snapped && doc->cursorGridOn) {
            PointRecord g = p;
            SnapToGrid(*doc, g);
            if (!SamePoint(g, p)) {
                p = g;
                SetCursorToPoint(*this, p);
            }
        }
    }
    // After a focus loss, the click that returns to the view enters nothing unless it snapped to
    // something. The flag is cleared either way, so the next click counts normally.
    if (clickAfterMenu) {
        clickAfterMenu = 0;
        if (!snapped)
            return;
    }
    // Kept for OnLButtonUp, which measures from here whether the mouse was dragged.
    pressPoint = p;

    const uint16_t running = doc->GetRunningCommand();
    // The ordinary step of a command that collects points. StoreCommandParameters may replace the
    // effective command, the number of points needed and the end flags; the step then adds the
    // point and ends the command when the level is full.
    auto pointStep = [&](PointRecord q) {
        // Starts as q so that it holds a usable point when the level is still empty. It must be
        // read before q is added, since afterwards q would be the last point.
        PointRecord last = q;
        doc->GetLastLevelPoint(last);
        SetCursorPointAllViews(*this, q);
        uint16_t effective = running, endFlags = 7;
        int most = 200;
        const int stored =
            StoreCommandParameters(*doc, running, &effective, &most, SpecMost, &endFlags);
        const uint16_t command = doc->GetRunningCommand(); // a store may change it (Rotate)
        // A text's frame at its placed point is not the frame the cursor carried before the
        // click: take the old one off before the level changes, show the new one after.
        const bool textFrame = command == 10110 || command == 10113 || command == 10114;
        // Points before the last are taken even if the parameters were not stored, but the last
        // one needs them. With most = 2 the first click passes because 0 < 1; the second fails 1 <
        // 1 and is added only if stored is nonzero.
        if (stored || doc->GetPointsEntered() < most - 1) {
            if (textFrame)
                DrawRubberBand(command, cursorPoint, 0, *this);
            doc->AddLevelPoint(q);
            if (textFrame && doc->GetPointsEntered() < most)
                DrawRubberBand(command, cursorPoint, 0, *this);
        }
        if (doc->GetPointsEntered() >= most) {
            DrawRubberBand(command, cursorPoint, 0, *this);
            EndCommand(effective, endFlags, 0, *doc);
            if (endFlags & EndRepeat) {
                // A repeating command normally chains on from the point just clicked. Command
                // 10328 begins its next level at the point before it instead, and shows the new
                // band to q at once.
                if (command == 10328) {
                    doc->AddLevelPoint(last);
                    DrawRubberBand(command, q, 0, *this);
                } else {
                    doc->AddLevelPoint(q);
                }
            }
        }
    };

    if (running == kCmdOrthoLine) {
        PointRecord last;
        // The first point has nothing to be orthogonal to and is taken as it is. With a workplane
        // on, both points are converted so that the alignment follows the workplane's axes rather
        // than the world's, and p is then brought back to world coordinates.
        if (doc->GetLastLevelPoint(last)) {
            if (doc->IsWorkplaneOn()) {
                WorldToWorkplane(last, doc->GetWorkplane());
                WorldToWorkplane(p, doc->GetWorkplane());
                MakeOrthogonal(last, p);
                WorkplaneToWorld(p, doc->GetWorkplane());
            } else {
                MakeOrthogonal(last, p);
            }
            SetCursorToPoint(*this, p);
        }
        pointStep(p);
    } else if (IsPointStepCommand(running)) {
        pointStep(p);
    } else if (running == kCmdSelectMode) {
        // A press with entities marked and no corner entered may start a drag instead. If it does,
        // no corner is stored, so the release does not take it for a selection window.
        if (doc->GetPointsEntered() == 0 && doc->HasMarkedEntities() &&
            StartDragAtPoint(*doc, p, flags)) {
            ShowCursorOffsets(p);
            return;
        }
        // The second click closes a selection window whose first corner was set by an earlier
        // click. Otherwise this press sets that corner, and OnLButtonUp decides whether it was a
        // pick or a dragged window.
        if (doc->GetPointsEntered() == 1) {
            DrawRubberBand(kCmdSelectMode, cursorPoint, 0, *this);
            doc->AddLevelPoint(p);
            uint16_t effective = 0, endFlags = 160;
            int most = 2;
            StoreCommandParameters(*doc, kCmdSelectMode, &effective, &most, SpecMost, &endFlags);
            EndCommand(10158, endFlags, flags, *doc);
        } else {
            doc->AddLevelPoint(p);
            SetCursorPointAllViews(*this, p);
        }
    } else if (running == 10027) {
        // The fourth point completes the command, and the next level is given the last two points.
        // With A, B, C entered and D clicked, the level ends with A, B, C, D and the next begins
        // with C, D. C is copied first because EndCommand closes the level it is read from.
        if (doc->GetPointsEntered() == 3) {
            PointRecord third = doc->GetCommandStack().Top().points[2];
            doc->AddLevelPoint(p);
            DrawRubberBand(running, cursorPoint, 0, *this);
            uint16_t effective = running, endFlags = 0x23;
            int most = 4;
            StoreCommandParameters(*doc, running, &effective, &most, SpecMost, &endFlags);
            EndCommand(effective, 0x23, 0, *doc);
            doc->AddLevelPoint(third);
            doc->AddLevelPoint(p);
        } else {
            doc->AddLevelPoint(p);
        }
        SetCursorPointAllViews(*this, p);
    } else if (running == kCmdSketch) {
        doc->AddLevelPoint(p);
        SetCursorPointAllViews(*this, p);
    } else if (running == 10086) {
        // The first click gives the eye and the second the target. The eye is read before
        // EndCommand drops the level, and equal points leave the view unchanged, since they give
        // no viewing direction.
        if (doc->GetPointsEntered() == 1) {
            PointRecord eye = doc->GetCommandStack().Top().points[0];
            EndCommand(0, EndDropLevel, 0, *doc);
            if (!SamePoint(p, eye)) {
                target = p;
                SetCameraEye(eye);
                // The request is raised only around this one matrix build, so later builds do not
                // see it.
                perspectiveRequest = 1;
                viewKind = 0;
                BuildViewMatrix();
                perspectiveRequest = 0;
                UpdateViewCombo();
                RegenerateView();
                SetCursorToPoint(*this, target);
            }
        } else {
            doc->AddLevelPoint(p);
            SetCursorPointAllViews(*this, p);
        }
    } else if (running == kCmdViewPosition) {
        // Starts a turn. The two corners of the drawing box go into the level, which also makes
        // GetPointsEntered nonzero, and that is what lets OnMouseMove begin turning. A skip flag
        // left from an earlier turn is cleared so that the first movement counts.
        g_skipTurnOnce = 0;
        PointRecord box[2];
        doc->GetDrawingBox(box, 0);
        doc->AddLevelPointEx(box[0], 0);
        doc->AddLevelPointEx(box[1], 0);
        lastMousePosition = pixel;
        SavePreviousView();
        DrawRubberBand(kCmdViewPosition, p, 0, *this);
    } else if (running == 10317 || running == 10343) {
        uint16_t effective = running, endFlags = 128;
        int most = 1;
        StoreCommandParameters(*doc, running, &effective, &most, SpecMost, &endFlags);
        // Actions 1 and 2 end the command, while 3 only plays the preview and leaves the command
        // running. With any other value the click just stores the parameters.
        if (doc->keyframeAction == 1 || doc->keyframeAction == 2)
            EndCommand(effective, endFlags, flags, *doc);
        else if (doc->keyframeAction == 3)
            PreviewAnimation(*doc);
    } else {
        // The running command takes no point from a click, so the click only gives the view the
        // focus.
        GetPointerPort().SetFocusToView(this);
    }
    ShowCursorOffsets(p);
}

// Ends what a press began: a sketch stroke, a selection, a dragged command or a turn of the view.
// A short movement counts as a click, so the same commands can also be worked with separate
// clicks.
void CTarvView::OnLButtonUp(unsigned flags, DCPoint pixel)
{
    CTarvDoc* doc = m_document;
    if (doc == nullptr)
        return;
    PointRecord p;
    bool placed = false;
    if (inputMode == 4) {
        // The button may come up away from the last handled move, so the point is computed from
        // the release pixel, unlike the press, which uses cursorPoint.
        ClientToWorld(pixel, p);
    } else {
        placed = inputMode == 2;
        inputMode = 4;
        p = pendingPoint;
    }
    if (!placed && doc->cursorGridOn) {
        PointRecord g = p;
        SnapToGrid(*doc, g);
        if (!SamePoint(g, p)) {
            p = g;
            SetCursorToPoint(*this, p);
        }
    }
    const uint16_t running = doc->GetRunningCommand();
    if (running == kCmdSketch) {
        // Draws and stores the last piece of the stroke. EndDropLevel replaces the EndRepeat used
        // at 200 points, because no further run follows.
        DrawLineInAllViews(*doc, GetTarvApp().CurrentColor, cursorPoint, p);
        doc->AddLevelPoint(p);
        EndCommand(1, EndExecutePoints | EndDrawNew | EndDropLevel, 0, *doc);
    } else if (running == kCmdSelectMode && doc->GetPointsEntered() == 1) {
        PointRecord first = doc->GetCommandStack().Top().points[0];
        DCPoint a, b;
        WorldToClient(first, a);
        WorldToClient(p, b);
        // The distance is measured in pixels, so zooming does not change what counts as a pick.
        // From (100, 100) a release at (102, 101) is a pick, command 10157; one at (103, 100)
        // closes a window, command 10158.
        if (std::abs(b.x - a.x) < 3 && std::abs(b.y - a.y) < 3) {
            uint16_t effective = 0, endFlags = 160;
            int most = 2;
            StoreCommandParameters(*doc, kCmdSelectMode, &effective, &most, SpecMost, &endFlags);
            EndCommand(10157, endFlags, flags, *doc);
        } else {
            DrawRubberBand(kCmdSelectMode, cursorPoint, 0, *this);
            doc->AddLevelPoint(p);
            EndCommand(10158, EndExecute, flags, *doc);
        }
    } else if (IsDragCommand(running) && (doc->GetPointsEntered() == 1 || running == 10341 ||
                                          running == 10342 || running == 10382)) {
        DCPoint a, b;
        PointRecord press = pressPoint;
        WorldToClient(press, a);
        WorldToClient(p, b);
        // Here the limit is more than 3 pixels on either axis, so a movement of exactly 3 is still
        // a click. After a click the command keeps running and waits for its next point.
        if (std::abs(b.x - a.x) > 3 || std::abs(b.y - a.y) > 3) {
            DrawRubberBand(running, cursorPoint, -1, *this);
            uint16_t effective = running, endFlags = 7;
            int most = 200;
            if (StoreCommandParameters(*doc, running, &effective, &most, SpecMost, &endFlags)) {
                doc->AddLevelPoint(p);
                EndCommand(effective, endFlags, 0, *doc);
            } else {
                // The parameters were not stored, so the drag does not end the command. Repeating
                // the same call puts back the band that was taken off above.
                DrawRubberBand(running, cursorPoint, -1, *this);
            }
        } else if (running == 10341 || running == 10342) {
            // Without a drag, 10341 becomes 10168 and 10342 becomes 10170, and the work goes on by
            // clicks. The mark is drawn once before the switch to take it off and once after it to
            // show it again.
            DrawCursorMark(*this, 0, p);
            doc->SetRunningCommand(running == 10341 ? 10168 : 10170);
            SetCommandCursor(doc->GetRunningCommand(), GetTarvApp());
            DrawCursorMark(*this, 0, p);
        }
    } else if (running == kCmdViewPosition) {
        // The band comes off before the last bit of movement changes the angles. During the drag
        // only the box figure was redrawn; the full picture is regenerated here, once.
        DrawRubberBand(kCmdViewPosition, cursorPoint, 0, *this);
        TurnByMouse(lastMousePosition, pixel);
        EndCommand(kCmdViewPosition, EndExecute, 0, *doc);
        BuildViewMatrix();
        UpdateViewCombo();
        RegenerateView();
    }
}

void CTarvView::OnLButtonDblClk(unsigned flags, DCPoint pixel)
{
    (void)flags, (void)pixel;
    // A double click acts as Enter for the running command. It is posted, so it runs after this
    // handler has returned.
    if (m_document && m_document->GetRunningCommand() != 0)
        GetCommandPoster().PostCommand(kCmdEnter, CMDSRC_MENU);
}

// Enters the point that snap 10071 finds at the cursor, as if it had been clicked. If nothing is
// found the click does nothing, and the first one after a focus loss is swallowed.
void CTarvView::OnRButtonDown(unsigned flags, DCPoint pixel)
{
    (void)pixel;
    if (clickAfterMenu) {
        clickAfterMenu = 0;
        return;
    }
    PointRecord q = cursorPoint;
    if (ApplyObjectSnap(*this, 10071, q) > 0)
        ClickAtPoint(*this, flags, q);
}

int CTarvView::OnSetCursor(int hitTest)
{
    // A hit test of 1 is the client area; returning 0 leaves borders and scroll bars to the
    // default handling.
    if (hitTest != 1 || m_document == nullptr)
        return 0;
    // These two values are shared by all views. The cursor is set again only when the command or
    // the selection mode changed, or when the port reports the pointer as shown.
    static uint16_t rememberedCommand = 0xFFFF;
    static int16_t rememberedMode = -1;
    CTarvApp& app = GetTarvApp();
    const uint16_t running = m_document->GetRunningCommand();
    if (running != rememberedCommand || app.SelectWithPointer != rememberedMode ||
        GetPointerPort().IsPointerShown()) {
        SetCommandCursor(running, app);
        rememberedCommand = running;
        rememberedMode = app.SelectWithPointer;
    }
    return 1;
}

void CTarvView::OnKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    (void)key, (void)repeat, (void)flags; // keys reach the view as accelerator commands
}

void CTarvView::OnKillFocus()
{
    clickAfterMenu = 1;
}

void CTarvView::OnSetFocus(bool pointerInside)
{
    if (!clickAfterMenu)
        return;
    const bool selecting = m_document && m_document->GetRunningCommand() == kCmdSelectMode;
    // The flag survives only if the pointer is inside the view while selecting, where the
    // returning click could otherwise start a selection. In all other cases that click counts at
    // once.
    if (!(pointerInside && selecting))
        clickAfterMenu = 0;
}

void CTarvView::ShowCursorCoordinates(CTarvDoc& doc, const PointRecord& point)
{
    // The user's origin is taken off first, then the point is turned into the workplane, and last
    // it is divided by the units factor. A factor of zero counts as 1 to avoid the division.
    PointRecord q{point.x - doc.coordinateOrigin.x, point.y - doc.coordinateOrigin.y,
                  point.z - doc.coordinateOrigin.z, 1.0};
    if (doc.IsWorkplaneOn())
        WorldToWorkplane(q, doc.GetWorkplane());
    const double u = doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
    // Depth is shown with its sign reversed unless DepthAxisSign is -1. With a factor of 10, a z
    // of 50 reads -5, or 5 when the sign is -1.
    const double z = GetTarvApp().DepthAxisSign == -1 ? q.z / u : -q.z / u;
    const double xyz[3] = {q.x / u, q.y / u, z};
    GetToolWindowPort().ShowCoordinates(*this, xyz);
    if (doc.GetRunningCommand() == 0)
        ShowCommandPrompt(GetMainFrame(), 0);
}

void CTarvView::ShowCursorOffsets(const PointRecord& point)
{
    if (m_document == nullptr)
        return;
    CTarvDoc& doc = *m_document;
    PointRecord q = point;
    PointRecord last = point;
    const bool haveLast = doc.GetLastLevelPoint(last) != 0;
    // Both points are converted before they are subtracted, so the offsets run along the
    // workplane's axes.
    if (doc.IsWorkplaneOn()) {
        WorldToWorkplane(q, doc.GetWorkplane());
        if (haveLast)
            WorldToWorkplane(last, doc.GetWorkplane());
    }
    // Without an earlier point the offsets are zero. The assignment waits until q is converted, so
    // that both are in the same coordinates.
    if (!haveLast)
        last = q;
    const double u = doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
    const double d[3] = {(q.x - last.x) / u, (q.y - last.y) / u, (q.z - last.z) / u};
    GetToolWindowPort().ShowOffsets(*this, d);
}

void CTarvView::ClearTypedCoordinates()
{
    std::fill(std::begin(typedFlags), std::end(typedFlags), int16_t(0));
    GetPointerPort().SetFocusToView(this);
}

void CTarvView::TurnByMouse(DCPoint from, DCPoint to)
{
    if (g_skipTurnOnce) {
        g_skipTurnOnce = 0;
        return;
    }
    constexpr double kDegree = 3.1415926535898 / 180.0;
    constexpr double kTurn = 6.2831853071796;
    // Whole pixels per degree, so dragging across the full width turns the view by 90 degrees or a
    // little more. At 900 pixels perX is 10, and a move of 5 pixels to the right lowers the
    // azimuth by half a degree.
    const int perX = m_clientSize.cx / 90;
    const int perY = m_clientSize.cy / 90;
    // A view narrower than 90 pixels does not turn about that axis.
    if (perX != 0)
        azimuth -= (to.x - from.x) * kDegree / perX;
    if (perY != 0)
        elevation -= (to.y - from.y) * kDegree / perY;
    // Keeps each angle within one full turn either way and preserves its sign: 7.0 becomes about
    // 0.717 and -7.0 about -0.717.
    for (double* angle : {&azimuth, &elevation}) {
        if (*angle > 0.0)
            while (*angle > kTurn)
                *angle -= kTurn;
        else
            while (*angle < -kTurn)
                *angle += kTurn;
    }
}

// Puts the cursor on the plane at cursorPlane. With a workplane on, that value is the height along
// its z axis; otherwise it replaces the world coordinate chosen by dominantAxis, and an axis
// outside 0 to 2 changes nothing.
void CTarvView::OnCursorPlaneMoved()
{
    PointRecord q = cursorPoint;
    CTarvDoc* doc = m_document;
    if (doc && doc->IsWorkplaneOn()) {
        WorldToWorkplane(q, doc->GetWorkplane());
        q.z = cursorPlane;
        WorkplaneToWorld(q, doc->GetWorkplane());
    } else if (dominantAxis == 0) {
        q.x = cursorPlane;
    } else if (dominantAxis == 1) {
        q.y = cursorPlane;
    } else if (dominantAxis == 2) {
        q.z = cursorPlane;
    }
    if (doc && doc->cursorGridOn)
        SnapToGrid(*doc, q);
    SetCursorToPoint(*this, q);
}

void CTarvView::OnMoveToPendingPoint()
{
    // A copy, so that the target stays fixed if the view's own pendingPoint is written while the
    // cursor is being moved.
    const PointRecord p = pendingPoint;
    SetCursorToPoint(*this, p);
}

bool CTarvView::OnCmdMsg(uint16_t id, int source)
{
    (void)source;
    if (const CursorKeyRow* key = FindCursorKeyRow(id)) {
        CTarvApp& app = GetTarvApp();
        double step = key->small ? app.SmallCursorStep : app.LargeCursorStep;
        // A diagonal key steps along two axes, so each part is shortened to keep the total length:
        // a step of 10 becomes about 7.07 on each axis.
        if (key->diagonal)
            step /= std::sqrt(2.0);
        const PointRecord from = cursorPoint;
        StepCursor(*this, pendingPoint, from, step, key->bits);
        return true;
    }
    switch (id) {
    case kCmdCursorPlaneMoved:
        // The command counts as handled even when its view is gone; it is then dropped rather than
        // applied to another view.
        if (CTarvView* target = PointerCommandTarget(*this))
            target->OnCursorPlaneMoved();
        return true;
    case kCmdMoveToPendingPoint:
        if (CTarvView* target = PointerCommandTarget(*this))
            target->OnMoveToPendingPoint();
        return true;
    default:
        return RunTableCommand(id);
    }
}

bool CTarvView::HasCommandHandler(uint16_t id) const
{
    // Must name the same commands that OnCmdMsg handles, so a command added there has to be added
    // here too.
    return id == kCmdCursorPlaneMoved || id == kCmdMoveToPendingPoint ||
           FindCursorKeyRow(id) != nullptr || HasTableCommand(id);
}

// ---- the view's message map ----

bool CTarvViewCommands::OnCmdMsg(std::uint16_t id, int source)
{
    // The message map is asked first and the view only if the map did not handle the id, so a map
    // entry takes precedence over the view's own handling.
    return MessageMapTarget<CTarvViewCommands>::OnCmdMsg(id, source) || m_view.OnCmdMsg(id, source);
}

bool CTarvViewCommands::OnUpdateCmdMsg(CCmdUI& ui)
{
    if (MessageMapTarget<CTarvViewCommands>::OnUpdateCmdMsg(ui))
        return true;
    return CTarvView::UpdateTableCommand(ui);
}

bool CTarvViewCommands::HasCommandHandler(std::uint16_t id) const
{
    return MessageMapTarget<CTarvViewCommands>::HasCommandHandler(id) ||
           m_view.HasCommandHandler(id);
}
