// Which windows are bars for the tool tips, and the application-wide hooks of the tips: a key,
// a click or the mouse leaving every bar ends a tip.
#pragma once

class QWidget;

// True when `window` is a bar (main tool bar, tool box, docked bar, fly-out), a child of
// `bar` (may be null), or lies inside a bar.
bool IsToolBarWindow(const QWidget* window, const QWidget* bar);

// Installs, once per application, the filter that stands for the keyboard hook of the tips:
// while a bar tracks the mouse, a key or a click anywhere cancels the tip, and the mouse
// leaving the bars for another window cancels it as well.
void InstallToolTipHooks();
