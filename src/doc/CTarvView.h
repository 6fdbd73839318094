// The view's core half: its camera, the transforms between world, view and client, and state.
#pragma once

#include "geometry/Matrix.h"
#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

#include <cstdint>
#include <memory>

struct CCmdUI;

class CTarvView {
public:
    CTarvView();

    // ---- camera: inputs ----
    double windowCenterX = 0.0;
    double windowCenterY = 0.0;
    double scale = 1.0;
    double aspect = 1.0;
    double previousScale = 1.0;
    double eyeDistance = 1000.0;
    int16_t projection = 0; // 0 perspective, otherwise parallel
    int16_t previousProjection = 0;
    PointRecord target{0.0, 0.0, 0.0, 1.0};
    Vector4 direction{0.0, 0.0, 1.0, 1.0}; // derived by ComputeViewAxes
    Vector4 up{0.0, 1.0, 0.0, 1.0};        // derived by ComputeViewAxes
    Vector4 previousTarget{0.0, 0.0, 0.0, 1.0};
    Vector4 previousDirection{0.0, 0.0, 1.0, 1.0};
    Vector4 previousUp{0.0, 1.0, 0.0, 1.0};
    Vector4 eyeOffset{0.0, 0.0, -1000.0, 1.0}; // camera frame: side, up, depth
    Vector4 previousEyeOffset{0.0, 0.0, -1000.0, 1.0};
    double frontDistance = 1.0;
    double backDistance = 100.0;
    double previousFrontDistance = 1.0;
    double previousBackDistance = 100.0;
    // ---- camera: derived by BuildViewMatrix ----
    double unprojectDepth = 0.0;
    double depthScale = 1.0;
    double targetDepth = 1.0;
    double cursorPlane = 0.0; // coordinate along the dominant axis of the mouse's plane
    Matrix4 forward;
    Matrix4 inverse;
    // ---- camera: angles (radians) ----
    double elevation = 0.5235987755983;
    double azimuth = -0.3490658503988667;
    double roll = 0.0;
    double previousElevation = 0.5235987755983;
    double previousAzimuth = -0.3490658503988667;
    double previousRoll = 0.0;
    int16_t dominantAxis = 2;
    // World axis the cursor follows per screen direction: +-1 x, +-2 y, +-3 z.
    int16_t stepUp = 0;
    int16_t stepDown = 0;
    int16_t stepRight = 0;
    int16_t stepLeft = 0;
    int16_t perspectiveRequest = 0;
    // Drawing rectangle: offsets from the truncated window centre.
    int16_t clipLeft = 0;
    int16_t clipTop = 0;
    int16_t clipRight = 0;
    int16_t clipBottom = 0;

    // ---- view state the drawing code reads ----
    int16_t bitmapDisplay = 0; // keeps its picture in the off-screen bitmap
    DCRect printPanel;         // printer pixels being printed (tiled printing)
    int16_t preview = 0;
    int16_t drawingHeld = 0;   // a view being set up draws nothing until its camera is set

    // ---- camera operations ----
    // Gives the camera of a new view; unitsFactor is the document's units factor.
    void SetDefaultCamera(double unitsFactor);
    void BuildViewMatrix();
    void ComputeViewAxes();
    void ComputeScreenAxes();
    void ComputeDepthScale();
    // Projectors write 1.0 into the given point's w.
    int ProjectPoint(PointRecord& point, double out[3]) const;
    int WorldToClient(PointRecord& point, DCPoint& out) const;
    int ProjectClipSegment(PointRecord& a, PointRecord& b, double outA[2], double outB[2]) const;
    int ClipSegment(Vector4& a, Vector4& b) const;
    // View x, y and depth in pixels (0 at the target, growing away from the eye).
    void WorldToView(const PointRecord& point, double out[3]) const;
    // Writes x, y and z of out, not its w.
    void ViewToWorld(const double view[3], PointRecord& out) const;
    void UnprojectPoint(const double view[3], PointRecord& out) const;
    void ClientToWorldAtDepth(DCPoint pixel, PointRecord& out) const;
    void ViewXYToWorldAtDepth(const double view[2], PointRecord& out) const;
    void ClientToWorld(DCPoint pixel, PointRecord& out);
    void ViewXYToWorld(const double view[2], PointRecord& out);
    void ProjectBoxToClientRect(const PointRecord& a, const PointRecord& b, DCRect& out) const;
    void ProjectBoxToViewRect(const PointRecord& a, const PointRecord& b, double out[4]) const;

