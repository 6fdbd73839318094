// The coordinate bar: under the main tool bar, its start values and the cursor read-outs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QLineEdit>
#include <QTest>

#include "ProgramDriving.h"
#include "bars/CoordinateEntry.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "ui/QtCoordinateBar.h"

namespace {

// Feeds the coordinate bar from both sides, by cursor moves over the view and by keys typed into
// its fields, and checks the points that reach the drawing. Fields 6001 to 6003 hold X, Y and Z
// from the coordinate origin, 6004 to 6006 the distances from the last point. A typed field is
// marked in the view's typedFlags, which holds its axis against mouse moves until the point is
// entered. StartLine supplies the earlier point that the distances need. A typed number times the
// unit factor gives the length in the drawing.
class CoordinateBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        widget = StartShownWithFirstView(program);
        ASSERT_NE(widget, nullptr);
        bar = FindCoordinateBar(program.Window());
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override { program.Finish(); }
    // Two mouse moves over the view, as the read-outs follow them.
    void MoveOverView()
    {
        QWidget* canvas = widget->Canvas();
        SendMouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 3, canvas->height() / 3),
                  Qt::NoButton, Qt::NoButton);
        QApplication::processEvents();
        SendMouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 4, canvas->height() / 2),
                  Qt::NoButton, Qt::NoButton);
    }
    // A line started at the middle of the view: its drawing, first point, points entered and
    // the unit factor.
    struct LineStart {
        // Null marks a start that failed; callers check it before they use the other members.
        CTarvDoc* doc = nullptr;
        PointRecord first;
        int entered = 0;
        // Stays 1 when the document's unit factor is 0, so expected lengths do not shrink to
        // nothing.
        double u = 1.0;
    };
    LineStart StartLine()
    {
        QWidget* canvas = widget->Canvas();
        program.Window()->DispatchCommand(10025, 0); // Line
        QApplication::processEvents();
        MoveAndClick(canvas, QPoint(canvas->width() / 2, canvas->height() / 2));
        QApplication::processEvents();
        LineStart start;
        start.doc = widget->View().GetDocument();
        // GetLastLevelPoint fills the point and answers 0 when there is none. In that case, or
        // without a document, an empty LineStart goes back with its null document.
        if (!start.doc || start.doc->GetLastLevelPoint(start.first) == 0)
            return {};
        start.entered = start.doc->GetPointsEntered();
        if (start.doc->GetUnitsFactor() != 0.0)
            start.u = start.doc->GetUnitsFactor();
        return start;
    }

    TarvApplication program;
    ViewWidget* widget = nullptr;
    CoordinateBar* bar = nullptr;
};

TEST_F(CoordinateBarTest, SitsUnderTheToolBarWithZerosAndLayerOne)
{
    EXPECT_TRUE(bar->isVisible()) << "the bar for the window's width shows from the start";
    QWidget* tools = program.Window()->findChild<QWidget*>(QStringLiteral("toolbar-0xE800"));
    ASSERT_NE(tools, nullptr);
    // Both edges are mapped into the main window, as the two bars may have different parents: the
    // top of this one must not lie above the tool bar's lower edge.
    EXPECT_GE(bar->mapTo(program.Window(), QPoint(0, 0)).y(),
              tools->mapTo(program.Window(), QPoint(0, tools->height())).y());
    for (int id = 6001; id <= 6006; ++id) {
        ASSERT_NE(bar->Field(id), nullptr) << id;
        EXPECT_EQ(bar->Field(id)->text(), QStringLiteral("0")) << id;
    }
    // The ids just outside 6001 to 6006 have no field and give null.
    EXPECT_EQ(bar->Field(6000), nullptr);
    EXPECT_EQ(bar->Field(6007), nullptr);
    EXPECT_EQ(bar->LayerList()->count(), 256);
    EXPECT_EQ(bar->LayerList()->currentIndex(), 1);
    // The item data carries the list index in the upper 16 bits: entry 7 holds 7 * 65536 = 458752.
    EXPECT_EQ(bar->LayerList()->itemData(7).toInt(), 7 << 16);
}

