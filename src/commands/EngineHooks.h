// What the command engine asks of the macro glue, the object snaps, picture drags and the
// animation preview, which later work builds; every hook has a neutral default.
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

    // Macro layer: pending parameters and points of a playing program; the recorder.
    virtual void ApplyMacroParameters(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void ApplyMacroPoints(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void WriteCommandRecord(CTarvDoc& doc, uint16_t id) { (void)doc, (void)id; }
    virtual void ClearRunnerWaiting(CTarvDoc& doc) { (void)doc; }
    // The number of points a program asked for (command 10370).
    virtual int GetRunnerPointsWanted(CTarvDoc& doc)
    {
        (void)doc;
        return 0;
    }

    // Plays the key frames defined so far (a click in a key-frame definition).
    virtual void PreviewAnimation(CTarvDoc& doc) { (void)doc; }

    // Object snaps (other than the grid): 1 when the snap moved the point, 0 when it found
    // nothing, -1 when the click only made the first pick of a two-pick snap.
    virtual int ApplyObjectSnap(CTarvView& view, uint16_t snap, PointRecord& point)
    {
        (void)view, (void)snap, (void)point;
        return 0;
    }
    // Selection mode: a press on the reference point or a picture handle starts a drag
    // (the command is posted); 1 uses the click up.
    virtual int StartDragAtPoint(CTarvDoc& doc, const PointRecord& point, unsigned keyFlags)
    {
        (void)doc, (void)point, (void)keyFlags;
        return 0;
    }
};

EngineHooks& GetEngineHooks();
void SetEngineHooks(EngineHooks* hooks); // null restores the defaults
