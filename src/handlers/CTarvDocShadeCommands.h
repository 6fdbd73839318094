// The document's message map of the shading commands.
#pragma once

#include "platform/CommandRouting.h"

class CTarvDoc;

const MessageMapEntry<CTarvDoc>* GetShadeCommandMap();
