// The info boxes' row table, the box models, the fillers and the selection they show.
#include "bars/Infoboxes.h"

#include <algorithm>
#include <cmath>

#include "bars/CTvEdit.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "geometry/Polygon.h"
#include "platform/CNumbers.h"
#include "platform/InfoboxPort.h"
#include "platform/Profile.h"

namespace {

using C = InfoControl;

// Each entry is caption id, caption, control id and control kind, and a row's position in its
// table is its order on the grid. These four take rows 0 to 3, the kind tables continue at row 4.
// The fillers write to these controls by id, so a control id changed here must change in
// FillCommonRows and FillMultiInfobox too.
constexpr InfoboxRow kCommonRows[] = {
    {6051, "Object: ", 6052, C::Value},
    {6046, "Layer: ", 6045, C::Button},
    {6047, "Color: ", 6048, C::ColorButton},
    {6053, "Material: ", 6054, C::Button},
};
constexpr InfoboxRow kMultiRows[] = {
    {6447, "X-Scale: ", 6450, C::Edit},
    {6448, "Y-Scale: ", 6451, C::Edit},
    {6449, "Z-Scale: ", 6452, C::Edit},
};
// The entry with a null caption is the stepping row: CreateRow turns 6455 into the Next button and
// 6456 into Pre. FillVectorInfobox lists its texts in this same order, so inserting or moving a
// row means changing both.
constexpr InfoboxRow kVectorRows[] = {
    {6453, "Cur Pt: ", 6454, C::Value},  {6455, nullptr, 6456, C::Button},
    {6459, "X_Coor: ", 6460, C::Edit},   {6461, "Y_Coor: ", 6462, C::Edit},
    {6463, "Z_Coor: ", 6464, C::Edit},   {6457, "Length: ", 6458, C::Value},
    {6465, "# of Pt: ", 6466, C::Value},
};
// The first seven rows repeat kVectorRows, because a plane box gets those from FillVectorInfobox
// and takes only index 7, the area, from this table. Keep the two tables alike up to that point.
constexpr InfoboxRow kPlaneRows[] = {
    {6453, "Cur Pt: ", 6454, C::Value},  {6455, nullptr, 6456, C::Button},
    {6459, "X_Coor: ", 6460, C::Edit},   {6461, "Y_Coor: ", 6462, C::Edit},
    {6463, "Z_Coor: ", 6464, C::Edit},   {6457, "Length: ", 6458, C::Value},
    {6465, "# of Pt: ", 6466, C::Value}, {6483, "area: ", 6484, C::Value},
};
constexpr InfoboxRow kCircleRows[] = {
    {6467, "Center X: ", 6468, C::Edit},  {6469, "Center Y: ", 6470, C::Edit},
    {6471, "Center Z: ", 6472, C::Edit},  {6473, "Radius: ", 6474, C::Edit},
    {6475, "Sta_Angle: ", 6476, C::Edit}, {6477, "Spa_Angle: ", 6478, C::Edit},
    {6481, "Length: ", 6482, C::Value},   {6479, "# of Pt: ", 6480, C::Value},
};
constexpr InfoboxRow kTextRows[] = {
    {6485, "Content: ", 6486, C::Button}, {6487, "Font: ", 6488, C::Button},
    {6489, "Length: ", 6490, C::Edit},    {6491, "Height: ", 6492, C::Edit},
    {6493, "Angle: ", 6494, C::Edit},     {6511, "# of Pt: ", 6512, C::Value},
};
constexpr InfoboxRow kDimensionRows[] = {
    {6501, "Font: ", 6502, C::Button},     {6495, "TxSize: ", 6496, C::Edit},
    {6503, "Accu: ", 6497, C::DropList},   {6504, "Arrow: ", 6498, C::ArrowList},
    {6505, "Dimgap: ", 6506, C::Edit},     {6507, "Dimover: ", 6508, C::Edit},
    {6509, "Format: ", 6510, C::DropList}, {6499, "# of Pts: ", 6500, C::Value},
};

// Entries are looked up by position, so their order must follow the InfoboxKind values. The second
// number is six cells for each row, common rows included: Vector has 4 + 7 = 11 rows and so 66
// cells. Adding a row to a table means adding 6 here, or SlotIds drops controls past the end.
const InfoboxKindInfo kKinds[] = {
    {InfoboxKind::None, 0, 0, {}},
    {InfoboxKind::Plain, 24, 0, {}},
    {InfoboxKind::Multi, 42, 10351, kMultiRows},
    {InfoboxKind::Vector, 66, 10352, kVectorRows},
    {InfoboxKind::Circle, 72, 10356, kCircleRows},
    {InfoboxKind::Plane, 72, 10357, kPlaneRows},
    {InfoboxKind::Text, 60, 10358, kTextRows},
    {InfoboxKind::Attribute, 60, 10358, kTextRows},
    {InfoboxKind::Dimension, 72, 10360, kDimensionRows},
};

// Separates the parts of a stored string: the shown content ends at the first mark, and the face
// name starts 11 characters after it and runs to the next mark.
constexpr char kTextMark = 20;

std::string Fixed1(double value)
{
    return FormatC("%.1f", value);
}

// A factor of zero becomes 1.0, so callers can divide by the result without a check.
double UnitOf(const CTarvDoc& doc)
{
    return doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
}

std::string MaterialNameOf(const CTarvDoc& doc, int material)
{
    // Zero-filled and one longer than the longest name, so the text stays terminated and is empty
    // if nothing gets written.
    char name[MaterialRecord::kNameMax + 1] = {};
    doc.GetMaterialName(material, name);
    return name;
}

std::string StoredText(const CTarvDoc& doc, const EntityRecord& record)
{
    std::string text;
    if (record.stringId != 0)
        doc.GetStringToCString(text, record.stringId);
    return text;
}

std::vector<PointRecord> PointsOf(const CTarvDoc& doc, const EntityRecord& record)
{
    std::vector<PointRecord> points;
    // All or nothing: a range that is not wholly inside the document's points gives an empty
    // vector. With 12 points, first 8 and count 4 is read, while count 5 would reach 13 and
    // returns none. Callers test for empty before using a point.
    if (record.firstPoint < 0 || record.pointCount == 0 ||
        record.firstPoint + record.pointCount > doc.GetPointCount())
        return points;
    points.resize(record.pointCount);
    doc.GetPoints(record.firstPoint, record.pointCount, points.data());
    return points;
}

double Distance(const PointRecord& a, const PointRecord& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Rows 0 to 3 as a filler writes them.
void FillCommonRows(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record,
                    const char* kindName, bool material)
{
    // The common rows must exist by now, since SetText on an id that is not in the box does
    // nothing; BuildInfobox creates them before it calls a filler.
    box.SetText(6052, kindName);
    box.SetText(6045, FormatC("%d", int(record.layer)));
    box.SetText(6048, {}); // repainted from the first marked entity
    // Without a material the button keeps the empty text it was created with and is only disabled.
    if (material)
        box.SetText(6054, MaterialNameOf(doc, record.material));
    else
        box.Enable(6054, false);
}

void CreateRows(CInfobox& box, std::span<const InfoboxRow> rows, int firstRow,
                std::span<const std::string> texts)
{
    // Texts are matched to rows by position. Rows beyond the last text are made empty, and surplus
    // texts are ignored.
    for (std::size_t i = 0; i < rows.size(); ++i)
        box.CreateRow(firstRow + int(i), rows[i], i < texts.size() ? texts[i] : std::string());
}

} // namespace

// ---- the table ----

const InfoboxKindInfo& GetInfoboxKindInfo(InfoboxKind kind)
{
    // A value outside the table falls back to entry 0, which has no cells, no message and no rows,
    // so callers get a valid reference either way.
    const auto index = std::size_t(kind);
    return index < std::size(kKinds) ? kKinds[index] : kKinds[0];
}

std::span<const InfoboxRow> CommonInfoboxRows()
{
    return kCommonRows;
}

unsigned InfoboxEditMessage(InfoboxKind kind)
{
    return GetInfoboxKindInfo(kind).editMessage;
}

// Decides which filler BuildInfobox runs for a single entity. Types not listed get the plain box,
// which shows captions only. A type added here also needs a name in InfoboxTypeName, or its Object
// field stays empty.
InfoboxKind InfoboxKindOfType(std::uint16_t type)
{
    switch (type) {
    case 1:
    case 4:
    case 11:
    case 12:
    case 24:
        return InfoboxKind::Vector;
    case 31:
        return InfoboxKind::Plane;
    case 16:
        return InfoboxKind::Circle;
    case 3:
        return InfoboxKind::Text;
    case 15:
        return InfoboxKind::Attribute;
    case 74:
    case 75:
        return InfoboxKind::Dimension;
    default:
        return InfoboxKind::Plain;
    }
}

const char* InfoboxTypeName(std::uint16_t type)
{
    switch (type) {
    case 1:
        return "Vector";
    case 24:
        return "Arrow";
    case 4:
        return "Curve";
    case 11:
        return "Bezier";
    case 12:
        return "B_Curve";
    case 31:
        return "Plane";
    case 16:
        return "Cir_Arc";
    case 3:
    case 15:
        return "Text";
    case 74:
    case 75:
        return "Dimenson";
    default:
        return "";
    }
}

// ---- the model ----

std::vector<std::uint16_t> CInfobox::SlotIds() const
{
    // Cells start as 0 and only controls the user can operate put their id in. In a vector box the
    // stepping row is row 5, so cell 30 holds 6455 and cell 33 holds 6456, while the current
    // point's value in cell 27 stays 0.
    std::vector<std::uint16_t> ids(std::size_t(CellCount()), 0);
    for (const InfoboxControl& c : m_controls)
        if (c.cell >= 0 && std::size_t(c.cell) < ids.size() && c.kind != C::Caption &&
            c.kind != C::Value)
            ids[std::size_t(c.cell)] = c.id;
    return ids;
}

void CInfobox::Clear()
{
    // Pointers and references to controls obtained earlier end here. The attached window and
    // lastEdited are kept, and the window is not told.
    m_controls.clear();
    pointIndex = 0;
}

// Appends two controls, the first at cell 6 * row and the second three cells on; row 4 gives cells
// 24 and 27. For a stepping row the text is ignored. Appending may move the stored controls, so do
// not hold a pointer from Find across this call.
void CInfobox::CreateRow(int row, const InfoboxRow& layout, const std::string& text)
{
    if (layout.caption == nullptr) {
        // The stepping row: Next and Pre, Pre disabled at the first point.
        m_controls.push_back({layout.captionId, C::Button, 6 * row, "Next", true, {}, -1});
        m_controls.push_back({layout.controlId, C::Button, 6 * row + 3, "Pre", false, {}, -1});
        return;
    }
    m_controls.push_back({layout.captionId, C::Caption, 6 * row, layout.caption, true, {}, -1});
    m_controls.push_back({layout.controlId, layout.control, 6 * row + 3, text, true, {}, -1});
}

void CInfobox::CreateCommonRows()
{
    for (std::size_t r = 0; r < std::size(kCommonRows); ++r)
        CreateRow(int(r), kCommonRows[r], {});
}

// Captions are skipped so that a text or state change cannot land on a label. The Next button
// carries its row's caption id but is of kind Button, so 6455 is still found.
InfoboxControl* CInfobox::FindMutable(std::uint16_t id)
{
    for (InfoboxControl& c : m_controls)
        if (c.id == id && c.kind != C::Caption)
            return &c;
    return nullptr;
}

const InfoboxControl* CInfobox::Find(std::uint16_t id) const
{
    // The cast only shares the search: FindMutable changes nothing itself, and the result goes out
    // as const.
    return const_cast<CInfobox*>(this)->FindMutable(id);
}

std::string CInfobox::GetText(std::uint16_t id) const
{
    const InfoboxControl* c = Find(id);
    return c ? c->text : std::string();
}

void CInfobox::Changed(const InfoboxControl& control)
{
    // A box without a window is still fully usable as a model; changes are then just stored.
    if (m_window)
        m_window->ControlChanged(control);
}

void CInfobox::SetText(std::uint16_t id, const std::string& text)
{
    if (InfoboxControl* c = FindMutable(id)) {
        // The model is updated before the window is told, so the window receives the control with
        // its new text.
        c->text = text;
        Changed(*c);
    }
}

void CInfobox::TakeTypedText(std::uint16_t id, const std::string& text)
{
    // Changed is not called, as the text came from the window in the first place. An unknown id
    // leaves lastEdited as it was.
    if (InfoboxControl* c = FindMutable(id)) {
        c->text = text;
        lastEdited = id;
    }
}

bool CInfobox::IsEnabled(std::uint16_t id) const
{
    const InfoboxControl* c = Find(id);
    return c && c->enabled;
}

void CInfobox::Enable(std::uint16_t id, bool enable)
{
    if (InfoboxControl* c = FindMutable(id)) {
        c->enabled = enable;
        Changed(*c);
    }
}

int CInfobox::GetSelection(std::uint16_t id) const
{
    const InfoboxControl* c = Find(id);
    return c ? c->selection : -1;
}

void CInfobox::SetSelection(std::uint16_t id, int index)
{
    if (InfoboxControl* c = FindMutable(id)) {
        // An index outside the items becomes -1, no selection. The items must therefore be set
        // first: on a control whose list is still empty, even index 0 ends as -1.
        c->selection = index >= 0 && index < int(c->items.size()) ? index : -1;
        Changed(*c);
    }
}

void CInfobox::SetItems(std::uint16_t id, std::vector<std::string> items)
{
    if (InfoboxControl* c = FindMutable(id)) {
        c->items = std::move(items);
        // The old index may not fit the new list, so the choice is dropped and callers select
        // again after this.
        c->selection = -1;
        Changed(*c);
    }
}

void CInfobox::ShowPoint(int index, const double xyz[3])
{
    // Keeps the index in step with the text in field 6454. The coordinates are printed as given,
    // so the caller divides by the unit factor beforehand. The step buttons are left to
    // EnableStepButtons.
    pointIndex = index;
    SetText(6454, FormatC("%d", index));
    SetText(6460, Fixed1(xyz[0]));
    SetText(6462, Fixed1(xyz[1]));
    SetText(6464, Fixed1(xyz[2]));
}

void CInfobox::EnableStepButtons(int previous, int next)
{
    // The ids run against the parameter order: Pre is 6456 and Next is 6455. At the first of
    // several points the call would be (0, 1), which disables Pre and enables Next; a negative
    // argument skips its button.
    if (previous >= 0)
        Enable(6456, previous != 0);
    if (next >= 0)
        Enable(6455, next != 0);
}

std::vector<CInfobox::Placement> CInfobox::OnSize(const GridMetrics& metrics, int columns) const
{
    std::vector<Placement> out;
    // The grid may use a different column count from the one asked for, and the cell rectangles
    // must be computed with that adjusted count.
    const int usable = UsableColumns(columns, CellCount());
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const InfoboxControl& c = m_controls[i];
        const DCRect cell = GridItemRect(metrics, usable, c.cell);
        // Three cells wide less 4 pixels, as the control was made on its first cell.
        DCRect r{cell.left, cell.top, cell.left + 3 * cell.Width() - 4, cell.bottom};
        switch (c.kind) {
        case C::Caption:
        case C::Value:
            // Static text has no frame, so its top is lowered by 4 pixels within the row; the
            // other kinds are inset by less or not at all.
            r.top += 4;
            break;
        case C::Button:
        case C::ColorButton:
            r.top += 1, r.bottom -= 1;
            break;
        case C::Edit:
            r.top += 2, r.bottom -= 2;
            break;
        case C::DropList:
        case C::ArrowList:
            // Drop lists get a fixed height of 27 pixels whatever the cell height is.
            r.bottom = r.top + 27;
            break;
        }
        // Records the control's index in Controls(), so a placement is valid only until the box is
        // cleared or rebuilt.
        out.push_back({i, r});
    }
    return out;
}

