// The program's wiring offscreen: a new drawing in four frames, the drawing menu with its
// update states, and the frames' places in the MDI area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "ProgramDriving.h"
#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "resources/Menus.h"

namespace {

// Runs the whole program inside the test process and checks what a start leaves behind: the frames
// and their sizes, the menu states, the main window's place, the icons and the written profile. A
// test that needs the program builds a TarvApplication, passes the command line to Start and calls
// Finish before the object goes. The application object from GetTarvApp and the profile file
// outlive such a run, which is why the profile tests restore both. The switch and menu table
// checks need no running program.
TEST(TarvApplicationTest, NewDrawingInFourFramesWithTheDrawingMenu)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    QApplication::processEvents();
    QMdiArea* area = program.Window()->MdiArea();
    // Creation order, not stacking order, so that an index names the same view however the frames
    // were activated.
    const QList<QMdiSubWindow*> frames = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("Namenlos-1"));
    const QRect free = area->viewport()->rect();
    // Whole-number thirds: a free area 1000 wide puts the first frame at x 333.
    EXPECT_EQ(frames[0]->geometry().x(), free.width() / 3);
    EXPECT_EQ(frames[1]->geometry().height(), free.height() / 3);
    // Views 2 to 4 hide their scroll bars.
    EXPECT_TRUE(static_cast<DrawingFrame*>(frames[0])->View()->ScrollBarsVisible());
    EXPECT_FALSE(static_cast<DrawingFrame*>(frames[2])->View()->ScrollBarsVisible());
    EXPECT_EQ(program.ShownMenu(), 3u);

    QMenu* file = FindPopup(program.MenuBar(), QStringLiteral("&Datei"));
    ASSERT_NE(file, nullptr);
    // The checks in the loop run only for ids that turn up; the two flags make the test fail when
    // Save or New is absent from the menu.
    bool sawSave = false, sawNew = false;
    for (const MenuCommandState& state : program.UpdateMenu(file)) {
        if (state.id == 10018) {
            sawSave = true;
            EXPECT_FALSE(state.enabled); // an empty drawing has nothing to save
        }
        if (state.id == 57600) {
            sawNew = true;
            EXPECT_TRUE(state.enabled);
        }
        if (state.id == 10043) { // Load Selection asks for a drawing at any time
            EXPECT_TRUE(state.enabled);
        }
    }
    EXPECT_TRUE(sawSave && sawNew);
    QMenu* view = FindPopup(program.MenuBar(), QStringLiteral("&Ansicht"));
    ASSERT_NE(view, nullptr);
    for (const MenuCommandState& state : program.UpdateMenu(view)) {
        if (state.id == 10321) {
            EXPECT_TRUE(state.enabled && state.checked);
        }
    }
    EXPECT_FALSE(program.Shortcuts().empty());
    program.Finish();
}

// Starts from a profile holding `text` (none at all when empty) and ends the program again.
class StartProfileTest : public testing::Test {
protected:
    void SetUp() override { UseProfile(""); }
    void TearDown() override
    {
        // These flags sit in the global application object, so a value left by one test would
        // reach the next.
        GetTarvApp().StartedAsOleServer = 0;
        GetTarvApp().EmbeddedStart = 0;
        QFile::remove(ProfilePath());
        ReloadProfile();
    }
    static QString ProfilePath() { return QString::fromStdString(GetProfilePath()); }
    static void UseProfile(const std::string& text)
    {
        QFile::remove(ProfilePath());
        if (!text.empty()) {
            QFile file(ProfilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.data(), qint64(text.size()));
        }
        ReloadProfile();
    }
};

TEST_F(StartProfileTest, WithoutAProfileTheWindowCoversTheScreenFromTheOrigin)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        // The inner block ends the program before its profile is read back below.
        TarvApplication program;
        ASSERT_TRUE(program.Start("-e"));
        // The frame sits at the origin; the window system may move the client area inside it.
        EXPECT_EQ(program.Window()->frameGeometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(program.Window()->geometry().size(), screen.size());
        EXPECT_FALSE(program.Window()->isMaximized() || program.Window()->isMinimized());
        EXPECT_TRUE(program.Window()->MdiArea()->subWindowList().isEmpty()); // "-e": no drawing
        program.Finish();
    }
    Profile written;
    ASSERT_TRUE(written.LoadFile(GetProfilePath()));
    // The window is stored as edges. If the keys were missing, both defaults would give 0, which
    // is no screen width.
    EXPECT_EQ(written.GetInt("Window Size", "Right", 0) - written.GetInt("Window Size", "Left", 0),
              screen.width());
    EXPECT_EQ(written.GetKeyNames("Directory").size(), 12u);
}

