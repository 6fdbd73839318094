// The tool groups as the main frame names them: the six groups in their table's order.
#pragma once

// The six tool groups, in the order of their table.
enum class ToolGroup : int { Command, View, Color, Material, Snap, Macro };
inline constexpr int kToolGroupCount = 6;