void CInfobox::OnDestroy(int left, int top, int columns)
{
    // The keys do not depend on the kind: the eight boxes share one stored place, and the box
    // destroyed last decides it.
    Profile& profile = GetProfile();
    profile.WriteInt("Infobox", "Left", left);
    profile.WriteInt("Infobox", "Top", top);
    profile.WriteInt("Infobox", "Column", columns);
}

CInfoboxSet::CInfoboxSet() = default;

// None and unknown values share the plain box, so the result is a usable box for any argument.
CInfobox& CInfoboxSet::Get(InfoboxKind kind)
{
    switch (kind) {
    case InfoboxKind::Multi:
        return m_multi;
    case InfoboxKind::Vector:
        return m_vector;
    case InfoboxKind::Plane:
        return m_plane;
    case InfoboxKind::Circle:
        return m_circle;
    case InfoboxKind::Text:
        return m_text;
    case InfoboxKind::Attribute:
        return m_attr;
    case InfoboxKind::Dimension:
        return m_dimension;
    default:
        return m_plain;
    }
}

CInfobox* CInfoboxSet::WithWindow()
{
    // If more than one box had a window, the first in this order would be returned.
    for (CInfobox* box : {static_cast<CInfobox*>(&m_plain), static_cast<CInfobox*>(&m_multi),
                          static_cast<CInfobox*>(&m_vector), static_cast<CInfobox*>(&m_circle),
                          static_cast<CInfobox*>(&m_plane), static_cast<CInfobox*>(&m_text),
                          static_cast<CInfobox*>(&m_attr), static_cast<CInfobox*>(&m_dimension)})
        if (box->Window() != nullptr)
            return box;
    return nullptr;
}

