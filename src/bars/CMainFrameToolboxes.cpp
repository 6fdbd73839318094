// The main frame's switch of its tool boxes' input during the long passes.
#include "doc/CMainFrame.h"

#include "platform/ToolWindowPort.h"

void CMainFrame::EnableToolboxes(int enable)
{
    GetToolWindowPort().EnableToolboxes(enable != 0);
}
