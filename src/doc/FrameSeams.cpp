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

void FrameSeams::PaintDib(DeviceContext& dc, const DCRect& dest, const DCBitmap& picture,
                          const DCRect& source)
{
    dc.StretchDIBits(dest, picture, source, SRCCOPY);
}

bool FrameSeams::CreateDibPalette(const DCBitmap&, std::vector<ColorRef>&)
{
    return false;
}

bool FrameSeams::HasServerItem(CTarvDoc*)
{
    return false;
}
bool FrameSeams::HasInPlaceStatusBar(CTarvDoc*)
{
    return false;
}
void FrameSeams::SetInPlaceStatusPaneText(CTarvDoc*, int, const std::string&) {}
DeviceContext* FrameSeams::GetInPlaceStatusDC(CTarvDoc*, DCRect&)
{
    return nullptr;
}
void FrameSeams::ReleaseInPlaceStatusDC(CTarvDoc*, DeviceContext*) {}
void FrameSeams::SendInPlaceMessageString(CTarvDoc*, const char*) {}
bool FrameSeams::InvalidateContainerStatusBar(CTarvDoc*)
{
    return false;
}

void FrameSeams::ShowFrameBar(FrameBar, bool) {}
void FrameSeams::PositionCommandPane() {}
void FrameSeams::SetClickAfterMenu(CTarvView*) {}
void FrameSeams::CreateControlBars() {}
bool FrameSeams::IsInfoboxVisible(InfoboxKind)
{
    return false;
}
void FrameSeams::RouteCommand(std::uint16_t, int) {}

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
