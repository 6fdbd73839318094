// The drawing unit and the small edit commands: Unit, Delete Last, the extrusion scales,
// the shortest distance of two lines and the same colour, material or font as an entity.
#include "modelling/SmallEdits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/PlaneRotation.h"
#include "modelling/CTarvCmdExec.h"
#include "platform/CNumbers.h"
#include "platform/CommandDialogPort.h"
#include "platform/ToolWindowPort.h"
#include "resources/Strings.h"
#include "store/EntityTypes.h"
#include "store/Tokenizers.h"

namespace {

// Holds several independent edit commands and the helpers they share. Those that work on existing
// geometry pick or look up entities in the document first and return without a change when nothing
// suitable is found. Lengths are measured in stored coordinates and divided by the units factor
// for display. Questions and results go through the command dialog port, and DeleteLastEntity
// marks its entities with the work bit before one call removes them.
constexpr std::uint8_t kWorkBit = 8;
constexpr std::uint16_t kMeshHeader = 32;
constexpr std::uint16_t kMeshRow = 33;
// Offset of the saved scales within the same table: entry i is kept at i + 200.
constexpr int kScaleBackup = 200;

// Refuses zero, negative, infinite and NaN values, since the units factor is used as a divisor.
bool Usable(double scale)
{
    return std::isfinite(scale) && scale > 0.0;
}

double Distance3(const PointRecord& a, const PointRecord& b)
{
    double dx = 0, dy = 0, dz = 0, length = 0;
    DeltaPoints3D(a, b, &dx, &dy, &dz, &length);
    return length;
}

// The box test of the clamping, with room for the rounding of two rotations.
bool InSegmentBox(const PointRecord& a, const PointRecord& b, const PointRecord& p)
{
    // The slack grows with the coordinates: at 1000 it is 1e-6. Without it, a point on an
    // axis-parallel segment, whose box has no thickness, could fall outside through rounding
    // alone.
    constexpr double slack = 1e-9;
    auto inside = [](double v, double e0, double e1) {
        const double scale = std::max({1.0, std::fabs(e0), std::fabs(e1)});
        return v >= std::min(e0, e1) - slack * scale && v <= std::max(e0, e1) + slack * scale;
    };
    return inside(p.x, a.x, b.x) && inside(p.y, a.y, b.y) && inside(p.z, a.z, b.z);
}

PointRecord Nearer(const PointRecord& p, const PointRecord& a, const PointRecord& b)
{
    return Distance3(p, a) < Distance3(p, b) ? a : b;
}

// A line picked at the point: its entity and the segment's two ends.
bool PickLine(CTarvDoc& doc, const PointRecord& at, PointRecord ends[2])
{
    PointRecord search[3] = {at, at, at};
    int32_t entity = -1;
    int16_t segment = 0, endCode = 0;
    if (!PickNearestSegment(ActiveViewOf(doc), doc, search, entity, segment, endCode, kPickLines,
                            0.0, nullptr, -1))
        return false;
    if (entity < 0 || entity >= doc.GetEntityCount() || doc.GetEntityType(entity) != 1)
        return false;
    const int count = doc.GetEntityPointCount(entity);
    // Segment i joins points i and i + 1, so both must exist before two points are read.
    if (segment < 0 || segment + 1 >= count)
        return false;
    return doc.GetEntityPoints(entity, segment, 2, ends) == 2;
}

} // namespace

// Walks back over the rows to their header, whose point count is the number of its rows. A header
// at 10 with count 4 owns 11 to 14, so row 13 gives 10 and 14, while row 15 is refused. The
// outputs are written only on success.
bool FindMeshOfRow(const CTarvDoc& doc, std::int32_t row, std::int32_t& header,
                   std::int32_t& lastRow)
{
    if (row <= 0 || row >= doc.GetEntityCount() || doc.GetEntityType(row) != kMeshRow)
        return false;
    std::int32_t h = row - 1;
    while (h >= 0 && doc.GetEntityType(h) == kMeshRow)
        --h;
    if (h < 0 || doc.GetEntityType(h) != kMeshHeader)
        return false;
    const std::int32_t members = doc.GetEntityPointCount(h);
    if (h + members < row)
        return false;
    header = h;
    // A header may count more rows than the store still holds, so the range is cut at the last
    // entity.
    lastRow = std::min<std::int32_t>(h + members, doc.GetEntityCount() - 1);
    return true;
}

