// The tips' view of windows: which are bars, and the hooks that end a tip on a key or a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/CommandPoster.h"
#include "support/FakeCommandPoster.h"
#include "ui/QtBubble.h"
#include "ui/QtDockedBar.h"
#include "ui/QtFlyout.h"
#include "ui/QtToolbox.h"
#include "ui/ToolBarWindows.h"

namespace {

TEST(ToolBarWindows, BarsTheirChildrenAndChildrenOfTheGivenBarCount)
{
    CTvToolbox box(nullptr, 5019, 6170);
    auto* inBox = new QLineEdit(&box);
    CTvVBar bar(nullptr, ToolGroup::Snap, 1);
    QWidget plain;
    auto* inPlain = new QWidget(&plain);
    auto* deeper = new QWidget(inPlain);
    QWidget other;
    const struct {
        const QWidget* window;
        const QWidget* bar;
        bool expected;
    } cases[] = {
        {&box, nullptr, true},    {inBox, nullptr, true},
        {&bar, nullptr, true},    {bar.GridWidget(), nullptr, true},
        {&plain, nullptr, false}, {inPlain, nullptr, false},
        {deeper, &plain, true},   {&other, &plain, false},
        {nullptr, &plain, false},
    };
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(IsToolBarWindow(c.window, c.bar), c.expected) << row++;
}

// Stands for the keyboard hook: a key anywhere while a bar tracks the mouse ends the tip;
// without tracking nothing happens.
TEST(ToolBarWindows, AKeyOrAClickAnywhereEndsTheTrackedTip)
{
    FakeCommandPoster poster;
    ToolTipState& tips = SharedToolTips();
    QWidget elsewhere;
    const QEvent::Type events[] = {QEvent::KeyPress, QEvent::MouseButtonPress};
    for (QEvent::Type type : events) {
        tips.BarMouseMove(true, false, UnderMouse::ThisBar, 0, 10030, {100, 100});
        ASSERT_TRUE(tips.IsTracking()) << type;
        if (type == QEvent::KeyPress) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(&elsewhere, &key);
        } else {
            QMouseEvent click(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&elsewhere, &click);
        }
        EXPECT_FALSE(tips.IsTracking()) << type;
        EXPECT_FALSE(tips.IsShown()) << type;
        EXPECT_EQ(tips.HotIndex(), -1) << type;
    }
    CancelToolTip();
}

} // namespace
