// The document's message map of the sweeps, extrusions, copy arrays and meshes through curves.
#pragma once

#include "platform/CommandRouting.h"

class CTarvDoc;

const MessageMapEntry<CTarvDoc>* GetMeshCommandMap();
