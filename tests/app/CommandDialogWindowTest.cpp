// The command dialogs in the running program: a modal dialog laid out from its template,
// typed into and closed with OK or Escape; the Cancel dialog over the tool bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ProgramDriving.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "platform/CommandDialogPort.h"
#include "platform/MainWindowPort.h"
#include "ui/TemplateWindow.h"

namespace {

// Opens the command dialogs through the platform ports of a started program and plays the user's
// part in them. A modal run blocks its caller, so a test first queues its action with WhenUp and
// then calls the port; the action fires inside the dialog's own event loop. The argument passed to
// the port carries the start value in and the typed value out. The cancel dialog does not block
// and is driven directly between its begin and end calls.
class CommandDialogWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        program.Window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(program.Window()));
    }
    void TearDown() override { program.Finish(); }

    // Acts on the modal dialog once it is up.
    static void WhenUp(const char* name, std::function<void(QWidget*)> act)
    {
        // A zero timer fires only when an event loop runs, here the modal dialog's, so WhenUp has
        // to come before the blocking Run call. The name is kept as a bare pointer and must live
        // until then, as a string literal does.
        QTimer::singleShot(0, [name, act] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QString::fromLatin1(name));
            act(dialog);
        });
    }

    TarvApplication program;
};

TEST_F(CommandDialogWindowTest, DrawingUnitsTakeTheTypedDistanceOnOk)
{
    WhenUp("dialog-4033", [](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("8.0000"));
        EXPECT_EQ(dialog->focusWidget(), edit);
        edit->setText(QStringLiteral("12.5"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    double distance = 8.0;
    EXPECT_TRUE(GetCommandDialogPort().RunDrawingUnits(distance));
    EXPECT_EQ(distance, 12.5);

    // Escape drops the typed 3: the call answers false and distance keeps the 12.5 of the first
    // run.
    WhenUp("dialog-4033", [](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        edit->setText(QStringLiteral("3"));
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_FALSE(GetCommandDialogPort().RunDrawingUnits(distance));
    EXPECT_EQ(distance, 12.5);
}

TEST_F(CommandDialogWindowTest, CancelDialogOfAReadLiesOverTheToolBarAndSetsTheAbortWord)
{
    CTarvDoc doc;
    GetMainWindowPort().BeginCancelDialog(doc);
    GetMainWindowPort().EnableMainWindow(false);
    QApplication::processEvents();
    auto* pane = program.Window()->findChild<PaneWidget*>(QStringLiteral("pane-4035"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    // The pane is found below the main window, yet must stay enabled while that window is
    // disabled, or its button could not be pressed during a read.
    EXPECT_TRUE(pane->isEnabled());
    auto* button = pane->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    // Cleared first, so that the 1 below can come only from the clicks. Two clicks still leave 1:
    // the word is set, not counted up.
    GetMainFrame()->m_abort = 0;
    button->click();
    button->click();
    EXPECT_EQ(GetMainFrame()->m_abort, 1);
    GetMainWindowPort().EnableMainWindow(true);
    GetMainWindowPort().EndCancelDialog(doc);
    // An object released with deleteLater goes only when its DeferredDelete event is delivered;
    // sending these events now lets the lookup see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program.Window()->findChild<PaneWidget*>(QStringLiteral("pane-4035")), nullptr);
}

// The lighting dialog: column heads read plain, labels before a field keep their mnemonic,
// and "Umgebung" is a field whose typed value comes back with OK.
TEST_F(CommandDialogWindowTest, LightsDialogShowsPlainHeadsAndTakesTheAmbientValue)
{
    WhenUp("dialog-4014", [](QWidget* dialog) {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->isHidden())
                texts << label->text();
        for (const char* head : {"Intensit\u00e4t:", "Hor. Winkel:", "Ver. Winkel:"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(head))) << head;
        // An ampersand passes only in a text that begins with one: "&Umgebung" is accepted, "Hor.
        // &Winkel:" is not.
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QLatin1Char('&')) && !text.startsWith(QLatin1Char('&')))
                << text.toStdString();
        QLabel* ambientLabel = nullptr;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("Umgebung")))
                ambientLabel = label;
        ASSERT_NE(ambientLabel, nullptr);
        EXPECT_FALSE(ambientLabel->isHidden());
        auto* ambient = dialog->findChild<QLineEdit*>(QStringLiteral("6351"));
        ASSERT_NE(ambient, nullptr);
        EXPECT_FALSE(ambient->isHidden());
        // Being the label's buddy is what lets its mnemonic move the focus into the field.
        EXPECT_EQ(ambientLabel->buddy(), ambient);
        EXPECT_EQ(ambient->text(), QStringLiteral("40"));
        ambient->setText(QStringLiteral("25"));
        // Controls carry their id as object name, so the OK button is looked up as "1" just as the
        // field is as "6351".
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    LightDialogValues values;
    values.ambient = 40;
    EXPECT_TRUE(GetCommandDialogPort().RunLights(values));
    EXPECT_EQ(values.ambient, 25);
}

} // namespace
