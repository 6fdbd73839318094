// View capture to bitmap files (SaveBMP) and bitmap pictures drawn and placed (LoadBMP).
#pragma once

#include <cstdint>
#include <string>

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

inline constexpr std::uint16_t kCmdSaveBmp = 10208;
inline constexpr std::uint16_t kCmdLoadBmp = 10209;
inline constexpr std::uint16_t kCmdSlideShow = 10316;
// A picture rectangle is kept this many pixels from the origin and no larger.
inline constexpr int kMaxPicturePixels = 15000;

// The document's bitmap name, else its path, else its title, with the last extension of its
// file name replaced by ext (a name already ending in ext, in any case, stays).
std::string DefaultBitmapFileName(const CTarvDoc& doc, const std::string& ext = ".bmp");

// The save dialog of bitmap files; true when confirmed (the path then is the document's
// bitmap name). "BmpDir" follows the path either way.
bool PromptSaveBitmapName(std::string& path, CTarvDoc& doc);
// The open dialog of bitmap files, likewise.
bool PromptOpenBitmapName(std::string& path, CTarvDoc& doc);

// Writes the view's screen picture (all of it, or the rectangle of two points' projections)
// as a bitmap file; 1 when written, 0 when nothing was written (cancelled, empty name or
// area, or a failed write, which is reported).
int CaptureViewBitmap(CTarvView& view, std::string& path, const PointRecord* points, int count,
                      bool chosen, CTarvDoc& doc);
// The end of SaveBMP; returns 1.
int SaveViewAsBitmap(const PointRecord* points, int count, CTarvDoc& doc);

// Asks for a bitmap file; (0, 0, width, height) from its headers, or all zero when cancelled
// or when the file is no readable bitmap (then said so).
DCRect ChooseBitmapFile(std::string& path, CTarvDoc& doc);

// Draws the bitmap file by the placement mode (0 to 6) and, with insert, adds the picture
// entity. points holds at least six records. dc null: a surface of the view is only used
// for the placement, nothing is painted. Returns the new entity's result when inserting,
// else 1 when the file was read, 0 when cancelled or no bitmap.
int DrawBitmapFile(DeviceContext* dc, CTarvView& view, std::string& path, PointRecord* points,
                   int& mode, bool chosen, bool insert, CTarvDoc* doc);
// A stored picture drawn between two corner points (world points).
void DrawBitmapFile(DeviceContext& dc, CTarvView& view, const std::string& path,
                    const PointRecord* corners, int count);
// The end of LoadBMP: the picture of the chosen file placed at one or two points.
int PlacePictureEntity(const PointRecord* points, int count, CTarvDoc& doc);
