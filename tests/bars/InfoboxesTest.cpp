// The info boxes: the box of a selection with its rows, and edits applied as undo steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "bars/Infoboxes.h"
#include "bars/PickLists.h"
#include "bars/ToolGroupRestore.h"
#include "commands/CommandEngine.h"
#include "doc/FrameTestSupport.h"
#include "geometry/Polygon.h"
#include "platform/CNumbers.h"
#include "platform/InfoboxPort.h"
#include "support/WholeDrawing.h"

namespace {

PointRecord P(double x, double y, double z = 0)
{
    return PointRecord{x, y, z, 1.0};
}

struct CountingWindow : InfoboxWindow {
    int changes = 0;
    void ControlChanged(const InfoboxControl&) override { ++changes; }
};

// Info box windows that make the box visible through the recorded tool windows.
class FakeInfoboxWindows : public InfoboxPort {
public:
    // Registers itself as the port, and the destructor takes it out again, so the port is set just
    // as long as this object lives.
    explicit FakeInfoboxWindows(RecordingToolWindows& tools) : m_tools(tools)
    {
        SetInfoboxPort(this);
    }
    ~FakeInfoboxWindows() override { SetInfoboxPort(nullptr); }
    bool CreateInfoboxWindow(CInfobox& box, int left, int top, int columns) override
    {
        // Fails before anything is attached or counted, as if the window could not be made.
        if (refuse)
            return false;
        // All boxes share this one window object; attaching it gives the box a window to report
        // its changes to.
        box.AttachWindow(&window);
        place = {left, top};
        madeColumns = columns;
        ++created;
        return true;
    }
    // Replaces the whole set, so at most one box counts as visible.
    void ShowInfoboxWindow(CInfobox& box) override { m_tools.visibleInfoboxes = {box.Kind()}; }
    void DestroyInfoboxWindow(CInfobox& box) override
    {
        box.AttachWindow(nullptr);
        m_tools.visibleInfoboxes.clear();
        ++destroyed;
    }
    bool GetControlScreenPos(CInfobox&, std::uint16_t id, DCPoint& at) override
    {
        // The place is made from the control id, so a test can tell which button a list opened at:
        // 6045 gives y 45.
        at = {1000, int(id) - 6000};
        return true;
    }
    bool OpenPickList(CPickList&, DCPoint at) override
    {
        pickAt = at;
        return true;
    }
    void ClosePickList(CPickList&) override {}

    CountingWindow window;
    bool refuse = false;
    int created = 0;
    int destroyed = 0;
    int madeColumns = 0;
    DCPoint place;
    DCPoint pickAt;

private:
    RecordingToolWindows& m_tools;
};

class InfoboxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(drawing.doc, nullptr);
        // With a factor of 1, typed and shown lengths equal the stored coordinates; tests that
        // need another unit set it themselves.
        doc().SetUnitsFactor(1.0);
    }
    CTarvDoc& doc() { return *drawing.doc; }
    CMainFrame& frame() { return drawing.mainFrame; }
    void Mark(std::initializer_list<std::int32_t> entities)
    {
        // Clears every entity first, so the marks are exactly those passed in; an empty list
        // unmarks all. The marked list is rebuilt last, once the flags are final.
        for (std::int32_t e = 0; e < doc().GetEntityCount(); ++e)
            doc().SetEntityFlags(e, 0);
        for (std::int32_t e : entities)
            doc().SetEntityFlags(e, 1);
        doc().RebuildMarkedList();
    }
    void SetNumbers(std::int32_t e, std::uint16_t solid, std::uint16_t group, std::uint8_t layer)
    {
        EntityRecord r;
        // Reads the record first, so the fields not set here keep their values when it is written
        // back.
        doc().GetEntity(e, r);
        r.solid = solid;
        r.group = group;
        r.layer = layer;
        doc().PutEntity(e, r);
    }
    CInfobox& Shown()
    {
        frame().OnViewStructureInfo();
        CInfobox* box = GetVisibleInfoboxObject();
        EXPECT_NE(box, nullptr);
        // The Plain box only gives the reference something to bind to after the check above has
        // failed.
        return box ? *box : frame().Infoboxes().Get(InfoboxKind::Plain);
    }
    void Type(CInfobox& box, std::uint16_t field, const char* text)
    {
        // The box must hold the text before the edit is sent, since the edit call carries only the
        // field id.
        box.TakeTypedText(field, text);
        frame().SendInfoboxEdit(box, field);
    }
    std::vector<PointRecord> Points(std::int32_t e)
    {
        std::vector<PointRecord> out(std::size_t(doc().GetEntityPointCount(e)));
        doc().GetEntityPoints(e, 0, int(out.size()), out.data());
        return out;
    }
    // Undo as the menu runs it; every entity counts as booked by the command that drew it.
    void Undo() { ASSERT_EQ(ExecuteCommand(57643, 0, doc()), 1); }
    void Book()
    {
        for (std::int32_t e = 0; e < doc().GetEntityCount(); ++e)
            if (doc().GetEntityUndoLevel(e) == 0)
                doc().SetEntityUndoLevel(e, 1);
    }

    TempProfile profile;
    WholeDrawing drawing;
    // Declared last because it needs the drawing's tools; it is also destroyed first, while those
    // still exist.
    FakeInfoboxWindows windows{drawing.tools};
};

} // namespace