int16_t CTarvCmdExec::OnUnit(const PointRecord* points, int count)
{
    char parameter[CommandLevel::kParameterRoom] = {};
    // A parameter line replaces both the points and the dialog; its single value is the units
    // factor itself.
    if (m_doc.GetParameterLine(parameter)) {
        double values[8] = {};
        const int n = ParseDoubles(parameter, values, 8);
        // A played scale that is no usable length changes nothing.
        if (n == 1 && Usable(values[0]))
            m_doc.SetUnitsFactor(values[0]);
        return int16_t(n - 1);
    }
    if (count < 2 || !points)
        return 0;
    const double measured = Distance3(points[0], points[1]);
    // The distance in current units. With 50 measured and a factor of 10 the dialog starts at 5;
    // entering 2.5 makes the factor 20.
    const double shown = measured / m_doc.GetUnitsFactor();
    double entered = shown;
    if (!GetCommandDialogPort().RunDrawingUnits(entered))
        return 0;
    // Two equal points or an entered 0 give no scale: nothing changes.
    const double scale = measured / entered;
    // The quotient needs its own test, because two usable lengths can still overflow to infinity
    // or underflow to 0.
    if (!Usable(measured) || !Usable(entered) || !Usable(scale))
        return 0;
    if (const std::optional<std::string> key = LoadResString(41036))
        m_doc.SetParameterLine(FormatC("<%s %.4f", key->c_str(), double(float(scale))).c_str());
    // An unchanged entry leaves the factor alone, so that dividing back and forth cannot shift it
    // by rounding. The parameter line is recorded either way.
    if (entered != shown) {
        m_doc.SetUnitsFactor(scale);
        m_doc.RedrawAllViews();
    }
    return 1;
}

void CTarvCmdExec::DeleteLastEntity()
{
    // Bits left by an earlier command would otherwise be removed along with the last entity.
    m_doc.UnmarkEntities(kWorkBit);
    const int32_t count = m_doc.GetEntityCount();
    if (count <= 0)
        return;
    const int32_t last = count - 1;
    auto flag = [&](int32_t e) {
        DrawOrEraseEntity(m_doc, e, 1, 1, 0);
        m_doc.SetEntityFlags(e, kWorkBit);
    };
    const uint16_t solid = m_doc.GetEntitySolid(last);
    int32_t header = -1, lastRow = -1;
    // The entities of a solid share its number and need not be neighbours, so the whole store is
    // searched.
    if (solid != 0) {
        for (int32_t e = 0; e < count; ++e)
            if (m_doc.GetEntitySolid(e) == solid)
                flag(e);
    } else if (FindMeshOfRow(m_doc, last, header, lastRow)) {
        // A row goes with its whole mesh: a header never counts rows it has lost.
        for (int32_t e = header; e <= lastRow; ++e)
            flag(e);
    } else {
        flag(last);
    }
    // Removal waits until all are marked, so the indices used in the loops above stay valid.
    m_doc.RemoveFlaggedEntities(kWorkBit, 1);
}

void CTarvCmdExec::OnEditExtrusionScales()
{
    const CommandStack& stack = m_doc.GetCommandStack();
    // The number of scales is the point count of the command level just below the top one; with
    // fewer than two levels the dialog opens without a table.
    int n = stack.count >= 2 ? stack.levels[std::size_t(stack.count - 2)].pointCount : 0;
    CMainFrame* frame = GetMainFrame();
    std::span<float> table = frame ? frame->ExtrudeVaryTable() : std::span<float>();
    n = std::clamp(n, 0, std::min<int>(kScaleBackup, int(table.size()) - kScaleBackup));
    // The dialog edits the table in place, so the old values are kept in its upper part and copied
    // back if it is cancelled.
    for (int i = 0; i < n; ++i)
        table[std::size_t(i + kScaleBackup)] = table[std::size_t(i)];
    const bool ok = n > 0 ? GetCommandDialogPort().RunExtrusionScales(table.data(), n)
                          : GetCommandDialogPort().RunExtrusionScales(nullptr, 0);
    m_doc.RedrawAllViews(); // stands for updating every view of the drawing
    if (!ok)
        for (int i = 0; i < n; ++i)
            table[std::size_t(i)] = table[std::size_t(i + kScaleBackup)];
}

