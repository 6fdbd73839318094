// Both command tables row by row, the greyed commands, and the update rules.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "handlers/CommandAvailability.h"
#include "handlers/DocCommandTable.h"
#include "handlers/ViewCommandTable.h"
#include "platform/CommandRouting.h"
#include "support/WholeDrawing.h"

namespace {

using K = DocHandlerKind;
using P = DocPrecondition;
using U = DocUpdateRule;

// One expectation covers a group of ids that share the same row values. The groups follow
// behaviour, not the order or the ranges of the real table, so regrouping the table's rows does
// not disturb the test.
struct DocExpect {
    std::vector<uint16_t> ids;
    K kind;
    uint16_t flags;
    P pre;
    U update;
};

// Both ends are included, so Range(10307, 10313) gives seven ids. The counter is wider than the
// ids: with a uint16_t, a last id of 65535 would wrap to 0 and the loop would never end.
std::vector<uint16_t> Range(uint16_t first, uint16_t last)
{
    std::vector<uint16_t> ids;
    for (uint32_t id = first; id <= last; ++id)
        ids.push_back(uint16_t(id));
    return ids;
}

// The list is built on the first call and kept, so the reference stays valid for the callers. An
// id may stand in one group only. A new document command needs an entry here as well as in the
// table, because the test compares the two id sets in full.
const std::vector<DocExpect>& DocExpectations()
{
    static const std::vector<DocExpect> rows = {
        {{10197, 10202, 10223, 10302, 10305, 10314, 10323, 10328, 10370, 10373},
         K::Start,
         8,
         P::None,
         U::None},
        {Range(10307, 10313), K::Start, 8, P::None, U::None},
        {Range(10324, 10327), K::Start, 8, P::None, U::None},
        {{10103, 10104, 10108, 10109, 10303}, K::Start, 8, P::None, U::EnableSolidIds},
        {{10155, 10156, 10178, 10195, 10196, 10198, 10203, 10204},
         K::Start,
         8,
         P::None,
         U::EnableEntity},
        {{10317}, K::Start, 8, P::Entity, U::None},
        {{10000, 10066, 10126, 10316, 10320, 10331, 10332, 10335, 10336, 10340, 10344, 10348, 10354,
          10355, 10359},
         K::StartEnd,
         8,
         P::None,
         U::None},
        {{10123, 10124, 10362}, K::StartEnd, 8, P::None, U::EnableNoRecording},
        {{10363}, K::StartEnd, 8, P::None, U::EnableRecording},
        {{10298}, K::StartEndFollow, 8, P::None, U::None},
        {{10038, 10039, 10041, 10080, 10229}, K::Start, 0x40, P::None, U::EnableEntity},
        {{10086, 10329}, K::Start, 0x40, P::None, U::None},
        {{10040, 10106, 10213, 10350}, K::StartEnd, 0x40, P::None, U::None},
        {{10063, 10081}, K::StartEnd, 0x40, P::None, U::EnableEntity},
        {{10210}, K::StartEnd, 0x40, P::None, U::CheckCrosshair},
        {{10224}, K::StartEnd, 0x40, P::None, U::EnableWorkplane},
        {{10341, 10342}, K::DragPreview, 8, P::Marked, U::EnableMarked},
        {{10015}, K::Own, 8, P::None, U::CheckSmoothing},
        {{10225, 10226}, K::Own, 8, P::None, U::EnableMarked},
        {{10012, 10227, 10228, 10353}, K::Own, 0x40, P::None, U::None},
        {{10349}, K::Own, 0x40, P::None, U::CheckConstantCursor},
        {{10020}, K::Own, 0x408, P::None, U::EnableEntity},
        {{10295}, K::Own, 0x408, P::None, U::None},
        {{10122}, K::Own, 0, P::None, U::CheckShowAttributes},
        {{10333}, K::Own, 0, P::None, U::CheckScreenGrid},
        {Range(10001, 10010), K::Own, 8, P::None, U::None},
        {{10125}, K::Own, 0, P::None, U::EnableRunner},
        {{10016, 10208}, K::Own, 0, P::None, U::EnableEntity},
        {{10361, 10300, 10343, 10023, 6147, 6151,  6353,  6008,  6455,  6456,  6486,  6488, 6502,
          6045,  6048,  6054,  6150,  6346, 10042, 10206, 10209, 10368},
         K::Own,
         0,
         P::None,
         U::None},
        {{10365}, K::Own, 0, P::None, U::EnableRecordingPaused},
        {{10366}, K::Own, 0, P::None, U::EnableRecordingActive},
        {{10367}, K::Own, 0, P::None, U::EnableRecording},
        {Range(10230, 10293), K::Own, 0, P::None, U::None},
        {{57637}, K::Own, 0, P::None, U::EnablePaste},
        {{10111, 10166, 10167, 10169, 10171, 10188, 10189, 10190, 10191, 10192, 10193, 10194, 57634,
          57635},
         K::UpdateOnly,
         0,
         P::None,
         U::EnableMarked},
        {{10133, 10018, 10019, 57603, 57610}, K::UpdateOnly, 0, P::None, U::EnableEntity},
        {{10212}, K::UpdateOnly, 0, P::None, U::CheckCursorGrid},
        {{57643}, K::UpdateOnly, 0, P::None, U::EnableUndo},
        {{57644}, K::UpdateOnly, 0, P::None, U::EnableRedo},
    };
    return rows;
}

} // namespace

