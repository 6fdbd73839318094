// The windows of each tool group's forms, one maker per group and form.
#include "ui/ToolGroupWindows.h"

#include "doc/CMainFrame.h"
#include "ui/QtDockedBar.h"
#include "ui/QtGroupBoxes.h"
#include "ui/QtGroupButtons.h"
#include "ui/QtToolbox.h"

namespace {

// Builds the widget for one tool group in one of three forms: a floating box, a horizontal bar or
// a vertical bar. The two dispatchers at the end look up the group's table entry and switch to the
// matching maker. Box makers construct a group-specific class, with a plain box as fallback where
// a main frame is needed and absent. Bar makers start from a plain bar whose buttons are already
// set, and most pass it through a helper that adds controls or press behaviour and returns the
// same bar, so the calls can be nested.
CTvToolbox* PlainBox(QWidget* owner, const ToolGroupInfo& info)
{
    auto* box = new CTvToolbox(owner, info.bitmap, info.closeId);
    box->SetKind(BoxKindOf(info.group));
    // The close id makes the name distinct per group: a close id of 7 gives "toolbox-7".
    box->setObjectName(QStringLiteral("toolbox-%1").arg(info.closeId));
    return box;
}

CTvBar* PlainBar(QWidget* parent, const ToolGroupInfo& info, bool vertical)
{
    // Vertical bars: one column for the narrow groups, four for the view and material ones.
    const bool wide = info.group == ToolGroup::View || info.group == ToolGroup::Material;
    // The last argument differs in meaning by form: a vertical bar gets its column count, 4 or 1,
    // while a horizontal one gets the number of ids, so 12 ids pass 12.
    CTvBar* bar = vertical ? new CTvVBar(parent, info.group, wide ? 4 : 1)
                           : new CTvBar(parent, info.group, false, int(info.ids.size()));
    bar->SetButtons(info.ids, info.bitmap);
    return bar;
}

// The controls a group's bar carries over its placeholder cells.
CTvBar* WithViewControls(CTvBar* bar, int rank)
{
    // The lambda keeps the bar's pointer and asks for cell rectangles on demand, so the bar must
    // outlive these controls. Callers pass rank 1 for the horizontal bar and 2 for the vertical
    // one.
    new ViewGroupControls(
        bar->GridWidget(), [bar](int i) { return bar->GetItemRect(i); }, rank);
    return bar;
}

CTvBar* WithColorButton(CTvBar* bar)
{
    auto* button = new CColorButton(bar->GridWidget());
    // The rectangle of item 10 is read once, after the buttons are set; nothing here moves the
    // button if that cell shifts later.
    button->setGeometry(bar->GetItemRect(10));
    return bar;
}

// The colour and snap bars press, hold and pick as their boxes do.
CTvBar* WithColorButtons(CTvBar* bar)
{
    CTvBarGrid* grid = bar->GridWidget();
    // The grid takes ownership of the handler through the unique_ptr. The bar itself is asked for
    // its direction, so one helper serves both forms: 2 with VerticalBar, 1 with HorizontalBar.
    grid->SetGroupButtons(std::make_unique<ColorGroupButtons>(
        grid, bar->IsVerticalBar() ? 2 : 1,
        bar->IsVerticalBar() ? FormKind::VerticalBar : FormKind::HorizontalBar,
        [bar](int i) { return bar->GetItemRect(i); }));
    return bar;
}

CTvBar* WithSnapButtons(CTvBar* bar)
{
    CMainFrame* frame = GetMainFrame();
    // The snap handler takes the frame by reference, so without a frame the bar goes back with its
    // plain buttons only.
    if (!frame)
        return bar;
    CTvBarGrid* grid = bar->GridWidget();
    grid->SetGroupButtons(std::make_unique<SnapGroupButtons>(
        grid, bar->IsVerticalBar() ? 2 : 1, *frame, [bar](int i) { return bar->GetItemRect(i); }));
    return bar;
}

} // namespace

