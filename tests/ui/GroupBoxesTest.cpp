// The group boxes with real events: clicks post and keep their button down, the snap hold,
// the view group's list, fields and their cells, the material list the drawing fills.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/ToolboxContents.h"
#include "platform/TextCodec.h"
#include "support/FakeCommandPoster.h"
#include "support/WholeDrawing.h"
#include "ui/QtGroupBoxes.h"
#include "ui/QtToolWindows.h"

namespace {

QPoint CellCentre(const CTvToolbox& box, int slot)
{
    return box.GetItemRect(slot).center();
}

bool Pressed(const std::vector<ButtonSlot>& buttons, int slot)
{
    return buttons[std::size_t(slot)].style & kButtonPressed;
}

TEST(GroupBoxes, CommandClicksPostAndKeepTheButtonDownWithTheColourButtonOnItsCell)
{
    WholeDrawing drawing;
    FakeCommandPoster poster;
    CCmdToolbox box(nullptr, drawing.mainFrame, 2);
    box.show();
    EXPECT_TRUE(Pressed(box.State().Slots(), 0));
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 5));
    ASSERT_EQ(poster.Log().size(), 1u);
    EXPECT_EQ(poster.Log()[0].id, 10030);
    EXPECT_TRUE(Pressed(box.State().Slots(), 5));
    EXPECT_FALSE(Pressed(box.State().Slots(), 0));
    EXPECT_EQ(box.ColorButton()->geometry(), box.GetItemRect(10));
    // Four columns move the colour button with its cell.
    box.SetColumns(4);
    EXPECT_EQ(box.ColorButton()->geometry(), box.GetItemRect(10));
    // A started command shows on its group's button through the tool windows.
    QtToolWindows tools([] { return nullptr; });
    tools.SelectCommandButton(10211);
    EXPECT_EQ(box.State().Slots()[2].id, 10211);
    EXPECT_TRUE(Pressed(box.State().Slots(), 2));
    tools.ResetCommandButtons();
    EXPECT_TRUE(Pressed(box.State().Slots(), 0));
    EXPECT_FALSE(Pressed(box.State().Slots(), 2));
}

TEST(GroupBoxes, SnapDoubleClickHoldsUntilReleasedAndARefreshShowsSlotZero)
{
    WholeDrawing drawing;
    FakeCommandPoster poster;
    CSnapToolbox box(nullptr, drawing.mainFrame, 1);
    box.show();
    QTest::mouseDClick(&box, Qt::LeftButton, {}, CellCentre(box, 1));
    EXPECT_EQ(drawing.mainFrame.m_snapHeld, 1);
    EXPECT_EQ(box.State().HeldIndex(), 1);
    QtToolWindows tools([] { return nullptr; });
    drawing.doc->pendingSnap = 10071;
    tools.ReleaseSnapButton();
    EXPECT_EQ(drawing.mainFrame.m_snapHeld, 0);
    EXPECT_EQ(drawing.doc->pendingSnap, 0);
    EXPECT_EQ(box.State().ShownIndex(), 0);
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 5));
    EXPECT_EQ(poster.Log().back().id, 10207);
    tools.RefreshSnapToolbox();
    EXPECT_EQ(box.State().ShownIndex(), 0);
}

TEST(GroupBoxes, MacroButtonStaysDownUntilTheNextPress)
{
    FakeCommandPoster poster;
    CMacroToolbox box(nullptr, 2);
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 1));
    EXPECT_EQ(poster.Log().back().id, 10366);
    EXPECT_EQ(box.PressedIndex(), 1);
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 3));
    EXPECT_EQ(poster.Log().back().id, 10367);
    EXPECT_EQ(box.PressedIndex(), 3);
}

TEST(GroupBoxes, ViewBoxShowsTheCameraAndItsControlsFollowTheColumns)
{
    WholeDrawing drawing;
    FakeCommandPoster poster;
    CViewingToolbox box(nullptr, 4);
    box.show();
    QtToolWindows tools([] { return nullptr; });
    CTarvView& view = drawing.View(0);
    view.projection = 1;
    view.elevation = 1.5707963267949;
    view.azimuth = 0.0;
    view.roll = 0.0;
    tools.FillViewToolCombo(view);
    tools.UpdateViewCombo(view);
    tools.UpdateViewReadouts(view);
    EXPECT_EQ(box.ProjectionList()->currentText(), QStringLiteral("Draufsicht"));
    EXPECT_EQ(box.Field(kViewVerticalField)->text(), QStringLiteral("90.0"));
    EXPECT_EQ(box.Field(kViewHorizontalField)->text(), QStringLiteral("0.0"));
    // The view reads the fields and the list back.
    EXPECT_EQ(tools.GetProjectionSelection(), 3);
    EXPECT_EQ(tools.GetViewFieldText(1), "90.0");
    EXPECT_EQ(tools.GetViewFieldText(4), "");
    // Eight columns move the list and the fields to their slots' new cells.
    for (int columns : {4, 8}) {
        box.SetColumns(columns);
        EXPECT_EQ(box.ProjectionList()->pos(), box.GetItemRect(0).topLeft());
        EXPECT_EQ(box.Field(kViewVerticalField)->pos(), box.GetItemRect(8).topLeft());
        EXPECT_EQ(box.Field(kViewDistanceField)->pos(), box.GetItemRect(16).topLeft());
    }
    // A camera button posts its command.
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 6));
    EXPECT_EQ(poster.Log().back().id, 10044);
}

TEST(GroupBoxes, MaterialListIsFilledSortedWithTheCurrentMaterialSelected)
{
    WholeDrawing drawing;
    CMtrlToolbox box(nullptr, 4);
    box.show();
    QtToolWindows tools([] { return nullptr; });
    SetToolWindowPort(&tools);
    drawing.doc->FillMaterialList();
    SetToolWindowPort(&drawing.tools);
    QComboBox* list = box.MaterialList();
    ASSERT_EQ(list->count(), drawing.doc->GetMaterialCount());
    for (int i = 1; i < list->count(); ++i)
        EXPECT_LE(list->itemText(i - 1).compare(list->itemText(i), Qt::CaseInsensitive), 0);
    char current[17] = {};
    drawing.doc->GetMaterialName(drawing.doc->GetCurrentMaterial(), current);
    EXPECT_EQ(list->currentText().toStdString(), Cp1252ToUtf8(current));
    EXPECT_EQ(tools.GetSelectedMaterialText(), std::string(current));
    EXPECT_EQ(box.Preview()->geometry().topLeft(), box.GetItemRect(4).topLeft());
}

} // namespace
