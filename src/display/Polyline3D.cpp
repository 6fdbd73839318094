// Projecting and clipping world polylines into device contexts: every wireframe line.
#include "display/Polyline3D.h"

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

enum : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

int OutCode(double x, double y, double left, double top, double right, double bottom)
{
    int code = 0;
    if (x < left)
        code |= kLeft;
    if (x > right)
        code |= kRight;
    if (y < top)
        code |= kTop;
    if (y > bottom)
        code |= kBottom;
    return code;
}

// Lines drawn without the 2-D clip (direct drawing) are still kept inside this window so
// their coordinates stay representable; the device clips the rest.
constexpr double kDirectLimit = 32000.0;

// One run's targets: the caller's DC, the off-screen mirror (with its offset), the preview.
struct Targets {
    DeviceContext* dc = nullptr;
    DeviceContext* offscreen = nullptr;
    DeviceContext* preview = nullptr;
    int offsetX = 0;
    int offsetY = 0;

    void MoveTo(int x, int y) const
    {
        dc->MoveTo(x, y);
        if (offscreen != nullptr)
            offscreen->MoveTo(x - offsetX, y - offsetY);
        if (preview != nullptr)
            preview->MoveTo(x, y);
    }
    void LineTo(int x, int y) const
    {
        dc->LineTo(x, y);
        if (offscreen != nullptr)
            offscreen->LineTo(x - offsetX, y - offsetY);
        if (preview != nullptr)
            preview->LineTo(x, y);
    }
};

} // namespace

int TruncateToDevice(double v)
{
    if (std::isnan(v))
        return 0;
    if (v > 32767.0)
        return 32767;
    if (v < -32768.0)
        return -32768;
    return int(v);
}

int ClipLine2D(double* x0, double* y0, double* x1, double* y1, double left, double top,
               double right, double bottom)
{
    if (!std::isfinite(*x0) || !std::isfinite(*y0) || !std::isfinite(*x1) || !std::isfinite(*y1))
        return -1;
    // Each pass puts the moved point exactly on one edge; rounding can at most add a few
    // passes, so a segment still outside after this many has no visible part worth drawing.
    for (int pass = 0; pass < 32; ++pass) {
        int c0 = OutCode(*x0, *y0, left, top, right, bottom);
        int c1 = OutCode(*x1, *y1, left, top, right, bottom);
        if (c0 == 0 && c1 == 0)
            return 0;
        if ((c0 & c1) != 0)
            return -1;
        if (c0 == 0) {
            std::swap(*x0, *x1);
            std::swap(*y0, *y1);
            std::swap(c0, c1);
        }
        const double dx = *x1 - *x0;
        const double dy = *y1 - *y0;
        const double slope = dx == 0.0 ? 0.0 : dy / dx;
        if (dx == 0.0 || std::fabs(slope) > 1e20) {
            if (c0 & kTop) {
                *y0 = top;
                continue;
            }
            if (c0 & kBottom) {
                *y0 = bottom;
                continue;
            }
            // Steep but not vertical, outside only to the left or right: move along the
            // segment itself, which always makes progress.
        }
        const float slopeF = float(slope);
        const bool floatUsable =
            dx != 0.0 && std::fabs(slope) <= 1e20 && std::isfinite(slopeF) && slopeF != 0.0f;
        if (c0 & kLeft) {
            *y0 += floatUsable ? (left - *x0) * slopeF : (left - *x0) / dx * dy;
            *x0 = left;
        } else if (c0 & kRight) {
            *y0 += floatUsable ? (right - *x0) * slopeF : (right - *x0) / dx * dy;
            *x0 = right;
        } else if (c0 & kBottom) {
            *x0 += floatUsable ? (bottom - *y0) / slopeF : (bottom - *y0) / dy * dx;
            *y0 = bottom;
        } else if (c0 & kTop) {
            *x0 += floatUsable ? (top - *y0) / slopeF : (top - *y0) / dy * dx;
            *y0 = top;
        }
        if (!std::isfinite(*x0) || !std::isfinite(*y0))
            return -1;
    }
    return -1;
}

