// The Draw and Solid menu commands of the document's map: each starts its command as a menu
// does, finishing a running command that has its points.
#include "EngineFixture.h"

#include "platform/CommandRouting.h"

namespace {

using DrawCommandsTest = EngineTest;

TEST_F(DrawCommandsTest, HandlersStartTheirCommandsFromTheMenu)
{
    const uint16_t ids[] = {10021, 10026, 10027, 10028, 10029, 10030, 10062, 10064, 10065, 10067,
                            10068, 10069, 10074, 10075, 10076, 10077, 10078, 10079, 10219, 10220};
    for (uint16_t id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(doc.HasCommandHandler(id));
        ASSERT_TRUE(doc.OnCmdMsg(id, 0));
        EXPECT_EQ(doc.GetRunningCommand(), id);
        const CommandStack& stack = doc.GetCommandStack();
        ASSERT_EQ(stack.count, 1); // the command before was finished, not nested
        EXPECT_TRUE(stack.Top().flags & StartCompletesRunning);
        EXPECT_EQ(stack.Top().commandId, id);
    }
}

} // namespace