// ---- the selection ----

bool ReadInfoboxSelection(const CTarvDoc& doc, InfoboxSelection& sel)
{
    // Clears results of an earlier call, so a false return leaves first at -1 and the flags false.
    sel = {};
    if (!doc.HasMarkedEntities())
        return false;
    // Stays -1 if the call does not set it, which then leads into the search below.
    std::int32_t first = -1;
    doc.GetFirstMarkedEntity(first);
    const std::int32_t n = doc.GetEntityCount();
    if (first < 0 || first >= n) {
        // More marks than the list holds: the first one is searched.
        first = -1;
        // Bit 0 of the entity flags is the mark. The search stops at the lowest marked index.
        for (std::int32_t e = 0; e < n && first < 0; ++e)
            if (doc.GetEntityFlags(e) & 1)
                first = e;
        if (first < 0)
            return false;
    }
    sel.first = first;
    doc.GetEntity(first, sel.record);
    sel.several = doc.GetMarkedCount() > 1;
    // The same-solid and same-group flags matter only for several entities; for one they stay
    // false.
    if (!sel.several)
        return true;
    const std::uint16_t solid = sel.record.solid;
    const std::uint16_t group = sel.record.group;
    // Number 0 means belonging to none, so entities that all have solid 0 do not count as sharing
    // a solid.
    sel.sameSolid = solid != 0;
    sel.sameGroup = group != 0;
    // The walk ends at the last marked entity, or as soon as both flags are cleared.
    std::int32_t left = doc.GetMarkedCount() - 1;
    EntityRecord r;
    // Example: entities 3, 7 and 9 are marked and share solid 5. The walk starts at 4 with left =
    // 2, drops to 1 at entity 7 and to 0 at entity 9, and ends there without looking at the rest
    // of the document.
    for (std::int32_t e = first + 1; e < n && left > 0 && (sel.sameSolid || sel.sameGroup); ++e) {
        // Unmarked entities are passed over without using up the count.
        if (!(doc.GetEntityFlags(e) & 1))
            continue;
        --left;
        doc.GetEntity(e, r);
        if (r.solid != solid)
            sel.sameSolid = false;
        if (r.group != group)
            sel.sameGroup = false;
    }
    return true;
}

