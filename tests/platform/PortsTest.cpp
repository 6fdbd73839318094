// The ports' defaults and the test fakes that stand in for them.
#include "platform/CommandPoster.h"
#include "platform/EventPump.h"
#include "platform/MessageSink.h"
#include "platform/TimerService.h"
#include "support/FakeCommandPoster.h"
#include "support/FakeEventPump.h"
#include "support/FakeMessageSink.h"

#include <gtest/gtest.h>

namespace {

// Code under test reaches the user through global ports, and these cases check both what stands
// behind them by default and the fakes that replace them. A fake installs itself on construction
// and gives way to the previous port at the end of its scope, so fakes can be nested. Calls go
// through the global getters, while the fake object is used to script answers and read back what
// was recorded.
TEST(Ports, DefaultsAreSilentAndNullRestoresThem)
{
    // The default sink answers IDOK even to a yes/no question, so callers can receive an answer
    // that was not among the buttons.
    EXPECT_EQ(TarvMessageBox("x", MB_YESNO), IDOK);
    GetMessageSink().Beep();
    EXPECT_FALSE(GetEventPump().IsLeftClickWaiting());
    EXPECT_FALSE(GetEventPump().IsAbortRequested());
    GetCommandPoster().PostCommand(1, CMDSRC_MENU);
    bool fired = false;
    GetTimerService().SetTimer(1, 10, [&] { fired = true; });
    GetTimerService().KillTimer(1);
    EXPECT_FALSE(fired);

    FakeMessageSink fake;
    EXPECT_EQ(&GetMessageSink(), &fake);
    // Null brings back the default sink, and the fake stops recording although it still exists.
    SetMessageSink(nullptr);
    EXPECT_NE(&GetMessageSink(), &fake);
    EXPECT_EQ(TarvMessageBox("y"), IDOK);
    EXPECT_TRUE(fake.Messages().empty());
    SetMessageSink(&fake);
}

TEST(Ports, FakeMessageSinkRecordsAndAnswersFromScript)
{
    MessageSink* before = &GetMessageSink();
    {
        FakeMessageSink sink;
        sink.QueueAnswers({IDYES, IDCANCEL});
        EXPECT_EQ(TarvMessageBox("Zeichnung speichern?", MB_YESNOCANCEL | MB_ICONQUESTION), IDYES);
        EXPECT_EQ(GetMessageSink().ShowMessage("Titel", "zwei", MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(TarvMessageBox("drei"), IDOK); // the script ran out
        GetMessageSink().Beep();
        ASSERT_EQ(sink.Messages().size(), 3u);
        EXPECT_EQ(sink.Messages()[0].title, "Tarvendix 3-D");
        EXPECT_EQ(sink.Messages()[0].style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(sink.Messages()[1].title, "Titel");
        EXPECT_EQ(sink.Messages()[2].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"Zeichnung speichern?", "zwei", "drei"}));
        EXPECT_EQ(sink.BeepCount(), 1);
        {
            // The inner fake takes the message alone, so the outer count stays at three.
            FakeMessageSink inner;
            TarvMessageBox("innen");
            EXPECT_EQ(inner.Messages().size(), 1u);
        }
        EXPECT_EQ(&GetMessageSink(), &sink);
        EXPECT_EQ(sink.Messages().size(), 3u);
    }
    EXPECT_EQ(&GetMessageSink(), before);
}

TEST(Ports, FakeEventPumpScriptsClicksAndAbort)
{
    FakeEventPump pump;
    pump.QueueClickAnswer(false);
    pump.QueueClickAnswer(true);
    EXPECT_FALSE(GetEventPump().IsLeftClickWaiting());
    EXPECT_TRUE(GetEventPump().IsLeftClickWaiting());
    // With both scripted answers used up, the reply is false, and the question still counts
    // towards the three.
    EXPECT_FALSE(GetEventPump().IsLeftClickWaiting());
    EXPECT_EQ(pump.ClickQuestions(), 3);

    // The abort appears with the second pump, not the first, and stays set until ClearAbort.
    pump.RequestAbortAfterPumps(2);
    GetEventPump().PumpPendingEvents();
    EXPECT_FALSE(GetEventPump().IsAbortRequested());
    GetEventPump().PumpPendingEvents();
    EXPECT_TRUE(GetEventPump().IsAbortRequested());
    GetEventPump().ClearAbort();
    EXPECT_FALSE(GetEventPump().IsAbortRequested());
    EXPECT_EQ(pump.PumpCount(), 2);
}

TEST(Ports, FakeCommandPosterQueuesPostsAndSendsAtOnce)
{
    FakeCommandPoster poster;
    std::vector<std::pair<int, int>> received;
    // Command 2 posts another command from inside its handler, which tests that the queue may grow
    // while it is being run.
    poster.target = [&](std::uint16_t id, int source) {
        received.push_back({id, source});
        if (id == 2)
            GetCommandPoster().PostCommand(3, CMDSRC_MACRO);
    };
    GetCommandPoster().PostCommand(2, CMDSRC_MENU);
    GetCommandPoster().SendCommand(7, CMDSRC_ACCELERATOR);
    // The sent command 7 overtakes the earlier posted 2, because posts wait for RunPosted.
    EXPECT_EQ(received, (std::vector<std::pair<int, int>>{{7, 1}}));
    poster.RunPosted();
    EXPECT_EQ(received, (std::vector<std::pair<int, int>>{{7, 1}, {2, 0}, {3, 4}}));
    using C = FakeCommandPoster::Command;
    // The log follows the order of issue, not of delivery: 2 comes before 7. The last field is
    // true for a command that was sent.
    EXPECT_EQ(poster.Log(), (std::vector<C>{{2, 0, false}, {7, 1, true}, {3, 4, false}}));
}

} // namespace
