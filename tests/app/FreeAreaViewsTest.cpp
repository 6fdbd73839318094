// The drawing views keep to the free client area when docked bars and fixed bars come and go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "doc/CMainFrame.h"
#include "ui/FreeAreaLayout.h"
#include "ui/QtToolGroups.h"

namespace {

// Drives bars with synthetic mouse drags and checks that the four drawing views go on tiling the
// MDI area as its free space shrinks and grows. The fixture notes each frame's geometry right
// after the start. ExpectTiled then compares the frames with the current viewport, while
// ExpectStart demands the noted geometry back exactly. The scaling arithmetic behind such refits
// is also checked alone, without a running program.
void Send(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Both points are global. Send maps them to w anew for each event, so they stay right even if w
// moves along with the drag.
void Drag(QWidget* w, QPoint from, QPoint to)
{
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    // A plain processEvents call leaves deferred deletions pending here, so they are delivered
    // explicitly. A widget that the drop has replaced is then really gone, and w itself may not be
    // used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Gives widgets with different parents a common coordinate system, so that bars, frames and the
// viewport can be compared.
QRect Global(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

TEST(FreeAreaViews, EdgesScaleSoThatNeighboursKeepMeeting)
{
    // The edges are scaled and truncated, not the sizes. In the first case the left edge 266 * 757
    // / 800 gives 251 and the right edge 799 * 757 / 800 gives 756, hence a width of 505. Scaling
    // the width 533 by itself would give 504. The second frame ends at 251, exactly where the
    // first begins.
    const struct {
        QRect frame;
        QSize before, after;
        QRect expected;
    } cases[] = {
        {{266, 0, 533, 665}, {800, 665}, {757, 665}, {251, 0, 505, 665}},
        {{0, 0, 266, 221}, {800, 665}, {757, 665}, {0, 0, 251, 221}},
        {{0, 443, 266, 221}, {800, 665}, {800, 700}, {0, 466, 266, 232}},
        {{10, 10, 50, 50}, {0, 0}, {800, 600}, {10, 10, 50, 50}}, // no area: unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleFrameRect(c.frame, c.before, c.after), c.expected) << c.frame.x();
}

class FreeAreaViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        QApplication::processEvents();
        area = program.Window()->MdiArea();
        // Creation order gives the indexes a fixed meaning on which the checks rely: frame 0
        // touches the right edge, frame 1 is its left neighbour and frame 3 touches the bottom.
        frames = area->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(frames.size(), 4);
        forms = dynamic_cast<QtToolGroupForms*>(GetMainFrame()->GetToolGroupForms());
        ASSERT_NE(forms, nullptr);
        for (QMdiSubWindow* f : frames)
            start.push_back(f->geometry());
    }
    // GoogleTest calls this even after a failed assertion in SetUp or the test, so the program is
    // finished in those cases too.
    void TearDown() override { program.Finish(); }
    // Every normal frame lies inside the viewport, and the four still tile it.
    void ExpectTiled(const char* when)
    {
        const QRect viewport = Global(area->viewport());
        for (QMdiSubWindow* f : frames) {
            if (!f->isMaximized() && !f->isMinimized()) {
                EXPECT_TRUE(viewport.contains(Global(f))) << when << " " << Global(f).x();
            }
        }
        // The four-view layout divides with truncation: a pixel or two may stay free.
        EXPECT_LE(viewport.right() - Global(frames[0]).right(), 2) << when;
        EXPECT_LE(viewport.bottom() - Global(frames[3]).bottom(), 2) << when;
        // QRect::right() is the last pixel inside the rectangle, so a neighbour without gap or
        // overlap starts one further on.
        EXPECT_EQ(Global(frames[1]).right() + 1, Global(frames[0]).left()) << when;
    }
    void ExpectStart(const char* when)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(frames[i]->geometry(), start[std::size_t(i)]) << when << " " << i;
    }
    // Drags the Snap box by a point near its top to 5 pixels inside the left edge of the free
    // area, at half height. The result is null if there was no box or if the drop did not dock it.
    CTvBar* DockSnapLeft()
    {
        CTvToolbox* box = forms->Box(ToolGroup::Snap);
        if (!box)
            return nullptr;
        const DCRect free = forms->FreeClientRect();
        Drag(box, box->mapToGlobal(QPoint(20, 6)),
             QPoint(free.left + 5, (free.top + free.bottom) / 2));
        return forms->VerticalBar(ToolGroup::Snap);
    }

    TarvApplication program;
    QMdiArea* area = nullptr;
    QList<QMdiSubWindow*> frames;
    QtToolGroupForms* forms = nullptr;
    std::vector<QRect> start;
};

TEST_F(FreeAreaViewsTest, ABarDockedLeftPushesTheViewsRightAndUndockedGivesTheirPlacesBack)
{
    ExpectTiled("at start");
    CTvBar* bar = DockSnapLeft();
    ASSERT_NE(bar, nullptr);
    const QRect barRect = Global(bar);
    for (QMdiSubWindow* f : frames)
        EXPECT_GT(Global(f).left(), barRect.right());
    ExpectTiled("docked");
    // Off the bar's margin into the middle: the box again, the views where they were.
    const QRect free = Global(area->viewport());
    Drag(bar, bar->mapToGlobal(QPoint(2, 2)), free.center());
    ASSERT_EQ(forms->VerticalBar(ToolGroup::Snap), nullptr);
    ASSERT_NE(forms->Box(ToolGroup::Snap), nullptr);
    ExpectStart("undocked");
}

TEST_F(FreeAreaViewsTest, HidingAndShowingTheFixedBarsRefitsTheViews)
{
    CMainFrame& frame = *GetMainFrame();
    // Each bar is hidden and shown again before the next one's turn, so the start geometry is the
    // right expectation both times.
    for (void (CMainFrame::*toggle)() :
         {&CMainFrame::OnViewCommandLine, &CMainFrame::OnViewCoordinateBar}) {
        (frame.*toggle)();
        QApplication::processEvents();
        ExpectTiled("hidden");
        (frame.*toggle)();
        QApplication::processEvents();
        ExpectStart("shown again");
    }
}

TEST_F(FreeAreaViewsTest, AViewMaximisedWhileABarDocksIsRestoredInsideTheFreeArea)
{
    frames[0]->showMaximized();
    QApplication::processEvents();
    ASSERT_NE(DockSnapLeft(), nullptr);
    EXPECT_EQ(Global(frames[0]).left(), Global(area->viewport()).left());
    // The free area has shrunk since this frame was maximised, so going back to its old normal
    // geometry unchanged would not pass the tiling check.
    frames[0]->showNormal();
    QApplication::processEvents();
    ExpectTiled("restored");
    frames[3]->showMinimized();
    QApplication::processEvents();
    frames[3]->showNormal();
    QApplication::processEvents();
    ExpectTiled("restored from minimised");
}

} // namespace
