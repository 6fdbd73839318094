// The built-in pictures of the built-in materials: a lit ball in the material's colour.
#pragma once

#include <string_view>

#include "platform/DeviceContext.h"

inline constexpr int kMaterialPictureSize = 64;

// The picture of the built-in material of that name (any case, "GENERAL" ... "WHITE"), lit
// from the upper left with the material's shares and highlight, its texture pattern laid
// over the ball; false, picture untouched, for a name the built-in table does not hold.
bool BuildMaterialPicture(std::string_view name, DCBitmap& picture);
