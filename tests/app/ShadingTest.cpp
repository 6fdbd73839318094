// Shading in the running program: QShade and Shade from the menu fill the active view, the
// Cancel button stops a pass, an expose repaints the picture and Regen brings the wireframe.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include "support/FakeClock.h"
#include "ProgramDriving.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/qt/QtEventPump.h"

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class ShadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        canvas = widget->Canvas();
        doc = widget->View().GetDocument();
        ASSERT_NE(doc, nullptr);
        // A plane over the middle of the view, seen from the view's own camera.
        const int w = canvas->width(), h = canvas->height();
        PointRecord corners[4];
        const DCPoint pixels[4] = {
            {w / 4, h / 4}, {3 * w / 4, h / 4}, {3 * w / 4, 3 * h / 4}, {w / 4, 3 * h / 4}};
        for (int i = 0; i < 4; ++i)
            widget->View().ClientToWorld(pixels[i], corners[i]);
        ASSERT_EQ(doc->AddEntityWithPoints(31, corners, 4, {}), 1);
        doc->SetEntityColor(0, 0x020000FF);
        widget->View().RegenerateView();
        Settle();
        centre = QPoint(w / 2, h / 2);
    }
    void TearDown() override { program.Finish(); }
    // The Cancel dialog over the tool bar while a pass runs; null when none is up.
    QWidget* CancelDialog() const
    {
        QWidget* dialog = program.Window()->findChild<QWidget*>(QStringLiteral("pane-4035"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    QRgb Shown(QPoint p) { return canvas->grab().toImage().pixel(p) & 0xFFFFFF; }
    QRgb Background() const
    {
        const ColorRef b = GetTarvApp().BackgroundColor;
        return qRgb(GetRValue(b), GetGValue(b), GetBValue(b)) & 0xFFFFFF;
    }

    TarvApplication program;
    ViewWidget* widget = nullptr;
    QWidget* canvas = nullptr;
    CTarvDoc* doc = nullptr;
    QPoint centre;
};

TEST_F(ShadingTest, ShadeFromTheMenuStaysUntilRegen)
{
    ASSERT_EQ(Shown(centre), Background()); // the wireframe leaves the plane's inside empty
    std::vector<PointRecord> before(std::size_t(doc->GetPointCount()));
    doc->GetPoints(0, doc->GetPointCount(), before.data());

    program.Window()->DispatchCommand(10014, 0);
    Settle();
    const QRgb quick = Shown(centre);
    EXPECT_NE(quick, Background());
    program.Window()->DispatchCommand(10013, 0);
    Settle();
    EXPECT_NE(Shown(centre), Background());
    EXPECT_EQ(doc->shadingQuality, 1);

    // An expose repaints the shaded picture from the view's bitmap.
    widget->View().GetWindow()->Invalidate(nullptr, true);
    widget->View().GetWindow()->UpdateWindow();
    canvas->repaint();
    Settle();
    EXPECT_NE(Shown(centre), Background());

    std::vector<PointRecord> after(std::size_t(doc->GetPointCount()));
    doc->GetPoints(0, doc->GetPointCount(), after.data());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].y, before[i].y);
        EXPECT_EQ(after[i].z, before[i].z);
    }

    widget->View().RegenerateView(); // Regen
    Settle();
    EXPECT_EQ(Shown(centre), Background());
}

TEST_F(ShadingTest, CancelClickedMidPass)
{
    bool clicked = false;
    // The first events the pass lets through click the Cancel dialog's button.
    QTimer::singleShot(0, [&clicked, this] {
        if (QWidget* dialog = CancelDialog())
            if (auto* cancel = dialog->findChild<QAbstractButton*>()) {
                cancel->click();
                clicked = true;
            }
    });
    FakeClock clock;
    clock.stepPerReading = 50; // every row takes longer than the pumping's interval
    program.Window()->DispatchCommand(10014, 0);
    Settle();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Shown(centre), Background()); // stopped before the middle rows
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CancelDialog(), nullptr);
    EXPECT_TRUE(program.Window()->isEnabled());
}

// The passes pump the real event loop by time: with a row costing a millisecond on the clock
// the window is pumped a handful of times, not once per picture row, and still shows the
// picture at the end.
TEST_F(ShadingTest, PassesPumpByTimeNotByRow)
{
    auto* pump = dynamic_cast<QtEventPump*>(&GetEventPump());
    ASSERT_NE(pump, nullptr);
    const int rows = canvas->height() / 2; // the plane's rows
    ASSERT_GT(rows, 100);
    // Hide wants a second entity: a line along the top of the view.
    PointRecord line[2];
    widget->View().ClientToWorld(DCPoint{10, 10}, line[0]);
    widget->View().ClientToWorld(DCPoint{canvas->width() - 10, 10}, line[1]);
    ASSERT_EQ(doc->AddEntityWithPoints(1, line, 2, {}), 1);
    struct Case {
        std::uint16_t command;
        const char* name;
    };
    for (const Case c : {Case{10014, "QShade"}, Case{10013, "Shade"}, Case{10020, "Hide"}}) {
        SCOPED_TRACE(c.name);
        widget->View().RegenerateView();
        Settle();
        FakeClock clock;
        clock.stepPerReading = 1;
        const int before = pump->PumpRuns();
        program.Window()->DispatchCommand(c.command, 0);
        const int runs = pump->PumpRuns() - before;
        EXPECT_GE(clock.readings, rows); // the pass asks the clock once per row at least
        EXPECT_GE(runs, 1);
        EXPECT_LE(runs, clock.readings / 30 + 2);
        EXPECT_LE(runs, rows / 10);
        Settle();
        if (c.command != 10020)
            EXPECT_NE(Shown(centre), Background());
    }
}

} // namespace
