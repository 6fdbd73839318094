// An edit outside the command engine as one undo step (info boxes, pick lists).
#include "doc/CTarvDoc.h"

int CTarvDoc::BeginEditUndoStep(const std::vector<int32_t>& entities)
{
    std::vector<uint8_t> save(static_cast<size_t>(entityCount_), 0);
    for (int32_t e : entities)
        if (e >= 0 && e < entityCount_)
            save[size_t(e)] = 1;
    modified_ = true;
    // As a command step: room first, or the history is given up rather than the edit.
    if (!MakeUndoRoom(save)) {
        DropUndoHistory();
        return 0;
    }
    AgeUndoSet(1);
    for (int32_t i = 0; i < entityCount_; ++i) {
        if (!save[size_t(i)])
            continue;
        if (!SaveEntityForUndo(i)) {
            DropUndoHistory();
            return 0;
        }
        Entity(i).undoAge = 1;
    }
    AgeTrackedEntities(&save);
    EmptyRedoSet();
    redoAvailable_ = 0;
    undoAvailable_ = 1;
    return 1;
}
