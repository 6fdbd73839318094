// Command panes in the running program: placed over the tool bar's place and following the
// frame, keys kept from the accelerators, Enter and Escape as in the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ProgramDriving.h"
#include "commands/CommandEngine.h"
#include "commands/CommandPane.h"
#include "commands/CommandPoints.h"
#include "commands/TextPanes.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "ui/TemplateWindow.h"

namespace {

// Drives command panes with key and mouse events in a started program. SetUp shows the window,
// activates the first view and takes canvas and document from it; a test then starts a command by
// its number, through the window's dispatch or directly with StartCommand, and works on the pane
// the document holds. Pane() reads the document afresh at each call and gives null when there is
// no pane. The widget, canvas and document pointers are borrowed from the running program and are
// not to be used after Finish.
class CommandPaneWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        program.Window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(program.Window()));
        widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        canvas = widget->Canvas();
        doc = widget->View().GetDocument();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override { program.Finish(); }

    PaneWidget* Pane() const
    {
        return doc->commandPane ? dynamic_cast<PaneWidget*>(doc->commandPane->Window()) : nullptr;
    }

    TarvApplication program;
    ViewWidget* widget = nullptr;
    QWidget* canvas = nullptr;
    CTarvDoc* doc = nullptr;
};

TEST_F(CommandPaneWindowTest, PaneLiesOverTheMainToolBarAndFollowsTheFrame)
{
    program.Window()->DispatchCommand(10079, 0); // Wall
    QApplication::processEvents();
    PaneWidget* pane = Pane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    QWidget* bar = program.Window()->findChild<QWidget*>(QStringLiteral("toolbar-0xE800"));
    ASSERT_NE(bar, nullptr);
    // The bar's corner is mapped into the main window's coordinates, because its own position is
    // relative to its direct parent.
    EXPECT_EQ(pane->pos(), bar->mapTo(program.Window(), QPoint(0, 0)));
    EXPECT_EQ(pane->width(), bar->width());
    // The first control that takes the focus has it.
    EXPECT_TRUE(pane->HasFocus());

    // The pane is compared with the bar's new geometry, not with fixed numbers, so the check holds
    // however the layout shares out the extra 120 by 40 pixels.
    program.Window()->resize(program.Window()->width() + 120, program.Window()->height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(pane->pos(), bar->mapTo(program.Window(), QPoint(0, 0)));
    EXPECT_EQ(pane->width(), bar->width());
}

TEST_F(CommandPaneWindowTest, TypedCharactersReachTheFieldAndStartNoCommand)
{
    program.Window()->DispatchCommand(10079, 0);
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    auto* edit = qobject_cast<QLineEdit*>(Pane()->Controls()->Control(6084));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "-.:5");
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("-.:5"));
    // The same command with the same pane shows that none of the four keys started something else
    // on its way to the field.
    EXPECT_EQ(doc->GetRunningCommand(), 10079);
    EXPECT_EQ(doc->commandPane->Window(), Pane());
}

// Tab is an accelerator of the drawing; in a pane it moves between the controls.
TEST_F(CommandPaneWindowTest, KeysInAPaneAreTheControlsNotTheAccelerators)
{
    StartCommand(*doc, MakeStartWord(StartCompletesRunning, 10195), GetTarvApp()); // Join
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    QWidget* first = Pane()->Controls()->Control(6187);
    QWidget* second = Pane()->Controls()->Control(6188);
    ASSERT_NE(first, nullptr);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(second->hasFocus());
    // Ends the command through the engine that started it, before TearDown finishes the program.
    EndCommand(0, EndDropLevel, 0, *doc);
}

