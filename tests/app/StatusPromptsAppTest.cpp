// The status line while point commands run: each command's prompt at its start and after its
// first point, started from the menu or a key, whatever else wrote the line in between.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "ProgramDriving.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// The popup of the menu bar that holds the command, and its item.
QAction* FindMenuItemOf(QMenuBar* bar, unsigned id, QMenu** popup)
{
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        QList<QMenu*> menus = {menu};
        menus += menu->findChildren<QMenu*>();
        for (QMenu* m : menus)
            for (QAction* action : m->actions())
                if (action->property("tarvCommand").toUInt() == id) {
                    *popup = m;
                    return action;
                }
    }
    return nullptr;
}

// Chosen as the user does: the popup opens, the item is highlighted (its status text shows),
// the popup closes and the command runs.
void ChooseFromMenu(TarvApplication& program, unsigned id)
{
    QMenu* popup = nullptr;
    QAction* item = FindMenuItemOf(program.MenuBar(), id, &popup);
    ASSERT_NE(item, nullptr) << id;
    popup->popup(QPoint(10, 10));
    QApplication::processEvents();
    popup->setActiveAction(item);
    QApplication::processEvents();
    popup->hide();
    item->trigger();
    QApplication::processEvents();
}

QString StatusLine(TarvApplication& program)
{
    return program.Window()->statusBar()->currentMessage();
}

TEST(StatusPromptsAppTest, EveryPointCommandShowsItsPromptAtItsStartAndAfterItsFirstPoint)
{
    struct Row {
        unsigned id;
        const char* prompt; // the prompt string, else the command's status text
        bool onePoint = false; // the first point completes it
        unsigned runs = 0;     // the form that runs, when not the one chosen
    } rows[] = {
        {10025, "Setze Punkte für die Linie"},
        {10030, "Zeichnet einen Kreis um einen Mittelpunkt"},
        {10068, "Zeichnet einen Bogen"},
        {10029, "Zeichnet einen Quader"},
        {10120, "Bemaßt eine Strecke"},
        {10113, "Setzt einen 3D-Text"},
        {10062, "Zeichnet eine Kugel"},
        {10171, "Dreht markierte Objekte", true},
        {10194, "Setze Punkte: (1-Referenzpunkt), 2-Spiegelposition"},
        // The marked line has one reference point: Copy takes that form, done at one point.
        {10167, "Setze bis zu 3 Punkte für die Bezugspunkte des kopierten Objektes", true, 10168},
    };
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    QWidget* canvas = widget->Canvas();
    CTarvDoc* doc = widget->View().GetDocument();
    ASSERT_NE(doc, nullptr);
    // Rotate, mirror and copy work on marked entities: one line, marked.
    const PointRecord line[2] = {{0, 0, 0, 1}, {50, 20, 0, 1}};
    doc->AddEntityWithPoints(1, line, 2, std::string());
    for (int source : {0, 1}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.id) + (source == 0 ? " from the menu" : " by key"));
            const QString prompt = QString::fromUtf8(row.prompt);
            program.Window()->DispatchCommand(10133, 0); // everything marked
            QApplication::processEvents();
            if (source == 0)
                ChooseFromMenu(program, row.id);
            else
                program.Window()->DispatchCommand(std::uint16_t(row.id), 1);
            const unsigned runs = row.runs != 0 ? row.runs : row.id;
            ASSERT_EQ(doc->GetRunningCommand(), runs);
            EXPECT_EQ(StatusLine(program), prompt);
            // A tool tip that hides writes the idle text; over the view the prompt is back.
            program.Frame().OnSetMessageString(57345);
            SendMouse(canvas, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(StatusLine(program), prompt);
            MoveAndClick(canvas, QPoint(60, 50));
            QApplication::processEvents();
            // A view that did not have the focus takes the first click after a menu as its
            // activation only (the click-after-menu rule): the user clicks again.
            if (doc->GetRunningCommand() == runs && doc->GetPointsEntered() == 0) {
                MoveAndClick(canvas, QPoint(60, 50));
                QApplication::processEvents();
            }
            if (row.onePoint) {
                EXPECT_NE(doc->GetRunningCommand(), runs);
                continue;
            }
            ASSERT_EQ(doc->GetRunningCommand(), runs);
            EXPECT_EQ(doc->GetPointsEntered(), 1);
            SendMouse(canvas, QEvent::MouseMove, QPoint(80, 70), Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(StatusLine(program), prompt);
            program.Window()->DispatchCommand(10070, 0); // Escape takes the point back
            program.Window()->DispatchCommand(10070, 0);
            QApplication::processEvents();
        }
    }
    program.Finish();
}

} // namespace
