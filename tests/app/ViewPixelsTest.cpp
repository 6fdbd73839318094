// What the user sees: after a line is drawn with the mouse and the drawing windows are
// minimised, maximised and restored, every view widget shows what a complete redraw shows.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDir>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

#include "ProgramDriving.h"
#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/PointerPort.h"
#include "support/FakeClock.h"

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Pixels of the image unlike the background.
int Ink(const QImage& image)
{
    const QRgb background = 0xFF000000 | (GetTarvApp().BackgroundColor & 0xFFFFFF);
    const QRgb swapped = 0xFF000000 | qRgb(qBlue(background), qGreen(background), qRed(background));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y) | 0xFF000000;
            n += c != background && c != swapped;
        }
    return n;
}

class ViewPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        Settle();
        for (QMdiSubWindow* sub :
             program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder))
            frames.push_back(static_cast<DrawingFrame*>(sub));
        ASSERT_EQ(frames.size(), 4u);
    }
    void TearDown() override { program.Finish(); }

    // Each view as shown, then as a complete redraw shows it: the two must agree.
    void ExpectViewsCurrent(const char* step)
    {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            QWidget* canvas = frames[i]->View()->Canvas();
            const QImage shown = canvas->grab().toImage();
            frames[i]->View()->View().RegenerateView();
            Settle();
            const QImage redrawn = canvas->grab().toImage();
            EXPECT_TRUE(shown == redrawn) << step << ", view " << i;
            if (shown != redrawn) {
                // Both pictures beside the other test output, to look at.
                const QString out = QStringLiteral(TARV_TEST_OUT);
                QDir().mkpath(out);
                shown.save(QStringLiteral("%1/view-%2-shown.png").arg(out).arg(i));
                redrawn.save(QStringLiteral("%1/view-%2-redrawn.png").arg(out).arg(i));
            }
        }
    }

    // A line through the first view, drawn with the mouse, and the first view active.
    CTarvDoc* DrawLine(QPoint a, QPoint b)
    {
        program.Window()->MdiArea()->setActiveSubWindow(frames[0]);
        Settle();
        QWidget* canvas = frames[0]->View()->Canvas();
        CTarvDoc* doc = frames[0]->View()->View().GetDocument();
        program.Window()->DispatchCommand(10025, 0);
        MoveAndClick(canvas, a);
        MoveAndClick(canvas, b);
        DoubleClickAt(canvas, b);
        Settle();
        return doc;
    }
    QWidget* Canvas() const { return frames[0]->View()->Canvas(); }
    void MoveTo(QPoint p)
    {
        SendMouse(Canvas(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Settle();
    }

    // The first view minimised, another maximised and restored: every view as a redraw shows.
    void MinimiseMaximiseAndRestore()
    {
        frames[0]->showMinimized();
        Settle();
        frames[1]->showMaximized();
        Settle();
        frames[1]->showNormal();
        Settle();
        frames[0]->showNormal();
        Settle();
        ExpectViewsCurrent("minimised, maximised and restored");
    }

    void PressEscape()
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &escape);
        Settle();
    }

    // Marks all, then moves (10169) or copies (10167) by a reference point and a target
    // clicked in the first view; each view must show what a redraw shows, with no preview
    // left, when the placement is made and after Esc. `shift` keeps the lines apart.
    void MovePlacesWithoutPreview(int command, int& shift)
    {
        const QSize size = Canvas()->size();
        CTarvDoc* doc = DrawLine(QPoint(size.width() / 4 + shift, size.height() / 4),
                                 QPoint(size.width() / 3 + shift, size.height() / 2 + 7));
        shift += size.width() / 3;
        const int entities = doc->GetEntityCount();
        program.Window()->DispatchCommand(10133, 0);
        Settle();
        program.Window()->DispatchCommand(command, 0);
        Settle();
        const QPoint from(size.width() / 2, size.height() / 2);
        MoveAndClick(Canvas(), from);
        Settle();
        for (int step = 1; step <= 4; ++step)
            MoveTo(from + QPoint(-15 * step, 12 * step));
        MoveAndClick(Canvas(), from + QPoint(-70, 57));
        Settle();
        MoveTo(from + QPoint(-80, 70));
        EXPECT_EQ(doc->GetEntityCount(), command == 10167 ? 2 * entities : entities);
        // Kopieren stays for the next copy, its preview following the pointer.
        if (command == 10169)
            ExpectViewsCurrent("moved");
        // Esc until the command has ended.
        for (int i = 0; i < 3 && doc->GetRunningCommand() != 0; ++i)
            PressEscape();
        ExpectViewsCurrent("after Esc");
    }

    TarvApplication program;
    std::vector<DrawingFrame*> frames;
};

