// The snap keys in the running program: ".", "," and the letters type into a focused edit
// field instead of snapping, and reach the drawing as snap commands otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "commands/CommandEngine.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"

namespace {

TEST(SnapKeysTest, FullStopAndCommaTypeIntoAFocusedEdit)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    QApplication::processEvents();
    auto* edit = new QLineEdit(program.Window());
    edit->show();
    program.Window()->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    CTarvDoc* doc = GetMainFrame()->GetActiveChildDoc();
    ASSERT_NE(doc, nullptr);
    QTest::keyClicks(edit, QStringLiteral("1.5,2J"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.5,2J"));
    EXPECT_EQ(doc->pendingSnap, 0);

    // Without the edit the J key arms its two-click snap.
    delete edit;
    QApplication::processEvents();
    QTest::keyClick(program.Window(), Qt::Key_J);
    EXPECT_EQ(doc->pendingSnap, 10164);
    doc->pendingSnap = 0;

    // In the view, "." enters the nearest end point into the running command.
    const PointRecord line[2] = {{0.0, 0.0, 0.0, 1.0}, {50.0, 20.0, 0.0, 1.0}};
    ASSERT_EQ(doc->AddEntityWithPoints(1, line, 2, {}), 1);
    StartCommand(*doc, MakeStartWord(StartCompletesRunning, kCmdLine), GetTarvApp());
    auto* frame = static_cast<DrawingFrame*>(program.Window()->MdiArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    frame->View()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(frame->View(), Qt::Key_Period);
    ASSERT_EQ(doc->GetPointsEntered(), 1);
    const PointRecord& entered = doc->GetCommandStack().Top().points[0];
    EXPECT_TRUE((entered.x == 0.0 && entered.y == 0.0) || (entered.x == 50.0 && entered.y == 20.0));
    program.Finish();
}

} // namespace
