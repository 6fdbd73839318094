// The main window's tool windows are raised again after a click on it, its activation, a view's
// focus, a closing menu or a drawing window maximised or restored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "ui/ToolWindowStacking.h"

namespace {

TEST(ToolWindowStackingTest, AClickOrActivationRaisesTheShownToolWindowsOfTheMainWindowOnly)
{
    QWidget main;
    main.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("x"), &main);
    auto* keeper = new ToolWindowKeeper(&main);
    QWidget shownBox(&main, Qt::Tool | Qt::FramelessWindowHint);
    QWidget hiddenBox(&main, Qt::Tool | Qt::FramelessWindowHint);
    QWidget otherOwner;
    QWidget foreignBox(&otherOwner, Qt::Tool | Qt::FramelessWindowHint);
    QWidget dialog(&main, Qt::Dialog);
    main.show();
    shownBox.show();
    foreignBox.show();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::processEvents();
    const int before = keeper->RaisedCount();

    for (QWidget* target : {static_cast<QWidget*>(button), &main}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2),
                          QPointF(target->mapToGlobal(QPoint(2, 2))), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    EXPECT_EQ(keeper->RaisedCount(), before) << "the raise waits until the click is done";
    QApplication::processEvents();
    EXPECT_EQ(keeper->RaisedCount(), before + 1) << "one raise of the one shown box";

    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&main, &activate);
    QApplication::processEvents();
    EXPECT_EQ(keeper->RaisedCount(), before + 2);

    // A view taking the focus and a closing menu of the main window raise them too.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(button, &focus);
    QApplication::processEvents();
    EXPECT_EQ(keeper->RaisedCount(), before + 3);
    QMenu menu(&main);
    menu.popup(main.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    menu.hide();
    QApplication::processEvents();
    EXPECT_EQ(keeper->RaisedCount(), before + 4);
    // A drawing window inside it maximised or restored.
    QWindowStateChangeEvent maximised(Qt::WindowNoState);
    QApplication::sendEvent(button, &maximised);
    QApplication::processEvents();
    EXPECT_EQ(keeper->RaisedCount(), before + 5);

    // A click into another window raises nothing.
    QMouseEvent elsewhere(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&foreignBox, &elsewhere);
    QApplication::processEvents();
    EXPECT_EQ(keeper->RaisedCount(), before + 5);
    EXPECT_EQ(keeper->RaiseToolWindows(), 1);
}

} // namespace
