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
};

EngineHooks& GetEngineHooks();
void SetEngineHooks(EngineHooks* hooks); // null restores the defaults
