// A slice, face cut or cut-off that fills the store midway leaves the drawing as it was.
#include <set>

#include "SolidFixture.h"

namespace {

// Pages of one entity keep the store down to 100 entities, so a command can run out of room
// halfway; Doc() hands the builders this small document.
class SmallStore : public SolidKit {
public:
    SmallStore() : doc(StorePageSizes{1, 64}) {}
    CTarvDoc& Doc() override { return doc; }
    CTarvDoc doc;
};

} // namespace

TEST(SliceFailure, AFullStoreLeavesTheDrawingAsItWas)
{
    struct Case {
        const char* name;
        uint16_t id;
        std::vector<PointRecord> pts;
    };
    const Case cases[] = {
        {"slice", 10305, {{0, 0, 5, 1}, {10, 0, 5, 1}, {10, 10, 5, 1}}},
        {"cut-off", 10313, {{5, -5, -5, 1}, {15, 15, 15, 1}}},
        {"plane cut", 10310, {{5, -3, 20, 1}, {20.2, 5, 20, 1}}},
    };
    for (const Case& c : cases) {
        int failed = 0, done = 0;
        // The filler is the total number of entities before the command, so 40 down to 1 places
        // stay free. The range must hold runs that finish and runs that stop; the two counts after
        // the loop ask for at least one of each.
        for (int filler = 60; filler <= 99; ++filler) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(filler));
            FakeMessageSink messages;
            SmallStore kit;
            kit.AddBox(0, 0, 0, 10, 10, 10, 1);
            kit.AddBox(0, 20, 0, 10, 30, 10, 2);
            kit.AddFace({{20, 0, 20}, {30, 0, 20}, {30, 10, 20}, {20, 10, 20}}, 0);
            const PointRecord line[2] = {{25, -5, 20, 1}, {25, 15, 20, 1}};
            ASSERT_EQ(kit.doc.AddEntityWithPoints(1, line, 2, ""), 1);
            const PointRecord far[2] = {{0, 0, 90, 1}, {1, 0, 90, 1}};
            // Counting starts at the 14 entities already there: two boxes of six faces, a face and
            // a line.
            for (int i = kit.doc.GetEntityCount(); i < filler; ++i)
                ASSERT_EQ(kit.doc.AddEntityWithPoints(1, far, 2, ""), 1);
            const auto before = DrawingPicture(kit.doc);
            CTarvSolid worker(kit.doc);
            int result = 0;
            if (c.id == 10305)
                result = worker.SliceCommand(c.id, c.pts.data(), int(c.pts.size()));
            else if (c.id == 10313)
                result = worker.CutoffCommand(c.id, c.pts.data(), int(c.pts.size()));
            else
                result = worker.CutPlaneCommand(c.id, c.pts.data(), int(c.pts.size()));
            // Done needs both a result of 1 and a changed drawing; any other run must leave the
            // picture equal to the one taken before.
            if (result == 1 && DrawingPicture(kit.doc) != before) {
                ++done;
                if (c.id != 10310) {
                    // NaN would mean that solid 1 has no faces left or is not closed.
                    EXPECT_FALSE(std::isnan(kit.ClosedVolume(1)));
                }
                continue;
            }
            ++failed;
            EXPECT_EQ(DrawingPicture(kit.doc), before);
        }
        EXPECT_GT(failed, 0) << c.name;
        EXPECT_GT(done, 0) << c.name;
    }
}
