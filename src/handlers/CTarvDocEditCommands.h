// The document's message map of the selection and edit commands.
#pragma once

#include "platform/CommandRouting.h"

class CTarvDoc;

const MessageMapEntry<CTarvDoc>* GetEditCommandMap();
// Texts, arrows, dimensions and the small edit commands.
const MessageMapEntry<CTarvDoc>* GetDrawingCommandMap();
const MessageMapEntry<CTarvDoc>* GetMacroCommandMap();
