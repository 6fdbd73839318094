// The document's map of the selection and edit commands: update handlers that follow the
// selection and the drawing, and handlers that do nothing without a selection.
#include "commands/EngineFixture.h"

#include "modelling/CTarvCmdExec.h"
#include "platform/CommandRouting.h"

namespace {

class EditCommandMapTest : public EngineTest {
protected:
    bool Enabled(uint16_t id)
    {
        CCmdUI ui;
        ui.id = id;
        ui.enabled = false;
        EXPECT_TRUE(doc.OnUpdateCmdMsg(ui)) << id;
        return ui.enabled;
    }
};

TEST_F(EditCommandMapTest, UpdateHandlersFollowTheSelectionAndTheDrawing)
{
    const uint16_t needMarked[] = {10111, 10166, 10167, 10169, 10171, 10188, 10189,
                                   10190, 10191, 10192, 10193, 10194, 57634, 57635};
    for (uint16_t id : needMarked)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(10133));
    const PointRecord line[2] = {P(0, 0), P(10, 0)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, {}), 1);
    EXPECT_TRUE(Enabled(10133));
    EXPECT_FALSE(Enabled(10190));
    CTarvCmdExec(doc).SelectEntity(nullptr, 0, 1, 0);
    for (uint16_t id : needMarked)
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(EditCommandMapTest, CommandsThatNeedASelectionDoNothingWithout)
{
    const PointRecord line[2] = {P(0, 0), P(10, 0)};
    ASSERT_EQ(doc.AddEntityWithPoints(1, line, 2, {}), 1);
    const uint16_t running = doc.GetRunningCommand();
    for (uint16_t id : {10171, 10190, 10192, 10194, 10166, 10167, 10169}) {
        EXPECT_TRUE(doc.OnCmdMsg(id, 0)) << id;
        EXPECT_EQ(doc.GetRunningCommand(), running) << id;
    }
    EXPECT_EQ(doc.GetEntityGroup(0), 0);
    // With one: GroupDef runs at once, Rotate waits for its point.
    CTarvCmdExec(doc).SelectEntity(nullptr, 0, 1, 0);
    EXPECT_TRUE(doc.OnCmdMsg(10190, 0));
    EXPECT_NE(doc.GetEntityGroup(0), 0);
    EXPECT_TRUE(doc.OnCmdMsg(10171, 0));
    EXPECT_EQ(doc.GetRunningCommand(), 10171);
}

} // namespace
