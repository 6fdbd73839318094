// Hidden-line output: the visible segments of a drawing as seen in a view.
#include "display/HiddenLines.h"

#include "display/CTarvHide.h"
#include "doc/CMainFrame.h"

int RunHiddenLineOutput(CTarvDoc& doc, CTarvView& view, CTarvSaveBinary& writer,
                        ByteWriter& archive, RunningBlock& block, int valueSize)
{
    // The pass writes with its own writer, previous-record block and value size.
    (void)writer, (void)block, (void)valueSize;
    // A save has no Cancel: a word left from an earlier pass must not cut the file short.
    if (CMainFrame* frame = GetMainFrame())
        frame->m_abort = 0;
    CTarvHide hide(doc);
    return hide.Run(nullptr, view, &archive);
}
