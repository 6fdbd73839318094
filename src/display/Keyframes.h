// Animation key frames: recording, removing and applying camera positions, and the preview.
#pragma once

#include <cstdint>

class CTarvDoc;
class CTarvView;
struct KeyframeRecord;

inline constexpr std::uint16_t kCmdDefineAnimation = 10317;
inline constexpr std::uint16_t kCmdEditAnimation = 10343;

// Stores the view's camera into the record, steps left as they are.
void RecordCamera(const CTarvView& view, KeyframeRecord& record);

// A fresh block of zeroed records with the active view's camera as record 0; count 1.
void BeginKeyframes(CTarvDoc& doc);
// Inserts the camera as key frame index (index <= count < 200), with the current steps.
void InsertKeyframe(int index, std::int16_t& count, CTarvDoc& doc);
// Removes key frame index (index < count).
void DeleteKeyframe(int index, std::int16_t& count, CTarvDoc& doc);
// Overwrites key frame index with the camera, or appends it when index is the count.
void SetKeyframe(int index, std::int16_t& count, CTarvDoc& doc);
// Sets the active view to key frame index and redraws it; paneSteps (else the document's
// current steps) takes the frame's steps.
void ApplyKeyframe(std::int16_t* paneSteps, int index, CTarvDoc& doc);
// Plays the key frames in the active view, every step a complete picture.
void PreviewAnimation(CTarvDoc& doc);
// Restores the base camera and frees the block.
void EndKeyframes(CTarvDoc& doc);
// The key-frame pane's creation for 10317 or 10343: a free lock takes the id; 10317 then
// starts the block with count 1, frame 1 and steps 0.
void BeginAnimationCommand(std::uint16_t id, CTarvDoc& doc);
// A drawing closing while its animation command runs: the command ends as Cancel ends it.
void DropAnimationOfClosingDocument(CTarvDoc& doc);
