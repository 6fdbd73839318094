// Values and record kinds the drawing readers and writers of both formats share.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "doc/CTarvDoc.h"
#include "resources/Strings.h"
#include "store/LayersAndMarks.h"

namespace drawing_file {

// A message of the strings with its "%d" filled in.
inline std::string FormatCount(unsigned id, int count)
{
    std::string text = LoadResStringOrEmpty(id);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    return text;
}

inline constexpr int kMeshHeader = 32;
inline constexpr int kMeshRow = 33;
inline constexpr int kArrayRoom = 12; // the legacy linear conversion grows 8 points to 12

// A file's material value as a byte: out of range and not-a-number clamp to the ends.
inline std::uint8_t NearestByte(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return std::uint8_t(std::lround(value));
}

// The last layer with a name, or -1: the names behind it are not written.
inline int LastNamedLayer(const CTarvDoc& doc)
{
    int last = -1;
    for (int layer = 0; layer < LayerTable::kLayers; ++layer) {
        const char* name = doc.GetLayerName(layer);
        if (name && name[0] != '\0')
            last = layer;
    }
    return last;
}

// A mesh being read: its rows follow its header, and one cut short is taken back out of the
// store, or it would swallow what follows it later.
struct PendingMesh {
    bool open = false;
    int announced = 0;
    int read = 0;
    std::int32_t entities = 0;
    std::int32_t points = 0;

    void Drop(CTarvDoc& doc)
    {
        if (!open)
            return;
        doc.SetEntityCount(entities);
        doc.SetPointCount(points);
        open = false;
    }

    // A header opens a mesh; anything but a row drops an unfinished one.
    void Follow(CTarvDoc& doc, int type, int count)
    {
        if (type == kMeshHeader) {
            Drop(doc);
            if (count > 0) {
                open = true;
                announced = count;
                read = 0;
                entities = doc.GetEntityCount();
                points = doc.GetPointCount();
            }
        } else if (open && type != kMeshRow) {
            Drop(doc);
        }
    }

    // A row of the open mesh is stored; true when it was the last one.
    bool RowStored()
    {
        if (++read < announced)
            return false;
        open = false;
        return true;
    }

    // The entity to draw once the record of type at added is stored, or -1: a mesh is drawn
    // whole after its last row.
    std::int32_t ToDraw(int type, std::int32_t added)
    {
        if (type == kMeshRow && open)
            return RowStored() ? added - announced : -1;
        return type != kMeshHeader ? added : -1;
    }
};

// Group and solid numbers from a file: into a drawing that uses none they are taken as they
// are, else the read entities are renumbered once the read is done.
class FileIdMerge {
public:
    explicit FileIdMerge(CTarvDoc& doc)
        : groupsBefore_(doc.UpdateGroupIdsInUse() != 0),
          solidsBefore_(doc.UpdateSolidIdsInUse() != 0), firstNewEntity_(doc.GetEntityCount())
    {
    }

    void Note(CTarvDoc& doc, const EntityRecord& record)
    {
        if (record.solid != 0) {
            fileSolids_ = true;
            if (!solidsBefore_)
                doc.UseSolidId(record.solid);
        }
        if (record.group != 0) {
            fileGroups_ = true;
            if (!groupsBefore_)
                doc.UseGroupId(record.group);
        }
    }

    void Finish(CTarvDoc& doc) const
    {
        if (groupsBefore_ && fileGroups_)
            doc.RenumberGroups(firstNewEntity_, doc.GetEntityCount());
        if (solidsBefore_ && fileSolids_)
            doc.RenumberSolids(firstNewEntity_, doc.GetEntityCount());
    }

private:
    bool groupsBefore_;
    bool solidsBefore_;
    std::int32_t firstNewEntity_;
    bool fileGroups_ = false;
    bool fileSolids_ = false;
};

// Stores a read entity and marks it when the file says so; its index, or -1 when the store is
// full (the reason goes to reportFlags, reported once the loop ends).
inline std::int32_t StoreFileEntity(CTarvDoc& doc, const EntityRecord& record,
                                    const std::string& text, int type,
                                    StoreErrorFlags& reportFlags)
{
    if (!doc.AddEntity(record, text, 1)) {
        if (type != kMeshHeader)
            doc.SetPointCount(record.firstPoint);
        reportFlags = doc.GetStoreErrorFlags() ? doc.GetStoreErrorFlags()
                                               : StoreErrorFlags(kStoreErrorMemory);
        return -1;
    }
    const std::int32_t added = doc.GetEntityCount() - 1;
    if (record.state & 1)
        doc.UpdateMarkedList(added, 1);
    return added;
}

} // namespace drawing_file
