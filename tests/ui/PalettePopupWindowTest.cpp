// The options dialog's palette pop-up offscreen: at a button near the right screen edge it
// opens to the left of the button and stays on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "dialogs/COptionsDialog.h"
#include "dialogs/CPalettePopupDlg.h"
#include "support/WholeDrawing.h"
#include "ui/OptionsDialogWindow.h"

TEST(PalettePopupWindow, AtTheRightScreenEdgeItOpensLeftOfTheButton)
{
    WholeDrawing drawing;
    drawing.mainFrame.m_optionsPage = 2;
    COptionsDialog model;
    OptionsDialogWindow window(nullptr, model);
    model.AttachWindow(&window);
    model.OnInitDialog();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(window.screen(), nullptr);
    const QRect screen = window.screen()->availableGeometry();
    auto* button = qobject_cast<QPushButton*>(window.Control(6435)); // the grid colour
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    const struct {
        int gapRight; // from the button's right edge to the screen's
        bool left;    // the pop-up opens to the left of the button
    } cases[] = {{400, false}, {CPalettePopupDlg::kSide - 1, true}, {2, true}};
    for (const auto& c : cases) {
        // The dialog moved so that the button's right edge lies gapRight before the screen's.
        const QPoint at = button->mapToGlobal(QPoint(button->width(), 0));
        window.move(window.pos() + QPoint(screen.right() + 1 - c.gapRight - at.x(), 0));
        QApplication::processEvents();
        const QPoint corner = button->mapToGlobal(QPoint(0, 0));
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        QWidget* popup = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("dialog-4020") && w->isVisible())
                popup = w;
        ASSERT_NE(popup, nullptr) << c.gapRight;
        const QRect shown = popup->frameGeometry();
        EXPECT_EQ(shown.size(), QSize(CPalettePopupDlg::kSide, CPalettePopupDlg::kSide));
        EXPECT_EQ(shown.top(), corner.y()) << c.gapRight;
        if (c.left) {
            EXPECT_EQ(shown.right() + 1, corner.x()) << c.gapRight;
        } else {
            EXPECT_EQ(shown.left(), corner.x() + button->width()) << c.gapRight;
        }
        EXPECT_LE(shown.right(), screen.right()) << c.gapRight;
        QTest::mouseDClick(popup, Qt::LeftButton, {}, QPoint(5, 5)); // a double click closes
        QApplication::processEvents();
        EXPECT_FALSE(popup->isVisible()) << c.gapRight;
    }
    model.OnCancel();
    model.AttachWindow(nullptr);
}
