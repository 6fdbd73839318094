// The group boxes with real events: clicks post and keep their button down, the snap hold,
// the view group's list, fields and their cells, the material list the drawing fills.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <map>

#include "platform/TimerService.h"

#include "bars/ToolboxContents.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/TextCodec.h"
#include "support/FakeCommandPoster.h"
#include "support/WholeDrawing.h"
#include "ui/QtDockedBar.h"
#include "ui/QtGroupBoxes.h"
#include "ui/QtGroupButtons.h"
#include "ui/QtToolWindows.h"
#include "ui/ToolGroupWindows.h"

namespace {

// Drives the tool group windows, floating boxes and docked bars, with synthetic mouse events, then
// checks the logged commands, the pressed slots and the places of the child controls.
// FakeCommandPoster records what a click posts, and WholeDrawing supplies the main frame, document
// and views that the groups read. QtToolWindows is the way back: the program selects, releases or
// fills through it, and a visible box answers before a docked bar. Where the document itself must
// reach a box, the tool window port is switched to the local QtToolWindows for that call and then
// returned to the drawing's own.
QPoint CellCentre(const CTvToolbox& box, int slot)
{
    return box.GetItemRect(slot).center();
}

// The slot indexes the vector directly, so it must lie within the group. Only the pressed bit is
// looked at; other style bits do not affect the answer.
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
    ASSERT_NE(box.State(), nullptr);
    // Slot 0 is down before any click. It is the resting button that ResetCommandButtons returns
    // to below.
    EXPECT_TRUE(Pressed(box.State()->Slots(), 0));
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 5));
    // The log is counted as well as read, so a click that posted on both press and release would
    // fail here.
    ASSERT_EQ(poster.Log().size(), 1u);
    EXPECT_EQ(poster.Log()[0].id, 10030);
    EXPECT_TRUE(Pressed(box.State()->Slots(), 5));
    EXPECT_FALSE(Pressed(box.State()->Slots(), 0));
    EXPECT_EQ(box.ColorButton()->geometry(), box.GetItemRect(10));
    // Four columns move the colour button with its cell.
    box.SetColumns(4);
    EXPECT_EQ(box.ColorButton()->geometry(), box.GetItemRect(10));
    // A started command shows on its group's button through the tool windows.
    QtToolWindows tools([] { return nullptr; });
    // Starting 10211 does two things to slot 2: the slot takes over that id and it goes down. The
    // reset then only has to lift it and press slot 0 again.
    tools.SelectCommandButton(10211);
    EXPECT_EQ(box.State()->Slots()[2].id, 10211);
    EXPECT_TRUE(Pressed(box.State()->Slots(), 2));
    tools.ResetCommandButtons();
    EXPECT_TRUE(Pressed(box.State()->Slots(), 0));
    EXPECT_FALSE(Pressed(box.State()->Slots(), 2));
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
    // Set by hand so that the zero below proves something: releasing the button must clear the
    // document's pending snap as well as the frame's held flag.
    drawing.doc->pendingSnap = 10071;
    tools.ReleaseSnapButton();
    EXPECT_EQ(drawing.mainFrame.m_snapHeld, 0);
    EXPECT_EQ(drawing.doc->pendingSnap, 0);
    EXPECT_EQ(box.State().ShownIndex(), 0);
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 5));
    // The log is not cleared after the double click, so the last entry is read and the size is
    // left alone.
    EXPECT_EQ(poster.Log().back().id, 10207);
    // The document arms the snap; the box keeps it shown until the point is placed.
    SetToolWindowPort(&tools);
    // The test hands the command to the document itself, with tools as the port, so that the
    // document's call lands on this box. Slot 5 shows only because of that round trip.
    ASSERT_TRUE(drawing.doc->OnCmdMsg(10207, 0));
    // The port was given the address of a local object, so it goes back to the drawing's own
    // before tools leaves the scope.
    SetToolWindowPort(&drawing.tools);
    EXPECT_EQ(drawing.doc->pendingSnap, 10207);
    EXPECT_EQ(box.State().ShownIndex(), 5);
    tools.RefreshSnapToolbox();
    EXPECT_EQ(box.State().ShownIndex(), 0);
}

