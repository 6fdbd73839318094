// libFuzzer target for the binary drawing reader: any bytes read without harm, opened or merged,
// and what was read writes and reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"

namespace {

struct FuzzDoc {
    FuzzDoc()
    {
        view.Attach(&doc, nullptr);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        doc.AddView(&view);
    }
    ~FuzzDoc() { doc.RemoveView(&view); }
    CTarvDoc doc;
    CTarvView view;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    {
        FuzzDoc opened;
        opened.doc.SetRunningCommand(kCommandFileOpen);
        const int result = ReadBinaryDrawing(opened.doc, bytes);
        if (result == 1) {
            std::optional<std::vector<std::uint8_t>> again = WriteBinaryDrawing(opened.doc, false);
            if (!again)
                std::abort();
            FuzzDoc copy;
            if (ReadBinaryDrawing(copy.doc, *again) != 1)
                std::abort();
            if (copy.doc.GetEntityCount() > opened.doc.GetEntityCount())
                std::abort();
        }
    }
    {
        FuzzDoc merged;
        const PointRecord anchors[2] = {{10.0, 20.0, 0.0, 1.0}, {30.0, 20.0, 5.0, 1.0}};
        ReadBinaryDrawing(merged.doc, bytes, anchors, 2);
    }
    return 0;
}