TEST_F(CommandPaneWindowTest, EnterKeepsThePaneAndFocusesTheView)
{
    program.Window()->DispatchCommand(10079, 0);
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    auto* edit = qobject_cast<QLineEdit*>(Pane()->Controls()->Control(6084));
    edit->setFocus();
    // The 7 is left unstored on purpose: the last check compares it, times the unit factor, with
    // the wall thickness.
    edit->setText(QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_EQ(doc->GetRunningCommand(), 10079);
    EXPECT_TRUE(canvas->hasFocus());
    EXPECT_NE(GetTarvApp().WallThick, 7.0 * doc->GetUnitsFactor()); // Enter reads nothing
}

// A pane's number field takes formulas: typed by real keys, stored as the computed value.
TEST_F(CommandPaneWindowTest, AFormulaTypedIntoAPaneFieldStoresItsValue)
{
    program.Window()->DispatchCommand(10079, 0); // Wall
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    auto* edit = qobject_cast<QLineEdit*>(Pane()->Controls()->Control(6084));
    ASSERT_NE(edit, nullptr);
    // A unit factor of 0 is taken as 1; otherwise each expected thickness below would come out as
    // 0.
    const double u = doc->GetUnitsFactor() != 0.0 ? doc->GetUnitsFactor() : 1.0;
    // Square brackets group like parentheses: [1+2]*2 is 3*2 = 6. Division is not cut to whole
    // numbers: 10/4 gives 2.5.
    const struct {
        const char* typed;
        double thick;
    } cases[] = {{"[1+2]*2", 6.0}, {"10/4", 2.5}, {"7.125", 7.125}};
    for (const auto& c : cases) {
        edit->setFocus();
        // The old content is selected and deleted first, or the keys would mix with the text of
        // the previous case.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, c.typed);
        QApplication::processEvents();
        // Reads the pane's fields into the application's values directly, since Enter in the field
        // does not. The typed text stays a formula; only the stored thickness is the computed
        // number.
        EXPECT_EQ(StoreCommandParameters(*doc, doc->GetRunningCommand(), nullptr, nullptr,
                                         SpecMost, nullptr),
                  1)
            << c.typed;
        EXPECT_NEAR(GetTarvApp().WallThick, c.thick * u, 1e-6) << c.typed;
    }
}

TEST_F(CommandPaneWindowTest, EscapeInThePaneTakesAPointBack)
{
    program.Window()->DispatchCommand(10030, 0); // Circle
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    MoveAndClick(canvas, centre);
    // Without a point entered here, the count of 0 after Escape would prove nothing.
    ASSERT_EQ(doc->GetPointsEntered(), 1);
    QWidget* first = Pane()->Controls()->Control(6076);
    ASSERT_NE(first, nullptr);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    QApplication::processEvents();
    // One Escape takes back the one point and no more: Circle still runs and keeps its pane.
    EXPECT_EQ(doc->GetPointsEntered(), 0);
    EXPECT_EQ(doc->GetRunningCommand(), 10030);
    EXPECT_NE(Pane(), nullptr);
}

TEST_F(CommandPaneWindowTest, TypingInTheTextPaneTakesTheTextAtEveryKey)
{
    // The text is held by the application object, not by the command, so it is emptied before and
    // after to keep other texts out of the comparison.
    GetTarvApp().Text2DText.clear();
    StartCommand(*doc, MakeStartWord(StartCompletesRunning, 10110), GetTarvApp());
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    auto* edit = qobject_cast<QLineEdit*>(Pane()->Controls()->Control(6114));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "Ab");
    // No events are processed between the keys and this check, so the text has to be taken while
    // the key itself is handled.
    EXPECT_EQ(GetTarvApp().Text2DText, "Ab");
    QTest::keyClick(edit, 'c');
    EXPECT_EQ(GetTarvApp().Text2DText, "Abc");
    EndCommand(0, EndDropLevel, 0, *doc);
    GetTarvApp().Text2DText.clear();
}

// The frame that follows the cursor before the first click leaves nothing behind: once the
// text is placed and the command left, the view shows what a complete redraw shows.
TEST_F(CommandPaneWindowTest, PlacedTextsLeaveNoFrameBehind)
{
    const QPoint at(canvas->width() / 3, canvas->height() / 3);
    for (uint16_t id : {uint16_t(10110)}) {
        // The second round moves the cursor on by (40, 15) after the click, so that a frame drawn
        // at the new place would be caught as well.
        for (bool moved : {false, true}) {
            SCOPED_TRACE(testing::Message() << "command " << id << (moved ? ", moved" : ""));
            GetTarvApp().Text2DText = "Welle";
            program.Window()->DispatchCommand(id, 0);
            QApplication::processEvents();
            // Moves near the later click point first, so the frame that follows the cursor has a
            // place of its own to leave traces at.
            SendMouse(canvas, QEvent::MouseMove, at - QPoint(20, 10), Qt::NoButton, Qt::NoButton);
            const int before = doc->GetEntityCount();
            MoveAndClick(canvas, at);
            if (moved)
                SendMouse(canvas, QEvent::MouseMove, at + QPoint(40, 15), Qt::NoButton,
                          Qt::NoButton);
            canvas->setFocus();
            doc->OnEnterKey();
            EXPECT_EQ(doc->GetEntityCount(), before + 1);
            // One Escape may only step back within the command, so up to three are sent, stopping
            // once it is left. The bound keeps the loop finite, and the ASSERT below reports a
            // command that still runs.
            for (int k = 0; k < 3 && doc->GetRunningCommand() == id; ++k)
                doc->OnEscape();
            QApplication::processEvents();
            ASSERT_NE(doc->GetRunningCommand(), id);
            // Must be grabbed before the redraw: leftover pixels would be in this image and
            // missing from the fresh one, and the two are compared pixel by pixel.
            const QImage shown = canvas->grab().toImage();
            widget->View().RegenerateView();
            QApplication::processEvents();
            EXPECT_TRUE(shown == canvas->grab().toImage());
        }
    }
    GetTarvApp().Text2DText.clear();
}

TEST_F(CommandPaneWindowTest, FormatDialogOpensOnTheTextButtonAndGoesWithTheCommand)
{
    StartCommand(*doc, MakeStartWord(StartCompletesRunning, 10120), GetTarvApp());
    QApplication::processEvents();
    ASSERT_NE(Pane(), nullptr);
    auto* text = qobject_cast<QPushButton*>(Pane()->Controls()->Control(6525));
    ASSERT_NE(text, nullptr);
    text->click();
    QApplication::processEvents();
    ASSERT_NE(doc->textFormatDialog, nullptr);
    auto* format = dynamic_cast<PaneWidget*>(doc->textFormatDialog->Window());
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->isVisible());
    EXPECT_EQ(format->windowTitle(), QStringLiteral("Textformat"));
    // The dialog's position is in screen coordinates, so the button's top left corner is mapped to
    // global ones.
    EXPECT_EQ(format->pos(), text->mapToGlobal(QPoint(0, 0)));
    format->close(); // stores and hides
    QApplication::processEvents();
    EXPECT_FALSE(format->isVisible());
    // Closing the window does not release the dialog: the document holds it until the command
    // ends. After EndCommand the format pointer must not be used.
    ASSERT_NE(doc->textFormatDialog, nullptr);
    EndCommand(0, EndDropLevel, 0, *doc);
    EXPECT_EQ(doc->textFormatDialog, nullptr);
}

} // namespace
