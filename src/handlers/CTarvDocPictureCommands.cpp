// The document's bodies of SaveBMP and LoadBMP, rows of its command table.
#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "display/ViewCapture.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "handlers/DocCommandTable.h"

void OnSaveBmpCommand(CTarvDoc& doc, uint16_t id)
{
    // The area comes as two dragged corners, or none for the whole view.
    StartCommand(doc, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
}

void OnLoadBmpCommand(CTarvDoc& doc, uint16_t id)
{
    std::string path = DefaultBitmapFileName(doc);
    const DCRect size = ChooseBitmapFile(path, doc);
    if (size.Width() <= 0 || size.Height() <= 0)
        return;
    CTarvView* view = ActiveViewOf(doc);
    if (view)
        view->pictureSize = DCSize{size.Width(), size.Height()};
    for (CTarvView* each : doc.GetViews())
        each->OnUpdate(nullptr, nullptr, 0);
    StartCommand(doc, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
    if (view)
        DrawRubberBand(id, view->cursorPoint, -1, *view);
}
