// Volume by a click on a cube in the running program: the modal dialog shows its texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "ProgramDriving.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "app/ViewWidget.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "support/FakeMessageSink.h"

namespace {

// A cube of the given side from the corner lo.
void AddCube(CTarvDoc& doc, const double lo[3], double side)
{
    const double hi[3] = {lo[0] + side, lo[1] + side, lo[2] + side};
    const PointRecord c[8] = {{lo[0], lo[1], lo[2], 1}, {hi[0], lo[1], lo[2], 1},
                              {hi[0], hi[1], lo[2], 1}, {lo[0], hi[1], lo[2], 1},
                              {lo[0], lo[1], hi[2], 1}, {hi[0], lo[1], hi[2], 1},
                              {hi[0], hi[1], hi[2], 1}, {lo[0], hi[1], hi[2], 1}};
    const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : f) {
        const PointRecord pts[5] = {c[q[0]], c[q[1]], c[q[2]], c[q[3]], c[q[0]]};
        ASSERT_EQ(doc.AddEntityWithPoints(31, pts, 5, {}), 1);
        doc.SetEntitySolid(doc.GetEntityCount() - 1, 1);
    }
    doc.UseSolidId(1);
}

TEST(VolumeAppTest, AClickOnACubeShowsItsVolumeInTheDialog)
{
    FakeMessageSink messages;
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    program.Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program.Window()));
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    CTarvView& view = widget->View();
    CTarvDoc* doc = view.GetDocument();
    ASSERT_NE(doc, nullptr);
    // The cube around the world point under the middle of the canvas, a quarter of it wide.
    const QSize size = widget->Canvas()->size();
    PointRecord mid, edge;
    view.ClientToWorld(DCPoint{size.width() / 2, size.height() / 2}, mid);
    view.ClientToWorld(DCPoint{size.width() / 2 + size.width() / 8, size.height() / 2}, edge);
    const double side = 2 * std::hypot(edge.x - mid.x, edge.y - mid.y, edge.z - mid.z);
    const double lo[3] = {mid.x - side / 2, mid.y - side / 2, mid.z - side / 2};
    AddCube(*doc, lo, side);
    doc->SetUnitsFactor(side); // one drawing unit each way
    QStringList shown;
    bool up = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || up)
            return;
        up = true;
        EXPECT_EQ(dialog->objectName(), QStringLiteral("dialog-4064"));
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            shown << edit->text();
        dialog->close();
    });
    poll.start(10);
    program.Window()->DispatchCommand(10308, 0);
    QApplication::processEvents();
    // A click on the cube's outline: the middle's point moved out to its edge.
    PointRecord p{mid.x + side / 2, mid.y, mid.z, 1.0};
    DCPoint at{};
    view.WorldToClient(p, at);
    MoveAndClick(widget->Canvas(), {at.x, at.y});
    QApplication::processEvents();
    poll.stop();
    EXPECT_TRUE(up);
    EXPECT_TRUE(shown.contains(QStringLiteral("1.000"))) << shown.join(",").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("6.000"))) << shown.join(",").toStdString();
    program.Finish();
}

} // namespace
