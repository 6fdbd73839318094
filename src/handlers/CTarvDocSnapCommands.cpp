// CTarvDoc: the one-shot snap commands and the command that clears a pending snap, with their
// message map.
#include "handlers/CTarvDocSnapCommands.h"

#include "commands/CommandEngine.h"
#include "commands/PointInput.h"
#include "commands/Snaps.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/ToolWindowPort.h"

namespace {

const MessageMapEntry<CTarvDoc> kSnapCommands[] = {
    OnCommandRange<CTarvDoc>(10071, 10072, &CTarvDoc::OnSnapCommand),
    OnCommandRange<CTarvDoc>(10163, 10164, &CTarvDoc::OnSnapCommand),
    OnCommandRange<CTarvDoc>(10207, 10207, &CTarvDoc::OnSnapCommand),
    OnCommandRange<CTarvDoc>(10221, 10221, &CTarvDoc::OnSnapCommand),
    OnCommand<CTarvDoc>(10222, &CTarvDoc::OnSnapNone),
    OnCommandRange<CTarvDoc>(10315, 10315, &CTarvDoc::OnSnapCommand),
    OnCommandRange<CTarvDoc>(10319, 10319, &CTarvDoc::OnSnapCommand),
    OnCommandRange<CTarvDoc>(10374, 10381, &CTarvDoc::OnSnapCommand),
    MessageMapEnd<CTarvDoc>(),
};

// The snaps a key applies at once; the others (two clicks, centre of gravity) only arm.
bool ActsAtOnce(uint16_t id)
{
    switch (id) {
    case 10071:
    case 10374:
    case 10072:
    case 10375:
    case 10163:
    case 10376:
    case 10207:
    case 10379:
    case 10221:
    case 10381:
        return true;
    default:
        return false;
    }
}

bool EmptiesPickList(uint16_t id)
{
    switch (id) {
    case 10163:
    case 10376:
    case 10164:
    case 10377:
    case 10207:
    case 10379:
    case 10319:
    case 10378:
        return true;
    default:
        return false;
    }
}

} // namespace

const MessageMapEntry<CTarvDoc>* GetSnapCommandMap()
{
    return kSnapCommands;
}

void CTarvDoc::OnSnapCommand(uint16_t id)
{
    if (EmptiesPickList(id))
        snapPickList.Clear();
    const CMainFrame* frame = GetMainFrame();
    const bool byKey = frame != nullptr && frame->m_commandSource == 1;
    if (!byKey || !ActsAtOnce(id)) {
        // The snap box keeps the clicked snap shown until the point is placed.
        pendingSnap = id;
        return;
    }
    CTarvView* view = mouseView ? mouseView : ActiveViewOf(*this);
    if (view == nullptr)
        return;
    PointRecord p = view->cursorPoint;
    if (ApplyObjectSnap(*view, id, p) <= 0)
        return;
    if (id >= 10374 && id <= 10381)
        SetCursorToPoint(*view, p);
    else
        ClickAtPoint(*view, MK_LBUTTON, p);
}

void CTarvDoc::OnSnapNone()
{
    pendingSnap = 0;
    GetToolWindowPort().RefreshSnapToolbox();
}