TEST_F(CoordinateBarTest, ReadOutsLeaveTypedFields)
{
    const double xyz[3] = {1.5, -2.25, 10};
    // Flags are indexed by field id minus 6001. The 1 at index 1 therefore protects field 6002,
    // while 6001 and 6003 take 1.5 and 10.
    const std::int16_t typed[6] = {0, 1, 0, 0, 0, 0};
    bar->ShowValues(6001, xyz, typed);
    EXPECT_EQ(bar->Field(6001)->text(), QStringLiteral("1.5000"));
    EXPECT_EQ(bar->Field(6002)->text(), QStringLiteral("0")) << "a typed field stays";
    EXPECT_EQ(bar->Field(6003)->text(), QStringLiteral("10.0000"));
    // Without flags no field is held back. The values start at 6004, so -2.25, the second one,
    // lands in 6005.
    bar->ShowValues(6004, xyz, nullptr);
    EXPECT_EQ(bar->Field(6005)->text(), QStringLiteral("-2.2500"));
}

TEST_F(CoordinateBarTest, TheCursorOverAViewFillsTheFields)
{
    MoveOverView();
    QApplication::processEvents();
    EXPECT_NE(bar->Field(6001)->text(), QStringLiteral("0"));
    // A read-out is written with decimals, so the dot tells it from the plain "0" of the start.
    EXPECT_TRUE(bar->Field(6001)->text().contains(QLatin1Char('.')));
}

TEST_F(CoordinateBarTest, EnterInDxPlacesThePointTypedFromTheLastOne)
{
    const auto [doc, first, entered, u] = StartLine();
    ASSERT_NE(doc, nullptr);
    // All three distances are given, (10, 0, 0), so the new point differs from the first in x
    // alone, by 10 units.
    bar->Field(6004)->setText(QStringLiteral("10"));
    bar->Field(6005)->setText(QStringLiteral("0"));
    bar->Field(6006)->setText(QStringLiteral("0"));
    bar->Field(6004)->setFocus();
    QTest::keyClick(bar->Field(6004), Qt::Key_Return);
    // Leaves time for queued work to enter the point before the count is read.
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetPointsEntered(), entered + 1);
    PointRecord second;
    ASSERT_NE(doc->GetLastLevelPoint(second), 0);
    EXPECT_NEAR(second.x, first.x + 10 * u, 1e-9);
    EXPECT_NEAR(second.y, first.y, 1e-9);
    EXPECT_NEAR(second.z, first.z, 1e-9);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(widget->View().typedFlags[i], 0) << "the flags go with the point";
}

// Typed by real keys, the field reads as every number field reads: formulas too.
TEST_F(CoordinateBarTest, AFormulaTypedIntoDxPlacesTheComputedPoint)
{
    const LineStart start = StartLine();
    CTarvDoc* doc = start.doc;
    ASSERT_NE(doc, nullptr);
    const double u = start.u;
    // The formulas work out as 8+2 = 10, 0.25*8 = 2 and -2*1.5 = -3; a negative distance leads
    // back along x.
    const struct {
        const char* typed;
        double dx;
    } cases[] = {{"4*2+2", 10.0}, {"[1/4]*8", 2.0}, {"(3-5)*1.5", -3.0}, {"12.3456", 12.3456}};
    for (const auto& c : cases) {
        // Read anew in each round, because a case starts from the point the one before it placed:
        // in units from the line's start, x becomes 10, 12, 9 and 21.3456.
        PointRecord before;
        ASSERT_NE(doc->GetLastLevelPoint(before), 0);
        const int entered = doc->GetPointsEntered();
        // DY and DZ are put back to 0, so that only the distance under test moves the point.
        bar->Field(6005)->setText(QStringLiteral("0"));
        bar->Field(6006)->setText(QStringLiteral("0"));
        QLineEdit* dx = bar->Field(6004);
        dx->setFocus();
        dx->selectAll();
        QTest::keyClick(dx, Qt::Key_Backspace);
        QTest::keyClicks(dx, c.typed);
        QTest::keyClick(dx, Qt::Key_Return);
        QTest::qWait(50);
        QApplication::processEvents();
        ASSERT_EQ(doc->GetPointsEntered(), entered + 1) << c.typed;
        PointRecord after;
        ASSERT_NE(doc->GetLastLevelPoint(after), 0);
        EXPECT_NEAR(after.x, before.x + c.dx * u, 1e-9) << c.typed;
        EXPECT_NEAR(after.y, before.y, 1e-9) << c.typed;
    }
}