    // ---- camera placement, previous view, drawing rectangle ----
    void SetCameraEye(PointRecord& eye);
    void SetWorkplaneCamera(PointRecord targetPoint, PointRecord eye);
    void TurnCamera(int kind); // 1 down, 2 up, 3 right, 4 left
    void CameraToWorld(Vector4& in, Vector4& out) const;
    void WorldToCamera(Vector4& in, Vector4& out) const;
    void SetViewDistance(double distance);
    void SavePreviousView();
    void ZoomPrevious();
    void SwapPreviousView();
    void SetClipRect(const DCRect& rect);
    DCRect* GetClipRect(DCRect* out) const;
    static void RectToDoubleRect(const DCRect& rect, double out[4]);

    // ---- calls into the tool box and painting ----
    void UpdateViewReadouts();
    void UpdateViewCombo();
    void RegenerateView();
    // Puts what the view's surface holds on the screen now, not when the loop is idle again
    // (a sequence of pictures drawn in one go shows each one).
    void ShowNow();

private:
    // Forward projection of a world point with the perspective division rule.
    void ProjectRaw(double x, double y, double z, double out[3]) const;
    void UnprojectRaw(double x, double y, double depth, double out[3]) const;
    void CameraFrame(Matrix4& out) const;

public:
    // ---- painting, construction and activation ----
    // The document and the window the shell gives the view (a headless one in tests).
    void Attach(class CTarvDoc* doc, class ViewWindow* window);
    class CTarvDoc* GetDocument() const { return m_document; }
    class ViewWindow* GetWindow() const { return m_window; }
    void OnInitialUpdate();
    void UpdateScrollSizes();
    void OnActivateView(bool activate, CTarvView* activated, CTarvView* deactivated);
    void CenterOnDrawing();
    // Paints the invalid region of the window into the screen image; erase fills it first.
    void OnPaint(const DCRegion& invalid, bool erase);
    void OnDraw(DeviceContext& dc);
    // The complete redraw every command asks for through RegenerateView.
    void RegenerateWholeView();
    void FillBackground(DeviceContext& dc, const DCRect& rect);
    void SetBitmapDisplay(int flag);
    // hintBox: a changed box (two corners and a width); null invalidates everything.
    void OnUpdate(CTarvView* sender, const PointRecord* hintBox, int hintWidth);
    void OnSize(int width, int height);
    bool OnEraseBkgnd(DeviceContext& dc);
    // The scroll bars move the picture: the window centre follows them.
    void OnScroll(int dx, int dy);
    void OnToggleScrollBars();
    // The window's surface (client size); null before the first OnSize.
    DeviceContext* GetScreenDC() const { return m_screen.get(); }
    // The off-screen bitmap's surface while a paint or regeneration fills it, else null.
    DeviceContext* GetOffscreenDC() const { return m_memoryAttached ? m_offscreen.get() : nullptr; }
    bool HasOffscreenBitmap() const { return m_offscreen != nullptr; }
    // Takes a surface as the off-screen bitmap and attaches it, as a paint does with the
    // bitmaps it builds; returns the surface.
    DeviceContext* AttachOffscreenBitmap(std::unique_ptr<DeviceContext> bitmap);
    // Single entities drawn between paints go into the bitmap too, so it stays current:
    // the bitmap's surface (attached until EndBitmapMirror), or null when the view keeps none.
    DeviceContext* BeginBitmapMirror();
    void EndBitmapMirror();
    // The next paint draws the whole picture afresh and builds a new bitmap.
    void DiscardOffscreenBitmap();
    // The bitmap keeps its size and shows only the background (a drawing about to be read).
    void ClearOffscreenBitmap();
    const DeviceContext* GetOffscreenBitmap() const { return m_offscreen.get(); }
    DCSize GetClientSize() const { return m_clientSize; }
    static int TruncateCenter(double value);
    // A closing document is no longer the one whose lists the tool boxes show.
    static void ForgetRememberedDocument(const class CTarvDoc* doc);

    PointRecord cursorPoint{0.0, 0.0, 0.0, 1.0};
    PointRecord pendingPoint{0.0, 0.0, 0.0, 1.0};
    PointRecord pressPoint{0.0, 0.0, 0.0, 1.0};
    int16_t inputMode = 4;
    int16_t viewKind = 0;
    int16_t shown = 0;
    int16_t typedFlags[6] = {0, 0, 0, 0, 0, 0};
    int16_t clickAfterMenu = 0;
    int16_t scrollBarsShown = 1;
    DeviceContext* previewTarget = nullptr; // the window surface a preview renders into
    DCRect previewRect;
    DCSize pictureSize; // the bitmap LoadBMP places, in its own pixels
    DCSize scrollTotal;

private:
    void AttachMemoryDC(DeviceContext* bitmap);
    void DetachMemoryDC();
    void FinishPaint(DeviceContext& dc);
    void TakeBitmapState();

