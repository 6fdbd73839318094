// A Boolean that stops (the store full, a list over its capacity) leaves both solids as
// they were.
#include <set>

#include "SolidFixture.h"

namespace {

// A document of its own with pages of one entity: 100 entities in all.
class SmallStoreKit : public SolidKit {
public:
    SmallStoreKit() : doc(StorePageSizes{1, 64}) {}
    CTarvDoc& Doc() override { return doc; }
    CTarvDoc doc;
};

const std::string kNotCombined =
    "Die K\xF6rper konnten nicht verkn\xFCpft werden. Die Zeichnung bleibt unver\xE4ndert.";

} // namespace

TEST(SolidFailure, AStoreFillingMidwayLeavesTheDrawingAsItWas)
{
    int failed = 0, done = 0;
    for (int filler : {60, 75, 82, 85}) {
        SCOPED_TRACE(filler);
        FakeMessageSink messages;
        SmallStoreKit kit;
        kit.AddBox(0, 0, 0, 10, 10, 10, 1);
        kit.AddBox(5, 2, 2, 15, 8, 8, 2);
        PointRecord line[2] = {{0, 0, 20, 1}, {1, 0, 20, 1}};
        for (int i = 0; i < filler; ++i)
            ASSERT_EQ(kit.doc.AddEntityWithPoints(1, line, 2, ""), 1);
        const auto before = DrawingPicture(kit.doc);
        CTarvSolid worker(kit.doc);
        const int result = worker.BooleanCommand(10104, {1, 0, 0, 1}, {2, 0, 0, 1}, 1);
        if (result == 1) {
            // Room enough: the subtraction was done.
            EXPECT_NEAR(kit.ClosedVolume(1), 820, 1e-6);
            ++done;
            continue;
        }
        ++failed;
        EXPECT_EQ(DrawingPicture(kit.doc), before);
        ASSERT_GE(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  "Die K\xF6rper konnten nicht verkn\xFCpft werden. Die Zeichnung bleibt "
                  "unver\xE4ndert.");
        EXPECT_EQ(messages.Texts().back(), "Too many entities in the drawing!");
    }
    EXPECT_GT(failed, 1);
    EXPECT_GT(done, 0);
}

TEST(SolidFailure, ACrossingListOverItsCapacityShowsTheSiteAndRestores)
{
    FakeMessageSink messages;
    CTarvDoc doc;
    struct Kit : SolidKit {
        explicit Kit(CTarvDoc& d) : d(d) {}
        CTarvDoc& Doc() override { return d; }
        CTarvDoc& d;
    } big(doc);
    // A comb face crossing the plane z = 0 about 250 times, standing in a wide box.
    std::vector<P3> comb;
    for (int i = 0; i < 252; ++i)
        comb.push_back({double(i), 0.0, i % 2 == 0 ? -1.0 : 1.0});
    comb.push_back({251.0, 0.0, -5.0});
    comb.push_back({0.0, 0.0, -5.0});
    doc.UseSolidId(1);
    big.AddFace(comb, 1);
    big.AddBox(-10, -1, -10, 300, 1, 0, 2);
    const auto before = DrawingPicture(doc);
    CTarvSolid worker(doc);
    EXPECT_EQ(worker.BooleanCommand(10103, {1, 0, 0, 1}, {2, 0, 0, 1}, 1), 0);
    EXPECT_EQ(DrawingPicture(doc), before);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].title, "Fehler");
    EXPECT_EQ(messages.Messages()[0].text, "(3) Exceed maximum array size - command aborted.");
}

// Faces of many sides: an outline that would pass 250 points when a cut's end goes into it
// (site 1), a piece that would (site 2), a chain of more than 250 points (sites 4 to 7).
TEST(SolidFailure, FacesOfManySidesOverTheCapacityShowTheSiteAndRestore)
{
    struct Case {
        const char* name;
        int sides;
        double box[6]; // none: a 64-gon cylinder on the prism's rim cuts it
        std::set<std::string> texts;
    };
    auto text = [](int site) {
        return "(" + std::to_string(site) + ") Exceed maximum array size - command aborted.";
    };
    const Case cases[] = {
        // The box's side faces cut the prism's top (249 points and the closing one) at its rim.
        {"a cut end into a full outline", 249, {5, -2.37, 5, 20, 2.37, 20}, {text(1)}},
        // The prism through the box: a closed chain of 250 lines on each of the box's faces.
        {"a 250-gon prism through a box",
         250,
         {-20, -20, 2, 20, 20, 8},
         {text(4), text(5), text(6), text(7)}},
        // Half of the cylinder's 64 sides inside a 246-gon's top and bottom: the larger piece
        // of either takes most of its outline and the whole arc.
        {"a piece over 250 points", 246, {0, 0, 0, 0, 0, 0}, {text(2)}},
        // With 240 sides the larger piece holds 201 to 250 points: a failed addition.
        {"a piece over 200 points", 240, {0, 0, 0, 0, 0, 0}, {kNotCombined}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessageSink messages;
        CTarvDoc doc;
        struct Kit : SolidKit {
            explicit Kit(CTarvDoc& d) : d(d) {}
            CTarvDoc& Doc() override { return d; }
            CTarvDoc& d;
        } kit(doc);
        if (c.box[3] > c.box[0]) {
            kit.AddBox(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5], 1);
            kit.AddCylinder(0, 0, 10, 0, 10, c.sides, 2);
        } else {
            kit.AddCylinder(0, 0, 10, 0, 10, c.sides, 1);
            kit.AddCylinder(10, 0.1, 3, -5, 15, 64, 2);
        }
        const auto before = DrawingPicture(doc);
        CTarvSolid worker(doc);
        EXPECT_EQ(worker.BooleanCommand(10103, {1, 0, 0, 1}, {2, 0, 0, 1}, 1), 0);
        EXPECT_EQ(DrawingPicture(doc), before);
        ASSERT_EQ(messages.Messages().size(), 1u);
        const bool capacity = messages.Messages()[0].text != kNotCombined;
        EXPECT_EQ(messages.Messages()[0].title, capacity ? "Fehler" : "Tarvendix");
        EXPECT_EQ(c.texts.count(messages.Messages()[0].text), 1u) << messages.Messages()[0].text;
    }
}