// A value left with Tab or a click pins its axis at once and against later mouse moves; the
// Return in another field then takes the typed values together.
TEST_F(CoordinateBarTest, AValueLeftWithTabOrAClickPinsItsAxisUntilReturn)
{
    QWidget* canvas = widget->Canvas();
    CTarvView& view = widget->View();
    const auto [doc, first, entered, u] = StartLine();
    ASSERT_NE(doc, nullptr);
    // Kept beside the first point because the two groups of fields count from different places: X,
    // Y and Z from this origin, DX, DY and DZ from the last point.
    const PointRecord origin = doc->coordinateOrigin;
    auto typeInto = [&](int id, const char* text) {
        QLineEdit* field = bar->Field(id);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(text));
    };
    // Moves to two places that differ in both directions, so an axis that is not pinned would
    // follow the cursor.
    auto wiggle = [&] {
        for (QPoint at : {QPoint(canvas->width() / 5, canvas->height() / 4),
                          QPoint(canvas->width() * 3 / 4, canvas->height() * 2 / 3)}) {
            SendMouse(canvas, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            QApplication::processEvents();
        }
    };

    typeInto(6001, "4*2+2");
    QTest::keyClick(bar->Field(6001), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(view.typedFlags[0], 1) << "Tab out of X sets its flag";
    EXPECT_EQ(view.typedFlags[3], 0);
    // 4*2+2 is 10, and the cursor stands there before any Return; the field itself keeps the
    // formula as typed.
    EXPECT_NEAR(view.cursorPoint.x, origin.x + 10 * u, 1e-9) << "the cursor goes to the value";
    wiggle();
    EXPECT_EQ(bar->Field(6001)->text(), QStringLiteral("4*2+2")) << "a move keeps the typing";
    EXPECT_NEAR(view.cursorPoint.x, origin.x + 10 * u, 1e-9) << "and x stays pinned";
    EXPECT_EQ(doc->GetPointsEntered(), entered) << "one axis typed enters nothing";

    // Typed into Z and left by a click into DY: Z pinned too; DY then wins over Y.
    typeInto(6003, "-3");
    // The click is played in its parts: press, focus change with the mouse as reason, release. Z
    // thereby loses the focus as it would to a real click.
    SendMouse(bar->Field(6005), QEvent::MouseButtonPress, bar->Field(6005)->rect().center(),
              Qt::LeftButton, Qt::LeftButton);
    bar->Field(6005)->setFocus(Qt::MouseFocusReason);
    SendMouse(bar->Field(6005), QEvent::MouseButtonRelease, bar->Field(6005)->rect().center(),
              Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(view.typedFlags[2], 1) << "a click elsewhere sets Z's flag";
    EXPECT_NEAR(view.cursorPoint.z, origin.z - 3 * u, 1e-9);
    wiggle();
    EXPECT_NEAR(view.cursorPoint.x, origin.x + 10 * u, 1e-9);
    EXPECT_NEAR(view.cursorPoint.z, origin.z - 3 * u, 1e-9);

    // With X and Z pinned, DY supplies the one axis still open. The point mixes both kinds: x and
    // z counted from the origin, y from the first point.
    typeInto(6005, "5");
    QTest::keyClick(bar->Field(6005), Qt::Key_Return);
    QTest::qWait(50);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetPointsEntered(), entered + 1);
    PointRecord second;
    ASSERT_NE(doc->GetLastLevelPoint(second), 0);
    EXPECT_NEAR(second.x, origin.x + 10 * u, 1e-9) << "X typed before Return counts";
    EXPECT_NEAR(second.y, first.y + 5 * u, 1e-9);
    EXPECT_NEAR(second.z, origin.z - 3 * u, 1e-9);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view.typedFlags[i], 0) << "the flags go with the point";
}

