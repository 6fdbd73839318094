// Animation key frames: the document's block of camera records and the preview flight.
#include "display/Keyframes.h"

#include <algorithm>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// The vector holds either a full block or nothing usable, so this size test is what makes the
// fixed-range indexing below valid. The functions that edit, apply or preview key frames do
// nothing when it fails.
bool HasBlock(const CTarvDoc& doc)
{
    return doc.keyframes.size() == std::size_t(kKeyframeBlockSize);
}

void Redraw(CTarvView& view)
{
    view.BuildViewMatrix();
    view.UpdateViewCombo();
    view.RegenerateView();
}

// Camera values the flight interpolates.
struct Flight {
    // Projection has no place here because it isn't interpolated: the preview keeps the one set
    // with key frame 1 until its closing ApplyKeyframe.
    double el, az, roll, dist, scale, tx, ty, tz;
};

Flight FlightOf(const KeyframeRecord& r)
{
    return {r.elevation, r.azimuth, r.roll, r.eyeDistance, r.scale,
            r.target.x,  r.target.y, r.target.z};
}

} // namespace

// Copies the same twelve fields that EndKeyframes puts back. A camera field added to one must be
// added to the other, or it is lost when the command ends.
void RecordCamera(const CTarvView& view, KeyframeRecord& r)
{
    r.projection = view.projection;
    r.elevation = view.elevation;
    r.azimuth = view.azimuth;
    r.roll = view.roll;
    r.eyeDistance = view.eyeDistance;
    r.scale = view.scale;
    r.frontDistance = view.frontDistance;
    r.backDistance = view.backDistance;
    r.target = view.target;
    r.direction = view.direction;
    r.up = view.up;
    r.eyeOffset = view.eyeOffset;
}

void BeginKeyframes(CTarvDoc& doc)
{
    // The block gets its full size at once, so inserting only shifts records and never grows the
    // vector.
    doc.keyframes.assign(std::size_t(kKeyframeBlockSize), KeyframeRecord{});
    // The count includes base record 0, so 1 means that no key frame exists yet and the first one
    // goes to index 1.
    doc.animationCount = 1;
    if (CTarvView* view = CTarvDoc::GetActiveView())
        RecordCamera(*view, doc.keyframes[0]);
}

void InsertKeyframe(int index, std::int16_t& count, CTarvDoc& doc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (!HasBlock(doc) || !view || index < 0 || index > count || count >= kKeyframeBlockSize)
        return;
    std::vector<KeyframeRecord>& r = doc.keyframes;
    // Runs from the top down so that no record is overwritten before it has moved. With count 4
    // and index 2, record 3 goes to 4, then 2 to 3, and slot 2 takes the camera. With index equal
    // to count nothing moves and the camera is appended.
    for (int k = count - 1; k >= index; --k)
        r[std::size_t(k + 1)] = r[std::size_t(k)];
    RecordCamera(*view, r[std::size_t(index)]);
    r[std::size_t(index)].steps = doc.animationSteps;
    ++count;
}

void DeleteKeyframe(int index, std::int16_t& count, CTarvDoc& doc)
{
    if (!HasBlock(doc) || index < 0 || index >= count || count > kKeyframeBlockSize)
        return;
    std::vector<KeyframeRecord>& r = doc.keyframes;
    // Closes the gap from the bottom up: with count 5 and index 2, record 3 goes to 2 and 4 to 3.
    // Slot 4 keeps its old contents, but lies beyond the new count.
    for (int k = index + 1; k < count; ++k)
        r[std::size_t(k - 1)] = r[std::size_t(k)];
    --count;
}

void SetKeyframe(int index, std::int16_t& count, CTarvDoc& doc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (!HasBlock(doc) || !view || index < 0)
        return;
    if (index < count && count <= kKeyframeBlockSize) {
        RecordCamera(*view, doc.keyframes[std::size_t(index)]);
        doc.keyframes[std::size_t(index)].steps = doc.animationSteps;
        return;
    }
    // InsertKeyframe rejects an index above the count and a full block, so no gap can arise
    // between key frames.
    InsertKeyframe(index, count, doc);
}

// Projection and angles are taken from the record as they are, while scale, eye distance and
// target are rebuilt relative to base record 0. A null paneSteps makes the call overwrite the
// document's current steps.
void ApplyKeyframe(std::int16_t* paneSteps, int n, CTarvDoc& doc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (!HasBlock(doc) || !view || n < 0 || n >= kKeyframeBlockSize)
        return;
    const std::vector<KeyframeRecord>& r = doc.keyframes;
    const KeyframeRecord& f = r[std::size_t(n)];
    (paneSteps ? *paneSteps : doc.animationSteps) = f.steps;
    view->projection = f.projection;
    view->elevation = f.elevation;
    view->azimuth = f.azimuth;
    view->roll = f.roll;
    const KeyframeRecord& base = r[0];
    if (n == 1) {
        view->scale = base.scale;
        view->eyeDistance = base.eyeDistance;
        view->target = base.target;
    } else {
        // The base camera moved by what changed since the first key frame.
        double s = 0.0, d = 0.0, x = 0.0, y = 0.0, z = 0.0;
        // The differences add up to record n minus record 1. With base scale 2 and key frames 1 to
        // 3 at 1, 1.5 and 3, the view gets 2 + 0.5 + 1.5 = 4.
        for (int k = 2; k <= n; ++k) {
            const KeyframeRecord& a = r[std::size_t(k - 1)];
            const KeyframeRecord& b = r[std::size_t(k)];
            s += b.scale - a.scale;
            d += b.eyeDistance - a.eyeDistance;
            x += b.target.x - a.target.x;
            y += b.target.y - a.target.y;
            z += b.target.z - a.target.z;
        }
        // Summed differences can drive scale or distance to zero or below, so both are held at 0.1
        // or more.
        view->scale = std::max(base.scale + s, 0.1);
        view->eyeDistance = std::max(base.eyeDistance + d, 0.1);
        view->target.x = base.target.x + x;
        view->target.y = base.target.y + y;
        view->target.z = base.target.z + z;
    }
    Redraw(*view);
}

