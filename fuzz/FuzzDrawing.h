// One document with one view for a whole fuzz run; each input starts from a reset, which
// leaves it as a new document would be.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/ClipboardPort.h"

// A store of 6,400 entities and 25,600 points: a full store is reached (and its paths run) in
// milliseconds, and the heap the leak check scans after an input stays small.
inline StorePageSizes FuzzStorePages()
{
    StorePageSizes pages;
    pages.entityPage = 64;
    pages.pointPage = 256;
    return pages;
}

struct FuzzDoc {
    FuzzDoc() : doc(FuzzStorePages())
    {
        view.Attach(&doc, nullptr);
        doc.AddView(&view);
    }
    ~FuzzDoc() { doc.RemoveView(&view); }
    FuzzDoc(const FuzzDoc&) = delete;
    FuzzDoc& operator=(const FuzzDoc&) = delete;
    CTarvDoc& Fresh()
    {
        doc.ResetDrawing();
        return doc;
    }
    CTarvDoc doc;
    CTarvView view;
};

// A broken promise of the code under test stops the run like a crash.
inline void FuzzCheck(bool condition)
{
    if (!condition)
        std::abort();
}

// The clipboard of one input: its bytes under one format, installed while it lives.
struct FuzzClipboard {
    FuzzClipboard(const std::string& format, const std::uint8_t* data, std::size_t size)
    {
        clipboard.SetContents({{format, std::vector<std::uint8_t>(data, data + size)}});
        SetClipboardPort(&clipboard);
    }
    ~FuzzClipboard() { SetClipboardPort(nullptr); }
    FuzzClipboard(const FuzzClipboard&) = delete;
    FuzzClipboard& operator=(const FuzzClipboard&) = delete;
    MemoryClipboard clipboard;
};

// Each entity of the drawing with its points and text length, for a target's checks.
template <class Visit> void ForEachFuzzEntity(const CTarvDoc& doc, Visit&& visit)
{
    for (std::int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        EntityRecord record;
        std::vector<PointRecord> points;
        char text[256] = {};
        int length = 255;
        doc.GetEntityWithPoints(i, record, points, text, &length);
        visit(record, points, length);
    }
}