// With the last drawing closed the bar and the status panes show nothing of it.
TEST_F(CoordinateBarTest, ClosingTheLastDrawingClearsTheFieldsAndPanes)
{
    MoveOverView();
    QTest::qWait(300);
    ASSERT_NE(bar->Field(6001)->text(), QStringLiteral("0"));
    auto* zoom = program.Window()->findChild<QLabel*>(QStringLiteral("pane-25"));
    ASSERT_NE(zoom, nullptr);
    // The zoom pane has to show a value first, or finding it empty after the close would prove
    // nothing. The wait polls for up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoom->text().endsWith(QLatin1Char('X')); }, 2000));
    program.Window()->DispatchCommand(57602, 0); // Datei > Schließen
    // The frame may go only after further events have run, so the panes are looked at once the
    // list of frames is empty.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.Window()->MdiArea()->subWindowList().isEmpty(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoom->text().isEmpty(); }, 2000))
        << zoom->text().toStdString();
    for (const char* pane : {"pane-26", "pane-10115", "pane-28"})
        EXPECT_EQ(program.Window()->findChild<QLabel*>(QString::fromLatin1(pane))->text(),
                  QString())
            << pane;
    for (int id = 6001; id <= 6006; ++id)
        EXPECT_EQ(bar->Field(id)->text(), QStringLiteral("0")) << id;
}

// The typed flag of a field and the opposite one's, as leaving a field sets them.
TEST(CoordinateFlagsTest, LeavingAFieldSetsItsFlagAndClearsTheOpposite)
{
    // Starts with the three distances typed. A field and its opposite lie three places apart, as X
    // at index 0 and DX at index 3.
    std::int16_t flags[6] = {0, 0, 0, 1, 1, 1};
    const struct {
        int id;
        std::int16_t after[6];
        // True in each row, since a step only swaps the field within its axis. After 6001 the
        // flags are {1, 0, 0, 0, 1, 1}: x comes from X, y from DY, z from DZ.
        bool all;
    } steps[] = {
        {6001, {1, 0, 0, 0, 1, 1}, true},  {6005, {1, 0, 0, 0, 1, 1}, true},
        {6002, {1, 1, 0, 0, 0, 1}, true},  {6006, {1, 1, 0, 0, 0, 1}, true},
        {6003, {1, 1, 1, 0, 0, 0}, true},  {6004, {0, 1, 1, 1, 0, 0}, true},
    };
    for (const auto& step : steps) {
        // The flags carry over from step to step, so the rows hold only in this order. The second
        // row sets a flag that is already set and changes nothing.
        ASSERT_TRUE(SetTypedFlag(flags, step.id)) << step.id;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(flags[i], step.after[i]) << step.id << " flag " << i;
        EXPECT_EQ(AllAxesTyped(flags), step.all) << step.id;
    }
    EXPECT_FALSE(SetTypedFlag(flags, 6007));
    // One axis out of three is not enough, whichever field it was typed in.
    std::int16_t one[6] = {1, 0, 0, 0, 0, 0};
    EXPECT_FALSE(AllAxesTyped(one));
    std::int16_t none[6] = {};
    EXPECT_FALSE(AllAxesTyped(none));
}

} // namespace
