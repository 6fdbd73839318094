// The document's message map of the object snaps, trims, joins, constructions and chains.
#pragma once

#include "platform/CommandRouting.h"

class CTarvDoc;

const MessageMapEntry<CTarvDoc>* GetSnapCommandMap();