TEST_F(ViewPixelsTest, EveryViewKeepsTheLineThroughMinimiseMaximiseAndRestore)
{
    QMdiArea* area = program.Window()->MdiArea();
    area->setActiveSubWindow(frames[0]);
    Settle();
    QWidget* canvas = frames[0]->View()->Canvas();
    CTarvDoc* doc = frames[0]->View()->View().GetDocument();
    ASSERT_NE(doc, nullptr);
    std::vector<int> inkBefore;
    for (DrawingFrame* frame : frames)
        inkBefore.push_back(Ink(frame->View()->Canvas()->grab().toImage()));

    program.Window()->DispatchCommand(10025, 0);
    // Short of the edges in every view: a line cut at a window edge steps differently when
    // drawn alone than when clipped by a paint.
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const QPoint a = centre - QPoint(canvas->width() / 8, canvas->height() / 8);
    const QPoint b = centre + QPoint(canvas->width() / 8, canvas->height() / 10);
    MoveAndClick(canvas, a);
    MoveAndClick(canvas, b);
    DoubleClickAt(canvas, b);
    Settle();
    ASSERT_EQ(doc->GetEntityCount(), 1);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_GT(Ink(frames[i]->View()->Canvas()->grab().toImage()), inkBefore[i] + 10)
            << "view " << i;
    ExpectViewsCurrent("drawn");

    // The first view minimised, another maximised and restored: the others repaint by copy.
    MinimiseMaximiseAndRestore();

    // A resized window shows the line once, where its camera now puts it.
    frames[2]->resize(frames[2]->width() + 120, frames[2]->height() + 90);
    Settle();
    ExpectViewsCurrent("resized");

    program.Window()->DispatchCommand(57643, 0); // Undo
    Settle();
    EXPECT_EQ(doc->GetEntityCount(), 0);
    ExpectViewsCurrent("undone");
}

// A point typed into the ":" dialog: once the dialog is gone every view shows the crosses
// once, at the cursor, and nothing where they stood before.
TEST_F(ViewPixelsTest, ATypedPointLeavesNoStaleCrosses)
{
    QMdiArea* area = program.Window()->MdiArea();
    area->setActiveSubWindow(frames[0]);
    Settle();
    QWidget* canvas = frames[0]->View()->Canvas();
    CTarvView& view = frames[0]->View()->View();
    // A line without its first point: the 3-D crosses are the cursor, no rubber band yet.
    program.Window()->DispatchCommand(10025, 0);
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    SendMouse(canvas, QEvent::MouseMove, centre + QPoint(canvas->width() / 9, 0), Qt::NoButton,
              Qt::NoButton);
    Settle();
    ASSERT_FALSE(GetPointerPort().IsPointerShown());
    ExpectViewsCurrent("before");
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        const PointRecord before = view.cursorPoint;
        QTimer::singleShot(0, [ok] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
            ASSERT_GE(fields.size(), 3);
            for (int i = 0; i < 3; ++i)
                fields[i]->setText(QString::number(i == 0 ? 5 : 0));
            // "Nur Cursor bewegen": the cursor goes there and nothing is clicked.
            for (QCheckBox* only : dialog->findChildren<QCheckBox*>())
                only->setChecked(true);
            auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(ok ? "1" : "2"));
            ASSERT_NE(button, nullptr);
            button->click();
        });
        view.OnCmdMsg(10128, 0);
        Settle();
        if (ok)
            // The pointer goes to the pixel nearest the point and the cursor follows it.
            EXPECT_NEAR(view.cursorPoint.x, 5 * view.GetDocument()->GetUnitsFactor(),
                        view.GetDocument()->GetUnitsFactor());
        else
            EXPECT_EQ(view.cursorPoint.x, before.x);
        ExpectViewsCurrent("typed point");
        SendMouse(canvas, QEvent::MouseMove, centre + QPoint(0, canvas->height() / 8),
                  Qt::NoButton, Qt::NoButton);
        Settle();
        ExpectViewsCurrent("moved on");
    }
}

