// The windows of each tool group's forms, one maker per group and form: the groups' own widget
// classes plug in here.
#pragma once

#include "bars/ToolGroups.h"

class QWidget;
class CTvToolbox;
class CTvBar;

// The floating box of a group, its buttons still to be set from the group table.
CTvToolbox* CreateCmdToolbox(QWidget* owner, const ToolGroupInfo& info);
CTvToolbox* CreateViewToolbox(QWidget* owner, const ToolGroupInfo& info);
CTvToolbox* CreateColorToolbox(QWidget* owner, const ToolGroupInfo& info);
CTvToolbox* CreateMtrlToolbox(QWidget* owner, const ToolGroupInfo& info);
CTvToolbox* CreateSnapToolbox(QWidget* owner, const ToolGroupInfo& info);
CTvToolbox* CreateMacroToolbox(QWidget* owner, const ToolGroupInfo& info);
// The horizontal and vertical bars (the material group has only the vertical one).
CTvBar* CreateCmdBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateViewBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateColorBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateSnapBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateCmdVBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateViewVBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateColorVBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateMtrlVBar(QWidget* parent, const ToolGroupInfo& info);
CTvBar* CreateSnapVBar(QWidget* parent, const ToolGroupInfo& info);

// The maker of a group's form; null when the group has no such form.
CTvToolbox* CreateGroupToolbox(ToolGroup group, QWidget* owner);
CTvBar* CreateGroupBarWindow(ToolGroup group, QWidget* parent, bool vertical);