TEST_F(InfoboxesTest, EntitiesGiveTheirKindRowsAndTexts)
{
    // A 3-4-5 triangle scaled by ten, so the length row must read 50.0.
    const PointRecord line[2] = {P(0, 0), P(30, 40)};
    doc().AddEntityWithPoints(1, line, 2, {});
    doc().AddEntityWithPoints(24, line, 2, {});
    const PointRecord text[4] = {P(0, 0), P(20, 0), P(0, 5), P(20, 5)};
    doc().AddEntityWithPoints(3, text, 4, "Fourteen chars");
    // Centre, start and end come first: radius 10 and a sweep of 90 degrees give an arc length of
    // 5 * pi, shown as 15.7.
    const PointRecord arc[4] = {P(0, 0), P(10, 0), P(0, 10), P(0, -10)};
    doc().AddEntityWithPoints(16, arc, 4, {});
    doc().AddEntityWithPoints(32, nullptr, 2, {});
    doc().SetEntityLayer(0, 3);
    struct Case {
        std::int32_t entity;
        InfoboxKind kind;
        // Only the rows listed are compared; the count below covers the rest of the box.
        std::vector<std::pair<std::uint16_t, const char*>> texts;
        std::size_t controls;
    };
    const Case cases[] = {
        {0,
         InfoboxKind::Vector,
         {{6052, "Vector"}, {6045, "3"}, {6460, "0.0"}, {6458, "50.0"}, {6466, "2"}, {6454, "0"}},
         22},
        {1, InfoboxKind::Vector, {{6052, "Arrow"}}, 22},
        {2,
         InfoboxKind::Text,
         {{6052, "Text"},
          {6486, "Fourteen c"},
          {6490, "20.0"},
          {6492, "5.0"},
          {6494, "0.0"},
          {6512, "4"}},
         20},
        {3,
         InfoboxKind::Circle,
         {{6052, "Cir_Arc"}, {6474, "10.0"}, {6476, "0.0"}, {6478, "90.0"}, {6482, "15.7"}},
         24},
        {4, InfoboxKind::Plain, {{6052, ""}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        // Opening over a visible box makes no new one, so the last case's box is closed first.
        frame().OnCloseStructureInfo();
        Mark({c.entity});
        CInfobox& box = Shown();
        EXPECT_EQ(box.Kind(), c.kind);
        EXPECT_EQ(box.Controls().size(), c.controls);
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(box.GetText(id), text) << id;
    }
    // The step buttons start at the first point; a text box has no material button.
    frame().OnCloseStructureInfo();
    Mark({0});
    EXPECT_FALSE(Shown().IsEnabled(6456));
    frame().OnCloseStructureInfo();
    Mark({2});
    EXPECT_FALSE(Shown().IsEnabled(6054));
    // Without a saved place nor a material box window: the material box's saved place.
    EXPECT_EQ(windows.place.x, frame().m_materialTool.left);
    // Nothing is saved in the profile, so this is the default number of columns.
    EXPECT_EQ(windows.madeColumns, 6);
}

TEST_F(InfoboxesTest, SeveralMarkedShowWhatTheyShare)
{
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    for (int i = 0; i < 3; ++i)
        doc().AddEntityWithPoints(1, line, 2, {});
    struct Case {
        std::uint16_t solids[2], groups[2];
        const char* name;
        const char* layer;
    };
    // A shared solid wins over different groups, and both shared give the joined name. Solid
    // number 0 counts as none, so two zeros with equal groups are a Group.
    const Case cases[] = {
        {{4, 4}, {1, 2}, "Solid", "7"},
        {{4, 4}, {3, 3}, "Sol&Group", "7"},
        {{0, 0}, {3, 3}, "Group", ""},
        {{1, 2}, {1, 2}, "Multiple", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNumbers(0, c.solids[0], c.groups[0], 7);
        // The layers differ on purpose, 7 and 9: a shared solid still shows the first entity's 7,
        // the other selections leave the field blank.
        SetNumbers(2, c.solids[1], c.groups[1], 9);
        frame().OnCloseStructureInfo();
        // Entity 1 stays unmarked between the two, so its numbers must not affect the result.
        Mark({0, 2});
        CInfobox& box = Shown();
        EXPECT_EQ(box.Kind(), InfoboxKind::Multi);
        EXPECT_EQ(box.GetText(6052), c.name);
        EXPECT_EQ(box.GetText(6045), c.layer);
        EXPECT_EQ(box.GetText(6450), "1.0");
    }
}

TEST_F(InfoboxesTest, SelectionChangesRebuildOrCloseTheBox)
{
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    doc().AddEntityWithPoints(1, line, 2, {});
    doc().AddEntityWithPoints(1, line, 2, {});
    // No box visible: a change of the selection shows none.
    Mark({0});
    // This call follows a selection change and only updates a box that is open; opening one is
    // left to the frame's command.
    ShowInfoboxForSelection(doc());
    EXPECT_EQ(windows.created, 0);
    Shown();
    EXPECT_EQ(windows.created, 1);
    // 10112 over a visible box opens no second one.
    frame().OnViewStructureInfo();
    EXPECT_EQ(windows.created, 1);
    Mark({0, 1});
    // A second marked entity turns the Vector box into a Multi box without the user opening it
    // again.
    ShowInfoboxForSelection(doc());
    EXPECT_EQ(frame().GetVisibleInfobox(), InfoboxKind::Multi);
    Mark({});
    ShowInfoboxForSelection(doc());
    EXPECT_EQ(frame().GetVisibleInfobox(), InfoboxKind::None);
    EXPECT_EQ(frame().m_infoboxFlag, 0);
    // A window that cannot be made: no box.
    windows.refuse = true;
    Mark({0});
    frame().OnViewStructureInfo();
    EXPECT_EQ(frame().GetVisibleInfobox(), InfoboxKind::None);
}

TEST_F(InfoboxesTest, AnAttributeBoxIsVisibleToo)
{
    const PointRecord text[4] = {P(0, 0), P(20, 0), P(0, 5), P(20, 5)};
    doc().AddEntityWithPoints(15, text, 4, "Attr");
    Mark({0});
    CInfobox& box = Shown();
    EXPECT_EQ(box.Kind(), InfoboxKind::Attribute);
    EXPECT_EQ(frame().GetVisibleInfobox(), InfoboxKind::Attribute);
    frame().OnViewStructureInfo();
    EXPECT_EQ(windows.created, 1);
    // The length doubles from 20 to 40 and the first point stays at 0, so the second point ends at
    // x 40.
    Type(box, 6490, "40");
    EXPECT_DOUBLE_EQ(Points(0)[1].x, 40.0);
}

TEST_F(InfoboxesTest, SixtySixCellsAtTwelveColumnsKeepTheirOrder)
{
    // Built without a window, since the layout depends only on metrics, columns and rows.
    CVectorInfobox box;
    box.CreateCommonRows();
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    doc().AddEntityWithPoints(1, line, 2, {});
    EntityRecord r;
    doc().GetEntity(0, r);
    FillVectorInfobox(box, doc(), r, 1);
    // Each control takes three cells, so the 22 controls of a vector box make 66.
    EXPECT_EQ(box.CellCount(), 66);
    const GridMetrics m = FloatingBoxMetrics(4, 4);
    for (int columns : {6, 12}) {
        SCOPED_TRACE(columns);
        // Rounds up: 66 cells fill 11 rows of 6, or 5 full rows of 12 and a sixth with half its
        // cells used.
        EXPECT_EQ(GridRows(columns, box.CellCount()), (66 + columns - 1) / columns);
        for (const CInfobox::Placement& place : box.OnSize(m, columns)) {
            const InfoboxControl& c = box.Controls()[place.control];
            const DCRect cell = GridItemRect(m, columns, c.cell);
            EXPECT_EQ(place.rect.left, cell.left);
            const bool text = c.kind == InfoControl::Caption || c.kind == InfoControl::Value;
            // The offset below the cell's top depends on the kind: 4 for captions and values, 2
            // for edit fields, 1 for the others.
            EXPECT_EQ(place.rect.top, cell.top + (text ? 4 : c.kind == InfoControl::Edit ? 2 : 1));
            // A control is as wide as its three cells less 4 pixels, at either number of columns.
            EXPECT_EQ(place.rect.Width(), 3 * cell.Width() - 4);
        }
    }
    // The last row's field sits in row 5 of a 12-column grid.
    const auto places = box.OnSize(m, 12);
    EXPECT_EQ(places.back().rect.top, GridItemRect(m, 12, 60).top + 4);
}

TEST_F(InfoboxesTest, EditsAreUndoStepsThatMarkTheDrawingModified)
{
    const PointRecord line[2] = {P(0, 0), P(3, 4)};
    const PointRecord plane[5] = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    const PointRecord arc[4] = {P(0, 0), P(10, 0), P(0, 10), P(0, -10)};
    const PointRecord text[4] = {P(0, 0), P(20, 0), P(0, 5), P(20, 5)};
    struct Case {
        const char* name;
        std::uint16_t type;
        std::vector<PointRecord> points;
        // Stored units per shown unit: with 25.4, a typed 10 is stored as 254.
        double unit;
        int pointIndex;
        std::uint16_t field;
        const char* typed;
        // Gets the points read back after the edit, and the box, whose texts must have followed.
        std::function<void(const std::vector<PointRecord>&, CInfobox&)> check;
    };
    const Case cases[] = {
        {"X of point 1 in inches",
         1,
         {line, line + 2},
         25.4,
         1,
         6460,
         "10",
         [](const std::vector<PointRecord>& p, CInfobox& box) {
             // Typed 10 times 25.4 gives 254, and y stays 4. The length row is refreshed too and
             // shows about 10.0 inches.
             EXPECT_NEAR(p[1].x, 254.0, 1e-9);
             EXPECT_EQ(box.GetText(6458), FormatC("%.1f", std::hypot(254.0, 4.0) / 25.4));
         }},
        {"first point of a closed plane",
         31,
         {plane, plane + 5},
         1,
         0,
         6464,
         "3",
         [](const std::vector<PointRecord>& p, CInfobox&) {
             // A closed outline stores its first point again at the end, so editing one must move
             // both or the outline would open.
             EXPECT_EQ(p[0].x, p[4].x);
             EXPECT_EQ(p[0].y, p[4].y);
             EXPECT_EQ(p[0].z, p[4].z);
             // The points are const, so a copy takes the extra element: the check is told of 5
             // points and finds the first one again behind them.
             std::vector<PointRecord> work = p;
             work.push_back(p[0]);
             EXPECT_EQ(IsPolygonPlanar(work.data(), 5, 0), 1);
         }},
        {"sweep 360",
         16,
         {arc, arc + 4},
         1,
         0,
         6478,
         "360",
         [](const std::vector<PointRecord>& p, CInfobox&) {
             // A full circle puts the end exactly on the start, hence the comparison without
             // tolerance.
             EXPECT_EQ(p[2].x, p[1].x);
             EXPECT_EQ(p[2].y, p[1].y);
         }},
        {"a negative sweep",
         16,
         {arc, arc + 4},
         1,
         0,
         6478,
         "-30",
         [](const std::vector<PointRecord>& p, CInfobox&) {
             // The end does not go 30 degrees backwards but falls on the start.
             EXPECT_NEAR(p[2].x, p[1].x, 1e-9);
             EXPECT_NEAR(p[2].y, p[1].y, 1e-9);
         }},
        {"start 400",
         16,
         {arc, arc + 4},
         1,
         0,
         6476,
         "400",
         [](const std::vector<PointRecord>& p, CInfobox& box) {
             // 400 degrees is the direction of 40, which atan2 reports, while the field keeps the
             // typed 400 in its own format.
             EXPECT_NEAR(std::atan2(p[1].y, p[1].x) * 180 / 3.1415926535898, 40.0, 1e-6);
             EXPECT_EQ(box.GetText(6476), "400.000");
         }},
        {"text length 0",
         3,
         {text, text + 4},
         1,
         0,
         6490,
         "0",
         [](const std::vector<PointRecord>& p, CInfobox&) {
             // Both ends collapse onto their start points, on the lower and the upper edge alike.
             EXPECT_EQ(p[1].x, p[0].x);
             EXPECT_EQ(p[3].x, p[2].x);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame().OnCloseStructureInfo();
        // New entities are added at the end, so the count before adding is the index of the new
        // one.
        const std::int32_t e = doc().GetEntityCount();
        ASSERT_EQ(doc().AddEntityWithPoints(c.type, c.points.data(), int(c.points.size()),
                                            c.type == 3 ? "Txt" : ""),
                  1);
        // Must come before the edit, so that undo takes back the edit and not the adding of the
        // entity.
        Book();
        doc().SetUnitsFactor(c.unit);
        // Adding the entity may have set the flag; cleared here, it can only come from the edit.
        doc().SetModifiedFlag(false);
        Mark({e});
        CInfobox& box = Shown();
        // Chosen before typing, since the edit changes the coordinates of this point.
        box.pointIndex = c.pointIndex;
        Type(box, c.field, c.typed);
        c.check(Points(e), box);
        EXPECT_TRUE(doc().IsModified());
        Undo();
        // Undo must leave neither an extra copy nor a gap, so the restored entity is again at
        // index e.
        EXPECT_EQ(doc().GetEntityCount(), e + 1);
        const std::vector<PointRecord> back = Points(e);
        ASSERT_EQ(back.size(), c.points.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_DOUBLE_EQ(back[i].x, c.points[i].x) << i;
            EXPECT_DOUBLE_EQ(back[i].y, c.points[i].y) << i;
            EXPECT_DOUBLE_EQ(back[i].z, c.points[i].z) << i;
        }
    }
}

TEST_F(InfoboxesTest, ZeroReferenceLengthsChangeNothing)
{
    const PointRecord text[4] = {P(0, 0), P(20, 0), P(0, 5), P(20, 5)};
    doc().AddEntityWithPoints(3, text, 4, "Txt");
    Mark({0});
    CInfobox& box = Shown();
    Type(box, 6490, "0");
    const std::vector<PointRecord> collapsed = Points(0);
    // A length of 0 gives no direction or ratio to stretch by, so the edit must leave the points
    // alone and not divide by zero.
    Type(box, 6490, "12");
    const std::vector<PointRecord> after = Points(0);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_FALSE(std::isnan(after[i].x));
        EXPECT_EQ(after[i].x, collapsed[i].x);
    }
    // A linear dimension whose extension line is shorter than 0.0001 keeps its gap.
    std::vector<PointRecord> dim(12, P(5, 5));
    // Points 0 to 3 stay together at (5, 5), which leaves an extension line of length 0; the
    // others are spread out, so a wrong move would show.
    for (int i = 4; i < 12; ++i)
        dim[std::size_t(i)] = P(i, 2 * i);
    frame().OnCloseStructureInfo();
    doc().AddEntityWithPoints(75, dim.data(), 12, "*)( 10.0");
    Mark({1});
    CInfobox& dimBox = Shown();
    ASSERT_EQ(dimBox.Kind(), InfoboxKind::Dimension);
    Type(dimBox, 6506, "3");
    const std::vector<PointRecord> kept = Points(1);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].x, dim[i].x) << i;
}

TEST_F(InfoboxesTest, TheThirdAccuracyItemStoresFortyTwo)
{
    std::vector<PointRecord> dim(12);
    for (int i = 0; i < 12; ++i)
        dim[std::size_t(i)] = P(i, i % 3);
    doc().AddEntityWithPoints(75, dim.data(), 12, "()( 10.0");
    Book();
    Mark({0});
    CInfobox& box = Shown();
    // The leading characters hold the choices as code minus 40: '(' is 40 and selects item 0, ')'
    // is 41 and selects item 1.
    EXPECT_EQ(box.GetSelection(6497), 0);
    EXPECT_EQ(box.GetSelection(6498), 1);
    doc().SetModifiedFlag(false);
    box.SetSelection(6497, 2);
    frame().SendInfoboxEdit(box, 6497);
    std::string stored;
    doc().GetStringToCString(stored, doc().GetEntityStringId(0));
    // Item 2 is stored as 40 + 2 = 42, the character '*'.
    EXPECT_EQ(stored[0], 42);
    EXPECT_TRUE(doc().IsModified());
    Undo();
    doc().GetStringToCString(stored, doc().GetEntityStringId(0));
    EXPECT_EQ(stored[0], '(');
}

// Undo and Redo leave the box showing the selection as it now is, never the edited values.
TEST_F(InfoboxesTest, UndoAndRedoShowTheSelectionAsTheyLeaveIt)
{
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    doc().AddEntityWithPoints(1, line, 2, {});
    Book();
    Mark({0});
    CInfobox& box = Shown();
    Type(box, 6460, "5");
    EXPECT_EQ(frame().GetVisibleInfobox(), InfoboxKind::Vector);
    // The line each step puts back is unmarked: the box goes with the selection.
    for (std::uint16_t step : {57643, 57644}) {
        SCOPED_TRACE(step);
        // Each step unmarks the line, so it is marked and the box opened again before the next.
        Mark({0});
        Shown();
        ASSERT_EQ(ExecuteCommand(step, 0, doc()), 1);
        EXPECT_FALSE(doc().HasMarkedEntities());
        EXPECT_EQ(frame().GetVisibleInfobox(), InfoboxKind::None);
        EXPECT_EQ(frame().m_infoboxFlag, 0);
    }
    // After undo and redo the edit is in force again; the line is looked up at the end of the list
    // rather than at its old index.
    EXPECT_NEAR(Points(doc().GetEntityCount() - 1)[0].x, 5.0 * doc().GetUnitsFactor(), 1e-6);
}

TEST_F(InfoboxesTest, PickListsListAndMoveTheMarkedEntities)
{
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    for (int i = 0; i < 4; ++i)
        doc().AddEntityWithPoints(1, line, 2, {});
    const int layer = doc().GetEntityLayer(0);
    Book();
    // Without marks the lists open unselected and a pick changes nothing.
    for (std::uint16_t id : {6045, 6054, 6048}) {
        CPickList* list = OpenPickList(doc(), id);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->selection, -1) << id;
        // Picks an existing item, so only the missing marks can keep the entities unchanged.
        list->Pick(doc(), 3);
    }
    EXPECT_EQ(doc().GetEntityLayer(0), layer);
    EXPECT_EQ(doc().GetEntityColor(0), doc().GetEntityColor(1));
    // Material 0 is never offered.
    CPickList* materials = OpenPickList(doc(), 6054);
    EXPECT_EQ(int(materials->items.size()), doc().GetMaterialCount() - 1);
    // One more than the longest name, for the closing zero.
    char first[MaterialRecord::kNameMax + 1] = {};
    doc().GetMaterialName(0, first);
    for (const std::string& name : materials->items)
        EXPECT_NE(name, first);
    // Three marked entities move to the picked layer in one undo step.
    Mark({1, 2, 3});
    CInfobox& box = Shown();
    CPickList* layers = OpenPickList(doc(), 6045);
    EXPECT_EQ(GetOpenPickList(), layers);
    EXPECT_EQ(windows.pickAt.x, 1005); // at the layer button (+5, +3)
    EXPECT_EQ(windows.pickAt.y, 45 + 3);
    // The marked entities share a layer, so the list opens with it selected.
    EXPECT_EQ(layers->selection, layer);
    doc().SetModifiedFlag(false);
    // For layers the item index is the layer number, so picking 12 stores 12.
    layers->Pick(doc(), 12);
    for (std::int32_t e : {1, 2, 3})
        EXPECT_EQ(doc().GetEntityLayer(e), 12);
    EXPECT_EQ(doc().GetEntityLayer(0), layer);
    EXPECT_EQ(box.GetText(6045), "12");
    EXPECT_NE(doc().GetLayerFlags(12) & 1, 0); // the layer lists show it in use
    EXPECT_TRUE(doc().IsModified());
    // A single undo must bring back all three entities.
    Undo();
    ASSERT_EQ(doc().GetEntityCount(), 4);
    for (std::int32_t e : {0, 1, 2, 3})
        EXPECT_EQ(doc().GetEntityLayer(e), layer);
    // Colours: the nearest entry is selected, a pick colours every marked entity.
    Mark({1, 2, 3});
    CPickList* colors = OpenPickList(doc(), 6048);
    ASSERT_EQ(colors->data.size(), 256u);
    colors->Pick(doc(), 9);
    // The entity stores the value the list keeps for the item, not the index 9.
    EXPECT_EQ(doc().GetEntityColor(2), colors->data[9]);
    ClosePickList();
    EXPECT_EQ(GetOpenPickList(), nullptr);
}

TEST_F(InfoboxesTest, TheMultiBoxScalesTheMarkedEntitiesAsOneUndoStep)
{
    const PointRecord a[2] = {P(10, 1), P(20, 2)};
    const PointRecord b[2] = {P(30, 0), P(40, 0)};
    doc().AddEntityWithPoints(1, a, 2, {});
    doc().AddEntityWithPoints(1, b, 2, {});
    Book();
    Mark({0, 1});
    // The fixed point of the scaling: x 10 must stay where it is.
    const PointRecord ref = P(10, 0);
    doc().SetReferencePoints(&ref, 1);
    CInfobox& box = Shown();
    ASSERT_EQ(box.Kind(), InfoboxKind::Multi);
    doc().SetModifiedFlag(false);
    Type(box, 6450, "3");
    EXPECT_DOUBLE_EQ(Points(0)[1].x, 40.0);
    EXPECT_DOUBLE_EQ(Points(1)[0].x, 70.0);
    EXPECT_DOUBLE_EQ(Points(0)[1].y, 2.0);
    EXPECT_TRUE(doc().IsModified());
    Undo();
    ASSERT_EQ(doc().GetEntityCount(), 2);
    double xs[2] = {Points(0)[1].x, Points(1)[1].x};
    // Sorted so that the check does not depend on the order in which undo puts the entities back.
    std::sort(xs, xs + 2);
    EXPECT_DOUBLE_EQ(xs[0], 20.0);
    EXPECT_DOUBLE_EQ(xs[1], 40.0);
}

TEST_F(InfoboxesTest, ThePlaceAndColumnsComeFromTheProfileAndGoBackOnClosing)
{
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    doc().AddEntityWithPoints(1, line, 2, {});
    // Written before the box opens, as the place and columns are read at that moment.
    GetProfile().WriteInt("Infobox", "Left", 321);
    GetProfile().WriteInt("Infobox", "Top", 45);
    GetProfile().WriteInt("Infobox", "Column", 12);
    Mark({0});
    CInfobox& box = Shown();
    EXPECT_EQ(windows.place.x, 321);
    EXPECT_EQ(windows.place.y, 45);
    EXPECT_EQ(windows.madeColumns, 12);
    // Stands for the window closing at a new place with 6 columns; all three values must replace
    // those read above.
    box.OnDestroy(400, 50, 6);
    EXPECT_EQ(profile.Get("Infobox", "Left"), 400);
    EXPECT_EQ(profile.Get("Infobox", "Top"), 50);
    EXPECT_EQ(profile.Get("Infobox", "Column"), 6);
}

TEST_F(InfoboxesTest, ADescribedTextTakesOnlyItsAngleIntoTheText)
{
    const PointRecord text[4] = {P(0, 0), P(20, 0), P(0, 5), P(20, 5)};
    // The separator is added as a character of its own: inside one literal, the hex escape would
    // take the following 'a' as a further digit.
    const std::string stored = std::string("Txt") + '\x14' + "a b c 12.0" + '\x14' + "x";
    doc().AddEntityWithPoints(3, text, 4, stored);
    Book();
    Mark({0});
    CInfobox& box = Shown();
    Type(box, 6490, "50"); // the length belongs to the description: nothing changes
    EXPECT_DOUBLE_EQ(Points(0)[1].x, 20.0);
    Type(box, 6494, "45");
    std::string now;
    doc().GetStringToCString(now, doc().GetEntityStringId(0));
    // Only the last number of the description changes, from 12.0 to 45.0; the second separator and
    // the text behind it are dropped.
    EXPECT_EQ(now, std::string("Txt") + '\x14' + "a b c 45.0");
    // The angle lives in the text alone, so the points are not turned.
    EXPECT_DOUBLE_EQ(Points(0)[1].x, 20.0);
    Undo();
    doc().GetStringToCString(now, doc().GetEntityStringId(doc().GetEntityCount() - 1));
    // Undo restores the whole string, with the part the edit had dropped.
    EXPECT_EQ(now, stored);
}

namespace {

// The material group's floating box at a known place.
struct MaterialBoxForms : ToolGroupForms {
    // Creating a window reports success and does nothing, as this test only needs the rectangle
    // below.
    bool CreateBox(ToolGroup, DCPoint, int, bool) override { return true; }
    bool CreateHorizontalBar(ToolGroup, int, bool) override { return true; }
    bool CreateVerticalBar(ToolGroup, int, bool) override { return true; }
    std::optional<DCRect> BoxWindowRect(ToolGroup g) override
    {
        // Other groups report no box, so the place can only come from the material group.
        if (g != ToolGroup::Material)
            return std::nullopt;
        return DCRect{500, 60, 620, 300};
    }
    DCPoint ClientOrigin() override { return {}; }
};

} // namespace

TEST_F(InfoboxesTest, WithoutASavedPlaceTheBoxOpensBesideTheMaterialBox)
{
    MaterialBoxForms forms;
    frame().SetToolGroupForms(&forms);
    const PointRecord line[2] = {P(0, 0), P(1, 1)};
    doc().AddEntityWithPoints(1, line, 2, {});
    Mark({0});
    Shown();
    // The box opens at the material box's right edge, 620, and level with its top at 60.
    EXPECT_EQ(windows.place.x, 620);
    EXPECT_EQ(windows.place.y, 60);
    frame().OnCloseStructureInfo();
    // The forms are a local of this test and the frame outlives them, so the pointer is taken back
    // here, after the box is closed.
    frame().SetToolGroupForms(nullptr);
}