// ---- the fillers ----

int FillMultiInfobox(CInfobox& box, const CTarvDoc& doc, const InfoboxSelection& sel)
{
    // Solid and group are tested together first, since either test alone would also match a
    // selection that shares both.
    const char* name = sel.sameSolid && sel.sameGroup ? "Sol&Group"
                       : sel.sameSolid                ? "Solid"
                       : sel.sameGroup                ? "Group"
                                                      : "Multiple";
    box.SetText(6052, name);
    // Layer, colour and material come from the first entity and are shown only for a common solid.
    // A common group alone leaves these fields empty, as CreateCommonRows made them.
    if (sel.sameSolid) {
        box.SetText(6045, FormatC("%d", int(sel.record.layer)));
        box.SetText(6048, {});
        box.SetText(6054, MaterialNameOf(doc, sel.record.material));
    }
    // The scale fields start at the neutral factor, one text for each row of kMultiRows.
    const std::string one[] = {"1.0", "1.0", "1.0"};
    CreateRows(box, kMultiRows, 4, one);
    return 1;
}

int FillVectorInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record,
                      int vectorOrPlane)
{
    // A nonzero vectorOrPlane takes the name from the entity type, so arrows and curves are told
    // apart; 0 is the plane box's call.
    FillCommonRows(box, doc, record, vectorOrPlane ? InfoboxTypeName(record.type) : "Plane", true);
    const std::vector<PointRecord> points = PointsOf(doc, record);
    const double u = UnitOf(doc);
    // With no readable points a default point is shown instead of failing.
    const PointRecord p = points.empty() ? PointRecord{} : points[0];
    // Must agree with the "0" shown for the current point and with the Pre button, which CreateRow
    // makes disabled.
    box.pointIndex = 0;
    // One text for each row in table order; the empty second one stands for the stepping row and
    // only keeps the rest aligned. Coordinates are divided by the unit factor: x = 50.8 with a
    // factor of 25.4 shows as 2.0.
    const std::string texts[] = {"0",
                                 {},
                                 Fixed1(p.x / u),
                                 Fixed1(p.y / u),
                                 Fixed1(p.z / u),
                                 Fixed1(doc.MeasureEntityLength(record, nullptr)),
                                 FormatC("%d", int(record.pointCount))};
    CreateRows(box, kVectorRows, 4, texts);
    return 1;
}

int FillPlaneInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record)
{
    std::vector<PointRecord> points = PointsOf(doc, record);
    const double area = points.empty() ? 0.0 : PolygonArea3D(points.data(), int(points.size()));
    // Follows the rows 4 to 10 made by FillVectorInfobox and takes the last cells of the box, 66
    // to 71. That filler must run first, as it also creates field 6458 used on the next line.
    box.CreateRow(11, kPlaneRows[7], Fixed1(area));
    box.SetText(6458, Fixed1(doc.MeasureEntityLength(record, nullptr)));
    return 1;
}

int FillCircleInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record)
{
    FillCommonRows(box, doc, record, InfoboxTypeName(record.type), true);
    const std::vector<PointRecord> points = PointsOf(doc, record);
    const double u = UnitOf(doc);
    // Point 0 of the entity is shown as the centre.
    const PointRecord c = points.empty() ? PointRecord{} : points[0];
    // Zeros are shown for values that MeasureArc does not set.
    double radius = 0.0, start = 0.0, sweep = 0.0, length = 0.0;
    doc.MeasureArc(record, &radius, &start, &sweep, &length);
    const std::string texts[] = {
        Fixed1(c.x / u), Fixed1(c.y / u), Fixed1(c.z / u), Fixed1(radius),
        Fixed1(start),   Fixed1(sweep),   Fixed1(length),  FormatC("%d", int(record.pointCount))};
    CreateRows(box, kCircleRows, 4, texts);
    return 1;
}

