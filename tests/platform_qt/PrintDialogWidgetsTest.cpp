// The print dialogs' widgets with real clicks: fit greys the size edits, the lists' entries,
// the buttons' results, Cancel of the progress dialog while the main window is disabled.
#include <gtest/gtest.h>

#include "printing/TiledPrint.h"
#include "ui/PrintDialogWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Finds a control by its id, which the widgets carry as a decimal object name. The result is null
// when no child has that name or when it is of another type than W.
template <class W> W* Child(QWidget& parent, int id)
{
    return parent.findChild<W*>(QString::number(id));
}

// A consistent model in inches: the printable 8.0 x 10.5 plus an offset of 0.25 on both sides
// gives the paper's 8.5 x 11. The margins of 0.5 lie inside those edges, and the printed size
// equals the drawing's at scale 1.
CPrintOptionsDlg LetterModel()
{
    CPrintOptionsDlg m;
    m.paperHeight = 11.0f;
    m.paperWidth = 8.5f;
    m.devicePrintableHeight = 10.5f;
    m.devicePrintableWidth = 8.0f;
    m.printingOffsetX = m.printingOffsetY = 0.25f;
    m.topMargin = m.bottomMargin = m.leftMargin = m.rightMargin = 0.5f;
    // The paper, device and margin values are filled in before this call, and the drawing and
    // printed sizes before ComputeRatios.
    m.ComputeEdgesAndPrintable();
    m.drawingWidth = 4.0f;
    m.drawingHeight = 3.0f;
    m.scale = 1.0f;
    m.printedWidth = 4.0f;
    m.printedHeight = 3.0f;
    m.ComputeRatios();
    m.printQuality = 0;
    return m;
}

TEST(PrintOptionsWidgetTest, FitGreysTheEditsAndPreviewClosesWithTwo)
{
    CPrintOptionsDlg model = LetterModel();
    PrintOptionsWidget widget(model, nullptr);
    widget.show();
    auto* fit = Child<QCheckBox>(widget, CPrintOptionsDlg::kFitCheck);
    ASSERT_NE(fit, nullptr);
    EXPECT_TRUE(Child<QLineEdit>(widget, CPrintOptionsDlg::kScaleEdit)->isEnabled());
    // On the box itself: the row is wider than the box and its text.
    QTest::mouseClick(fit, Qt::LeftButton, {}, QPoint(8, fit->height() / 2));
    for (int id : {6088, 6089, 6090})
        EXPECT_FALSE(Child<QLineEdit>(widget, id)->isEnabled()) << id;
    // Fitting scales the drawing to one page, so the panel count is 1 x 1.
    EXPECT_EQ(Child<QLabel>(widget, CPrintOptionsDlg::kPanelsText)->text(),
              QStringLiteral("Panels: 1  (1 x 1)"));
    auto* units = Child<QComboBox>(widget, CPrintOptionsDlg::kUnitList);
    ASSERT_EQ(units->count(), 4);
    EXPECT_EQ(units->itemText(3), QStringLiteral("Millimeter"));
    EXPECT_EQ(Child<QComboBox>(widget, CPrintOptionsDlg::kPanelMarksList)->count(), 3);
    EXPECT_EQ(Child<QComboBox>(widget, CPrintOptionsDlg::kOrientationList)->count(), 2);
    EXPECT_EQ(Child<QComboBox>(widget, CPrintOptionsDlg::kQualityList)->count(), 4);
    EXPECT_FALSE(Child<QCheckBox>(widget, CPrintOptionsDlg::kMarkedOnlyCheck)->isEnabled());
    // Preview closes the dialog as accepted, just as a confirmed one would be, so the caller tells
    // it apart by the model's result of 2.
    QTest::mouseClick(Child<QPushButton>(widget, CPrintOptionsDlg::kPreviewButton), Qt::LeftButton);
    EXPECT_EQ(widget.result(), QDialog::Accepted);
    EXPECT_EQ(model.result, 2);
    EXPECT_EQ(model.fitToPage, 1);
}

// The device can't print nearer to the paper's edge than 0.25, so a typed 0.1 is raised to 0.25 in
// the model, and the edit is rewritten to show the value in force.
TEST(PrintOptionsWidgetTest, TypedMarginBelowTheEdgeBecomesTheEdge)
{
    CPrintOptionsDlg model = LetterModel();
    PrintOptionsWidget widget(model, nullptr);
    widget.show();
    auto* top = Child<QLineEdit>(widget, CPrintOptionsDlg::kTopMarginEdit);
    top->setFocus();
    // With the old text selected, the typed characters replace it instead of being added to it.
    top->selectAll();
    QTest::keyClicks(top, "0.1");
    // Return commits the typed text; the keystrokes before it leave the number unfinished.
    QTest::keyClick(top, Qt::Key_Return);
    EXPECT_FLOAT_EQ(model.topMargin, 0.25f);
    EXPECT_EQ(top->text(), QStringLiteral("0.25"));
}

TEST(PrintJobWidgetTest, CopiesOutsideTheRangeKeepTheDialogOpen)
{
    CPrintJobDlg model;
    model.copies = 1;
    model.printMode = 0;
    PrintJobWidget widget(model, nullptr);
    widget.show();
    auto* copies = Child<QLineEdit>(widget, CPrintJobDlg::kCopiesEdit);
    ASSERT_EQ(Child<QComboBox>(widget, CPrintJobDlg::kModeList)->count(), 5);
    // Zero copies is refused when button 1 is clicked, and the dialog stays open for a correction.
    // The same click with 3 then closes it.
    copies->setText("0");
    QTest::mouseClick(Child<QPushButton>(widget, 1), Qt::LeftButton);
    EXPECT_TRUE(widget.isVisible());
    copies->setText("3");
    // The list's index is stored as the print mode unchanged, so the order of the five entries is
    // part of the model's meaning.
    Child<QComboBox>(widget, CPrintJobDlg::kModeList)->setCurrentIndex(3);
    QTest::mouseClick(Child<QPushButton>(widget, 1), Qt::LeftButton);
    EXPECT_EQ(widget.result(), QDialog::Accepted);
    EXPECT_EQ(model.copies, 3);
    EXPECT_EQ(model.printMode, 3);
}

TEST(PrintProgressTest, CancelWorksWhileTheMainWindowIsDisabled)
{
    QWidget main;
    main.show();
    // The word is set beforehand so that the next check proves the constructor clears it;
    // otherwise a 0 could just be left over.
    PrintAbortWord() = 1;
    CPrintProgressDlg progress(&main);
    EXPECT_EQ(PrintAbortWord(), 0); // its creation clears the word
    // Disabling a Qt widget spreads to its children, and the dialog has this window as its parent.
    // Its button must still be enabled, as a disabled one would ignore the click and the job could
    // not be stopped.
    main.setEnabled(false);
    auto* cancel = Child<QPushButton>(progress, 2);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(PrintAbortWord(), 1);
    // Cancel only sets the word; the dialog lives on and still takes progress text until its owner
    // ends it.
    progress.SetItemText(6111, "Panel 1 (1, 1) of 2 (2 x 1)");
    EXPECT_EQ(Child<QLabel>(progress, 6111)->text(), QStringLiteral("Panel 1 (1, 1) of 2 (2 x 1)"));
    // The word is shared by the whole process, so it is reset for the tests that run after this
    // one.
    PrintAbortWord() = 0;
}

} // namespace