// Everything marked, then Esc: the marks go and every line is back as a redraw shows it, also
// in the small views, where the line runs to the window edges.
TEST_F(ViewPixelsTest, EscAfterMarkingAllLeavesNoFringes)
{
    const QSize size = frames[0]->View()->Canvas()->size();
    CTarvDoc* doc = DrawLine(QPoint(size.width() / 7, size.height() / 5),
                             QPoint(size.width() * 6 / 7, size.height() * 3 / 4));
    ASSERT_EQ(doc->GetEntityCount(), 1);
    program.Window()->DispatchCommand(10133, 0);
    Settle();
    ExpectViewsCurrent("marked");
    PressEscape();
    Settle();
    ExpectViewsCurrent("unmarked");
}

// Verschieben of everything marked: once the target is clicked, the preview is gone from
// every view and what is left equals a redraw.
TEST_F(ViewPixelsTest, MoveLeavesNoPreview)
{
    int shift = 0;
    for (const int command : {10169, 10167}) {
        SCOPED_TRACE(command);
        MovePlacesWithoutPreview(command, shift);
    }
}

// The same on a clock that makes every long loop pump at each entity, as a slow machine does:
// the views' paints then come in the middle of the redraw that ends the command.
TEST_F(ViewPixelsTest, MoveLeavesNoPreviewWhenTheRedrawPumpsEvents)
{
    PumpEveryItemClock clock;
    int shift = 0;
    for (const int command : {10169, 10167}) {
        SCOPED_TRACE(command);
        MovePlacesWithoutPreview(command, shift);
    }
}

// Undo of a line that crosses another: the one left keeps its pixel at the crossing.
TEST_F(ViewPixelsTest, UndoLeavesNoGapInWhatStays)
{
    const QSize size = Canvas()->size();
    CTarvDoc* doc = DrawLine(QPoint(size.width() / 4, size.height() / 2),
                             QPoint(size.width() * 3 / 4, size.height() / 2 + 9));
    DrawLine(QPoint(size.width() / 2 - 11, size.height() / 4),
             QPoint(size.width() / 2 + 5, size.height() * 3 / 4));
    ASSERT_EQ(doc->GetEntityCount(), 2);
    program.Window()->DispatchCommand(57643, 0);
    Settle();
    EXPECT_EQ(doc->GetEntityCount(), 1);
    ExpectViewsCurrent("undone");
}