// Takes the part that starts 11 characters after the first mark and ends before the next mark or
// at the end of the string. With marks at 5 and 21 the name is characters 16 to 20. Without a
// mark, or with too little behind it, the result is empty.
std::string InfoboxFaceName(const std::string& stored)
{
    const std::size_t mark = stored.find(kTextMark);
    // Keeps the start within the string, since substr throws for a position beyond its size. A
    // start exactly at the end is allowed and gives an empty name.
    if (mark == std::string::npos || mark + 11 > stored.size())
        return {};
    const std::size_t from = mark + 11;
    const std::size_t end = stored.find(kTextMark, from);
    return stored.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string InfoboxContentText(const std::string& stored)
{
    // Shows at most 10 characters and stops before the first mark. When there is no mark, find
    // returns npos, the largest value, and min picks 10: "Hello world!" becomes "Hello worl".
    return stored.substr(0, std::min<std::size_t>(stored.find(kTextMark), 10));
}

int FillTextInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record)
{
    // Text has no material here, so the material button is disabled.
    FillCommonRows(box, doc, record, InfoboxTypeName(record.type), false);
    const std::string stored = StoredText(doc, record);
    double length = 0.0, height = 0.0, angle = 0.0;
    doc.MeasureTextEntity(record, &length, &height, &angle);
    const std::string texts[] = {InfoboxContentText(stored),
                                 InfoboxFaceName(stored),
                                 Fixed1(length),
                                 Fixed1(height),
                                 Fixed1(angle),
                                 FormatC("%d", int(record.pointCount))};
    CreateRows(box, kTextRows, 4, texts);
    return 1;
}

int FillAttrInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record)
{
    // Both kinds use kTextRows, so one filler serves them; each still has its own box object in
    // the set.
    return FillTextInfobox(box, doc, record);
}

// The order is part of the stored format: FillDimensionInfobox uses a number from the entity's
// string as index into this list. Some literals are split after the degree sign because a hex
// escape takes in all hex digits that follow, so a 0 directly behind \xB0 would become part of the
// character code.
std::vector<std::string> DimensionFormatItems(std::uint16_t type)
{
    if (type == 74)
        return {"45.0\xB0", "50.0g", "0.393rad",
                "45\xB0"
                "0'0\"",
                "N 45\xB0"
                "0'0\" E"};
    return {"1.500", "1 1/2", "1' 6.75\"", "1' 6-3/4\""};
}

int FillDimensionInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record)
{
    FillCommonRows(box, doc, record, InfoboxTypeName(record.type), false);
    const std::string stored = StoredText(doc, record);
    const std::vector<PointRecord> p = PointsOf(doc, record);
    const double u = UnitOf(doc);
    // Type 74 stores its points in another arrangement than 75, so the pairs measured below differ
    // between the two.
    const bool angular = record.type == 74;
    // Distance between two of the entity's points in user units. If either index is beyond the
    // points read, the field shows 0.0.
    auto gap = [&](std::size_t a, std::size_t b) {
        return a < p.size() && b < p.size() ? Fixed1(Distance(p[a], p[b]) / u) : Fixed1(0.0);
    };
    // The texts for Accu, Arrow and Format are empty because those drop lists show a selected
    // item, set further down.
    const std::string texts[] = {InfoboxFaceName(stored),
                                 angular ? gap(7, 8) : gap(10, 11),
                                 {},
                                 {},
                                 angular ? gap(0, 3) : gap(0, 2),
                                 angular ? gap(1, 4) : gap(3, 7),
                                 {},
                                 FormatC("%d", int(record.pointCount))};
    CreateRows(box, kDimensionRows, 4, texts);
    // The first three characters of the stored string hold the choices, each as index plus 40. A
    // string starting with "*)(" has the codes 42, 41 and 40, which selects accuracy item 2, arrow
    // item 1 and the first format. A string that is too short gives -1, and SetSelection turns
    // other unusable numbers into -1 as well.
    auto chosen = [&](std::size_t at) { return at < stored.size() ? int(stored[at]) - 40 : -1; };
    // For each list the items go in before the selection, because SetItems resets it and
    // SetSelection checks against the items.
    box.SetItems(6497, {"0", "1", "2", "3", "4", "5", "6", "7"});
    box.SetSelection(6497, chosen(0));
    box.SetItems(6498, {"0", "1", "2", "3"});
    box.SetSelection(6498, chosen(1));
    box.SetItems(6510, DimensionFormatItems(record.type));
    box.SetSelection(6510, chosen(2));
    return 1;
}

