// Entry points of the binary drawing files for the document.
#include <algorithm>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "platform/WindowPorts.h"

// Runs a short-lived binary reader or writer over a byte buffer for one call and turns its outcome
// into return values for the document. Also settles which view and which path such a transfer
// uses, and readies the views before a read fills the document.
CTarvView* GetDocumentActiveView(CTarvDoc& doc)
{
    const std::vector<CTarvView*>& views = doc.GetViews();
    CTarvView* active = CTarvDoc::GetActiveView();
    if (active && std::find(views.begin(), views.end(), active) != views.end())
        return active;
    return views.empty() ? nullptr : views.front();
}

void PrepareViewsForRead(CTarvDoc& doc, CTarvView& view)
{
    if (view.GetWindow())
        view.GetWindow()->UpdateWindow();
    if (view.HasOffscreenBitmap()) {
        for (CTarvView* each : doc.GetViews())
            each->ClearOffscreenBitmap();
        doc.loadingMark = 1;
    }
}

std::string GetDocumentFilePath(const CTarvDoc& doc)
{
    // The pending path wins while it is set; the document's own path name serves otherwise.
    return doc.pendingPath.empty() ? doc.GetPathName() : doc.pendingPath;
}

int ReadBinaryDrawing(CTarvDoc& doc, std::span<const std::uint8_t> bytes,
                      const PointRecord* insert, int insertCount, bool* damaged, bool* cutShort)
{
    ByteReader archive(bytes);
    CTarvRetrieveBinary reader(&doc);
    const int result = reader.ReadDrawing(archive, insert, insert ? insertCount : 0);
    // Masked by the result, so bytes that are no binary drawing report neither damage nor a cut.
    if (damaged)
        *damaged = result != 0 && reader.WasDamaged();
    if (cutShort)
        *cutShort = result != 0 && reader.WasCutShort();
    return result;
}

std::optional<std::vector<std::uint8_t>> WriteBinaryDrawing(CTarvDoc& doc, bool twoD)
{
    ByteWriter archive;
    CTarvSaveBinary writer(&doc);
    // A failed write discards the partly filled archive.
    if (!writer.WriteDrawing(archive, twoD ? 1 : 0))
        return std::nullopt;
    return archive.TakeBytes();
}