// Rotates both lines so that the first runs along z and shrinks to a single point in x and y. The
// nearest place on the second line is then a foot point in two dimensions. Both feet are rotated
// back before they are measured.
int CTarvCmdExec::OnLineDistance(const PointRecord* points, int count)
{
    if (count < 2 || !points)
        return 0;
    PointRecord p[4];
    if (!PickLine(m_doc, points[0], p) || !PickLine(m_doc, points[1], p + 2))
        return 0;
    // The rotation overwrites p, and the clamping below needs the unrotated ends.
    const PointRecord worldA0 = p[0], worldA1 = p[1], worldB0 = p[2], worldB1 = p[3];
    PlaneRotation rotation;
    PlaneRotationFromSegment(p[0], p[1], &rotation);
    RotatePointsToPlane(p, 4, rotation, 1, 0.0);
    const PointRecord &A0 = p[0], &B0 = p[2], &B1 = p[3];
    // A second line that also stands on one x and y runs along z too. No foot is singled out, so
    // its middle height is used and the feet are not clamped to the segments.
    const bool parallel = std::fabs(B0.x - B1.x) < 0.0001 && std::fabs(B0.y - B1.y) < 0.0001;
    PointRecord fb{B0.x, B0.y, (B0.z + B1.z) / 2.0, 1.0};
    if (!parallel) {
        double fx = 0.0, fy = 0.0;
        FootOnSegment2D(B0.x, B0.y, B1.x, B1.y, A0.x, A0.y, &fx, &fy);
        double t = 0.0;
        // The foot's fraction along the second line gives its height. From (0,0,0) to (10,0,20) a
        // foot at x 4 has t = 0.4 and z = 8. The y difference is used only when x does not change.
        if (B1.x != B0.x)
            t = (fx - B0.x) / (B1.x - B0.x);
        else if (B1.y != B0.y)
            t = (fy - B0.y) / (B1.y - B0.y);
        fb = PointRecord{fx, fy, B0.z + (B1.z - B0.z) * t, 1.0};
    }
    // The first line has the same x and y at every height, so its nearest point lies level with
    // the other foot.
    PointRecord fa{A0.x, A0.y, fb.z, 1.0};
    RotateFromPlane(fa, rotation);
    RotateFromPlane(fb, rotation);
    if (!parallel) {
        // A foot beyond its picked segment is replaced by that segment's nearer end; each line is
        // treated separately.
        if (!InSegmentBox(worldA0, worldA1, fa))
            fa = Nearer(fa, worldA0, worldA1);
        if (!InSegmentBox(worldB0, worldB1, fb))
            fb = Nearer(fb, worldB0, worldB1);
    }
    const double d = Distance3(fa, fb) / m_doc.GetUnitsFactor();
    GetCommandDialogPort().ShowLineDistance(FormatC("%.3f", d));
    return 1;
}

int CTarvCmdExec::OnSameAs(const PointRecord* points, int count, uint16_t id)
{
    if (count < 1 || !points)
        return 0;
    PointRecord search[3] = {points[0], points[0], points[0]};
    int32_t entity = -1;
    int16_t segment = 0, endCode = 0;
    if (!PickNearestSegment(ActiveViewOf(m_doc), m_doc, search, entity, segment, endCode, 0, 0.0,
                            nullptr, -1) ||
        entity < 0 || entity >= m_doc.GetEntityCount())
        return 0;
    CTarvApp& app = GetTarvApp();
    if (id == 10338) {
        app.CurrentColor = m_doc.GetEntityColor(entity);
        GetToolWindowPort().RepaintColorButton(m_doc);
    } else if (id == 10339) {
        const uint16_t material = m_doc.GetEntityMaterial(entity);
        m_doc.SetCurrentMaterial(material);
        // Choosing a material also takes over its colour, so the colour button is repainted as
        // well.
        app.CurrentColor = m_doc.GetMaterialColor(material);
        GetToolWindowPort().RepaintColorButton(m_doc);
        // Material numbers start at 1, the entries of the box at 0.
        GetToolWindowPort().SelectMaterialInBox(m_doc, int(material) - 1);
    } else if (id == 6152) {
        char text[256] = {};
        if (m_doc.GetEntityStringId(entity) != 0 &&
            EntityTypeHasText(m_doc.GetEntityType(entity))) {
            m_doc.GetEntityText(entity, text);
            text[255] = '\0';
            // The font settings change only when the text contains character 20; an entity without
            // text leaves them as they are, and the command still returns 1.
            if (std::strchr(text, 20))
                app.ParseFontSuffix(text);
        }
    }
    return 1;
}
