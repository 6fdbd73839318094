// The XYZ options dialog offscreen: ids, the enabling by real clicks, OK and Cancel.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/FakeMessageSink.h"
#include "ui/XyzImportOptionsDlg.h"

namespace {

// Finds a button by its id, kept as the object name: "1" is OK and "2" is Cancel here. Gives null
// when there is no such button.
QPushButton* Button(QWidget& dialog, const char* id)
{
    return dialog.findChild<QPushButton*>(id);
}

TEST(XyzOptionsDialog, ClicksEnableTheSizeAndOkTakesIt)
{
    // Collects the message texts so that the refused OK below can be checked without a user.
    FakeMessageSink messages;
    XyzImportOptionsDialog model;
    // The dialog takes its starting value from the model, and 4.0 must appear as "4" without
    // decimals.
    model.value = 4.0;
    XyzImportOptionsDlg dialog(model, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (int id = 6453; id <= 6457; ++id)
        EXPECT_NE(dialog.findChild<QWidget*>(QString::number(id)), nullptr) << id;
    EXPECT_TRUE(dialog.Radio(6453)->isChecked());
    EXPECT_FALSE(dialog.ValueEdit()->isEnabled());
    EXPECT_FALSE(dialog.ValueLabel()->isEnabled());
    EXPECT_EQ(dialog.ValueEdit()->text(), "4");

    // Options 6455 and 6456 enable the size, 6453 and 6454 disable it. The order switches back and
    // forth to test both directions, and it must end on 6456 because the typing below needs an
    // enabled field.
    const std::vector<std::pair<int, bool>> clicks = {
        {6455, true}, {6454, false}, {6456, true}, {6453, false}, {6456, true}};
    for (const auto& [id, enabled] : clicks) {
        QRadioButton* radio = dialog.Radio(id);
        // On the indicator: the button's middle may lie beyond its caption.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        EXPECT_TRUE(dialog.Radio(id)->isChecked()) << id;
        EXPECT_EQ(dialog.ValueEdit()->isEnabled(), enabled) << id;
        EXPECT_EQ(dialog.ValueLabel()->isEnabled(), enabled) << id;
    }

    // No number: the dialog stays open with its message.
    dialog.ValueEdit()->clear();
    QTest::keyClicks(dialog.ValueEdit(), "zwei");
    QTest::mouseClick(Button(dialog, "1"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // An ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Geben Sie bitte eine Zahl ein.");

    // The model already holds the chosen option although OK was refused and the dialog is still
    // open.
    EXPECT_EQ(model.chosenOption, 6456);
    dialog.ValueEdit()->clear();
    QTest::keyClicks(dialog.ValueEdit(), "2.5");
    EXPECT_EQ(dialog.ValueEdit()->text(), "2.5");
    // The second OK has a valid number, so it closes the dialog and 2.5 replaces the 4.0 in the
    // model.
    QTest::mouseClick(Button(dialog, "1"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(model.chosenOption, 6456);
    EXPECT_EQ(model.value, 2.5);
}

TEST(XyzOptionsDialog, CancelRejects)
{
    XyzImportOptionsDialog model;
    XyzImportOptionsDlg dialog(model, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(Button(dialog, "2")->text(), "Abbrechen");
    QTest::mouseClick(Button(dialog, "2"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel leaves no chosen option in the model, so the caller reads 0 rather than one of the
    // radio ids.
    EXPECT_EQ(model.chosenOption, 0);
}

} // namespace
