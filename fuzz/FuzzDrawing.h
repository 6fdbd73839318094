// One document with one view for a whole fuzz run; each input starts from a reset, which
// leaves it as a new document would be.
#pragma once

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

struct FuzzDoc {
    FuzzDoc()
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
