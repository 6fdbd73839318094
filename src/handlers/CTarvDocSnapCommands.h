// The document's message map of the one-shot object snaps.
#pragma once

#include "platform/CommandRouting.h"

class CTarvDoc;

const MessageMapEntry<CTarvDoc>* GetSnapCommandMap();
