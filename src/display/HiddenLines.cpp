// Hidden-line output: the visible segments of a drawing as seen in a view.
#include "display/HiddenLines.h"

int RunHiddenLineOutput(CTarvDoc& doc, CTarvView& view, CTarvSaveBinary& writer,
                        ByteWriter& archive, RunningBlock& block, int valueSize)
{
    // The hidden-line pass is not built yet: a 2-D save writes its entities one by one.
    (void)doc, (void)view, (void)writer, (void)archive, (void)block, (void)valueSize;
    return 0;
}
