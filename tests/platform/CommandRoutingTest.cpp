// Command routing: table lookup, the order view, document, frame, application, updates.
#include "platform/CommandRouting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks which target gets a command when several could take it: the view, then the document, the
// frame and the application. The fakes carry real message maps with overlapping ids, and their
// command handlers append to this shared string, so its text shows who ran and in what order.
// RoutingFixture empties it and connects the targets before each test; a test that sends several
// commands clears it in between.
std::string g_trace;

// Tiny targets whose tables are data, as the program's classes declare theirs.
class FakeView : public MessageMapTarget<FakeView> {
public:
    static const MessageMapEntry<FakeView> kMessageMap[];
    bool zoomEnabled = true;
    // The source is the second argument of RouteCommand, so the trace shows that it reaches the
    // handler.
    void OnZoom() { g_trace += "view:zoom(" + std::to_string(CurrentCommandSource()) + ") "; }
    void OnColor(std::uint16_t id) { g_trace += "view:color" + std::to_string(id) + " "; }
    void OnUpdateZoom(CCmdUI& ui) { ui.Enable(zoomEnabled); }
    void OnUpdateColor(CCmdUI& ui) { ui.SetCheck(ui.id == 202); }
};

// Ids 200 to 209 share one handler that receives the id. Id 100 is also in the document's map,
// where it is reached if there is no view.
const MessageMapEntry<FakeView> FakeView::kMessageMap[] = {
    OnCommand(100, &FakeView::OnZoom),
    OnUpdateCommand(100, &FakeView::OnUpdateZoom),
    OnCommandRange(200, 209, &FakeView::OnColor),
    OnUpdateCommandRange(200, 209, &FakeView::OnUpdateColor),
    MessageMapEnd<FakeView>(),
};

class FakeDoc : public MessageMapTarget<FakeDoc> {
public:
    static const MessageMapEntry<FakeDoc> kMessageMap[];
    void OnSave() { g_trace += "doc:save "; }
    void OnZoom() { g_trace += "doc:zoom "; }
    void OnUpdateSave(CCmdUI& ui) { ui.SetText("Speichern"); }
};

const MessageMapEntry<FakeDoc> FakeDoc::kMessageMap[] = {
    OnCommand(100, &FakeDoc::OnZoom),
    OnCommand(300, &FakeDoc::OnSave),
    OnUpdateCommand(300, &FakeDoc::OnUpdateSave),
    MessageMapEnd<FakeDoc>(),
};

class FakeFrame : public MessageMapTarget<FakeFrame> {
public:
    static const MessageMapEntry<FakeFrame> kMessageMap[];
    void OnSave() { g_trace += "frame:save "; }
    void OnToolbar() { g_trace += "frame:toolbar "; }
    void OnUpdateExit(CCmdUI& ui) { ui.Enable(false); }
};

// 500 has no command handler here, just an update handler that disables it. That must stop the
// application's OnExit, although the application comes later in the order.
const MessageMapEntry<FakeFrame> FakeFrame::kMessageMap[] = {
    OnCommand(300, &FakeFrame::OnSave),
    OnCommand(400, &FakeFrame::OnToolbar),
    OnUpdateCommand(500, &FakeFrame::OnUpdateExit),
    MessageMapEnd<FakeFrame>(),
};

class FakeApp : public MessageMapTarget<FakeApp> {
public:
    static const MessageMapEntry<FakeApp> kMessageMap[];
    void OnAbout() { g_trace += "app:about "; }
    void OnExit() { g_trace += "app:exit "; }
};

const MessageMapEntry<FakeApp> FakeApp::kMessageMap[] = {
    OnCommand(400, &FakeApp::OnAbout),
    OnCommand(450, &FakeApp::OnAbout),
    OnCommand(500, &FakeApp::OnExit),
    MessageMapEnd<FakeApp>(),
};

// The targets are declared before the router, which is given their addresses, and so are destroyed
// after it.
struct RoutingFixture : testing::Test {
    FakeView view;
    FakeDoc doc;
    FakeFrame frame;
    FakeApp app;
    CommandRouter router;
    void SetUp() override
    {
        g_trace.clear();
        router.SetActiveView(&view);
        router.SetDocument(&doc);
        router.SetFrame(&frame);
        router.SetApplication(&app);
    }
};

TEST_F(RoutingFixture, FirstTargetInOrderTakesTheCommand)
{
    struct Case {
        std::uint16_t id;
        bool handled;
        const char* trace;
    };
    const Case cases[] = {
        {100, true, "view:zoom(4) "}, // view before document
        {205, true, "view:color205 "},
        {300, true, "doc:save "},      // document before frame
        {400, true, "frame:toolbar "}, // frame before application
        {450, true, "app:about "},
        {500, false, ""}, // disabled by the frame's update handler
        {999, false, ""},
        {0, false, ""},
    };
    for (const Case& c : cases) {
        g_trace.clear();
        EXPECT_EQ(router.RouteCommand(c.id, 4), c.handled) << c.id;
        EXPECT_EQ(g_trace, c.trace) << c.id;
    }
}

TEST_F(RoutingFixture, MissingTargetsAreSkippedAndDisabledCommandsNotRun)
{
    router.SetActiveView(nullptr);
    EXPECT_TRUE(router.RouteCommand(100, 0));
    EXPECT_EQ(g_trace, "doc:zoom ");
    router.SetActiveView(&view);
    // The view's refusal is final: the document could handle 100 too, but a disabled command is
    // not passed on, so the trace stays empty.
    view.zoomEnabled = false;
    g_trace.clear();
    EXPECT_FALSE(router.RouteCommand(100, 0));
    EXPECT_EQ(g_trace, "");
}

TEST_F(RoutingFixture, UpdateHandlersSetStateAndHandlersEnable)
{
    view.zoomEnabled = false;
    // States come back in the order of the ids asked for, so index 2 is 203. It shares the range
    // with 202, but the handler checks 202 alone.
    const std::vector<CCmdUI> states = router.QueryStates({100, 202, 203, 300, 400, 500, 999});
    ASSERT_EQ(states.size(), 7u);
    EXPECT_FALSE(states[0].enabled);
    EXPECT_TRUE(states[1].enabled && states[1].checked);
    EXPECT_FALSE(states[2].checked);
    EXPECT_EQ(states[3].text, std::optional<std::string>("Speichern"));
    EXPECT_TRUE(states[4].enabled);  // no update handler, but a command handler
    EXPECT_FALSE(states[5].enabled); // the frame's update handler wins over the handler
    EXPECT_FALSE(states[6].enabled); // nobody handles it
    EXPECT_EQ(states[6].id, 999);
    // 450 is known to the application alone, so the search has to go on to the last target.
    EXPECT_TRUE(router.HasHandler(450));
    EXPECT_FALSE(router.HasHandler(999));
}

} // namespace