TEST_F(StartProfileTest, AnEmbeddingSwitchStartsTheProgramAsUsual)
{
    // A window 400 by 300 at (10, 20). Left and DrawingDir are looked at later: the one shows that
    // the profile was read, the other that it survives two runs.
    UseProfile("[Window Size]\nLeft=10\nTop=20\nRight=410\nBottom=320\n"
               "[Directory]\nDrawingDir=/mine\n");
    // The second pass starts on whatever profile the first one left behind. Its line also tries
    // lower case and two switches at once.
    for (const char* line : {"-Embedding", "-embedding -Automation"}) {
        SCOPED_TRACE(line);
        TarvApplication program;
        ASSERT_TRUE(program.Start(line));
        // No container to serve: a new drawing in its four windows, as a plain start.
        EXPECT_EQ(GetTarvApp().StartedAsOleServer, 0);
        EXPECT_EQ(program.Window()->MdiArea()->subWindowList().size(), 4);
        EXPECT_EQ(program.ShownMenu(), 3u);
        EXPECT_EQ(program.Window()->geometry().left(), 10);
        program.Finish();
    }
    Profile written;
    ASSERT_TRUE(written.LoadFile(GetProfilePath()));
    EXPECT_EQ(written.GetString("Directory", "DrawingDir", ""), "/mine");
}

// Case does not matter, only a whole word counts as the switch, and the blank next to a removed
// switch goes too: "my plan.tw3 -Embedding" leaves "my plan.tw3", with its inner blank kept.
TEST(CommandLineSwitches, EmbeddingSwitchesAreDroppedAndTheRestKept)
{
    struct Row {
        const char* line;
        const char* kept;
    } rows[] = {
        {"-Embedding", ""},
        {"-EMBEDDING plan.tw3", "plan.tw3"},
        {"-Automation", ""},
        {"/etc/x.tw3", "/etc/x.tw3"},
        {"-e", "-e"},
        {"my plan.tw3 -Embedding", "my plan.tw3"},
        {"-Embeddings", "-Embeddings"}, // not the switch
    };
    for (const Row& row : rows)
        EXPECT_EQ(WithoutEmbeddingSwitches(row.line), row.kept) << row.line;
}

TEST(TarvApplicationTest, AnOpenedDrawingGetsOneFrameOfTheDesktopsDefaultSize)
{
    TarvApplication program;
    // Without the drawing of a plain start, the one frame counted below can only belong to the
    // opened file.
    ASSERT_TRUE(program.Start("-e"));
    const std::string path = std::string(TARV_TEST_DATA) + "/binary/pass/sample-size8.tw3";
    ASSERT_NE(GetTarvApp().OpenDocumentFile(path), nullptr);
    QMdiArea* area = program.Window()->MdiArea();
    const QList<QMdiSubWindow*> frames = area->subWindowList();
    ASSERT_EQ(frames.size(), 1);
    const QSize free = area->viewport()->size();
    // Multiplied before dividing: a width of 1003 gives 3009 / 4 = 752, while 1003 / 4 * 3 would
    // give 750.
    EXPECT_EQ(frames[0]->size(), QSize(free.width() * 3 / 4, free.height() * 3 / 4));
    program.Finish();
}

TEST(ProgramIconTest, MainWindowAndDrawingFramesShowOurIcon)
{
    const QImage drawn(QStringLiteral(":/icons/tarvendix-32.png"));
    ASSERT_FALSE(drawn.isNull());
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    const auto pixelsOf = [](const QIcon& icon) {
        // Both sides go to one format because QImage compares images of different formats as
        // unequal.
        return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage expected = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pixelsOf(program.Window()->windowIcon()), expected);
    const QList<QMdiSubWindow*> frames = program.Window()->MdiArea()->subWindowList();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(pixelsOf(frames.front()->windowIcon()), expected);
    program.Finish();
}

TEST(MenuTablesTest, ProgramMenusParseCleanly)
{
    EXPECT_TRUE(CheckMenuAndAcceleratorTables().empty());
    for (unsigned id : {2u, 3u, 4u, 5u})
        EXPECT_NE(FindMenu(id), nullptr) << id;
}

} // namespace
