// The executor's work of Hide, HideSec and SaveBMP, and the point builder of LoadBMP.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

inline constexpr std::uint16_t kCmdHide = 10020;
inline constexpr std::uint16_t kCmdHideSec = 10295;

// The hidden-surface picture the hidden-line pass draws over: the whole view, or with two
// points the section they span.
void PaintHiddenSurfacePicture(CTarvDoc& doc, CTarvView& view, const PointRecord* points,
                               int count);
// Hide and HideSec: the Cancel dialog, the hidden-surface picture, the hidden-line pass over
// it with the surfaces' edges left to the picture, then texts and dimensions as the
// hidden-line options ask. Fewer than two entities: the views are regenerated. Returns 1.
int RunHiddenLineCommand(CTarvDoc& doc, std::uint16_t id, const PointRecord* points, int count);
// The worker of the shading table's rows of Hide, HideSec and SaveBMP; 0 for other ids.
int RunPictureCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                      int count);
// The point builder of 10209.
int BuildPictureEntity(CTarvDoc& doc, CTarvView* view, std::uint16_t id, PointRecord* points,
                       int count);