// Two overlapping spheres, all marked, added, subtracted or cut with each other: every view then
// shows what a redraw shows, no mark left where the spheres ran past the small views' edges and
// no gap where the erased solids crossed the reference marks; also after minimise, maximise and
// restore, and after the result is deleted.
TEST_F(ViewPixelsTest, BooleanOfMarkedSpheresLeavesNoMarks)
{
    for (const int command : {10103, 10104, 10108}) {
        SCOPED_TRACE(command);
        program.Window()->MdiArea()->setActiveSubWindow(frames[0]);
        Settle();
        const QSize size = Canvas()->size();
        CTarvDoc* doc = frames[0]->View()->View().GetDocument();
        const int r = size.height() * 2 / 5;
        const QPoint a(size.width() / 2 - r / 2, size.height() / 2);
        const QPoint b(size.width() / 2 + r / 2, size.height() / 2 + 3);
        for (const QPoint centre : {a, b}) {
            program.Window()->DispatchCommand(10062, 0);
            Settle();
            MoveAndClick(Canvas(), centre);
            Settle();
            MoveAndClick(Canvas(), centre + QPoint(r, 0));
            Settle();
        }
        const int spheres = doc->GetEntityCount();
        ASSERT_GT(spheres, 20);
        program.Window()->DispatchCommand(10133, 0);
        Settle();
        ExpectViewsCurrent("marked");
        program.Window()->DispatchCommand(command, 0);
        Settle();
        MoveAndClick(Canvas(), a - QPoint(r, 0));
        Settle();
        MoveAndClick(Canvas(), b + QPoint(r, 0));
        Settle();
        // One solid is left, the pieces of both.
        ASSERT_NE(doc->GetEntityCount(), spheres);
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
            EXPECT_EQ(doc->GetEntitySolid(e), doc->GetEntitySolid(0)) << e;
        ExpectViewsCurrent("combined");
        for (int i = 0; i < 3 && doc->GetRunningCommand() != 0; ++i)
            PressEscape();
        ExpectViewsCurrent("ended");
        MinimiseMaximiseAndRestore();
        // Markiertes löschen takes the marked result off by drawing over it.
        program.Window()->DispatchCommand(10133, 0);
        Settle();
        program.Window()->DispatchCommand(10111, 0);
        Settle();
        ASSERT_EQ(doc->GetEntityCount(), 0);
        ExpectViewsCurrent("deleted");
    }
}

// Lines through a small view's edges whose ends lie a whole diagonal of pixels apart, marked
// and deleted: deleting draws over them straight, marking redrew them through the window's
// box, and not one marked pixel may stay at the edges.
TEST_F(ViewPixelsTest, DeletingMarkedLinesLeavesNothingAtTheEdges)
{
    CTarvView& view = frames[1]->View()->View();
    CTarvDoc* doc = view.GetDocument();
    const QSize size = frames[1]->View()->Canvas()->size();
    // The parallel view maps client pixels to world points affinely: three pixels give any
    // point between them.
    PointRecord origin, alongX, alongY;
    view.ClientToWorld(DCPoint{0, 0}, origin);
    view.ClientToWorld(DCPoint{100, 0}, alongX);
    view.ClientToWorld(DCPoint{0, 100}, alongY);
    auto world = [&](double x, double y) {
        PointRecord p;
        p.x = origin.x + (alongX.x - origin.x) * x / 100 + (alongY.x - origin.x) * y / 100;
        p.y = origin.y + (alongX.y - origin.y) * x / 100 + (alongY.y - origin.y) * y / 100;
        p.z = origin.z + (alongX.z - origin.z) * x / 100 + (alongY.z - origin.z) * y / 100;
        p.w = 1.0;
        return p;
    };
    const double w = size.width(), h = size.height();
    // Each line: its start, and how many whole pixels it runs across and down.
    const struct {
        double x, y;
        int dx, dy;
    } lines[] = {
        {w - 40.99, 20.0, 60, 60},         {w - 30.0, 40.99, 50, 50},
        {w - 25.1, h / 2, 40, -40},        {w - 50.97, h - 30.3, 70, 70},
        {30.0, h - 20.98, -50, 50},        {20.9, 30.02, -45, -45},
        {w / 2 + 0.98, h - 10.01, 30, 30}, {w / 3 + 0.03, 12.97, -20, -20},
    };
    const double ends[] = {0.01, 0.97, 0.51, 0.99, 0.02, 0.6, 0.05, 0.93};
    int n = 0;
    for (const auto& l : lines) {
        const double fx = ends[n % 8], fy = ends[(n + 3) % 8];
        const PointRecord pts[2] = {
            world(l.x, l.y), world(std::floor(l.x) + l.dx + fx, std::floor(l.y) + l.dy + fy)};
        ASSERT_EQ(doc->AddEntityWithPoints(1, pts, 2, {}), 1);
        ++n;
    }
    program.Window()->DispatchCommand(10350, 0); // Alle neu aufbauen
    Settle();
    program.Window()->DispatchCommand(10133, 0);
    Settle();
    ExpectViewsCurrent("marked");
    program.Window()->DispatchCommand(10111, 0);
    Settle();
    EXPECT_EQ(doc->GetEntityCount(), 0);
    ExpectViewsCurrent("deleted");
}

} // namespace
