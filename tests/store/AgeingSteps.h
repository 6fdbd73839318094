// What the command engine does to the undo ages when a command ends, for the undo tests.
#pragma once

#include "doc/CTarvDoc.h"

// The end of a command run by ExecuteCommand: new entities (age 0) get age 1.
inline void EndCommandStep(CTarvDoc& doc, uint16_t commandId)
{
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        if (doc.GetEntityUndoLevel(i) == 0)
            doc.SetEntityUndoLevel(i, 1);
    }
    if (commandId != 57643)
        doc.SetUndoAvailable(1);
}

// The end of a drawing command run by ExecutePointCommand that added the entities from
// entitiesBefore on.
inline void EndPointCommandStep(CTarvDoc& doc, int32_t entitiesBefore)
{
    doc.SetModifiedFlag(true);
    for (int32_t i = 0; i < entitiesBefore; ++i) {
        int16_t age = doc.GetEntityUndoLevel(i);
        if (age != -1)
            doc.SetEntityUndoLevel(i, int16_t(age + 1));
    }
    for (int32_t c = 0; c < doc.GetUndoEntityCount(); ++c)
        doc.SetUndoRecordLevel(c, int16_t(doc.GetUndoRecordLevel(c) + 1));
    for (int32_t i = entitiesBefore; i < doc.GetEntityCount(); ++i)
        doc.SetEntityUndoLevel(i, 1);
    doc.SetUndoAvailable(1);
    doc.SetRedoAvailable(0);
}
