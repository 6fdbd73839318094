// Slide shows: rendering a template's frames into numbered bitmaps and a list, and playing it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;

inline constexpr std::uint16_t kCmdMakeSlides = 10344;
// Slide rectangles are client pixels of 16-bit windows.
inline constexpr int kMaxSlideCoordinate = 32767;

// The bitmap name of slide n of the list: its directory, five characters of its name
// (four from slide 1000 on) and the number.
std::string SlideBitmapName(const std::string& listPath, int n);

// The executor of 10344 and 10348 (10348 takes the template just saved, without dialogs).
int CreateSlideShowCommand(std::uint16_t id, CTarvDoc& doc);
// 1 when slides were made, 0 when cancelled or the template did not open.
int CreateSlideShowFile(DeviceContext* dc, CTarvView& view, std::string& templatePath,
                        bool followUp, CTarvDoc& doc);
// Renders and captures every frame and writes the list; 0 when the list cannot be written or
// the template's first line is not accepted.
int CreateSlideShow(DeviceContext* dc, CTarvView& view, std::FILE* templateFile,
                    const std::string& listPath, int renderMode, CTarvDoc& doc);
// The list save dialog; renderMode takes the chosen button (0 to 2).
int PromptCreateSlidesName(std::string& path, unsigned flags, int& renderMode, CTarvDoc& doc);

// The executor of 10316.
int PlaySlideShow(CTarvDoc& doc);
int PlaySlideShowFile(DeviceContext* dc, CTarvView& view, std::string& listPath, CTarvDoc& doc);
// Seconds a slide show can wait: no number gives 1.0, below 0 and 0 itself give 0.1, and a day
// a picture is patience enough.
float SaneSlideSeconds(float seconds);
// The list open dialog; seconds takes the display time (0 as 0.1).
int PromptOpenSlideShowName(std::string& path, unsigned flags, float& seconds, CTarvDoc& doc);
// Plays an open list, each slide shown for the seconds (whole seconds of the clock).
void PlaySlides(DeviceContext* dc, CTarvView& view, std::FILE* list, float seconds,
                CTarvDoc& doc);
