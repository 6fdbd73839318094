// Info-box edits applied to the first marked entity, each one undo step.
#include <cmath>
#include <vector>

#include "bars/Infoboxes.h"
#include "commands/Feedback.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Polygon.h"
#include "platform/CNumbers.h"
#include "platform/PointerPort.h"

namespace {

// Applies a number or list choice from the visible info box to the first marked entity.
// OnInfoboxMessage picks the handler, which loads the entity through InfoEdit::Begin and gets the
// new value through Read. It then calls Erase, changes the points, and calls Store and Draw, in
// that order, because Erase opens the undo step and must come before anything is written. The
// dimension lists take a shorter path through ApplyDimensionChoice, which changes one character of
// the stored text.
constexpr double kPi = 3.1415926535898;
constexpr double kHuge = 1e30;
constexpr char kTextMark = 20;

// Ranges and unit rules of the fields, one table.
struct FieldRule {
    std::uint16_t control;
    // The limits apply to the number as typed, before any unit factor.
    double min, max;
    // When true, Read returns drawing units; when false, the value stays in field units and the
    // handler has to bring in the unit itself.
    bool timesUnit;
};
constexpr FieldRule kFieldRules[] = {
    {6460, -kHuge, kHuge, true}, {6462, -kHuge, kHuge, true},  {6464, -kHuge, kHuge, true},
    {6468, -kHuge, kHuge, true}, {6470, -kHuge, kHuge, true},  {6472, -kHuge, kHuge, true},
    {6474, 0.01, kHuge, false},  {6476, -360, 360, false},     {6478, 0, 360, false},
    {6490, 0, kHuge, false},     {6492, 0, kHuge, false},      {6494, -360, 360, false},
    {6496, 0.1, kHuge, true},    {6506, -kHuge, kHuge, false}, {6508, -kHuge, kHuge, false},
};

const FieldRule* RuleOf(int control)
{
    for (const FieldRule& rule : kFieldRules)
        if (rule.control == control)
            return &rule;
    return nullptr;
}

std::string Fixed1(double value)
{
    return FormatC("%.1f", value);
}

PointRecord Add(PointRecord a, const PointRecord& b, double f = 1.0)
{
    a.x += b.x * f, a.y += b.y * f, a.z += b.z * f;
    return a;
}
PointRecord Sub(PointRecord a, const PointRecord& b)
{
    a.x -= b.x, a.y -= b.y, a.z -= b.z;
    return a;
}
double Length(const PointRecord& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// a + (b - a) * f
PointRecord Along(const PointRecord& a, const PointRecord& b, double f)
{
    // f = 0 gives a, f = 1 gives b, and f = 2 goes as far again beyond b.
    return Add(a, Sub(b, a), f);
}

double& Axis(PointRecord& p, int axis)
{
    // Any axis other than 0 and 1 gives z. The result is a reference, so assigning to it changes
    // the point.
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// One edit: the visible box, the first marked entity with its points, the unit.
struct InfoEdit {
    CTarvDoc* doc = nullptr;
    CInfobox* box = nullptr;
    std::int32_t entity = -1;
    EntityRecord record;
    // Stays empty when the record's point range does not fit the document, so each handler checks
    // the size or the index before it uses a point.
    std::vector<PointRecord> points;
    double unit = 1.0;

    bool Begin(CTarvView& view)
    {
        doc = view.GetDocument();
        box = GetVisibleInfoboxObject();
        if (!doc || !box)
            return false;
        InfoboxSelection sel;
        if (!ReadInfoboxSelection(*doc, sel))
            return false;
        entity = sel.first;
        record = sel.record;
        // A factor of 0 is taken as 1, because the handlers divide by the unit.
        unit = doc->GetUnitsFactor() != 0.0 ? doc->GetUnitsFactor() : 1.0;
        if (record.firstPoint >= 0 && record.pointCount > 0 &&
            record.firstPoint + record.pointCount <= doc->GetPointCount()) {
            points.resize(record.pointCount);
            doc->GetPoints(record.firstPoint, record.pointCount, points.data());
        }
        return true;
    }
    // Reads the field by its rule; the shown old value is `current` (field units).
    bool Read(int control, double current, double& value) const
    {
        const FieldRule* rule = RuleOf(control);
        if (!rule)
            return false;
        // The field reader gets the old value to start from. On false the handlers return before
        // Erase, so neither the entity nor the undo list is touched.
        value = current;
        if (!ReadInfoboxField(*box, std::uint16_t(control), rule->min, rule->max, &value))
            return false;
        if (rule->timesUnit)
            value *= unit;
        return true;
    }
    // The change as one undo step; the entity is erased before it.
    void Erase()
    {
        // The step must be opened while the document still holds the old state, which is what undo
        // brings back.
        doc->BeginEditUndoStep({entity});
        EraseOnly();
    }
    // Erased and drawn with the reference marks, as the edit commands redraw marked entities.
    void EraseOnly()
    {
        DrawOrEraseEntity(*doc, entity, 1, 1, 0);
        DrawReferencePoints(2, *doc);
    }
    void Store()
    {
        if (!points.empty())
            doc->PutPoints(record.firstPoint, std::int32_t(points.size()), points.data());
        doc->StoreEntityBox(entity, 1);
        // The record is read again after the box is stored, so later measuring works on what the
        // document now holds.
        doc->GetEntity(entity, record);
    }
    void Draw()
    {
        DrawOrEraseEntity(*doc, entity, 0, 1, 0);
        DrawReferencePoints(1, *doc);
    }
    // A reference length of zero: nothing changes, the entity is drawn again.
    void Unchanged()
    {
        // Uses EraseOnly and not Erase, so that an edit without effect leaves no undo step behind.
        EraseOnly();
        Draw();
    }
};

// The points rotated into the plane of their first three and back, as the handlers turn them.
struct InPlane {
    // Filled by To and used again by From, so the two must be called as a pair and in that order.
    PlaneRotation rotation;
    void To(PointRecord* p, int n)
    {
        // The first three points alone fix the plane, so callers must put the points that are to
        // define it at the front.
        PlaneOfPoints(p, 3, &rotation, 1);
        RotatePointsToPlane(p, n, rotation, -1, 0.0);
    }
    void From(PointRecord* p, int n) { RotatePointsFromPlane(p, n, rotation, 1, 0.0); }
};

} // namespace

void CTarvView::OnInfoboxMessage(unsigned message, int control)
{
    switch (message) {
    case 10351:
        OnScaleMarked(control);
        break;
    case 10352:
        ApplyVectorInfo(control);
        break;
    case 10356:
        ApplyCircleInfo(control);
        break;
    case 10357:
        ApplyPlaneInfo(control);
        break;
    case 10358:
        ApplyTextInfo(control);
        break;
    case 10360:
        ApplyDimensionInfo(control);
        break;
    default:
        break;
    }
}

void CTarvView::ApplyVectorInfo(int control)
{
    InfoEdit edit;
    if (!edit.Begin(*this) || control < 6460 || control > 6464 || control % 2 != 0)
        return;
    // Controls 6460, 6462 and 6464 give axes 0, 1 and 2; odd numbers between them were refused
    // above.
    const int axis = (control - 6460) / 2;
    const int k = edit.box->pointIndex;
    if (k < 0 || k >= int(edit.points.size()))
        return;
    PointRecord& p = edit.points[std::size_t(k)];
    double value = 0.0;
    // The old value is shown in field units; Read multiplies the new one back into drawing units.
    if (!edit.Read(control, Axis(p, axis) / edit.unit, value))
        return;
    edit.Erase();
    // p refers into edit.points, so Store writes this change.
    Axis(p, axis) = value;
    edit.Store();
    edit.Draw();
    edit.box->SetText(6458, Fixed1(edit.doc->MeasureEntityLength(edit.record, nullptr)));
}

void CTarvView::ApplyPlaneInfo(int control)
{
    InfoEdit edit;
    if (!edit.Begin(*this) || control < 6460 || control > 6464 || control % 2 != 0)
        return;
    const int axis = (control - 6460) / 2;
    const int n = int(edit.points.size());
    const int k = edit.box->pointIndex;
    if (k < 0 || k >= n)
        return;
    double value = 0.0;
    if (!edit.Read(control, Axis(edit.points[std::size_t(k)], axis) / edit.unit, value))
        return;
    edit.Erase();
    std::vector<PointRecord>& pts = edit.points;
    // An inner point moves alone.
    if (0 < k && k < n - 1) {
        Axis(pts[std::size_t(k)], axis) = value;
    } else {
        // The first and the last point close the polygon: both move.
        Axis(pts[0], axis) = value;
        Axis(pts[std::size_t(n - 1)], axis) = value;
    }
    // With the closing point counted, n = 4 is a triangle, which is flat whatever its corners are;
    // from 5 points on, a moved corner can leave the plane.
    if (n > 4) {
        // The edited point leaves the first three, which give the plane it is put back into.
        std::vector<int> order;
        // For n = 5 and k = 1 the order is 0, 2, 3, 4, 1, so points 0, 2 and 3 define the plane
        // and the edited one comes last.
        for (int i = 0; i < n; ++i)
            if (k > 2 || i != k)
                order.push_back(i);
        if (k <= 2)
            order.push_back(k);
        std::vector<PointRecord> work(std::size_t(n) + 1);
        for (int i = 0; i < n; ++i)
            work[std::size_t(i)] = pts[std::size_t(order[std::size_t(i)])];
        InPlane plane;
        plane.To(work.data(), n);
        // In plane coordinates an equal z means the same plane, so each point takes the z of the
        // first.
        for (int i = 1; i < n; ++i)
            work[std::size_t(i)].z = work[0].z;
        plane.From(work.data(), n);
        // The same order list puts each point back in its own place.
        for (int i = 0; i < n; ++i)
            pts[std::size_t(order[std::size_t(i)])] = work[std::size_t(i)];
    }
    edit.Store();
    edit.Draw();
    // Putting the point back into the plane can shift the typed coordinate too, so all three
    // fields are filled again from the result.
    const PointRecord& p = pts[std::size_t(k)];
    edit.box->SetText(6460, Fixed1(p.x / edit.unit));
    edit.box->SetText(6462, Fixed1(p.y / edit.unit));
    edit.box->SetText(6464, Fixed1(p.z / edit.unit));
    std::vector<PointRecord> area = pts;
    edit.box->SetText(6484, Fixed1(PolygonArea3D(area.data(), n)));
    edit.box->SetText(6458, Fixed1(edit.doc->MeasureEntityLength(edit.record, nullptr)));
}

void CTarvView::ApplyCircleInfo(int control)
{
    InfoEdit edit;
    if (!edit.Begin(*this) || edit.points.size() < 2)
        return;
    double r = 0.0, a0 = 0.0, s = 0.0, length = 0.0;
    // r is in field units and the angles a0 and s are in degrees; the code below multiplies r by
    // the unit before it places points.
    edit.doc->MeasureArc(edit.record, &r, &a0, &s, &length);
    std::vector<PointRecord>& pts = edit.points;
    double current = 0.0;
    switch (control) {
    case 6468:
        current = pts[0].x / edit.unit;
        break;
    case 6470:
        current = pts[0].y / edit.unit;
        break;
    case 6472:
        current = pts[0].z / edit.unit;
        break;
    case 6474:
        current = r;
        break;
    case 6476:
        current = a0;
        break;
    case 6478:
        current = s;
        break;
    default:
        return;
    }
    double v = 0.0;
    if (!edit.Read(control, current, v))
        return;
    const bool angles = control == 6476 || control == 6478;
    // A reference the edit divides by that is zero changes nothing; the entity is redrawn.
    if ((control == 6474 && r == 0.0) || (control == 6478 && s == 0.0) ||
        (angles && pts.size() < 3)) {
        edit.Unchanged();
        return;
    }
    edit.Erase();
    if (control <= 6472) {
        const int axis = (control - 6468) / 2;
        // The shift is taken before the centre is overwritten; the other points then move by the
        // same amount, which keeps radius and angles.
        const double delta = v - Axis(pts[0], axis);
        for (std::size_t i = 1; i < pts.size(); ++i)
            Axis(pts[i], axis) += delta;
        Axis(pts[0], axis) = v;
    } else if (control == 6474) {
        // Both lengths are in field units, so the ratio needs no unit: from r = 5 to v = 10 the
        // end points move out to twice their distance from the centre.
        pts[1] = Along(pts[0], pts[1], v / r);
        if (pts.size() > 2)
            pts[2] = Along(pts[0], pts[2], v / r);
        // Arc length grows with the radius, so the old length is scaled by the same ratio and not
        // measured again.
        edit.box->SetText(6482, Fixed1(length * v / r));
    } else {
        const bool hasPlanePoint = pts.size() >= 4;
        // Order here is centre, plane point, start, end, so that the first three give the plane.
        // Without a fourth point the end stands in for the plane point.
        PointRecord work[5] = {pts[0], hasPlanePoint ? pts[3] : pts[2], pts[1], pts[2]};
        InPlane plane;
        plane.To(work, 4);
        const double R = r * edit.unit;
        const double rad = kPi / 180.0;
        auto onCircle = [&](double degrees) {
            // Starting from a copy of work[2] keeps the z of the plane; x and y are then replaced.
            PointRecord p = work[2];
            p.x = work[0].x + R * std::cos(degrees * rad);
            p.y = work[0].y + R * std::sin(degrees * rad);
            return p;
        };
        if (control == 6476) {
            work[2] = onCircle(v);
            // A new start angle keeps the sweep, so the end turns along. For a full circle the end
            // is copied from the start, so that rounding cannot leave a gap.
            work[3] = s == 360.0 ? work[2] : onCircle(v + s);
        } else {
            // The start stays and the end follows the sweep: a0 = 30 and v = 90 put it at 120
            // degrees.
            work[3] = v == 360.0 ? work[2] : onCircle(a0 + v);
            edit.box->SetText(6482, Fixed1(length * v / s));
        }
        plane.From(work, 4);
        pts[0] = work[0];
        if (hasPlanePoint)
            pts[3] = work[1];
        pts[1] = work[2];
        pts[2] = work[3];
    }
    edit.Store();
    edit.Draw();
}

void CTarvView::ApplyTextInfo(int control)
{
    InfoEdit edit;
    if (!edit.Begin(*this) || edit.points.size() < 4)
        return;
    double l = 0.0, h = 0.0, alpha = 0.0;
    edit.doc->MeasureTextEntity(edit.record, &l, &h, &alpha);
    // The control number is checked only after this, which does no harm because nothing has been
    // changed yet.
    const double current = control == 6490 ? l : control == 6492 ? h : alpha;
    if (control != 6490 && control != 6492 && control != 6494)
        return;
    double v = 0.0;
    if (!edit.Read(control, current, v))
        return;
    std::string stored;
    if (edit.record.stringId != 0)
        edit.doc->GetStringToCString(stored, edit.record.stringId);
    const std::size_t firstMark = stored.find(kTextMark);
    // Two marks in the stored text mean that the entity is described by its string; then only the
    // angle can be edited, and it is written into that string.
    const bool described = firstMark != std::string::npos &&
                           stored.find(kTextMark, firstMark + 1) != std::string::npos;
    std::vector<PointRecord>& p = edit.points;
    if (described) {
        if (control != 6494)
            return; // length and height belong to the description
        // Looks for the third blank behind the first mark; the text after it is replaced by the
        // new angle.
        std::size_t at = firstMark;
        for (int blanks = 0; blanks < 3 && at != std::string::npos; ++blanks)
            at = stored.find(' ', at + 1);
        if (at == std::string::npos)
            return;
        edit.Erase();
        const std::string text = stored.substr(0, at + 1) + Fixed1(v);
        // The new string is added before the old one is deleted, so if adding fails with id 0 the
        // entity keeps its old text.
        const std::int32_t id = edit.doc->AddString(text);
        if (id != 0) {
            edit.doc->DeleteString(edit.record.stringId);
            edit.record.stringId = id;
            // Only the string id has changed, so the record is written directly and the points are
            // left alone.
            edit.doc->PutEntity(edit.entity, edit.record);
        }
        edit.Draw();
    } else {
        if ((control == 6490 && l == 0.0) || (control == 6492 && h == 0.0)) {
            edit.Unchanged();
            return;
        }
        edit.Erase();
        if (control == 6490) {
            // Points 1 and 3 move along their own edges by the same factor, which keeps the
            // height: l = 20 and v = 30 stretch both by 1.5.
            p[1] = Along(p[0], p[1], v / l);
            p[3] = Along(p[2], p[3], v / l);
        } else if (control == 6492) {
            // The height moves points 2 and 3 away from the base line through points 0 and 1,
            // which stays where it is.
            p[3] = Along(p[1], p[3], v / h);
            p[2] = Along(p[0], p[2], v / h);
        } else {
            PointRecord work[5] = {p[0], p[1], p[2], p[3]};
            InPlane plane;
            plane.To(work, 4);
            const double a = v * kPi / 180.0;
            // The height direction is the base direction plus a quarter turn.
            const double b = a + 1.5707963267949;
            work[1].x = work[0].x + l * edit.unit * std::cos(a);
            work[1].y = work[0].y + l * edit.unit * std::sin(a);
            work[2].x = work[0].x + h * edit.unit * std::cos(b);
            work[2].y = work[0].y + h * edit.unit * std::sin(b);
            // The fourth corner closes the parallelogram: point 1 minus point 0, added to point 2.
            work[3] = Add(Sub(work[1], work[0]), work[2]);
            plane.From(work, 4);
            for (int i = 0; i < 4; ++i)
                p[std::size_t(i)] = work[i];
        }
        edit.Store();
        edit.Draw();
    }
    // Measured again from the stored entity, so the three fields show what was really kept.
    edit.doc->MeasureTextEntity(edit.record, &l, &h, &alpha);
    edit.box->SetText(6490, Fixed1(l));
    edit.box->SetText(6492, Fixed1(h));
    edit.box->SetText(6494, Fixed1(alpha));
}

void CTarvView::ApplyDimensionInfo(int control)
{
    InfoEdit edit;
    if (!edit.Begin(*this))
        return;
    const bool angular = edit.record.type == 74;
    std::vector<PointRecord>& P = edit.points;
    // Type 74 is indexed up to point 8 and type 75 up to point 11, hence at least 9 and 12 points.
    if ((!angular && edit.record.type != 75) || P.size() < (angular ? 9u : 12u))
        return;
    const double U = edit.unit;
    auto dist = [&](int a, int b) { return Length(Sub(P[std::size_t(b)], P[std::size_t(a)])); };
    double current = 0.0;
    switch (control) {
    case 6496:
        current = (angular ? dist(7, 8) : dist(10, 11)) / U;
        break;
    case 6506:
        current = (angular ? dist(0, 3) : dist(0, 2)) / U;
        break;
    case 6508:
        current = (angular ? dist(1, 4) : dist(3, 7)) / U;
        break;
    default:
        return;
    }
    double v = 0.0;
    if (!edit.Read(control, current, v))
        return;
    auto at = [&](int i) -> PointRecord& { return P[std::size_t(i)]; };
    // Every length the edit divides by; one that is zero (or a gap reference below 0.0001)
    // changes nothing and the entity is drawn again.
    bool zero = false;
    // These distances become divisors below, so they are tested before Erase opens an undo step.
    if (control == 6496)
        zero = angular ? dist(7, 8) == 0.0 : dist(10, 11) == 0.0 || dist(7, 9) == 0.0;
    else if (angular)
        zero = dist(0, 1) / U < 0.0001 || dist(0, 2) == 0.0;
    else
        zero = dist(0, 3) / U < 0.0001 || (control == 6506 && dist(1, 5) == 0.0);
    if (zero) {
        edit.Unchanged();
        return;
    }
    edit.Erase();
    if (control == 6496) {
        if (angular) {
            // v is already in drawing units here, because the rule for 6496 multiplies by the
            // unit; the rules for 6506 and 6508 do not, so those branches divide their distances
            // by U.
            at(8) = Along(at(7), at(8), v / dist(7, 8));
        } else {
            PointRecord m = Add(at(10), at(11));
            m.x /= 2, m.y /= 2, m.z /= 2;
            // All three distances are taken before any point moves, since the steps below
            // overwrite points 6, 8, 10 and 11.
            const double s0 = dist(10, 11), d1 = dist(7, 9), d2 = dist(6, 8);
            // Points 6 and 8 keep their spacing in proportion to the 10-11 length. With d1 = 100,
            // d2 = 40, s0 = 20 and v = 30 the spacing becomes 60 and g is 20 at each end; a
            // spacing wider than the line gives g = 0.
            const double g = std::max(0.0, (d1 - d2 * v / s0) / 2.0);
            at(10) = Along(m, at(10), v / s0);
            at(11) = Along(m, at(11), v / s0);
            const PointRecord p7 = at(7), p9 = at(9);
            at(6) = Along(p7, p9, g / d1);
            at(8) = Along(p9, p7, g / d1);
        }
    } else if (control == 6506) {
        if (angular) {
            const double d = dist(0, 1) / U, d2 = dist(0, 2) / U;
            // Each side is divided by its own length, so points 3 and 5 both end up v from point 0
            // even if the sides differ.
            at(3) = Along(at(0), at(1), v / d);
            at(5) = Along(at(0), at(2), v / d2);
        } else {
            const double d = dist(0, 3) / U, e1 = dist(1, 5) / U;
            at(2) = Along(at(0), at(3), v / d);
            at(4) = Along(at(1), at(5), v / e1);
        }
        edit.box->SetText(std::uint16_t(control), FormatC("%.3f", v));
    } else {
        if (angular) {
            const double d = dist(0, 1) / U, d2 = dist(0, 2) / U;
            // Goes on beyond point 1, away from point 0: with d = 50 and v = 5 the new point lies
            // a tenth of the side further out.
            at(4) = Add(at(1), Sub(at(1), at(0)), v / d);
            at(6) = Add(at(2), Sub(at(2), at(0)), v / d2);
        } else {
            // The direction is taken before point 3 is replaced, because it is measured from the
            // old point 3.
            PointRecord u = Sub(at(3), at(0));
            const double len = Length(u);
            u.x /= len, u.y /= len, u.z /= len;
            // u has length 1, so v only needs the unit factor; points 3 and 5 end up the same
            // distance beyond 7 and 9.
            at(3) = Add(at(7), u, v * U);
            at(5) = Add(at(9), u, v * U);
        }
        edit.box->SetText(std::uint16_t(control), FormatC("%.3f", v));
    }
    edit.Store();
    edit.Draw();
}

namespace {

// A dimension list's choice: character `index` of the stored text becomes the item + 40.
void ApplyDimensionChoice(CTarvView& view, std::uint16_t list, std::size_t index)
{
    InfoEdit edit;
    if (!edit.Begin(view) || edit.record.stringId == 0)
        return;
    const int chosen = edit.box->GetSelection(list);
    std::string stored;
    edit.doc->GetStringToCString(stored, edit.record.stringId);
    // A list without a selection, or a text too short to have this character, changes nothing and
    // opens no undo step.
    if (chosen < 0 || index >= stored.size())
        return;
    edit.Erase();
    // Item 3 is stored as character code 43.
    stored[index] = char(chosen + 40);
    // The text goes back under the id the entity already has, and no point moves, so
    // InfoEdit::Store is not called.
    edit.doc->StoreString(stored, edit.record.stringId);
    edit.box->SetSelection(list, chosen);
    edit.Draw();
    // Gives the keyboard back to the drawing after the choice in the list.
    GetPointerPort().SetFocusToView(&view);
}

} // namespace

void CTarvView::OnDimAccuracyChanged()
{
    // The three lists write to characters 0, 1 and 2 of one stored text, so each must keep its own
    // index.
    ApplyDimensionChoice(*this, 6497, 0);
}

void CTarvView::OnDimArrowChanged()
{
    ApplyDimensionChoice(*this, 6498, 1);
}

void CTarvView::OnDimFormatChanged()
{
    ApplyDimensionChoice(*this, 6510, 2);
}
