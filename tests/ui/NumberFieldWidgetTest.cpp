// The number field widget: typing then leaving tells the parent once; shortcuts stay quiet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "ui/QtTvEdit.h"

TEST(NumberFieldWidgetTest, LeavingAfterTypingTellsTheParentBeforeTheFocusMoves)
{
    QWidget window;
    auto* field = new QtTvEdit(6460, &window);
    auto* other = new QtTvEdit(6462, &window);
    other->move(0, 30);
    // A frame shortcut (F5 is no text key, which a plain line edit would keep anyway): it must
    // not fire while the field has the focus.
    int fired = 0;
    auto* shortcut = new QAction(&window);
    shortcut->setShortcut(QKeySequence(Qt::Key_F5));
    shortcut->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QAction::triggered, [&fired] { ++fired; });
    window.addAction(shortcut);
    std::vector<std::pair<int, std::string>> told;
    field->SetEditedHandler([&](int id) { told.emplace_back(id, field->GetFieldText()); });
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QApplication::processEvents();

    // Leaving without typing tells nobody.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(told.empty());
    field->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(field, "5\xc2\xb0");
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(fired, 0);
    other->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 6460);
    EXPECT_EQ(told[0].second, "5\xB0"); // the degree sign as Windows-1252
    other->setFocus();
    field->setFocus();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(told.size(), 1u);

    // A plain line edit lets the key reach the shortcut.
    auto* plain = new QLineEdit(&window);
    plain->move(0, 60);
    plain->show();
    plain->setFocus();
    QApplication::processEvents();
    QTest::keyClick(plain, Qt::Key_F5);
    EXPECT_EQ(fired, 1);

    // The widget reads itself through the core reader and rewrites its text.
    double value = 0.0;
    EXPECT_EQ(field->ReadNumber(-360, 360, 1, 1.0, &value, 2), 1);
    EXPECT_EQ(value, 5.0);
    EXPECT_EQ(field->text(), QStringLiteral("5.000"));
}
