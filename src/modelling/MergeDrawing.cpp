// Merging a drawing file at entered points, or loading it as the selection.
#include "modelling/CTarvCmdSave.h"

#include <algorithm>
#include <span>

#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "files/AsciiDrawingFile.h"
#include "files/BinaryDrawingFile.h"
#include "modelling/Selection.h"
#include "platform/ByteIO.h"

// The whole file is read into memory and offered to the binary reader first. Only when that reader
// declines does the ASCII reader take over, working from the path instead of the bytes.
int CTarvCmdSave::MergeDrawingFile(std::uint16_t id, const PointRecord* points, int count)
{
    CTarvDoc& doc = *m_document;
    const std::string path = GetTarvApp().Text2DText;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes)
        return 0;
    // A null pointer means no insertion points; otherwise a count of 5, say, becomes 3.
    count = points ? std::clamp(count, 0, 3) : 0;
    const bool selectLoad = id == kCommandSelectLoad;
    // Old marks and reference points must go before reading, so that the marked list rebuilt below
    // does not start from the previous selection.
    if (selectLoad) {
        DrawReferencePoints(2, doc);
        doc.UnmarkEntities(1);
        doc.SetReferencePoints(points, count);
    }
    if (!ReadBinaryDrawing(doc, std::span<const std::uint8_t>(*bytes), points, count)) {
        CTarvRetrieveAscii reader(&doc);
        reader.ReadDrawing(path, points, count);
    }
    if (selectLoad) {
        if (doc.GetEntityCount() > 0) {
            doc.RebuildMarkedList();
            // Reached when SelectLoad was given no points.
            if (doc.GetReferencePoints().count == 0)
                CentreReferenceOnDrawing(doc);
            DrawReferencePoints(0, doc);
        } else {
            doc.ClearReferencePoints();
        }
    }
    doc.SetModifiedFlag(true);
    return 1;
}
