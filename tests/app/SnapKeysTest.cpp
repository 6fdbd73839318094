// The snap keys in the running program: ".", "," and the letters type into a focused edit
// field instead of snapping, and reach the drawing as snap commands otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"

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
    program.Finish();
}

} // namespace