TEST(GroupBoxes, MacroButtonStaysDownUntilTheNextPress)
{
    FakeCommandPoster poster;
    CMacroToolbox box(nullptr, 2);
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, CellCentre(box, 1));
    // The ids do not follow the slot numbers one by one: slot 1 posts 10366 and slot 3 posts
    // 10367.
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
    // A quarter turn in radians. The vertical field shows it in degrees with one decimal, 90.0.
    view.elevation = 1.5707963267949;
    view.azimuth = 0.0;
    view.roll = 0.0;
    // The list is filled first; the update then has entries to choose from when it selects the one
    // that fits the camera.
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
        // The expected corners are asked from the box after each change of columns, so the check
        // holds for both layouts without pixel numbers. Only the top left corner is compared, not
        // the size.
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
    // One entry for each material: a name dropped or added twice while filling would change the
    // count.
    ASSERT_EQ(list->count(), drawing.doc->GetMaterialCount());
    // Neighbours are compared without regard to case, and equal names are allowed. Starting at 1
    // keeps i - 1 valid and lets a list of one entry pass.
    for (int i = 1; i < list->count(); ++i)
        EXPECT_LE(list->itemText(i - 1).compare(list->itemText(i), Qt::CaseInsensitive), 0);
    char current[17] = {};
    drawing.doc->GetMaterialName(drawing.doc->GetCurrentMaterial(), current);
    // The document keeps names in Windows-1252 while the list holds Unicode, so the name is
    // converted before comparing. The tool windows convert the other way, which is why the next
    // check uses the raw bytes.
    EXPECT_EQ(list->currentText().toStdString(), Cp1252ToUtf8(current));
    EXPECT_EQ(tools.GetSelectedMaterialText(), std::string(current));
    EXPECT_EQ(box.Preview()->geometry().topLeft(), box.GetItemRect(4).topLeft());
}

} // namespace

namespace {

TEST(GroupBoxes, DockedBarsCarryTheListsAndTheFirstVisibleFormAnswers)
{
    WholeDrawing drawing;
    QtToolWindows tools([] { return nullptr; });
    std::unique_ptr<CTvBar> viewBar(CreateViewVBar(nullptr, GetToolGroupInfo(ToolGroup::View)));
    std::unique_ptr<CTvBar> mtrlBar(CreateMtrlVBar(nullptr, GetToolGroupInfo(ToolGroup::Material)));
    // This bar is never shown, yet its colour button exists and is found at the end of the test.
    std::unique_ptr<CTvBar> cmdBar(CreateCmdBar(nullptr, GetToolGroupInfo(ToolGroup::Command)));
    viewBar->show();
    mtrlBar->show();
    ASSERT_NE(ViewGroupControls::FirstVisible(), nullptr);
    CTarvView& view = drawing.View(0);
    view.projection = 1;
    // Elevation 0 selects entry 2, where the quarter turn in the view box test selects entry 3.
    view.elevation = 0.0;
    view.azimuth = 0.0;
    tools.FillViewToolCombo(view);
    tools.UpdateViewCombo(view);
    EXPECT_EQ(tools.GetProjectionSelection(), 2); // "Vorderansicht"
    // A form made while a view is active shows its camera at once.
    drawing.mainFrame.SetActiveChild(drawing.doc, &view);
    std::unique_ptr<CTvBar> second(CreateViewBar(nullptr, GetToolGroupInfo(ToolGroup::View)));
    EXPECT_EQ(second->GridWidget()->findChild<QLineEdit*>(QStringLiteral("control-6067"))->text(),
              QStringLiteral("0.0"));
    second.reset();
    // A visible box answers before the bar.
    CViewingToolbox box(nullptr, 4);
    box.show();
    // Entry 5 differs from the bar's entry 2, so the number that comes back tells which form
    // answered.
    box.ProjectionList()->setCurrentIndex(5);
    EXPECT_EQ(tools.GetProjectionSelection(), 5);
    box.hide();
    EXPECT_EQ(tools.GetProjectionSelection(), 2);
    // The material bar's list is the one the drawing fills.
    SetToolWindowPort(&tools);
    drawing.doc->FillMaterialList();
    SetToolWindowPort(&drawing.tools);
    EXPECT_EQ(MaterialGroupControls::FirstVisible()->List()->count(),
              drawing.doc->GetMaterialCount());
    // The command bar's colour button sits on cell 10.
    const std::vector<CColorButton*> buttons = CColorButton::All();
    // The list of colour buttons is shared by the whole process, so exactly one means that no
    // other command box or bar is alive here.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->geometry(), cmdBar->GetItemRect(10));
}

} // namespace

