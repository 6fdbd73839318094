// What the view camera and the drawing routines ask of the document, frame and tool boxes.
#include "doc/ViewSeams.h"

namespace {

ViewSeams g_defaultSeams;
ViewSeams* g_seams = &g_defaultSeams;

} // namespace

ViewSeams& GetViewSeams()
{
    return *g_seams;
}

void SetViewSeams(ViewSeams* seams)
{
    g_seams = seams != nullptr ? seams : &g_defaultSeams;
}
