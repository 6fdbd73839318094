// The document's message map of the selection and edit commands.
#pragma once

#include "platform/CommandRouting.h"

class CTarvDoc;

const MessageMapEntry<CTarvDoc>* GetEditCommandMap();
