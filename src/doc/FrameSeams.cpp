// The neutral defaults of the main frame's hooks.
#include "doc/FrameSeams.h"

bool FrameSeams::ReadBitmapFile(const std::string&, DCBitmap&)
{
    return false;
}
bool FrameSeams::LoadBitmapResource(const std::string&, DCBitmap&)
{
    return false;
}

bool FrameSeams::CreateDibPalette(const DCBitmap&, std::vector<ColorRef>&)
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
