// The tool groups' restore from the profile and their creation over a form interface.
#include "bars/ToolGroupRestore.h"

#include <utility>
#include <vector>

#include <cstdint>

#include "doc/CMainFrame.h"
#include "platform/Profile.h"

namespace {

std::int16_t ReadWord(const char* section, const char* key, int fallback)
{
    return static_cast<std::int16_t>(GetProfile().GetInt(section, key, fallback));
}

// The default place of a group's box: the command box at the client origin, the view box
// right of the command box, the material box right of the colour box, the rest at (100, 100).
DCPoint DefaultPlace(ToolGroupForms& forms, ToolGroup group)
{
    auto rightOf = [&](ToolGroup other) {
        const std::optional<DCRect> r = forms.BoxWindowRect(other);
        return r ? DCPoint{r->right, r->top} : DCPoint{0, 0};
    };
    switch (group) {
    case ToolGroup::Command: return forms.ClientOrigin();
    case ToolGroup::View: return rightOf(ToolGroup::Command);
    case ToolGroup::Material: return rightOf(ToolGroup::Color);
    default: return {100, 100};
    }
}

} // namespace

ToolGroupState& GroupState(CMainFrame& frame, ToolGroup group)
{
    switch (group) {
    case ToolGroup::Command: return frame.m_commandTool;
    case ToolGroup::View: return frame.m_viewTool;
    case ToolGroup::Color: return frame.m_colorTool;
    case ToolGroup::Material: return frame.m_materialTool;
    case ToolGroup::Snap: return frame.m_snapTool;
    case ToolGroup::Macro: return frame.m_macroTool;
    }
    return frame.m_macroTool;
}

bool CreateGroupBox(CMainFrame& frame, ToolGroupForms& forms, ToolGroup group,
                    std::optional<DCPoint> at)
{
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    ToolGroupState& state = GroupState(frame, group);
    state.columns = ReadWord(info.section, "Column", state.columns);
    // The word is unsigned to the box: a stored -1 is 65535 columns, cut to the button count.
    const int columns =
        UsableColumns(static_cast<std::uint16_t>(state.columns), static_cast<int>(info.ids.size()));
    const DCPoint place = at ? *at : DCPoint{state.left, state.top};
    return forms.CreateBox(group, place, columns, state.shown != 0);
}

bool CreateGroupBar(CMainFrame& frame, ToolGroupForms& forms, ToolGroup group, int location)
{
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    const bool shown = GroupState(frame, group).shown != 0;
    if (location == kLocationTop || location == kLocationBottom) {
        if (!info.horizontalBar)
            return false;
        return forms.CreateHorizontalBar(group, location, shown);
    }
    if (location == kLocationLeft || location == kLocationRight) {
        if (!info.verticalBar)
            return false;
        return forms.CreateVerticalBar(group, location, shown);
    }
    return false;
}

bool CreateMacroBox(CMainFrame& frame, ToolGroupForms& forms)
{
    ToolGroupState& state = frame.m_macroTool;
    const char* section = GetToolGroupInfo(ToolGroup::Macro).section;
    state.left = ReadWord(section, "Left", 100);
    state.top = ReadWord(section, "Top", 100);
    state.shown = 0;
    return CreateGroupBox(frame, forms, ToolGroup::Macro);
}

bool RestoreToolGroup(CMainFrame& frame, ToolGroupForms& forms, ToolGroup group)
{
    // The macro group has only its box, whatever "Location" says; the recorder shows it.
    if (group == ToolGroup::Macro)
        return CreateMacroBox(frame, forms);
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    ToolGroupState& state = GroupState(frame, group);
    state.location = ReadWord(info.section, "Location", 1);
    state.shown = ReadWord(info.section, "Show", 1);
    const DCPoint place = DefaultPlace(forms, group);
    state.left = ReadWord(info.section, "Left", place.x);
    state.top = ReadWord(info.section, "Top", place.y);
    if (state.shown == 0)
        return true;
    const int loc = state.location;
    const bool horizontal = (loc == kLocationTop || loc == kLocationBottom) && info.horizontalBar;
    const bool vertical = (loc == kLocationLeft || loc == kLocationRight) && info.verticalBar;
    if (horizontal || vertical)
        return CreateGroupBar(frame, forms, group, loc);
    return CreateGroupBox(frame, forms, group);
}

bool RestoreToolGroups(CMainFrame& frame, ToolGroupForms& forms)
{
    static constexpr ToolGroup kOrder[] = {ToolGroup::Command, ToolGroup::View, ToolGroup::Color,
                                           ToolGroup::Macro,   ToolGroup::Material,
                                           ToolGroup::Snap};
    for (ToolGroup group : kOrder)
        if (!RestoreToolGroup(frame, forms, group))
            return false;
    return true;
}

namespace {

constexpr ToolGroup kShownGroups[] = {ToolGroup::Command, ToolGroup::View, ToolGroup::Color,
                                      ToolGroup::Material, ToolGroup::Snap};

// The form a shown group's words name: its bar where it has one at that place, else its box.
int ShownFormLocation(CMainFrame& frame, ToolGroup group)
{
    const ToolGroupState& state = GroupState(frame, group);
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    const int loc = state.location;
    const bool bar = ((loc == kLocationTop || loc == kLocationBottom) && info.horizontalBar) ||
                     ((loc == kLocationLeft || loc == kLocationRight) && info.verticalBar);
    return bar ? loc : kLocationFloating;
}

void ShowShownGroups(CMainFrame& frame, ToolGroupForms& forms, bool show)
{
    for (ToolGroup group : kShownGroups)
        if (GroupState(frame, group).shown != 0)
            forms.ShowForm(group, ShownFormLocation(frame, group), show);
    forms.RecalcLayout();
}

} // namespace

namespace {

// The forms a hide took off the screen, so that showing puts back just those: what the user
// sees is what a box's own word says, and a box seen is hidden whichever form it has.
std::vector<std::pair<ToolGroup, int>> g_hiddenForms;
bool g_formsHidden = false;

} // namespace

void HideToolGroups(CMainFrame& frame, ToolGroupForms& forms)
{
    ShowShownGroups(frame, forms, false);
    static constexpr ToolGroup kGroups[] = {ToolGroup::Command, ToolGroup::View,
                                            ToolGroup::Color,   ToolGroup::Material,
                                            ToolGroup::Snap,    ToolGroup::Macro};
    if (!g_formsHidden)
        g_hiddenForms.clear();
    bool more = false;
    for (ToolGroup group : kGroups)
        for (int location = kLocationFloating; location <= 5; ++location)
            if (forms.FormExists(group, location) && forms.IsFormVisible(group, location)) {
                forms.ShowForm(group, location, false);
                g_hiddenForms.emplace_back(group, location);
                more = true;
            }
    // The word-driven hide above already took the shown groups' forms.
    for (ToolGroup group : kShownGroups)
        if (GroupState(frame, group).shown != 0)
            g_hiddenForms.emplace_back(group, ShownFormLocation(frame, group));
    g_formsHidden = true;
    if (more)
        forms.RecalcLayout();
}

void ShowToolGroups(CMainFrame& frame, ToolGroupForms& forms)
{
    if (!g_formsHidden) {
        ShowShownGroups(frame, forms, true);
        return;
    }
    g_formsHidden = false;
    std::vector<std::pair<ToolGroup, int>> hidden = std::move(g_hiddenForms);
    g_hiddenForms.clear();
    for (const auto& [group, location] : hidden)
        forms.ShowForm(group, location, true);
    forms.RecalcLayout();
    (void)frame;
}