// The groups' own boxes carry their contents; without a frame a plain box stands in.
CTvToolbox* CreateCmdToolbox(QWidget* owner, const ToolGroupInfo& info)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return PlainBox(owner, info);
    return new CCmdToolbox(owner, *frame, info.defaultColumns);
}
CTvToolbox* CreateViewToolbox(QWidget* owner, const ToolGroupInfo& info)
{
    return new CViewingToolbox(owner, info.defaultColumns);
}
CTvToolbox* CreateColorToolbox(QWidget* owner, const ToolGroupInfo& info)
{
    return new CColorToolbox(owner, info.defaultColumns);
}
CTvToolbox* CreateMtrlToolbox(QWidget* owner, const ToolGroupInfo& info)
{
    return new CMtrlToolbox(owner, info.defaultColumns);
}
CTvToolbox* CreateSnapToolbox(QWidget* owner, const ToolGroupInfo& info)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return PlainBox(owner, info);
    // The frame is dereferenced here, so the null test above has to stay ahead of it.
    return new CSnapToolbox(owner, *frame, info.defaultColumns);
}
CTvToolbox* CreateMacroToolbox(QWidget* owner, const ToolGroupInfo& info)
{
    return new CMacroToolbox(owner, info.defaultColumns);
}

CTvBar* CreateCmdBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithColorButton(PlainBar(parent, info, false));
}
CTvBar* CreateViewBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithViewControls(PlainBar(parent, info, false), 1);
}
CTvBar* CreateColorBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithColorButtons(PlainBar(parent, info, false));
}
CTvBar* CreateSnapBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithSnapButtons(PlainBar(parent, info, false));
}
CTvBar* CreateCmdVBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithColorButton(PlainBar(parent, info, true));
}
CTvBar* CreateViewVBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithViewControls(PlainBar(parent, info, true), 2);
}
CTvBar* CreateColorVBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithColorButtons(PlainBar(parent, info, true));
}
CTvBar* CreateMtrlVBar(QWidget* parent, const ToolGroupInfo& info)
{
    // Material counts as a wide group in PlainBar, so this bar gets four columns.
    CTvBar* bar = PlainBar(parent, info, true);
    new MaterialGroupControls(
        bar->GridWidget(), [bar](int i) { return bar->GetItemRect(i); }, 2);
    return bar;
}
CTvBar* CreateSnapVBar(QWidget* parent, const ToolGroupInfo& info)
{
    return WithSnapButtons(PlainBar(parent, info, true));
}

CTvToolbox* CreateGroupToolbox(ToolGroup group, QWidget* owner)
{
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    switch (group) {
    case ToolGroup::Command:
        return CreateCmdToolbox(owner, info);
    case ToolGroup::View:
        return CreateViewToolbox(owner, info);
    case ToolGroup::Color:
        return CreateColorToolbox(owner, info);
    case ToolGroup::Material:
        return CreateMtrlToolbox(owner, info);
    case ToolGroup::Snap:
        return CreateSnapToolbox(owner, info);
    case ToolGroup::Macro:
        return CreateMacroToolbox(owner, info);
    }
    // Reached only for a value outside the cases above. Leaving out a default label lets compilers
    // that check enum switches warn when a new group has no case.
    return nullptr;
}

// Picks the maker by group and direction. Null is a normal answer here, for a horizontal Material
// bar and for Macro in either direction, so callers must test the result before using it.
CTvBar* CreateGroupBarWindow(ToolGroup group, QWidget* parent, bool vertical)
{
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    switch (group) {
    case ToolGroup::Command:
        return vertical ? CreateCmdVBar(parent, info) : CreateCmdBar(parent, info);
    case ToolGroup::View:
        return vertical ? CreateViewVBar(parent, info) : CreateViewBar(parent, info);
    case ToolGroup::Color:
        return vertical ? CreateColorVBar(parent, info) : CreateColorBar(parent, info);
    case ToolGroup::Material:
        return vertical ? CreateMtrlVBar(parent, info) : nullptr;
    case ToolGroup::Snap:
        return vertical ? CreateSnapVBar(parent, info) : CreateSnapBar(parent, info);
    case ToolGroup::Macro:
        return nullptr;
    }
    return nullptr;
}
