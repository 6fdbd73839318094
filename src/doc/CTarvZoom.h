// The view command worker: zoom, pan, fits, camera steps, working plane and view dialogs.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// Built on the stack for one command, bound to the drawing; holds nothing between commands.
class CTarvZoom {
public:
    explicit CTarvZoom(CTarvDoc& doc) : m_doc(doc) {}
    ~CTarvZoom() = default;

    // ---- zoom and pan ----
    void FitToWindow(CTarvView* view, int16_t regenerate);
    void ZoomWindow(CTarvView* view, PointRecord a, PointRecord b);
    void Pan(CTarvView* view, PointRecord from, PointRecord to);
    void ZoomAtPoint(CTarvView* view, uint16_t id, const PointRecord* points, int16_t count);
    void FitAllViews();
    void UpdateAllViews();
    void RedrawAllViews();

    // ---- camera steps on the active view ----
    void MoveCameraLeft();
    void MoveCameraRight();
    void MoveCameraUp();
    void MoveCameraDown();
    void RollCameraRight();
    void RollCameraLeft();
    void IncreaseViewDistance();
    void DecreaseViewDistance();
    void TurnCameraLeft();
    void TurnCameraRight();
    void TurnCameraUp();
    void TurnCameraDown();
    void MoveCameraForward();
    void MoveCameraBackward();
    void MoveTargetAway();
    void MoveTargetCloser();

    // ---- other view commands ----
    void OnLights();
    int OnShadingOptions();
    int OnHiddenLineOptions();
    int SetWorkplane(PointRecord* points, int count);
    void ResetWorkplane();
    void ArrangeViews();
    int OpenViewFile();
    int SaveViewFile();
    void OnSnapSize();
    void ToggleCrosshair();
    void OnViewParameters();

private:
    CTarvView* ActiveView() const;
    void StepAngle(double& angle, bool upward);
    void MoveEye(double delta);
    void MoveTarget(double delta);
    int ViewFile(bool save);

    CTarvDoc& m_doc;
};

// The Zoom and Camera worker of the command dispatcher: runs the view command of the id on
// the running command's points; 1 when done.
int RunZoomCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