namespace {

// Stands in for the timer service so that a hold elapses when the test says so, without waiting.
// It installs itself on construction and puts the former service back on destruction, so it is
// declared before the widgets that use it and outlives them.
class StepTimers : public TimerService {
public:
    StepTimers() : m_previous(&GetTimerService()) { SetTimerService(this); }
    ~StepTimers() override { SetTimerService(m_previous); }
    // Keyed by timer id: setting an id again replaces its callback.
    std::map<int, std::function<void()>> timers;
    // The interval is ignored; a timer runs only through FireAll.
    void SetTimer(int id, int, std::function<void()> cb) override { timers[id] = std::move(cb); }
    void KillTimer(int id) override { timers.erase(id); }
    void FireAll()
    {
        // Callbacks may set or kill timers, which changes the map, so the loop runs over a copy. A
        // timer stays set after firing until KillTimer removes it.
        auto copy = timers;
        for (auto& [id, cb] : copy)
            cb();
    }

private:
    TimerService* m_previous;
};

TEST(GroupBoxes, HoldingAColourRowOpensItsShadesAndThePickTakesTheSlot)
{
    StepTimers timers;
    FakeCommandPoster poster;
    // Made before the drawing on purpose: the first hold needs a box with no drawing behind it.
    CColorToolbox box(nullptr, 2);
    box.move(100, 100);
    box.show();
    {
        // Without a drawing the hold opens nothing; slot 8 never opens one.
        QTest::mousePress(&box, Qt::LeftButton, {}, CellCentre(box, 5));
        timers.FireAll();
        EXPECT_FALSE(box.FlyoutOpen());
        QTest::mouseRelease(&box, Qt::LeftButton, {}, CellCentre(box, 5));
    }
    WholeDrawing drawing;
    QTest::mousePress(&box, Qt::LeftButton, {}, CellCentre(box, 8));
    timers.FireAll();
    EXPECT_FALSE(box.FlyoutOpen());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, CellCentre(box, 8));
    // Drops whatever the earlier presses and releases posted, so the count of one below belongs to
    // the pick alone.
    poster.Clear();

    QTest::mousePress(&box, Qt::LeftButton, {}, CellCentre(box, 5));
    timers.FireAll();
    ASSERT_TRUE(box.FlyoutOpen());
    QWidget* flyout = box.findChild<QWidget*>(QStringLiteral("colour-flyout"));
    ASSERT_NE(flyout, nullptr);
    // The fourth shade: its centre on the screen, in the box's coordinates.
    const QPoint fourth = box.mapFromGlobal(flyout->mapToGlobal(QPoint(3 * 26 + 13, 13)));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, fourth);
    EXPECT_FALSE(box.FlyoutOpen());
    ASSERT_EQ(poster.Log().size(), 1u);
    EXPECT_EQ(poster.Log()[0].id, 10273);
    EXPECT_EQ(box.State().Slots()[5].id, 10273);
    ASSERT_TRUE(box.State().SlotPicture(5).has_value());
    // The low three bytes of 0x0200DBB6 are blue 00, green DB and red B6. The picture stores red
    // first, which gives B6DB00.
    EXPECT_EQ(box.State().SlotPicture(5)->pixels[0], 0xB6DB00u); // 0x0200DBB6
}