CInfobox& BuildInfobox(CInfoboxSet& boxes, const CTarvDoc& doc, const InfoboxSelection& sel)
{
    // Several marked entities get the multi box whatever their types are.
    const InfoboxKind kind = sel.several ? InfoboxKind::Multi : InfoboxKindOfType(sel.record.type);
    CInfobox& box = boxes.Get(kind);
    // The box objects are reused, so old rows must go first; otherwise a lookup by id would find
    // the control of the previous build. The common rows come next because the fillers only write
    // into them.
    box.Clear();
    box.CreateCommonRows();
    switch (kind) {
    case InfoboxKind::Multi:
        FillMultiInfobox(box, doc, sel);
        break;
    case InfoboxKind::Vector:
        FillVectorInfobox(box, doc, sel.record, 1);
        break;
    case InfoboxKind::Plane:
        // The order matters: the second filler adds its row after those of the first and writes
        // into a field the first has created.
        FillVectorInfobox(box, doc, sel.record, 0);
        FillPlaneInfobox(box, doc, sel.record);
        break;
    case InfoboxKind::Circle:
        FillCircleInfobox(box, doc, sel.record);
        break;
    case InfoboxKind::Text:
        FillTextInfobox(box, doc, sel.record);
        break;
    case InfoboxKind::Attribute:
        FillAttrInfobox(box, doc, sel.record);
        break;
    case InfoboxKind::Dimension:
        FillDimensionInfobox(box, doc, sel.record);
        break;
    default:
        break; // the plain box shows its captions only
    }
    return box;
}

// ---- a field read by the number reader ----

namespace {

// Lets CTvEdit work on a box field as if it were an edit window. Text the reader writes back goes
// through SetText, so both the model and an attached window get it. It keeps a reference, so the
// box must outlive it.
class BoxFieldWindow : public CTvEditWindow {
public:
    BoxFieldWindow(CInfobox& box, std::uint16_t id) : m_box(box), m_id(id) {}
    std::string GetFieldText() const override { return m_box.GetText(m_id); }
    void SetFieldText(const std::string& text) override { m_box.SetText(m_id, text); }

private:
    CInfobox& m_box;
    std::uint16_t m_id;
};

} // namespace

int ReadInfoboxField(CInfobox& box, std::uint16_t id, double min, double max, double* value)
{
    // Declared before the editor that points to it, so it is destroyed after it. An id that is not
    // in the box reads as an empty text.
    BoxFieldWindow window(box, id);
    CTvEdit edit(&window);
    return edit.ReadNumber(min, max, 1, 1.0, value, 3);
}