    class CTarvDoc* m_document = nullptr;
    class ViewWindow* m_window = nullptr;
    std::unique_ptr<DeviceContext> m_screen;
    std::unique_ptr<DeviceContext> m_offscreen;
    bool m_memoryAttached = false;
    // While the whole view is drawn afresh: a paint pumped in the middle would put the cursor
    // mark on a half-drawn screen and the redraw's own mark would then take it off again.
    bool m_regenerating = false;
    DCSize m_clientSize;

public:
    // ---- mouse and keyboard input ----
    // Key flags are the mouse messages' MK_ bits (1 left, 2 right, 4 Shift, 8 Ctrl); pixels
    // are client device coordinates.
    void OnMouseMove(unsigned flags, DCPoint pixel);
    void OnLButtonDown(unsigned flags, DCPoint pixel);
    void OnLButtonUp(unsigned flags, DCPoint pixel);
    void OnLButtonDblClk(unsigned flags, DCPoint pixel);
    void OnRButtonDown(unsigned flags, DCPoint pixel);
    // Nonzero when the view set the cursor (hit-test code 1: the client area).
    int OnSetCursor(int hitTest);
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    void OnKillFocus();
    // pointerInside: the pointer lies in the client rectangle.
    void OnSetFocus(bool pointerInside);
    void ShowCursorCoordinates(class CTarvDoc& doc, const PointRecord& point);
    void ShowCursorOffsets(const PointRecord& point);
    void ClearTypedCoordinates();
    // Every axis typed, absolute or relative (defined with the coordinate bar's rules).
    bool TypedPointComplete() const;
    void TurnByMouse(DCPoint from, DCPoint to);
    void OnCursorPlaneMoved();    // 10215
    void OnMoveToPendingPoint();  // 10383
    // ---- the view's command handlers (CTarvViewCommandHandlers.cpp) ----
    // ---- tiled printing (57607, 57608) ----
    int OnPreparePrinting(struct CPrintInfo& info);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnBeginPrinting(DeviceContext* dc, struct CPrintInfo& info);
    void OnPrint(DeviceContext& dc, struct CPrintInfo& info);
    void PrintPanel(DeviceContext& dc, struct CPrintInfo& info);
    void OnEndPrinting(DeviceContext* dc, struct CPrintInfo& info);
    // Window centre, scale and aspect for a print at px, py pixels per inch.
    void PlaceForPrint(int px, int py);
    void OnCameraCommand(uint16_t id); // nests the view command and runs it at once
    void OnDepthKey(uint16_t id);      // 10054, 10055, 10180, 10181
    void OnInsertClick(uint16_t id);   // 10060, 10182 to 10184
    void OnTypedPoint(uint16_t id);    // 10128 to 10132
    void OnRealTimeView();             // 10301
    void OnWindowNew();                // 57648
    void OnProjectionSelected();       // the projection list (6065)
    void SelectProjection(int kind);
    void KeepDrawingSize(const PointRecord& min0, const PointRecord& max0);
    void OnApplyViewValues();          // 10032
    // Angles in degrees, the distance in user units; a missing value keeps the current one.
    void ApplyViewValues(const double* yAngle, const double* xAngle, const double* zAngle,
                         const double* distance);
    void OnCursorStep();               // 10142
    void OnFocusPane();                // 10294
    int OnScaleMarked(int control);    // 10351 with 6450, 6451 or 6452
    // Scales the chosen coordinate (0 x, 1 y, 2 z) of the marked entities about the first
    // reference point.
    void ScaleMarked(int axis, double factor);

    // Info-box edits of the first marked entity, each one undo step: the box's edit message
    // with the field's id (10351 scales the marked entities); the dimension lists' choices.
    void OnInfoboxMessage(unsigned message, int control);
    void ApplyVectorInfo(int control);    // 10352
    void ApplyPlaneInfo(int control);     // 10357
    void ApplyCircleInfo(int control);    // 10356
    void ApplyTextInfo(int control);      // 10358
    void ApplyDimensionInfo(int control); // 10360
    void OnDimAccuracyChanged();          // 6497
    void OnDimArrowChanged();             // 6498
    void OnDimFormatChanged();            // 6510

    // The view's own commands: false when it has no handler for the id.
    bool OnCmdMsg(uint16_t id, int source);
    bool HasCommandHandler(uint16_t id) const;
    // The rows of the view's command table (defined with the table, in handlers/).
    bool RunTableCommand(uint16_t id);
    static bool HasTableCommand(uint16_t id);
    static bool UpdateTableCommand(CCmdUI& ui);

    DCPoint lastMousePosition;
};
