// What the tool groups' controls show, without widgets: the view group's projection list and
// read-outs, the colour fly-out's picture and the fly-out groups' image strips.
#include "bars/ToolboxContents.h"

#include <cmath>

#include "bars/ColorGroup.h"
#include "bars/CommandGroupState.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CNumbers.h"
#include "platform/RasterDC.h"
#include "resources/Strings.h"
#include "resources/ToolImages.h"

namespace {

// Works out what the tool group controls display, as strings, an index and bitmaps, without
// touching a widget. ViewComboEntries and ViewComboIndex belong together: the index is a position
// in that list, so a change to the order or number of standard entries must be made in both. The
// colour and fly-out pictures live in function-local statics that callers share by reference, so a
// new picture replaces what earlier callers see.
constexpr unsigned kFirstProjectionString = 29;
constexpr int kStandardEntries = 6;
constexpr double kRightAngle = 1.5707963267949; // as stored by the top and side views
constexpr double kDegreesPerRadian = 180.0 / 3.1415926535898;

} // namespace

std::vector<std::string> ViewComboEntries(const CTarvDoc* doc)
{
    std::vector<std::string> entries;
    for (int i = 0; i < kStandardEntries; ++i)
        entries.push_back(LoadResStringOrEmpty(kFirstProjectionString + unsigned(i)));
    if (doc) {
        for (int i = 0; i < doc->GetNamedViewCount(); ++i) {
            std::string name;
            doc->GetNamedViewName(i, name);
            // An entry is added whatever the name call yields, so named view i stays at position 6
            // + i, as ViewComboIndex expects.
            entries.push_back(name);
        }
    }
    return entries;
}

int ViewComboIndex(const CTarvView& view)
{
    const double dx = std::fabs(view.direction.x);
    const double dy = std::fabs(view.direction.y);
    const double dz = std::fabs(view.direction.z);
    const double v = view.elevation;
    const double h = view.azimuth;
    const int p = view.projection;
    // Exact comparisons: only a camera set by the standard views matches them.
    if (std::fabs(dx - dy) < 0.00001 && std::fabs(dx - dz) < 0.00001 && p == 1)
        return 1;
    if (v == 0.0 && h == 0.0 && p == 1)
        return 2;
    if (v == kRightAngle && h == 0.0 && p == 1)
        return 3;
    if (v == 0.0 && h == -kRightAngle && p == 1)
        return 4;
    if (const CTarvDoc* doc = view.GetDocument()) {
        // Named views come before the general entries 0 and 5, which would otherwise hide them.
        // The first match wins, and the eye distance is not compared; the second named view gives
        // 7.
        for (int i = 0; i < doc->GetNamedViewCount(); ++i) {
            NamedView named;
            if (doc->GetNamedView(i, named) && named.elevation == v && named.azimuth == h &&
                named.roll == view.roll && named.projection == p)
                return kStandardEntries + i;
        }
    }
    if (p == 0)
        return 0;
    if (p == 1)
        return 5;
    return -1;
}

std::array<std::string, 4> ViewReadoutTexts(const CTarvView& view)
{
    double h = view.azimuth, v = view.elevation, r = view.roll;
    double scale = 1.0;
    if (const CTarvDoc* doc = view.GetDocument()) {
        if (doc->IsWorkplaneOn()) {
            const WorkplaneRecord& wp = doc->GetWorkplane();
            h -= wp.azimuth;
            v -= wp.elevation;
            r -= wp.roll;
        }
        // A factor of 0 keeps the scale at 1, which avoids dividing by zero below. With a factor
        // of 25.4, a distance of 254 reads "10".
        if (doc->GetUnitsFactor() != 0.0)
            scale = doc->GetUnitsFactor();
    }
    return {FormatC("%.1lf", h * kDegreesPerRadian), FormatC("%.1lf", v * kDegreesPerRadian),
            FormatC("%.1lf", r * kDegreesPerRadian), FormatC("%.0lf", view.eyeDistance / scale)};
}

DCBitmap& ColorFlyoutBitmap()
{
    static DCBitmap bitmap;
    return bitmap;
}

// On failure out keeps its former picture. The shared bitmap changes only if the caller passes it
// as out.
bool BuildColorFlyoutBitmap(int row, DCBitmap& out)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->GetActiveChildDoc())
        return false;
    RasterDC dc(8 * kToolImageWidth, kToolImageHeight);
    const CTarvDoc& doc = *frame->GetActiveChildDoc();
    if (doc.IsPaletteCreated()) {
        // The palette has to be in place before the cells are filled, as the fills draw through
        // it.
        dc.SelectPalette(doc.GetPalette());
        dc.RealizePalette();
    }
    const std::array<ColorRef, 8> cells = ColorFlyoutCells(row);
    for (int k = 0; k < 8; ++k)
        dc.FillRect(DCRect{16 * k, 0, 16 * k + 16, 16}, DCBrush{false, cells[std::size_t(k)]});
    out = dc.GetBitmap();
    return true;
}

namespace {

DCBitmap& SharedFlyoutGroupBitmap()
{
    static DCBitmap bitmap;
    return bitmap;
}

} // namespace

bool LoadFlyoutGroupBitmap(int group)
{
    DCBitmap& shared = SharedFlyoutGroupBitmap();
    // Cleared first, so a failed load leaves an empty bitmap rather than the previous group's
    // strip.
    shared = DCBitmap{};
    const DCBitmap* strip = GetToolStrip(FlyoutGroupBitmap(group));
    if (!strip)
        return false;
    shared = *strip;
    return true;
}

const DCBitmap& GetFlyoutGroupBitmap()
{
    return SharedFlyoutGroupBitmap();
}

bool CopyStripImage(const DCBitmap& from, int image, DCBitmap& strip, int slot)
{
    // Tests the image's far edge: with images 16 wide, a 64-wide strip holds 0 to 3, since (4 + 1)
    // * 16 = 80 is too wide. The pixel count is checked too, because the copy indexes the buffer
    // directly.
    auto fits = [](const DCBitmap& b, int index) {
        return index >= 0 && b.height >= kToolImageHeight &&
               (index + 1) * kToolImageWidth <= b.width &&
               b.pixels.size() >= std::size_t(b.width) * std::size_t(b.height);
    };
    if (!fits(from, image) || !fits(strip, slot))
        return false;
    // Source and target rows are stepped by their own widths, so the two strips may differ in
    // length.
    for (int y = 0; y < kToolImageHeight; ++y)
        for (int x = 0; x < kToolImageWidth; ++x)
            strip.pixels[std::size_t(y) * std::size_t(strip.width) +
                         std::size_t(slot * kToolImageWidth + x)] =
                from.pixels[std::size_t(y) * std::size_t(from.width) +
                            std::size_t(image * kToolImageWidth + x)];
    return true;
}
