// What the command engine asks of the macro glue and the info box,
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

    // The info box shows the selection a PointSelect or DragSelect left.
    virtual void ShowInfoboxForSelection(CTarvDoc& doc) { (void)doc; }
};

EngineHooks& GetEngineHooks();
void SetEngineHooks(EngineHooks* hooks); // null restores the defaults
