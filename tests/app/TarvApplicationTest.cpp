// The program's wiring offscreen: a new drawing in four frames, the drawing menu with its
// update states, and the frames' places in the MDI area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "resources/Menus.h"

namespace {

QMenu* FindPopup(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

TEST(TarvApplicationTest, NewDrawingInFourFramesWithTheDrawingMenu)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    QApplication::processEvents();
    QMdiArea* area = program.Window()->MdiArea();
    const QList<QMdiSubWindow*> frames = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("Namenlos-1"));
    const QRect free = area->viewport()->rect();
    EXPECT_EQ(frames[0]->geometry().x(), free.width() / 3);
    EXPECT_EQ(frames[1]->geometry().height(), free.height() / 3);
    // Views 2 to 4 hide their scroll bars.
    EXPECT_TRUE(static_cast<DrawingFrame*>(frames[0])->View()->ScrollBarsVisible());
    EXPECT_FALSE(static_cast<DrawingFrame*>(frames[2])->View()->ScrollBarsVisible());
    EXPECT_EQ(program.ShownMenu(), 3u);

    QMenu* file = FindPopup(program.MenuBar(), QStringLiteral("&Datei"));
    ASSERT_NE(file, nullptr);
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
        if (state.id == 10043) { // not built yet: disabled, never a dead click
            EXPECT_FALSE(state.enabled);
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

TEST(MenuTablesTest, ProgramMenusParseCleanly)
{
    EXPECT_TRUE(CheckMenuAndAcceleratorTables().empty());
    for (unsigned id : {2u, 3u, 4u, 5u})
        EXPECT_NE(FindMenu(id), nullptr) << id;
}

} // namespace