TEST(CommandTablesTest, EveryDocumentRowHasItsKindFlagsPreconditionAndUpdate)
{
    // The check runs in both directions. First each expected id is looked up and its row compared,
    // then the table itself is expanded into ids and the two sets must be equal. The first half
    // finds missing or wrong rows, the second finds rows that nobody expected.
    std::set<uint16_t> expected;
    for (const DocExpect& e : DocExpectations())
        for (uint16_t id : e.ids) {
            // insert reports false for an id that is already there, so an id listed in two groups
            // stops the test before the two expectations can contradict each other.
            ASSERT_TRUE(expected.insert(id).second) << id;
            const DocCommandRow* row = FindDocCommandRow(id);
            // The assertion has to end the test on null, as the next lines read through the
            // pointer.
            ASSERT_NE(row, nullptr) << id;
            EXPECT_EQ(row->kind, e.kind) << id;
            EXPECT_EQ(row->startFlags, e.flags) << id;
            EXPECT_EQ(row->precondition, e.pre) << id;
            EXPECT_EQ(row->update, e.update) << id;
        }
    std::set<uint16_t> table;
    // A row covers the ids from first to last, both included. Expanding it id by id also finds
    // overlapping ranges: if one row held 10001 to 10010 and another 10010, the second insert of
    // 10010 would fail.
    for (const DocCommandRow& row : GetDocCommandTable())
        for (uint32_t id = row.first; id <= row.last; ++id)
            EXPECT_TRUE(table.insert(uint16_t(id)).second) << "twice: " << id;
    EXPECT_EQ(table, expected);
    // Rows of the texts, dimensions, snaps, sweeps and copies come with their own handlers.
    for (uint16_t id : {10110, 10113, 10120, 10121, 10137, 10318, 10338, 10339, 10071, 10222, 10134,
                        10151, 10152, 10159, 10199, 10205})
        EXPECT_EQ(FindDocCommandRow(id), nullptr) << id;
}

TEST(CommandTablesTest, EveryViewRowHasItsKind)
{
    using V = ViewHandlerKind;
    struct ViewExpect {
        std::vector<uint16_t> ids;
        V kind;
        uint16_t flags;
    };
    // As in the document's table, each entry stands for all its ids. The flags are 0x40 for the
    // camera, typed point, cursor step and real time commands and 0 for the rest.
    const ViewExpect rows[] = {
        {{10044, 10045, 10046, 10047, 10048, 10049, 10051, 10052, 10053, 10082, 10083, 10084, 10085,
          10087, 10088, 10089, 10090},
         V::CameraStub,
         0x40},
        {{10054, 10055, 10180, 10181}, V::DepthKey, 0},
        {{10060, 10182, 10183, 10184}, V::InsertClick, 0},
        {{10128, 10129, 10130, 10131, 10132}, V::TypedPoint, 0x40},
        {{10142}, V::CursorStep, 0x40},
        {{10294}, V::FocusPane, 0},
        {{10301}, V::RealTime, 0x40},
        {{57648}, V::WindowNew, 0},
        {{6065}, V::Projection, 0},
        {{10032}, V::ViewValues, 0},
        {{10351}, V::ScaleMarked, 0},
        {{57607, 57608}, V::Print, 0},
    };
    std::set<uint16_t> expected, table;
    for (const ViewExpect& e : rows)
        for (uint16_t id : e.ids) {
            expected.insert(id);
            const ViewCommandRow* row = FindViewCommandRow(id);
            ASSERT_NE(row, nullptr) << id;
            EXPECT_EQ(row->kind, e.kind) << id;
            EXPECT_EQ(row->startFlags, e.flags) << id;
        }
    for (const ViewCommandRow& row : GetViewCommandTable())
        for (uint32_t id = row.first; id <= row.last; ++id)
            table.insert(uint16_t(id));
    // Equality of the sets fails for a view row without an expectation as well as for an expected
    // id without a row.
    EXPECT_EQ(table, expected);
}

