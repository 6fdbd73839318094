// The neutral default of the main frame's bitmap resource hook.
#include "doc/FrameSeams.h"

bool FrameSeams::LoadBitmapResource(const std::string&, DCBitmap&)
{
    return false;
}

namespace {
FrameSeams g_defaultSeams;
FrameSeams* g_seams = &g_defaultSeams;
} // namespace

FrameSeams& GetFrameSeams()
{
    return *g_seams;
}
void SetFrameSeams(FrameSeams* seams)
{
    g_seams = seams ? seams : &g_defaultSeams;
}