// The docked snap and colour bars go the boxes' way: a held snap by a double click on a
// vertical or horizontal bar, the shades of a held colour row, the hooks reaching the bar.
TEST(GroupBoxes, DockedSnapAndColourBarsHoldAndPickAsTheirBoxes)
{
    StepTimers timers;
    WholeDrawing drawing;
    FakeCommandPoster poster;
    QtToolWindows tools([] { return nullptr; });
    for (bool vertical : {true, false}) {
        const ToolGroupInfo& info = GetToolGroupInfo(ToolGroup::Snap);
        std::unique_ptr<CTvBar> snap(vertical ? CreateSnapVBar(nullptr, info)
                                              : CreateSnapBar(nullptr, info));
        snap->show();
        // Buttons() gives a general type, so the cast also checks that the bar carries snap
        // buttons. The pointer is used only while this pass's bar is alive.
        auto* snaps = dynamic_cast<SnapGroupButtons*>(snap->GridWidget()->Buttons());
        ASSERT_NE(snaps, nullptr) << vertical;
        EXPECT_EQ(snaps->State().ShownIndex(), 0);
        // Mouse events go to the grid inside the bar, since that widget owns the cells;
        // GetItemRect is used in its coordinates.
        QTest::mouseDClick(snap->GridWidget(), Qt::LeftButton, {}, snap->GetItemRect(2).center());
        EXPECT_EQ(drawing.mainFrame.m_snapHeld, 1) << vertical;
        EXPECT_EQ(snaps->State().HeldIndex(), 2) << vertical;
        tools.ReleaseSnapButton();
        EXPECT_EQ(drawing.mainFrame.m_snapHeld, 0) << vertical;
        EXPECT_EQ(snaps->State().ShownIndex(), 0) << vertical;
        poster.Clear();
        QTest::mouseClick(snap->GridWidget(), Qt::LeftButton, {}, snap->GetItemRect(5).center());
        ASSERT_FALSE(poster.Log().empty()) << vertical;
        EXPECT_EQ(poster.Log().back().id, 10207) << vertical;
    }

    std::unique_ptr<CTvBar> colour(CreateColorVBar(nullptr, GetToolGroupInfo(ToolGroup::Color)));
    colour->move(300, 100);
    colour->show();
    CTvBarGrid* grid = colour->GridWidget();
    auto* colours = dynamic_cast<ColorGroupButtons*>(grid->Buttons());
    ASSERT_NE(colours, nullptr);
    poster.Clear();
    QTest::mousePress(grid, Qt::LeftButton, {}, colour->GetItemRect(5).center());
    timers.FireAll();
    ASSERT_TRUE(colours->FlyoutOpen());
    QWidget* flyout = grid->findChild<QWidget*>(QStringLiteral("colour-flyout"));
    ASSERT_NE(flyout, nullptr);
    // A vertical bar opens the shades beside the cell, not over it.
    EXPECT_FALSE(flyout->geometry().contains(grid->mapToGlobal(colour->GetItemRect(5).center())));
    const QPoint fourth = grid->mapFromGlobal(flyout->mapToGlobal(QPoint(3 * 26 + 13, 13)));
    // The drag is played in full here, move and then release; the box test shows that the release
    // position alone is enough.
    QTest::mouseMove(grid, fourth);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, fourth);
    EXPECT_FALSE(colours->FlyoutOpen());
    ASSERT_EQ(poster.Log().size(), 1u);
    EXPECT_EQ(poster.Log()[0].id, 10273);
    EXPECT_EQ(colours->State().Slots()[5].id, 10273);
    ASSERT_TRUE(colours->State().SlotPicture(5).has_value());
    // A plain click on a colour posts it at once.
    poster.Clear();
    // No timer is fired, so the post cannot come from the hold. The expected id is read from slot
    // 1, which the pick in slot 5 left alone.
    QTest::mouseClick(grid, Qt::LeftButton, {}, colour->GetItemRect(1).center());
    ASSERT_EQ(poster.Log().size(), 1u);
    EXPECT_EQ(poster.Log()[0].id, colours->State().Slots()[1].id);
}

// Without a visible command box the started command shows on the docked command bar.
TEST(GroupBoxes, AStartedCommandShowsOnTheDockedCommandBarWithoutABox)
{
    WholeDrawing drawing;
    FakeCommandPoster poster;
    QWidget main;
    // The bar belongs to main through its parent, so it is not deleted here. The callback below
    // hands out main, which lets the tool windows find the bar inside it.
    CTvBar* bar = CreateCmdVBar(&main, GetToolGroupInfo(ToolGroup::Command));
    main.show();
    QtToolWindows tools([&main] { return &main; });
    CommandGroupState* group = bar->GridWidget()->Grid().Group();
    ASSERT_NE(group, nullptr);
    tools.SelectCommandButton(10211);
    EXPECT_EQ(group->Slots()[2].id, 10211);
    EXPECT_TRUE(Pressed(group->Slots(), 2));
    tools.ResetCommandButtons();
    EXPECT_TRUE(Pressed(group->Slots(), 0));
    EXPECT_FALSE(Pressed(group->Slots(), 2));
    // A visible box answers first and the bar keeps its look.
    CCmdToolbox box(nullptr, drawing.mainFrame, 2);
    box.show();
    // The reset above left slot 2 of the bar up, so the last check can tell that this second start
    // went to the box alone.
    tools.SelectCommandButton(10211);
    EXPECT_TRUE(Pressed(box.State()->Slots(), 2));
    EXPECT_FALSE(Pressed(group->Slots(), 2));
}

} // namespace
