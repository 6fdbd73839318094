// What the tool groups' controls show, without widgets: the view group's projection list and
// read-outs, the colour fly-out's picture and the fly-out groups' image strips.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;

// Control ids of the view group and the material group.
enum : int {
    kViewProjectionList = 6065,
    kViewHorizontalField = 6066,
    kViewVerticalField = 6067,
    kViewRollField = 6070,
    kViewDistanceField = 6026,
    kMaterialList = 6353,
    kMaterialPreview = 6354,
    kColorButton = 10091,
};
// The four fields in the order the view reads them back: horizontal, vertical, roll, distance.
inline constexpr std::array<int, 4> kViewFieldIds = {kViewHorizontalField, kViewVerticalField,
                                                     kViewRollField, kViewDistanceField};

// The projection list: strings 29 to 34, then the drawing's named views (doc may be null).
std::vector<std::string> ViewComboEntries(const CTarvDoc* doc);
// The entry that describes the view's camera, or -1 to leave the selection as it is.
int ViewComboIndex(const CTarvView& view);
// The four fields' texts: angles in degrees ("%.1lf", less the working plane's when it is
// on), the eye distance in drawing units ("%.0lf").
std::array<std::string, 4> ViewReadoutTexts(const CTarvView& view);

// The colour fly-out of a row: eight cells of 16 x 15 in the row's shades, drawn with the
// drawing's palette; false without a main frame and an active drawing (nothing is built).
bool BuildColorFlyoutBitmap(int row, DCBitmap& out);
// The picture the last build made, shared by the colour fly-outs and the colour forms.
DCBitmap& ColorFlyoutBitmap();

// The image strip of a fly-out group (5006 ... 5018, 5020 for any other group) into the
// shared flyout group bitmap; false when the program has no such strip.
bool LoadFlyoutGroupBitmap(int group);
const DCBitmap& GetFlyoutGroupBitmap();

// Copies image `image` (16 x 15) of `from` over image `slot` of `strip`; false when either
// lies outside its bitmap.
bool CopyStripImage(const DCBitmap& from, int image, DCBitmap& strip, int slot);
