// Dimensions from odd stored data: random points (with non-finite and huge values) and random
// style texts are drawn, expanded into parts and moved without a crash or a stray entity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "commands/Snaps.h"
#include "display/CTvText.h"
#include "modelling/DimensionTestSupport.h"
#include "modelling/Dimensions.h"
#include "modelling/PointMove.h"
#include "platform/RecordingDC.h"

namespace {

class DimensionRobustnessTest : public DimensionFixture {};

TEST_F(DimensionRobustnessTest, RandomStoredDimensions)
{
    std::mt19937 random(20261227);
    const double odd[] = {0.0,
                          -0.0,
                          1e-300,
                          1e300,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    auto coordinate = [&]() {
        if (random() % 8 == 0)
            return odd[random() % std::size(odd)];
        return double(int(random() % 400) - 200) / double(1 + random() % 4);
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Fresh();
        const uint16_t type = round % 2 ? 74 : 75;
        const int count = 1 + int(random() % 13);
        std::vector<PointRecord> points(static_cast<std::size_t>(count));
        for (PointRecord& p : points)
            p = P(coordinate(), coordinate(), random() % 3 ? 0.0 : coordinate());
        std::string text;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            text += char(1 + random() % 255);
        EntityRecord record;
        record.type = type;
        record.attribute2 = random() % 5 ? 1.0f : -2.0f;
        ASSERT_EQ(doc.AddEntityRecord(record, text, points.data(), count, 0), 1);
        doc.SetEntityUndoLevel(0, 1);

        // Drawn as the drawing loop draws it.
        RecordingDC dc;
        doc.DrawEntities(dc, views[0], nullptr);
        // Expanded into parts as the pick and the window selection do, then given back.
        const StoreMark mark = MarkStore(doc);
        app.DimensionOrientation = std::int16_t(1 + random() % 4);
        ExpandDimension(doc, &views[0], 0);
        for (int32_t e = 1; e < doc.GetEntityCount(); ++e)
            for (const PointRecord& p : Points(e))
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        RestoreStore(doc, mark);
        EXPECT_EQ(doc.GetEntityCount(), 1);

        // Moved: a refused move leaves the points; a made one gives finite points.
        std::vector<PointRecord> buffer(kMoverBufferRoom);
        buffer[0] = points[std::size_t(random() % std::size_t(count))];
        const PointRecord to = P(coordinate(), coordinate());
        const int moved =
            type == 75
                ? MoveLinearDimensionPoint(nullptr, doc, &views[0], 0, buffer.data(), to, 0)
                : MoveAngularDimensionPoint(nullptr, doc, &views[0], 0, buffer.data(), to, 0);
        if (moved) {
            for (int i = 0; i < count; ++i)
                EXPECT_TRUE(std::isfinite(buffer[std::size_t(i)].x) &&
                            std::isfinite(buffer[std::size_t(i)].y));
        }
    }
}

} // namespace
