// The floating view tool box in the started program: its fields show the active view's camera
// and take typing by borrowing the keys from the view until Return or Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <cmath>

#include "ProgramDriving.h"
#include "bars/ToolboxContents.h"
#include "doc/CTarvView.h"
#include "ui/QtBubble.h"
#include "ui/QtGroupBoxes.h"

namespace {

// Each test starts the whole program with one view, finds the visible viewing tool box among the
// main window's children and compares its fields with the CTarvView behind the shown widget.
// Clicks go straight to a field as mouse events, while keys go to whichever widget has the focus,
// so a test must wait for the focus before it types. The view is read through a reference, so a
// change made by the program shows up in the later checks. The last test leaves the fields and
// hovers over lists instead, reading the shared tip bubble.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

class ViewToolboxFieldsTest : public testing::Test {
protected:
    void SetUp() override
    {
        widget = StartShownWithFirstView(program);
        // A fatal failure here makes googletest skip the test body but still run TearDown, so the
        // bodies may use widget unchecked and the program is finished either way.
        ASSERT_NE(widget, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override { program.Finish(); }

    CViewingToolbox* Box() const
    {
        // The search goes through all levels of children and skips hidden boxes. The result is
        // null while none is visible, so callers check it before use.
        for (CViewingToolbox* box : program.Window()->findChildren<CViewingToolbox*>())
            if (box->isVisible())
                return box;
        return nullptr;
    }
    // A click into a field, as the user starts to edit it.
    static void ClickInto(QLineEdit* field)
    {
        const QPoint at = field->rect().center();
        SendMouse(field, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(field, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // Keys go where the application sends them: to the widget with the focus.
    static void TypeKeys(const char* text)
    {
        // The focus widget is read once and gets both the select-all and the text. Ctrl+A comes
        // first so that the typing replaces the old number instead of being added to it. A failed
        // assertion leaves only this helper, not the calling test.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, QString::fromLatin1(text));
    }
    static bool TakesNoFocus(QWidget* box)
    {
        // A widget without a native window of its own has no window handle, and then the answer is
        // false; true needs both the window and the flag.
        return box->windowHandle() &&
               (box->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    }
    void ExpectShowsActiveCamera(CViewingToolbox* box, const char* when) const
    {
        const CTarvView& view = widget->View();
        const std::array<std::string, 4> want = ViewReadoutTexts(view);
        // Texts and field ids are paired by index, so ViewReadoutTexts must give its four texts in
        // the order of kViewFieldIds.
        for (std::size_t i = 0; i < kViewFieldIds.size(); ++i)
            EXPECT_EQ(box->Field(kViewFieldIds[i])->text().toStdString(), want[i])
                << when << ", field " << kViewFieldIds[i];
    }

    TarvApplication program;
    ViewWidget* widget = nullptr;
};

TEST_F(ViewToolboxFieldsTest, ShowsTheActiveViewsCameraAtStartAndWhenMadeAgain)
{
    CViewingToolbox* box = Box();
    ASSERT_NE(box, nullptr) << "a fresh profile floats the view box";
    // The literals pin the start camera at -20 and 30 degrees; the comparison below only shows
    // that the fields agree with the view.
    EXPECT_EQ(box->Field(kViewHorizontalField)->text(), QStringLiteral("-20.0"));
    EXPECT_EQ(box->Field(kViewVerticalField)->text(), QStringLiteral("30.0"));
    ExpectShowsActiveCamera(box, "at start");
    // Hidden and shown again: the box is made anew and still shows the big view's camera.
    program.Window()->DispatchCommand(10050, 0);
    // Qt's processEvents does not deliver deferred deletes, so they are sent by hand here. A box
    // given up with deleteLater is then gone before the second command shows a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.Window()->DispatchCommand(10050, 0);
    QApplication::processEvents();
    // The earlier pointer may refer to a deleted box by now, so the box is looked up again.
    box = Box();
    ASSERT_NE(box, nullptr);
    ExpectShowsActiveCamera(box, "made again");
}

TEST_F(ViewToolboxFieldsTest, AFloatingFieldTakesTypingAndGivesTheKeysBackOnReturn)
{
    CViewingToolbox* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(TakesNoFocus(box)) << "a box never takes the focus by itself";
    CTarvView& view = widget->View();
    // This is a copy, since view is a reference and would show any later change.
    const double elevation = view.elevation;
    QLineEdit* horizontal = box->Field(kViewHorizontalField);
    ClickInto(horizontal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == horizontal; }, 2000))
        << "the clicked field has the keys";
    // The field takes arithmetic: -2*20-5 is -40-5, so Return must turn the view to -45 degrees.
    // The text itself stays as typed until then.
    TypeKeys("-2*20-5");
    EXPECT_EQ(horizontal->text(), QStringLiteral("-2*20-5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The view keeps its angles in radians, so -45 degrees is about -0.7854, and adding 45 *
    // kDegree must give nearly zero.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(view.azimuth + 45 * kDegree) < 1e-9; },
                                2000))
        << "the view turned to -45";
    EXPECT_NEAR(view.elevation, elevation, 1e-12) << "the other field is the view's own value";
    // The focus may leave the field only after some events have run, so the test waits for that
    // before it looks at the window flag.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != horizontal; }, 2000));
    EXPECT_TRUE(TakesNoFocus(box)) << "after Return the box takes no focus again";
    EXPECT_NE(QApplication::activeWindow(), box);
}

TEST_F(ViewToolboxFieldsTest, EscDropsTheTypingAndGivesTheKeysBack)
{
    CViewingToolbox* box = Box();
    ASSERT_NE(box, nullptr);
    CTarvView& view = widget->View();
    const double elevation = view.elevation;
    QLineEdit* vertical = box->Field(kViewVerticalField);
    const QString before = vertical->text();
    ClickInto(vertical);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == vertical; }, 2000));
    // 75 is far from the 30 degrees at the start, so a wrongly applied value could not pass the
    // elevation check below.
    TypeKeys("75");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(vertical->text(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != vertical; }, 2000));
    // Events still queued after the focus has left get their turn here, so a late change of the
    // camera would be caught by the next check.
    QApplication::processEvents();
    EXPECT_NEAR(view.elevation, elevation, 1e-12) << "Esc applies nothing";
    EXPECT_TRUE(TakesNoFocus(box));
}

// The lists of the boxes and bars show their tips when the mouse rests on them.
TEST_F(ViewToolboxFieldsTest, TheListsShowTheirTipsAfterASecond)
{
    const struct {
        const char* control;
        const char* tip;
    } lists[] = {{"control-6065", "Projektion"}, {"control-6008", "Aktueller Layer"},
                 {"control-6353", "Material"}};
    for (const auto& list : lists) {
        QWidget* control = nullptr;
        // Several widgets may carry the same object name; the last visible one is taken.
        for (QWidget* w : program.Window()->findChildren<QWidget*>(QString::fromLatin1(list.control)))
            if (w->isVisible())
                control = w;
        ASSERT_NE(control, nullptr) << list.control;
        CancelToolTip();
        QEnterEvent enter(QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)),
                          control->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(control, &enter);
        EXPECT_FALSE(SharedBubble().isVisible()) << list.control;
        // qWait keeps the event loop running, so the tip's timer can fire; 1300 ms leaves some
        // room beyond the second.
        QTest::qWait(1300);
        EXPECT_TRUE(SharedBubble().isVisible()) << list.control;
        EXPECT_EQ(SharedBubble().Text(), QString::fromLatin1(list.tip)) << list.control;
        // Below the list, centred on it as the tips place themselves.
        const QRect bubble = SharedBubble().geometry();
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        // QRect::bottom() is the last row inside the rectangle, so + 1 is the first row below the
        // list and + 2 the gap. A list with top 100 and height 20 has bottom 119, and its tip
        // starts at 122.
        EXPECT_EQ(bubble.top(), at.bottom() + 1 + 2) << list.control;
        const int centre = at.left() + at.width() / 2;
        EXPECT_EQ(bubble.left(), TipLeft(-centre, bubble.width(),
                                         QGuiApplication::primaryScreen()->geometry().width()))
            << list.control;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        // There is no wait after the leave event, so the bubble must be hidden while that event is
        // handled.
        EXPECT_FALSE(SharedBubble().isVisible()) << list.control;
    }
}

} // namespace