void PreviewAnimation(CTarvDoc& doc)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    // Without a key frame there is nothing to fly through.
    if (!HasBlock(doc) || !view || doc.animationCount < 2)
        return;
    const int count = std::min<int>(doc.animationCount, kKeyframeBlockSize);
    if (doc.animationCurrent == 2 && count <= 2)
        return;
    std::int16_t* pane = nullptr;
    ApplyKeyframe(pane, 1, doc);
    // A view drawing into its bitmap shows a picture only when the loop is idle again: each
    // one goes on the screen now (without the bitmap the redraw has painted it already).
    const bool present = view->bitmapDisplay != 0;
    if (present)
        view->ShowNow();
    const std::vector<KeyframeRecord>& r = doc.keyframes;
    Flight prev = FlightOf(r[1]);
    // These start from the view, not from record 1, because ApplyKeyframe has just given it the
    // base scale, distance and target. The flight adds only the differences to them.
    double d = view->eyeDistance, z = view->scale;
    PointRecord t = view->target;
    for (int k = 2; k < count; ++k) {
        const Flight next = FlightOf(r[std::size_t(k)]);
        // Steps are the pictures between two key frames, and the extra one lands on the next key
        // frame. With 3 steps, elevation 10 to 30 passes through 15, 20, 25 and 30. Negative steps
        // give a single jump, which also avoids dividing by zero.
        int s = r[std::size_t(k)].steps + 1;
        if (s <= 0)
            s = 1;
        const double el = (next.el - prev.el) / s, az = (next.az - prev.az) / s;
        const double ro = (next.roll - prev.roll) / s, dd = (next.dist - prev.dist) / s;
        const double dz = (next.scale - prev.scale) / s;
        const double dx = (next.tx - prev.tx) / s, dy = (next.ty - prev.ty) / s;
        const double dt = (next.tz - prev.tz) / s;
        for (int j = 1; j <= s; ++j) {
            view->elevation = prev.el + j * el;
            view->azimuth = prev.az + j * az;
            view->roll = prev.roll + j * ro;
            view->eyeDistance = std::max(d + j * dd, 100.0);
            view->scale = std::max(z + j * dz, 0.1);
            view->target.x = t.x + j * dx;
            view->target.y = t.y + j * dy;
            view->target.z = t.z + j * dt;
            view->UpdateViewCombo();
            view->BuildViewMatrix();
            view->RegenerateView();
            if (present)
                view->ShowNow(); // every step is seen, not only the last
        }
        prev = next;
        // The next leg continues from what the view really shows, so a distance or scale held at
        // its lower limit carries over.
        d = view->eyeDistance;
        z = view->scale;
        t = view->target;
    }
    // A current index equal to the count is the free slot after the last key frame, so the last
    // one is shown: with count 4 and current 4, key frame 3.
    const int m = doc.animationCurrent < count ? doc.animationCurrent : doc.animationCurrent - 1;
    ApplyKeyframe(pane, m, doc);
}

void EndKeyframes(CTarvDoc& doc)
{
    if (!HasBlock(doc)) {
        doc.keyframes.clear();
        return;
    }
    // Copied out first, since clearing the vector destroys the record.
    const KeyframeRecord base = doc.keyframes[0];
    doc.keyframes.clear();
    doc.keyframes.shrink_to_fit();
    CTarvView* view = CTarvDoc::GetActiveView();
    // The active view may belong to another drawing, whose camera must stay as it is.
    if (!view || (view->GetDocument() && view->GetDocument() != &doc))
        return;
    view->projection = base.projection;
    view->elevation = base.elevation;
    view->azimuth = base.azimuth;
    view->roll = base.roll;
    view->eyeDistance = base.eyeDistance;
    view->scale = base.scale;
    view->frontDistance = base.frontDistance;
    view->backDistance = base.backDistance;
    view->target = base.target;
    view->direction = base.direction;
    view->up = base.up;
    view->eyeOffset = base.eyeOffset;
    Redraw(*view);
}

void BeginAnimationCommand(std::uint16_t id, CTarvDoc& doc)
{
    CTarvApp& app = GetTarvApp();
    // Reset even when the lock is already taken and the rest is skipped.
    doc.keyframeAction = 0;
    if (app.AnimationLock != 0)
        return;
    app.AnimationLock = std::int16_t(id);
    if (id == kCmdDefineAnimation) {
        doc.animationCurrent = 1;
        doc.animationSteps = 0;
        BeginKeyframes(doc);
    }
}

void DropAnimationOfClosingDocument(CTarvDoc& doc)
{
    CTarvApp& app = GetTarvApp();
    // The lock is a signed 16-bit value, so it is cast back to unsigned before it is compared with
    // the command id.
    const bool locked = app.AnimationLock != 0 &&
                        doc.GetRunningCommand() == std::uint16_t(app.AnimationLock);
    if (!HasBlock(doc) && !locked)
        return;
    doc.keyframeAction = 2;
    // A lock held by some other command that this document isn't running stays in place.
    if (locked || app.AnimationLock == std::int16_t(kCmdDefineAnimation) ||
        app.AnimationLock == std::int16_t(kCmdEditAnimation))
        app.AnimationLock = 0;
    EndKeyframes(doc);
}
