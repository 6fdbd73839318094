// What the command engine asks of the macro glue, the animation preview and the info box,
// which later work builds; every hook has a neutral default.
#pragma once

#include <cstdint>

#include "platform/PointerPort.h"
#include "platform/ToolWindowPort.h"
#include "store/StoreTypes.h"

class CTarvApp;
class CTarvDoc;
class CTarvView;

class EngineHooks {
public:
    virtual ~EngineHooks() = default;

    // Macro layer: pending parameters of a playing program; the recorder; the runner waiting.
    virtual void ApplyMacroParameters(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void WriteCommandRecord(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void ClearRunnerWaiting(CTarvDoc& doc) { (void)doc; }

    // Plays the key frames defined so far (a click in a key-frame definition).
    virtual void PreviewAnimation(CTarvDoc& doc) { (void)doc; }

    // Key frames of an animation being defined: begin the block with the view as frame 0;
    // store the active view as frame `current` (appending at the end); insert it; delete it;
    // show a frame. The defaults only count.
    virtual void BeginKeyframes(CTarvDoc& doc) { (void)doc; }
    virtual void SetKeyframe(CTarvDoc& doc, int16_t current, int16_t& count)
    {
        (void)doc;
        if (current >= count)
            ++count;
    }
    virtual void InsertKeyframe(CTarvDoc& doc, int16_t current, int16_t& count)
    {
        (void)doc, (void)current;
        ++count;
    }
    virtual void DeleteKeyframe(CTarvDoc& doc, int16_t current, int16_t& count)
    {
        (void)doc, (void)current;
        if (count > 1)
            --count;
    }
    virtual void ApplyKeyframe(CTarvDoc& doc, int16_t current) { (void)doc, (void)current; }

    // The info box shows the selection a PointSelect or DragSelect left.
    virtual void ShowInfoboxForSelection(CTarvDoc& doc) { (void)doc; }
};

EngineHooks& GetEngineHooks();
void SetEngineHooks(EngineHooks* hooks); // null restores the defaults
