// The info box window with real events: mark a line, Strukturinfo, type into a field and
// leave it, step the point, pick a layer from the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "ProgramDriving.h"
#include "app/DrawingFrame.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "bars/Infoboxes.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "ui/QtInfobox.h"
#include "ui/QtTvEdit.h"

namespace {

// The pictures of the four views.
std::vector<QImage> ViewImages(TarvApplication& program)
{
    std::vector<QImage> images;
    for (QMdiSubWindow* sub : program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder))
        images.push_back(static_cast<DrawingFrame*>(sub)->View()->Canvas()->grab().toImage());
    return images;
}

// Every view as shown agrees with a complete redraw of it.
void ExpectViewsCurrent(TarvApplication& program)
{
    const std::vector<QImage> shown = ViewImages(program);
    for (QMdiSubWindow* sub : program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder))
        static_cast<DrawingFrame*>(sub)->View()->View().RegenerateView();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const std::vector<QImage> redrawn = ViewImages(program);
    ASSERT_EQ(shown.size(), redrawn.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i] == redrawn[i]) << "view " << i;
    }
}

template <class T> T* Find(QWidget* window, const char* name)
{
    return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TEST(InfoboxWindowTest, TypedCoordinateMovesTheLineAndUndoTakesItBack)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    QWidget* canvas = widget->Canvas();
    auto world = [&](int x, int y) {
        PointRecord p;
        view.ClientToWorld(DCPoint{x, y}, p);
        p.w = 1.0;
        return p;
    };
    const PointRecord line[3] = {world(30, 30), world(130, 30), world(130, 80)};
    ASSERT_EQ(doc->AddEntityWithPoints(1, line, 3, {}), 1);
    doc->SetEntityUndoLevel(0, -1);
    doc->SetModifiedFlag(false);
    MoveAndClick(canvas, {80, 31});
    QApplication::processEvents();
    ASSERT_TRUE(doc->GetEntityFlags(0) & 1);

    program.Window()->DispatchCommand(10112, 0);
    QApplication::processEvents();
    QtInfobox* box = ShellInfoboxes().Window(InfoboxKind::Vector);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    auto* x = Find<QtTvEdit>(box, "control-6460");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(Find<QLabel>(box, "control-6459")->text(), QStringLiteral("X_Coor: "));

    // Typing and Tab: the box hands the field to the view, which moves the point in every
    // view that shows it.
    const std::vector<QImage> before = ViewImages(program);
    ASSERT_EQ(before.size(), 4u);
    box->activateWindow();
    x->setFocus();
    QApplication::processEvents();
    x->selectAll();
    QTest::keyClicks(x, "2*[10]");
    QTest::keyClick(x, Qt::Key_Tab);
    QApplication::processEvents();
    PointRecord p;
    doc->GetEntityPoint(0, 0, p);
    EXPECT_NEAR(p.x, 20.0 * doc->GetUnitsFactor(), 1e-4);
    EXPECT_EQ(x->text(), QStringLiteral("20.000"));
    EXPECT_TRUE(doc->IsModified());
    const std::vector<QImage> after = ViewImages(program);
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        changed += after[i] != before[i];
    EXPECT_GE(changed, 2); // the views that show the line; each is as a full redraw shows it
    ExpectViewsCurrent(program);

    // Next steps to point 1 and enables Pre; Pre steps back.
    auto* next = Find<QPushButton>(box, "control-6455");
    auto* pre = Find<QPushButton>(box, "control-6456");
    ASSERT_TRUE(next && pre);
    EXPECT_FALSE(pre->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLabel>(box, "control-6454")->text(), QStringLiteral("1"));
    EXPECT_TRUE(pre->isEnabled());
    QTest::mouseClick(pre, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLabel>(box, "control-6454")->text(), QStringLiteral("0"));

    // Dragging the right edge widens the box to 12 columns; the controls follow their cells.
    const int fieldTop = x->y();
    SendMouse(box, QEvent::MouseButtonPress, {box->width() - 2, 60}, Qt::LeftButton,
              Qt::LeftButton);
    SendMouse(box, QEvent::MouseMove, {340, 60}, Qt::NoButton, Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonRelease, {340, 60}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(box->Columns(), 12);
    EXPECT_LT(x->y(), fieldTop);
    EXPECT_EQ(x->x(), box->GetItemRect(39).left());

    // The layer button opens the list beside it; a click picks, a double click closes.
    QTest::mouseClick(Find<QPushButton>(box, "control-6045"), Qt::LeftButton);
    QApplication::processEvents();
    QWidget* pick = ShellInfoboxes().PickListWindow();
    ASSERT_NE(pick, nullptr);
    auto* list = Find<QListWidget>(pick, "picklist");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 255);
    QListWidgetItem* item = list->item(7);
    const QRect cell = list->visualItemRect(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityLayer(0), 7);
    EXPECT_EQ(Find<QPushButton>(box, "control-6045")->text(), QStringLiteral("7"));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ShellInfoboxes().PickListWindow(), nullptr);
    (void)cell;

    // Undo takes back the layer pick, then the typed coordinate. The box shows the selection
    // as Undo leaves it: the line put back is not marked, so the box goes.
    program.Window()->DispatchCommand(57643, 0);
    QApplication::processEvents();
    EXPECT_NE(doc->GetEntityLayer(0), 7);
    EXPECT_FALSE(doc->HasMarkedEntities());
    EXPECT_EQ(ShellInfoboxes().Window(InfoboxKind::Vector), nullptr);
    program.Window()->DispatchCommand(57643, 0);
    QApplication::processEvents();
    doc->GetEntityPoint(doc->GetEntityCount() - 1, 0, p);
    EXPECT_NEAR(p.x, line[0].x, 1e-9);

    // The close button's command closes the box.
    program.Window()->DispatchCommand(6153, 0);
    QApplication::processEvents();
    EXPECT_EQ(ShellInfoboxes().Window(InfoboxKind::Vector), nullptr);

    // A changed selection rebuilds the box; the new window keeps working once the old one
    // is gone.
    const std::int32_t last = doc->GetEntityCount() - 1;
    doc->SetEntityFlags(last, 1);
    doc->RebuildMarkedList();
    program.Window()->DispatchCommand(10112, 0);
    ShowInfoboxForSelection(*doc);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QtInfobox* rebuilt = ShellInfoboxes().Window(InfoboxKind::Vector);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->Box().Window(), rebuilt);
    auto* y = Find<QtTvEdit>(rebuilt, "control-6462");
    ASSERT_NE(y, nullptr);
    rebuilt->activateWindow();
    y->setFocus();
    QApplication::processEvents();
    y->selectAll();
    QTest::keyClicks(y, "3");
    QTest::keyClick(y, Qt::Key_Tab);
    QApplication::processEvents();
    doc->GetEntityPoint(last, 0, p);
    EXPECT_NEAR(p.y, 3.0 * doc->GetUnitsFactor(), 1e-4);
}