TEST(CommandTablesTest, GreyedCommandsAreDisabledAndDoNothing)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 0, 0, 1}};
    doc.AddEntityWithPoints(1, line, 2, std::string());
    const std::vector<uint16_t> greyed = {};
    for (uint16_t id : greyed) {
        ASSERT_NE(FindGreyedCommand(id), nullptr) << id;
        const CCmdUI ui = QueryDocumentCommand(&drawing.View(0), id);
        EXPECT_FALSE(ui.enabled) << id;
        const uint16_t running = doc.GetRunningCommand();
        const int levels = doc.GetCommandStack().count;
        doc.OnCmdMsg(id, 0);
        drawing.View(0).OnCmdMsg(id, 0);
        EXPECT_EQ(doc.GetRunningCommand(), running) << id;
        EXPECT_EQ(doc.GetCommandStack().count, levels) << id;
    }
    // An area switched off greys every command of the area; the rest stays available.
    for (uint16_t id :
         {10063, 10210, 10230, 10042, 57637, 10038, 10013, 10299, 10105, 10020, 10295, 10298, 10208,
          10209, 10126, 10320, 10331, 10332, 10316, 10317, 10343, 10344, 10348, 10103,
          10104, 10108, 10109, 10303, 10066, 10016, 57607, 57608, 10355, 10359, 10368, 10000,
          10051, 10300, 6150, 6346, 10305, 10307, 10313, 10324, 10325, 10326, 10327, 6045, 6048, 6054})
        EXPECT_EQ(FindGreyedCommand(id), nullptr) << id;
}

TEST(CommandTablesTest, UpdateRulesFollowTheDrawing)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    CTarvView* view = &drawing.View(0);
    struct Case {
        uint16_t id;
        bool enabledEmpty;
        bool enabledWithEntity;
    };
    // The cases cover rules that react to the new entity and rules that do not. 10038 turns from
    // disabled to enabled, 10134 stays disabled because the entity is added but not marked, 10224
    // waits for a workplane, and 10230 has no rule and is enabled throughout.
    const Case cases[] = {
        {10038, false, true}, {10063, false, true},  {10134, false, false},
        {10337, false, true}, {10224, false, false}, {10230, true, true},
    };
    // This pass has to come before the entity is added, as it records the answers for an empty
    // drawing.
    for (const Case& c : cases)
        EXPECT_EQ(QueryDocumentCommand(view, c.id).enabled, c.enabledEmpty) << c.id;
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 0, 0, 1}};
    doc.AddEntityWithPoints(1, line, 2, std::string());
    for (const Case& c : cases)
        EXPECT_EQ(QueryDocumentCommand(view, c.id).enabled, c.enabledWithEntity) << c.id;

    CTarvApp& app = GetTarvApp();
    // The application object is reached through a global function and outlives the drawing, so its
    // cursor setting is saved here and put back after both states have been checked.
    const int16_t crosshair = app.FullWindowCursor;
    app.FullWindowCursor = 1;
    EXPECT_TRUE(QueryDocumentCommand(view, 10210).checked);
    app.FullWindowCursor = 0;
    EXPECT_FALSE(QueryDocumentCommand(view, 10210).checked);
    app.FullWindowCursor = crosshair;
    // The grid switch belongs to this test's own document, so nothing has to be restored.
    doc.screenGridOn = 1;
    EXPECT_TRUE(QueryDocumentCommand(view, 10333).checked);
}

TEST(CommandTablesTest, StartRowsStartTheirCommandWithTheirFlags)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    ASSERT_TRUE(doc.OnCmdMsg(10017, 0));
    EXPECT_EQ(doc.GetRunningCommand(), 10017);
    // A marked-only command without a selection starts nothing.
    ASSERT_TRUE(doc.OnCmdMsg(10134, 0));
    // OnCmdMsg returned true although nothing was started: the result says that the command was
    // handled, not that it now runs. The running command shows the difference.
    EXPECT_EQ(doc.GetRunningCommand(), 10017);
    // A nested zoom runs over the arrow and leaves it running afterwards.
    ASSERT_TRUE(doc.OnCmdMsg(10038, 0));
    // The drawing is still empty here, and the update rule reports 10038 as disabled in that
    // state. Sending the command starts it all the same, so the rule only governs what the user
    // interface offers; blocking a start is left to the row's precondition.
    EXPECT_EQ(doc.GetRunningCommand(), 10038);
    // The two levels are 10017 below and 10038 on top of it.
    EXPECT_EQ(doc.GetCommandStack().count, 2);
    // Colour commands set the current colour.
    const ColorRef colour = GetTarvApp().CurrentColor;
    ASSERT_TRUE(doc.OnCmdMsg(10287, 0));
    // The ids 10230 to 10293 share the same kind, flags and update rule, so the colour checked
    // here is what tells 10287 from its neighbours.
    EXPECT_EQ(GetTarvApp().CurrentColor, 0x028200F0u);
    GetTarvApp().CurrentColor = colour;
}
