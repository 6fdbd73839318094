// The document's message map of the hidden-line and bitmap file commands.
#pragma once

#include "platform/CommandRouting.h"

class CTarvDoc;

const MessageMapEntry<CTarvDoc>* GetPictureCommandMap();
