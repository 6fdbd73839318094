// Circular copies about an axis and one-, two- and three-way copy arrays of the marked
// entities, each copy with group and solid numbers of its own.
#include <cmath>
#include <string>
#include <vector>

#include "display/Conics.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "modelling/CTarvCmdSave.h"
#include "modelling/TurnAxis.h"
#include "store/EntityTypes.h"

namespace {

// Entities of this type are added with their point count and a null point pointer, so moving or
// turning does not apply to them.
constexpr uint16_t kHeader = 32;

// Bit 0 of the entity flags is the mark.
bool IsMarked(const CTarvDoc& doc, int32_t e)
{
    return (doc.GetEntityFlags(e) & 1) != 0;
}

bool SameXYZ(const PointRecord& a, const PointRecord& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Adds a copy of the source with the given points and its text, then gives it the source's
// attributes.
int AddCopy(CTarvDoc& doc, int32_t source, const EntityRecord& record,
            const std::vector<PointRecord>& points)
{
    std::string text;
    if (EntityTypeHasText(record.type)) {
        char buffer[257] = {};
        doc.GetEntityText(source, buffer);
        text = buffer;
    }
    const int ok =
        record.type == kHeader
            ? doc.AddEntityWithPoints(kHeader, nullptr, record.pointCount, {})
            : doc.AddEntityWithPoints(record.type, points.data(), int(points.size()), text);
    if (ok != 1)
        return 0;
    // A new entity goes to the end of the document, so its index is the count less one. Its record
    // is read back and changed field by field, which keeps whatever the document itself set on
    // adding it.
    const int32_t added = doc.GetEntityCount() - 1;
    EntityRecord copy;
    doc.GetEntity(added, copy);
    copy.color = record.color;
    copy.lineWidth = record.lineWidth;
    copy.attribute2 = record.attribute2;
    // The source's group and solid numbers are kept only for the moment: RenumberCopy needs them
    // to see which entities of the pass belong together.
    copy.group = record.group;
    copy.solid = record.solid;
    copy.arrowStyle = record.arrowStyle;
    copy.layer = record.layer;
    copy.material = record.material;
    copy.smooth = record.smooth;
    return doc.PutEntity(added, copy);
}

// Entities that shared a number in the source share a new one in this copy.
void RenumberCopy(CTarvDoc& doc, int32_t first)
{
    // The range includes both ends and must cover one complete pass. Renumbering entity by entity
    // would break groups apart, and renumbering several passes at once would join their copies. A
    // pass that added nothing leaves first above last.
    const int32_t last = doc.GetEntityCount() - 1;
    if (first > last)
        return;
    doc.ReassignGroupIds(first, last);
    doc.ReassignSolidIds(first, last);
}

// Holds references to its frame and points, so it must not outlive them. c and s are the cosine
// and sine of the turn.
struct Turn {
    const PlaneRotation& axis;
    const PointRecord& reference;
    const PointRecord& position;
    double c, s, rise;

    void Apply(PointRecord& p) const
    {
        RotateToPlane(p, axis);
        // Turns the point about reference, then shifts it so that reference lands on position.
        // With reference (5,0), position (0,5) and 90 degrees, the point (6,0) becomes (0,6). The
        // rise runs along the frame's z, so it has to be added before rotating back.
        const double qx = p.x - reference.x, qy = p.y - reference.y;
        p.x = reference.x + qx * c - qy * s + (position.x - reference.x);
        p.y = reference.y + qx * s + qy * c + (position.y - reference.y);
        p.z += rise;
        RotateFromPlane(p, axis);
    }
};

// The second point of an arc definition's polyline.
bool SecondArcPoint(std::vector<PointRecord> definition, CTarvView* view, PointRecord& out)
{
    // Tessellation rewrites the definition in place, which is why it is passed by value.
    TessellateArc(definition, kArcStepsPerHalfTurn, view);
    if (definition.size() < 2)
        return false;
    out = definition[1];
    return true;
}

} // namespace

// Only the difference between to and from counts, so callers holding a ready offset pass an empty
// record as from. The null test also covers the data pointer of an empty vector.
void CTarvCmdSave::TranslatePoints(PointRecord* points, int count, const PointRecord& from,
                                   const PointRecord& to)
{
    if (points == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        points[i].x += to.x - from.x;
        points[i].y += to.y - from.y;
        points[i].z += to.z - from.z;
    }
}

int CTarvCmdSave::CopyRotated(int32_t entity, const PlaneRotation& axis,
                              const PointRecord& reference, const PointRecord& position,
                              double cosPhi, double sinPhi, double rise)
{
    CTarvDoc& doc = *m_document;
    EntityRecord record;
    std::vector<PointRecord> points;
    doc.GetEntityWithPoints(entity, record, points);
    if (record.type == kHeader)
        return AddCopy(doc, entity, record, points);
    const Turn turn{axis, reference, position, cosPhi, sinPhi, rise};
    // An arc keeps its direction: its plane may flip under the turn.
    const bool arc = record.type == 16 || (record.type == 24 && record.arrowStyle == 3);
    std::vector<PointRecord> definition(points);
    // For type 24 the last two points are not part of the arc definition and would spoil the
    // tessellation below, yet they are turned with the rest.
    if (record.type == 24 && definition.size() >= 2)
        definition.resize(definition.size() - 2);
    PointRecord probe;
    // The probe is taken before the points are turned, as it records which way the source arc sets
    // out from its start.
    const bool probed = arc && definition.size() >= 2 && SecondArcPoint(definition, m_view, probe);
    for (PointRecord& p : points)
        turn.Apply(p);
    if (probed) {
        turn.Apply(probe);
        std::vector<PointRecord> movedDefinition(points.begin(),
                                                 points.begin() + long(definition.size()));
        PointRecord again;
        // The turned probe shows where the second arc point should be, and the tessellated copy
        // where it is. A gap above 0.05 on one axis means the copy runs the other way round, and
        // exchanging start and end restores the direction.
        if (SecondArcPoint(movedDefinition, m_view, again) && points.size() >= 3 &&
            (std::fabs(again.x - probe.x) > 0.05 || std::fabs(again.y - probe.y) > 0.05 ||
             std::fabs(again.z - probe.z) > 0.05))
            std::swap(points[1], points[2]);
    }
    return AddCopy(doc, entity, record, points);
}

int CTarvCmdSave::BuildCircularCopies(PointRecord* points, int count)
{
    if (points == nullptr)
        return 0;
    count = CompleteTurnAxis(points, count);
    const CTarvApp& app = GetTarvApp();
    const int n = app.SelectCircNCopy;
    const double angle = app.SelectCircAngle, offset = app.SelectCircOffset;
    if (count != 4 || n < 1 || !std::isfinite(angle) || !std::isfinite(offset))
        return 0;
    CTarvDoc& doc = *m_document;
    const auto [axis, ref, copy, base, radius, a0] = TurnFrameOf(points);
    // A full circle without rise spreads the positions without repeating the first.
    int divisor = n;
    if (n > 1 && !(offset == 0.0 && std::fabs(angle) >= 360.0))
        divisor = n - 1;
    const double stepAngle = angle * kPi / 180.0 / divisor;
    const double stepRise = offset / divisor;
    const bool moved = !SameXYZ(copy, ref);
    // Fixed before the first copy, so that copies added by one position are not copied again by
    // the next.
    const int32_t before = doc.GetEntityCount();
    // Position 1 falls on the sources when the copy point equals the reference, so it is skipped:
    // n = 4 then adds three copies instead of four.
    for (int k = moved ? 1 : 2; k <= n; ++k) {
        const double phi = (k - 1) * stepAngle;
        const double a = a0 + phi;
        // The z is unused, because height comes from the rise alone.
        const PointRecord position{base.x + radius * std::cos(a), base.y + radius * std::sin(a),
                                   0.0, 1.0};
        const int32_t first = doc.GetEntityCount();
        // One position copies all marked entities before it is renumbered. A failed copy ends the
        // run at once, and copies already added are not removed here.
        for (int32_t e = 0; e < before; ++e)
            if (IsMarked(doc, e) && !CopyRotated(e, axis, ref, position, std::cos(phi),
                                                 std::sin(phi), (k - 1) * stepRise))
                return 0;
        RenumberCopy(doc, first);
    }
    return 1;
}

int CTarvCmdSave::CopyEntityMoved(int32_t entity, const PointRecord& offset)
{
    CTarvDoc& doc = *m_document;
    EntityRecord record;
    std::vector<PointRecord> points;
    doc.GetEntityWithPoints(entity, record, points);
    TranslatePoints(points.data(), int(points.size()), PointRecord{}, offset);
    return AddCopy(doc, entity, record, points);
}

// Copies entities first up to but not including end, once per pass. Those below markedBelow must
// be marked; from there on they are taken whatever their mark. This lets a range hold both the
// user's entities and copies made earlier.
int CTarvCmdSave::CopyRangePasses(int32_t first, int32_t end, int32_t markedBelow,
                                  const PointRecord& r, const PointRecord& f, const PointRecord& n,
                                  int copies)
{
    CTarvDoc& doc = *m_document;
    first = first < 0 ? 0 : first;
    end = end > doc.GetEntityCount() ? doc.GetEntityCount() : end;
    // r is the reference on the sources, f the place of the first copy and n that of the second.
    // With x values of 0, 10 and 15 and three copies, the offsets are 10, 15 and 20.
    const PointRecord step{n.x - f.x, n.y - f.y, n.z - f.z, 0.0};
    PointRecord p = f;
    // With r and f equal and n at 5, three copies come down to two passes at 5 and 10, the sources
    // standing for the first. A single copy then means no pass at all, which still counts as
    // success.
    if (SameXYZ(f, r)) {
        // The first copy would lie on the source entities.
        TranslatePoints(&p, 1, PointRecord{}, step);
        --copies;
    }
    for (int pass = 0; pass < copies; ++pass) {
        const PointRecord offset{p.x - r.x, p.y - r.y, p.z - r.z, 0.0};
        const int32_t passFirst = doc.GetEntityCount();
        for (int32_t e = first; e < end; ++e) {
            if (e < markedBelow && !IsMarked(doc, e))
                continue;
            if (!CopyEntityMoved(e, offset))
                return 0;
        }
        RenumberCopy(doc, passFirst);
        TranslatePoints(&p, 1, PointRecord{}, step);
    }
    return 1;
}

int CTarvCmdSave::CopyRange(int32_t first, int32_t end, int markedOnly, const PointRecord& r,
                            const PointRecord& f, const PointRecord& n, int copies)
{
    // markedBelow at end makes the mark a condition for the whole range; at first it applies to
    // none of it.
    return CopyRangePasses(first, end, markedOnly ? end : first, r, f, n, copies);
}

int CTarvCmdSave::CopyRange2D(int32_t first, int32_t end, int markedOnly, const PointRecord& r,
                              const PointRecord& f, const PointRecord& n1, const PointRecord& n2,
                              int copies1, int copies2)
{
    // Entities from rowFirst to rowEnd are the copies of the first direction, which the second
    // direction repeats as a block.
    const int32_t rowFirst = m_document->GetEntityCount();
    if (!CopyRange(first, end, markedOnly, r, f, n1, copies1))
        return 0;
    const int32_t rowEnd = m_document->GetEntityCount();
    // With F on R the sources stand for the row's first copy; an unmarked entity among them
    // is still never copied.
    if (SameXYZ(f, r))
        return CopyRangePasses(first, rowEnd, markedOnly ? end : first, f, f, n2, copies2);
    return CopyRangePasses(rowFirst, rowEnd, rowFirst, f, f, n2, copies2);
}

int CTarvCmdSave::CopyRange3D(int32_t first, int32_t end, int markedOnly, const PointRecord& r,
                              const PointRecord& f, const PointRecord& n1, const PointRecord& n2,
                              const PointRecord& n3, int copies1, int copies2, int copies3)
{
    // Works as in two dimensions, with the finished grid as the block to repeat. For 2 by 2 by 2
    // it adds eight copies, or seven when f lies on r.
    const int32_t gridFirst = m_document->GetEntityCount();
    if (!CopyRange2D(first, end, markedOnly, r, f, n1, n2, copies1, copies2))
        return 0;
    const int32_t gridEnd = m_document->GetEntityCount();
    if (SameXYZ(f, r))
        return CopyRangePasses(first, gridEnd, markedOnly ? end : first, f, f, n3, copies3);
    return CopyRangePasses(gridFirst, gridEnd, gridFirst, f, f, n3, copies3);
}

int CTarvCmdSave::BuildCopyArray(uint16_t id, const PointRecord* p, int count)
{
    if (p == nullptr)
        return 0;
    const CTarvApp& app = GetTarvApp();
    // Read before anything is added, so the range covers just the entities present when the
    // command starts.
    const int32_t end = m_document->GetEntityCount();
    switch (id) {
    // Each further direction needs one more point and a copy number of at least 1: three, four and
    // five points for the three commands. p[0] is the reference, p[1] the first copy and the rest
    // the second copy along each direction.
    case 10159:
        if (count <= 2 || app.Repeat1NCopy < 1)
            return 0;
        return CopyRange(0, end, 1, p[0], p[1], p[2], app.Repeat1NCopy);
    case 10160:
        if (count <= 3 || app.Repeat2NCopy[0] < 1 || app.Repeat2NCopy[1] < 1)
            return 0;
        return CopyRange2D(0, end, 1, p[0], p[1], p[2], p[3], app.Repeat2NCopy[0],
                           app.Repeat2NCopy[1]);
    case 10161:
        if (count <= 4 || app.Repeat3NCopy[0] < 1 || app.Repeat3NCopy[1] < 1 ||
            app.Repeat3NCopy[2] < 1)
            return 0;
        return CopyRange3D(0, end, 1, p[0], p[1], p[2], p[3], p[4], app.Repeat3NCopy[0],
                           app.Repeat3NCopy[1], app.Repeat3NCopy[2]);
    default:
        return 0;
    }
}
