// A full store during the metafile and XYZ imports and the text paste: what was added stays,
// only that is counted, and the refusal is reported once at the end.
#include <gtest/gtest.h>

#include <functional>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "exchange/WmfTestSupport.h"
#include "support/FakeMessageSink.h"

namespace {

TEST(PointImportStore, RefusalsAreReportedOnceAndNotCounted)
{
    CTarvApp& app = GetTarvApp();
    const int16_t type = app.XyzInType;
    const double size = app.XyzInSize;
    std::string points;
    for (int i = 0; i < 300; ++i)
        points += std::to_string(i) + " 1 2\n";
    WmfWriter rectangles;
    for (int i = 0; i < 150; ++i)
        rectangles.Rec(0x041B, {int16_t(i + 1), int16_t(i + 1), 0, 0});
    std::string lines;
    for (int i = 0; i < 150; ++i)
        lines += "Zeile\r\n";
    struct Case {
        const char* name;
        std::function<int(CTvImport&)> run;
        bool counts; // the worker's count of entities created is the reader's
    };
    const std::vector<Case> cases = {
        {"xyz crosses",
         [&](CTvImport& w) {
             app.XyzInType = 1;
             app.XyzInSize = 0.5;
             return w.ImportXyzBytes(points, "full.xyz");
         },
         true},
        {"metafile", [&](CTvImport& w) { return w.ImportWmfBytes(rectangles.File(), "full.wmf"); },
         false},
        {"pasted text",
         [&](CTvImport& w) {
             const PointRecord at{0.0, 0.0, 0.0, 1.0};
             return w.PasteTextBytes(lines, 1, 1, &at);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorePageSizes pages;
        pages.entityPage = 1; // a hundred entities
        CTarvDoc doc(pages);
        FakeMessageSink messages;
        int32_t created = 0;
        {
            CTvImport worker(&doc);
            EXPECT_EQ(c.run(worker), 1);
            created = worker.entitiesCreated;
        }
        EXPECT_EQ(doc.GetEntityCount(), 100);
        if (c.counts) {
            EXPECT_EQ(created, 100);
        }
        EXPECT_EQ(messages.Texts().size(), 1u);
    }
    app.XyzInType = type;
    app.XyzInSize = size;
}

} // namespace
