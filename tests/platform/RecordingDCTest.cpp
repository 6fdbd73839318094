// The recording device context: its call log and the state it answers with.
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

// The calls run in one fixed order and the whole vector is compared at the end, so a missing,
// extra or reordered line fails as surely as a wrong argument. A line is the method name followed
// by its arguments, parted by spaces.
TEST(RecordingDC, LogsEveryCallInTheDocumentedFormat)
{
    RecordingDC dc(200, 100);
    const DCPoint points[] = {{0, 0}, {5, 5}, {9, 2}};
    DCBitmap bitmap{2, 1, {0, 0}};
    RecordingDC other;
    dc.SelectPen({PenStyle::Dash, 1, 0x0000FF});
    // MakeRgb puts red in the lowest byte, so (1, 2, 3) is logged as 0x00030201.
    dc.SelectBrush({true, MakeRgb(1, 2, 3)});
    // Only face and escapement are set here; the other numbers in the expected line, such as -12
    // and 400, are the defaults of DCFont.
    DCFont font;
    font.face = "Times New Roman";
    font.escapement = 900;
    dc.SelectFont(font);
    dc.SetROP2(R2_NOTXORPEN);
    dc.SetTextColor(0x123456);
    dc.SetBkColor(0xFFFFFF);
    dc.SetBkMode(BK_TRANSPARENT);
    dc.SetViewportOrg(-3, 4);
    dc.SaveDC();
    dc.IntersectClipRect({1, 2, 30, 40});
    dc.ExcludeClipRect({5, 6, 7, 8});
    DCRegion region(DCRect{0, 0, 10, 10});
    dc.SelectClipRegion(&region);
    dc.SelectClipRegion(nullptr);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 40);
    dc.Polyline(points, 3);
    dc.Polygon(points, 3);
    dc.Rectangle({1, 2, 3, 4});
    dc.Ellipse({-1, -2, 3, 4});
    dc.FillRect({0, 0, 5, 5}, {false, 0x00FF00});
    dc.InvertRect({0, 0, 2, 2});
    dc.SetPixel(3, 4, 0x0000FF);
    dc.TextOut(5, 7, "Hallo Welt");
    // The log gives the target rectangle, then the bitmap's own size, 2 1, then the source
    // rectangle and the raster operation in hex.
    dc.StretchDIBits({0, 0, 4, 2}, bitmap, {0, 0, 2, 1}, SRCCOPY);
    // The source context leaves no trace in the line; just its source point 5 6 is written.
    dc.BitBlt(1, 2, 3, 4, other, 5, 6, SRCINVERT);
    // A palette is logged by its number of entries, not by their values.
    dc.SelectPalette({1, 2, 3});
    dc.RealizePalette();
    dc.RestoreDC(-1);

    const std::vector<std::string> expected{
        "SelectPen 1 1 0x000000ff",
        "SelectBrush 1 0x00030201",
        "SelectFont -12 0 900 400 0 0 0 0 Times New Roman",
        "SetROP2 10",
        "SetTextColor 0x00123456",
        "SetBkColor 0x00ffffff",
        "SetBkMode 1",
        "SetViewportOrg -3 4",
        "SaveDC",
        "IntersectClipRect 1 2 30 40",
        "ExcludeClipRect 5 6 7 8",
        "SelectClipRegion 1 0,0,10,10",
        "SelectClipRegion null",
        "MoveTo 10 20",
        "LineTo 30 40",
        "Polyline 3 0,0 5,5 9,2",
        "Polygon 3 0,0 5,5 9,2",
        "Rectangle 1 2 3 4",
        "Ellipse -1 -2 3 4",
        "FillRect 0 0 5 5 0 0x0000ff00",
        "InvertRect 0 0 2 2",
        "SetPixel 3 4 0x000000ff",
        "TextOut 5 7 Hallo Welt",
        "StretchDIBits 0 0 4 2 2 1 0 0 2 1 0x00cc0020",
        "BitBlt 1 2 3 4 5 6 0x00660046",
        "SelectPalette 3",
        "RealizePalette",
        "RestoreDC -1",
    };
    EXPECT_EQ(dc.GetLog(), expected) << dc.GetLogText();
    dc.ClearLog();
    EXPECT_TRUE(dc.GetLog().empty());
}

TEST(RecordingDC, TracksStateForQueries)
{
    RecordingDC dc(100, 50);
    DCRect box;
    EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, (DCRect{0, 0, 100, 50}));
    EXPECT_EQ(dc.GetDeviceSize(), (DCSize{100, 50}));

    // The selecting calls hand back the previous value, which here shows the defaults: a default
    // DCPen, and R2_COPYPEN below.
    const DCPen old = dc.SelectPen({PenStyle::Solid, 3, 0xFF});
    EXPECT_EQ(old, DCPen{});
    EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
    // The saved state holds the pen of width 3 and R2_XORPEN, the position 0,0 and no clip region.
    // What follows changes all four, so that the restore has something to undo.
    const int saved = dc.SaveDC();
    dc.MoveTo(4, 5);
    dc.LineTo(7, 8);
    EXPECT_EQ(dc.GetCurrentPosition(), (DCPoint{7, 8}));
    // Taking the left half from 100 x 50 leaves the single rectangle 50,0 to 100,50, hence still a
    // simple region.
    EXPECT_EQ(dc.ExcludeClipRect({0, 0, 50, 50}), SIMPLEREGION);
    dc.GetClipBox(box);
    EXPECT_EQ(box, (DCRect{50, 0, 100, 50}));
    // This hole lies wholly inside the remaining half, so what is left can't be one rectangle.
    EXPECT_EQ(dc.ExcludeClipRect({60, 10, 70, 20}), COMPLEXREGION);
    // The left half is already excluded, so nothing of this rectangle remains and the clip becomes
    // empty.
    EXPECT_EQ(dc.IntersectClipRect({0, 0, 10, 10}), NULLREGION);
    dc.SetROP2(R2_NOT);
    dc.SelectPen({});

    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(dc.GetPen().width, 3);
    EXPECT_EQ(dc.GetCurrentPosition(), (DCPoint{0, 0}));
    // No clip was set when the state was saved, and that comes back as a null region, not as one
    // of the device's size.
    EXPECT_EQ(dc.GetClipRegion(), nullptr);
    // A restore uses up its saved level, so the same number fails the second time.
    EXPECT_FALSE(dc.RestoreDC(saved));
    // The device records calls and keeps no pixels to read, so even a point inside its area
    // answers with the invalid colour.
    EXPECT_EQ(dc.GetPixel(1, 1), 0xFFFFFFFFu);
}

} // namespace
