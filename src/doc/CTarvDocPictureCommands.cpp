// The document's handlers of Hide, HideSec, SaveBMP and LoadBMP with their message map.
#include "doc/CTarvDocPictureCommands.h"

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "display/ViewCapture.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {

// Starts the hide, section hide and bitmap commands of a drawing and supplies their message map.
// Hide starts and ends in one call, while section hide, save and load only start. Both hide
// handlers turn to a regeneration when there are fewer than two entities. Load asks for its file
// first, and the size it gets back decides whether the command starts at all.
constexpr uint16_t kHide = 10020;
constexpr uint16_t kRegen = 10040;
constexpr uint16_t kHideSec = 10295;

const MessageMapEntry<CTarvDoc> kPictureCommands[] = {
    OnCommand<CTarvDoc>(kHide, &CTarvDoc::OnHide),
    OnCommand<CTarvDoc>(kHideSec, &CTarvDoc::OnHideSec),
    OnCommand<CTarvDoc>(kCmdSaveBmp, &CTarvDoc::OnSaveBmp),
    OnCommand<CTarvDoc>(kCmdLoadBmp, &CTarvDoc::OnLoadBmp),
    OnUpdateCommand<CTarvDoc>(kHide, &CTarvDoc::OnUpdateNeedsEntity),
    OnUpdateCommand<CTarvDoc>(kCmdSaveBmp, &CTarvDoc::OnUpdateNeedsEntity),
    MessageMapEnd<CTarvDoc>(),
};

void Start(CTarvDoc& doc, uint16_t id, uint16_t flags)
{
    StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
}

// A drawing of one entity hides nothing: it is regenerated instead.
void Regenerate(CTarvDoc& doc)
{
    Start(doc, kRegen, StartNested);
    EndCommand(kRegen, EndExecute, 0, doc);
}

} // namespace

const MessageMapEntry<CTarvDoc>* GetPictureCommandMap()
{
    return kPictureCommands;
}

void CTarvDoc::OnHide()
{
    if (GetEntityCount() < 2) {
        Regenerate(*this);
        return;
    }
    Start(*this, kHide, StartCompletesRunning | StartNoPane);
    EndCommand(kHide, EndExecute, 0, *this);
}

void CTarvDoc::OnHideSec()
{
    if (GetEntityCount() < 2) {
        Regenerate(*this);
        return;
    }
    // The section's two corners come as points.
    Start(*this, kHideSec, StartCompletesRunning | StartNoPane);
}

void CTarvDoc::OnSaveBmp()
{
    Start(*this, kCmdSaveBmp, StartCompletesRunning);
}

void CTarvDoc::OnLoadBmp()
{
    std::string path = DefaultBitmapFileName(*this);
    const DCRect size = ChooseBitmapFile(path, *this);
    // An empty size means there is no picture to place. Leaving here keeps pictureSize, the views
    // and the running command as they were.
    if (size.Width() <= 0 || size.Height() <= 0)
        return;
    CTarvView* view = ActiveViewOf(*this);
    if (view)
        view->pictureSize = DCSize{size.Width(), size.Height()};
    for (CTarvView* each : GetViews())
        each->OnUpdate(nullptr, nullptr, 0);
    Start(*this, kCmdLoadBmp, StartCompletesRunning);
    // Without an active view the command still starts, but there is no pictureSize to store and no
    // band to draw.
    if (view)
        DrawRubberBand(kCmdLoadBmp, view->cursorPoint, -1, *view);
}