void DrawPolyline3D(DeviceContext& dc, CTarvView& view, const PointRecord* points, int count)
{
    if (points == nullptr || count < 2)
        return;
    const CTarvDoc* doc = view.GetDocument();
    const bool printing = dc.IsPrinter();

    Targets targets;
    targets.dc = &dc;
    DeviceContext* clipDC = &dc;
    if (doc && doc->drawIntoBitmaps != 0 && !printing && view.bitmapDisplay != 0) {
        DeviceContext* offscreen = view.GetOffscreenDC();
        if (offscreen != nullptr && offscreen != &dc) {
            DCRect r;
            view.GetClipRect(&r);
            targets.offscreen = offscreen;
            targets.offsetX = r.left;
            targets.offsetY = r.top;
            clipDC = offscreen;
        }
    }
    targets.preview = GetTarvApp().GetPreviewDrawingDC();
    if (targets.preview == &dc)
        targets.preview = nullptr;

    double left, top, right, bottom;
    if (printing) {
        left = view.printPanel.left;
        top = view.printPanel.top;
        right = view.printPanel.right;
        bottom = view.printPanel.bottom;
    } else {
        DCRect box;
        const int kind = clipDC->GetClipBox(box);
        if (kind == SIMPLEREGION) {
            left = box.left;
            top = box.top;
            right = box.right;
            bottom = box.bottom;
        } else {
            // The device's own region does the fine clipping; the window only needs to cover
            // the whole device, which may be larger than the traditional +-3000.
            const DCSize size = clipDC->GetDeviceSize();
            const DCPoint org = clipDC->GetViewportOrg();
            left = std::min(-3000.0, double(-org.x));
            top = std::min(-3000.0, double(-org.y));
            right = std::max(3000.0, double(size.cx - org.x));
            bottom = std::max(3000.0, double(size.cy - org.y));
        }
    }
    left += targets.offsetX;
    right += targets.offsetX;
    top += targets.offsetY;
    bottom += targets.offsetY;

    if (doc && doc->unclippedOutput != 0) {
        // A metafile keeps the whole drawing: only its 16-bit coordinates limit the lines.
        left = top = -32768.0;
        right = bottom = 32767.0;
    }
    const bool direct = doc && doc->directDrawing == 1;
    double lastX = 30000.0;
    double lastY = 30000.0;
    bool running = false;
    for (int i = 0; i < count - 1; ++i) {
        PointRecord a = points[i];
        PointRecord b = points[i + 1];
        double pa[2], pb[2];
        if (view.ProjectClipSegment(a, b, pa, pb) == 0) {
            running = false;
            continue;
        }
        // The segment as every draw hands it to the device, in its own direction.
        double ca[2] = {pa[0], pa[1]};
        double cb[2] = {pb[0], pb[1]};
        if (ClipLine2D(&ca[0], &ca[1], &cb[0], &cb[1], -kDirectLimit, -kDirectLimit,
                       kDirectLimit, kDirectLimit) == -1) {
            running = false;
            continue;
        }
        if ((cb[0] - ca[0]) * (pb[0] - pa[0]) + (cb[1] - ca[1]) * (pb[1] - pa[1]) < 0.0) {
            std::swap(ca[0], cb[0]);
            std::swap(ca[1], cb[1]);
        }
        bool whole = direct;
        if (!direct) {
            double qa[2] = {pa[0], pa[1]};
            double qb[2] = {pb[0], pb[1]};
            if (ClipLine2D(&pa[0], &pa[1], &pb[0], &pb[1], left, top, right, bottom) == -1) {
                // Less than a pixel short of the left or top edge a coordinate still truncates
                // onto the edge's pixels, where the line drawn whole shows it.
                if (printing || ClipLine2D(&qa[0], &qa[1], &qb[0], &qb[1], left - 1.0, top - 1.0,
                                           right, bottom) == -1) {
                    running = false;
                    continue;
                }
                whole = true;
            }
        }
        // A slanted line cut at the clip box would step differently from the same line drawn
        // whole, and drawing over it (unmarking, erasing) would leave a fringe: it goes to
        // the device uncut, whose clip keeps exactly the whole line's pixels. So does a line
        // whose ends lie a whole diagonal apart: its cut point, taken on the true slope, can
        // truncate a pixel off that diagonal. Only level and upright lines step alike either
        // way and stay cut at the box.
        const int wdx = TruncateToDevice(cb[0]) - TruncateToDevice(ca[0]);
        const int wdy = TruncateToDevice(cb[1]) - TruncateToDevice(ca[1]);
        if (whole || (wdx != 0 && wdy != 0)) {
            pa[0] = ca[0];
            pa[1] = ca[1];
            pb[0] = cb[0];
            pb[1] = cb[1];
        }
        const int sx = TruncateToDevice(pa[0]);
        const int sy = TruncateToDevice(pa[1]);
        const int ex = TruncateToDevice(pb[0]);
        const int ey = TruncateToDevice(pb[1]);
        if (pa[0] != lastX || pa[1] != lastY) {
            if (running)
                targets.LineTo(TruncateToDevice(lastX + 1.0), TruncateToDevice(lastY));
            targets.MoveTo(sx, sy);
        }
        targets.LineTo(ex, ey);
        lastX = pb[0];
        lastY = pb[1];
        running = true;
    }
    if (running)
        targets.LineTo(TruncateToDevice(lastX + 1.0), TruncateToDevice(lastY));
}
