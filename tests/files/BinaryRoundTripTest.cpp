// Round trips of entity types through the binary files, with what each variant loses.
#include "FileTestSupport.h"

#include <cmath>

#include "files/LegacyDimensions.h"
#include "store/EntityTypes.h"

namespace {

// What a variant is allowed to lose, per case.
enum class Loss {
    None,        // type, points, text and every attribute come back
    ShortBlock,  // value size 4: no line width or second attribute, material by layer, smooth 1
    Legacy,      // value size 4 dimension: the legacy record comes back with the default text
    Projected,   // 2-D: the same type with its points projected onto the view
    Polyline,    // 2-D: type-1 polylines (projected rows, tessellated curves)
    Strokes,     // 2-D: a text's glyph strokes as type-1 polylines of one group
    Dropped,     // 2-D: not written
};

// A stringId has meaning only for the document that issued it, so the text is looked up while that
// document is at hand and drawings are compared by characters.
struct Entity {
    uint16_t type = 0;
    std::vector<PointRecord> points;
    std::string text;
    EntityRecord record;
};

std::vector<Entity> Entities(const CTarvDoc& doc)
{
    std::vector<Entity> out;
    for (int32_t i = 0; i < doc.GetEntityCount(); ++i) {
        Entity e;
        std::vector<PointRecord> points;
        doc.GetEntityWithPoints(i, e.record, points);
        e.type = e.record.type;
        e.points = points;
        if (e.record.stringId != 0)
            doc.GetStringToCString(e.text, e.record.stringId);
        out.push_back(e);
    }
    return out;
}

// text, when given, replaces the fixture text of a text-bearing type.
void BuildSource(CTarvDoc& doc, int type, const char* text = nullptr)
{
    // A type without a fixture here adds nothing, and a lossless case for it would pass by
    // comparing two empty lists.
    switch (type) {
    case 1:
        AddSource(doc, 1, {Pt(0, 0, 0), Pt(10, 20, 30), Pt(-5, 2.5, 8)});
        break;
    case 3:
        // The literal is split after each \x14 because a hex escape takes in all hex digits that
        // follow it: \x14cd would be read as one number.
        AddSource(doc, 3, {Pt(0), Pt(16), Pt(16, 4), Pt(0, 4)},
                  text ? text : "ab\x14" "cd\x14" "ef");
        break;
    case 15:
        AddSource(doc, 15, {Pt(0), Pt(16), Pt(16, 4), Pt(0, 4)}, "3-D");
        break;
    case 16:
        // Centre, start and end come first. Start (10,0) and end (0,10) span 90 degrees; in the
        // next entity start and end coincide, which means 360 degrees and not an empty arc.
        AddSource(doc, 16, {Pt(0), Pt(10), Pt(0, 10), Pt(0, 20)}); // quarter arc
        AddSource(doc, 16, {Pt(0), Pt(10), Pt(10), Pt(0, 20)});    // full circle
        break;
    case 31:
        AddSource(doc, 31, {Pt(0), Pt(8), Pt(8, 8), Pt(0, 8)});
        break;
    case 32: {
        // The header's 200 points stand for the 200 rows of type 33 that follow it, each with 3
        // points whose z rises 0, 1, 2.
        AddSource(doc, 32, std::vector<PointRecord>(200));
        for (int row = 0; row < 200; ++row)
            AddSource(doc, 33, {Pt(0, row), Pt(4, row, 1), Pt(8, row, 2)});
        break;
    }
    case 74: {
        // Vertex at the origin, arc radius 20. Points 7 and 8 lie far from the places the legacy
        // reader computes for them, about (19.8, 19.8) and (31.1, 31.1), so a rebuilt point can be
        // told from a stored one.
        std::vector<PointRecord> p = {Pt(0),     Pt(20),    Pt(0, 20), Pt(10),   Pt(30),
                                      Pt(0, 10), Pt(0, 30), Pt(1, 1),  Pt(2, 2)};
        AddSource(doc, 74, p, DefaultAngularDimensionText());
        break;
    }
    case 75: {
        std::vector<PointRecord> p(12);
        for (int i = 0; i < 12; ++i)
            p[std::size_t(i)] = Pt(i, 2 * i, 0);
        AddSource(doc, 75, p, "dim");
        break;
    }
    case 90:
        AddSource(doc, 90, {Pt(0), Pt(64, 48)}, "pic.bmp");
        break;
    }
}

struct Case {
    int type;
    int valueSize;
    bool twoD;
    Loss loss;
    const char* text = nullptr;
};

std::string Name(const Case& c)
{
    return "type " + std::to_string(c.type) + " size " + std::to_string(c.valueSize) +
           (c.twoD ? " 2-D" : " 3-D") + (c.text ? " text \"" + std::string(c.text) + "\"" : "");
}

void ExpectPoint(const PointRecord& got, const PointRecord& want, double tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

PointRecord Projected(const CTarvView& view, PointRecord p)
{
    // Builds the point a 2-D file should hold: the view's projection with the second coordinate
    // negated and the depth dropped. The view must be the one the drawing was saved through, since
    // another camera gives other coordinates.
    double out[3];
    view.ProjectPoint(p, out);
    return Pt(out[0], -out[1], 0.0);
}

TEST(BinaryRoundTrip, EntityTypesByVariant)
{
    // Nine types, each with value sizes 8 and 4 in 3-D and 2-D, make 36 rows; the blank text is
    // the 37th.
    const Case cases[] = {
        {1, 8, false, Loss::None},      {1, 4, false, Loss::ShortBlock},
        {1, 8, true, Loss::Polyline},   {1, 4, true, Loss::Polyline},
        {3, 8, false, Loss::None},      {3, 4, false, Loss::ShortBlock},
        {3, 8, true, Loss::Strokes},    {3, 4, true, Loss::Strokes},
        {3, 8, true, Loss::Projected, "  "}, // blanks have no strokes: the text itself
        {15, 8, false, Loss::None},     {15, 4, false, Loss::ShortBlock},
        {15, 8, true, Loss::Strokes},   {16, 8, false, Loss::None},
        {16, 4, false, Loss::ShortBlock}, {16, 8, true, Loss::Polyline},
        {16, 4, true, Loss::Polyline},  {31, 8, false, Loss::None},
        {31, 4, false, Loss::ShortBlock}, {31, 8, true, Loss::Polyline},
        {32, 8, false, Loss::None},     {32, 4, false, Loss::ShortBlock},
        {32, 8, true, Loss::Polyline},  {74, 8, false, Loss::None},
        {74, 4, false, Loss::Legacy},   {74, 8, true, Loss::Strokes},
        {75, 8, false, Loss::None},     {75, 4, false, Loss::Legacy},
        {75, 4, true, Loss::Strokes},   {90, 8, false, Loss::None},
        {90, 4, false, Loss::ShortBlock}, {90, 8, true, Loss::Dropped},
        {15, 4, true, Loss::Strokes},   {31, 4, true, Loss::Polyline},
        {32, 4, true, Loss::Polyline},  {74, 4, true, Loss::Strokes},
        {75, 8, true, Loss::Strokes},   {90, 4, true, Loss::Dropped},
    };
    // Lives for the whole loop, because the strokes expected of types 3, 15, 74 and 75 are drawn
    // from this face.
    PinnedTextFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        AppSettingsGuard guard;
        // Decides the value size of the written file, so it has to be set before WriteDoc; the
        // guard puts it back after each case, even when an ASSERT leaves the test early.
        GetTarvApp().SaveDoublePrecision = c.valueSize == 8 ? 1 : 0;
        DocWithView source;
        BuildSource(source.doc, c.type, c.text);
        const std::vector<uint8_t> bytes = WriteDoc(source.doc, c.twoD);
        DocWithView target;
        // Makes the reader open the bytes as a drawing; without a running command it merges them,
        // as the end of the next test shows.
        target.doc.SetRunningCommand(kCommandFileOpen);
        ASSERT_EQ(ReadBinaryDrawing(target.doc, bytes), 1);
        // The source is listed after the save, so that anything the writer left in the document
        // shows up in want. The count in the stroke case depends on this order.
        const std::vector<Entity> want = Entities(source.doc);
        const std::vector<Entity> got = Entities(target.doc);
        // The largest fixture coordinate is 199, where rounding to float errs by less than 1e-5,
        // well inside 1e-4.
        const double tolerance = c.valueSize == 8 ? 1e-12 : 1e-4;

        switch (c.loss) {
        case Loss::Dropped:
            EXPECT_TRUE(got.empty());
            break;
        case Loss::None:
        case Loss::ShortBlock:
        case Loss::Legacy: {
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                const EntityRecord& g = got[i].record;
                const EntityRecord& w = want[i].record;
                EXPECT_EQ(got[i].type, want[i].type);
                EXPECT_EQ(g.color, w.color);
                EXPECT_EQ(g.pointCount, w.pointCount);
                // Group and solid must be set, but their numbers are not compared; 2-D polylines
                // below expect solid 0 instead.
                EXPECT_NE(g.group, 0);
                EXPECT_NE(g.solid, 0);
                EXPECT_EQ(g.layer, target.doc.GetCurrentLayer());
                if (c.loss == Loss::None) {
                    // The expected values come from the source document and not from AddSource's
                    // arguments, so a value adjusted while adding does not count as lost in the
                    // file.
                    EXPECT_EQ(g.lineWidth, w.lineWidth);
                    EXPECT_EQ(g.attribute2, w.attribute2);
                    EXPECT_EQ(g.material, w.material);
                    EXPECT_EQ(g.smooth, w.smooth);
                    EXPECT_EQ(got[i].text, want[i].text);
                } else {
                    // AddSource passes 1.5, 2.5 and smooth 0, so these defaults cannot be mistaken
                    // for values carried by the file.
                    EXPECT_EQ(g.lineWidth, 0.0f);
                    EXPECT_EQ(g.attribute2, 0.0f);
                    EXPECT_EQ(g.smooth, 1);
                    // Value-size-4 files give every entity the material of its layer's index.
                    EXPECT_EQ(g.material, target.doc.GetCurrentLayer());
                }
                if (c.loss == Loss::Legacy) {
                    // Type 75 was built with the text "dim", so the default text here proves the
                    // replacement; the type 74 fixture holds its default from the start.
                    EXPECT_EQ(got[i].text, c.type == 75 ? DefaultLinearDimensionText()
                                                        : DefaultAngularDimensionText());
                    // The legacy layout keeps the tips and extension lines; the rest is
                    // rebuilt from them with the text height 16.
                    ASSERT_EQ(got[i].points.size(), want[i].points.size());
                    // Slots that pass through the legacy record unchanged: for type 75 the
                    // extension lines (2 to 5) and the tips (7 and 9), for type 74 the first seven
                    // points.
                    const std::vector<int> kept = c.type == 75
                                                      ? std::vector<int>{2, 3, 4, 5, 7, 9}
                                                      : std::vector<int>{0, 1, 2, 3, 4, 5, 6};
                    for (int k : kept)
                        ExpectPoint(got[i].points[std::size_t(k)],
                                    want[i].points[std::size_t(k)], tolerance);
                    if (c.type == 74) {
                        // The arc runs from the x axis to the y axis, so its middle lies at 45
                        // degrees. The rebuilt points sit on that ray, half and one and a half
                        // text heights beyond radius 20: 20 + 8 = 28 and 20 + 24 = 44.
                        const double d = std::sqrt(0.5);
                        ExpectPoint(got[i].points[7], Pt(28 * d, 28 * d), tolerance);
                        ExpectPoint(got[i].points[8], Pt(44 * d, 44 * d), tolerance);
                    } else {
                        // Point 0 lies 8 units before the extension line's start, point 2 at (2,
                        // 4), against the direction (1, 2) / sqrt 5: about (-1.58, -3.16). Points
                        // 6, 8, 10 and 11 are checked in the converter's own test.
                        const double r5 = std::sqrt(5.0);
                        ExpectPoint(got[i].points[0], Pt(2 - 8 / r5, 4 - 16 / r5), tolerance);
                    }
                    // Skips the comparison of all points below, which the rebuilt ones would fail.
                    continue;
                }
                if (c.loss == Loss::ShortBlock) {
                    EXPECT_EQ(got[i].text, want[i].text);
                }
                ASSERT_EQ(got[i].points.size(), want[i].points.size());
                for (std::size_t k = 0; k < got[i].points.size(); ++k)
                    ExpectPoint(got[i].points[k], want[i].points[k], tolerance);
            }
            // The members of a mesh keep their header in front of them.
            if (c.type == 32 && !got.empty()) {
                EXPECT_EQ(got[0].record.pointCount, 200);
            }
            break;
        }
        case Loss::Projected: {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].type, want[0].type);
            EXPECT_EQ(got[0].text, want[0].text);
            EXPECT_EQ(got[0].record.solid, 0);
            ASSERT_EQ(got[0].points.size(), want[0].points.size());
            // Projecting adds rounding of its own to that of the file, hence a tolerance a hundred
            // times wider, here 1e-10.
            for (std::size_t k = 0; k < got[0].points.size(); ++k)
                ExpectPoint(got[0].points[k], Projected(source.view, want[0].points[k]),
                            tolerance * 100);
            break;
        }
        case Loss::Strokes: {
            // The number of strokes depends on the glyphs and is left open; one text or dimension
            // just has to break up into several polylines.
            ASSERT_GT(got.size(), 1u);
            for (const Entity& e : got) {
                EXPECT_EQ(e.type, 1);
                EXPECT_TRUE(e.text.empty());
                // The shared group is what still ties the pieces together once type and text are
                // gone.
                EXPECT_EQ(e.record.group, got[0].record.group);
                for (const PointRecord& p : e.points)
                    EXPECT_EQ(p.z, 0.0);
            }
            // The strokes leave nothing behind in the drawing that was saved.
            EXPECT_EQ(want.size(), 1u);
            break;
        }
        case Loss::Polyline: {
            ASSERT_FALSE(got.empty());
            for (const Entity& e : got) {
                EXPECT_EQ(e.type, 1);
                EXPECT_EQ(e.record.solid, 0);
                for (const PointRecord& p : e.points)
                    EXPECT_EQ(p.z, 0.0);
            }
            // These two types keep one polyline with a point for each source point, so they can be
            // compared pair by pair; arcs and meshes change their counts and are checked by size.
            if (c.type == 1 || c.type == 31) {
                ASSERT_EQ(got.size(), 1u);
                ASSERT_EQ(got[0].points.size(), want[0].points.size());
                for (std::size_t k = 0; k < got[0].points.size(); ++k)
                    ExpectPoint(got[0].points[k], Projected(source.view, want[0].points[k]),
                                tolerance * 100);
            }
            if (c.type == 16) {
                ASSERT_EQ(got.size(), 2u);
                // 360 / 10 = 36 steps have 37 ends, the last one closing the circle.
                EXPECT_EQ(got[1].points.size(), 37u); // a full circle, 10 degrees apart
                EXPECT_GT(got[0].points.size(), 2u);
            }
            if (c.type == 32) {
                // 200 rows and the 3 columns of the mesh, no header.
                ASSERT_EQ(got.size(), 203u);
                // Columns are expected before rows: index 0 is a column with one point from each
                // of the 200 rows, and index 3, after the 3 columns, is the first row.
                EXPECT_EQ(got[0].points.size(), 200u);
                EXPECT_EQ(got[3].points.size(), 3u);
            }
            break;
        }
        }
    }
}

TEST(BinaryRoundTrip, SettingsLayersAndLightsComeBackWhenOpening)
{
    AppSettingsGuard guard;
    GetTarvApp().SaveDoublePrecision = 1;
    DocWithView source;
    source.doc.SetLayerName(3, "Walls");
    source.doc.SetLayerName(255, "Last");
    source.doc.cursorGridOn = 1;
    // The steps, spacings and light values used here are exact in binary, so the checks after
    // reading can ask for equality.
    source.doc.cursorGridStep = 12.5;
    source.doc.screenGridOn = 1;
    source.doc.screenGridSpacing = 25.0;
    source.doc.screenGridCenter = Pt(1, 2, 3);
    source.doc.lights[7] = DocumentLight{1, 0.5f, 1.5f, 0.25f};
    const std::vector<uint8_t> bytes = WriteDoc(source.doc);

    DocWithView opened;
    opened.doc.SetRunningCommand(kCommandFileOpen);
    ASSERT_EQ(ReadBinaryDrawing(opened.doc, bytes), 1);
    EXPECT_STREQ(opened.doc.GetLayerName(3), "Walls");
    EXPECT_STREQ(opened.doc.GetLayerName(255), "Last");
    EXPECT_EQ(opened.doc.cursorGridOn, 1);
    EXPECT_EQ(opened.doc.cursorGridStep, 12.5);
    EXPECT_EQ(opened.doc.screenGridOn, 1);
    EXPECT_EQ(opened.doc.screenGridSpacing, 25.0);
    EXPECT_EQ(opened.doc.screenGridCenter.z, 3.0);
    EXPECT_EQ(opened.doc.lights[7].on, 1);
    EXPECT_EQ(opened.doc.lights[7].angle2, 1.5f);
    // Opening has to leave the document unmodified although it has just been filled.
    EXPECT_FALSE(opened.doc.IsModified());

    // A merge takes entities and materials only.
    DocWithView merged;
    // No running command is set, so the same bytes are merged, and the layer name and grid stay as
    // in a new document.
    ASSERT_EQ(ReadBinaryDrawing(merged.doc, bytes), 1);
    EXPECT_STREQ(merged.doc.GetLayerName(3), "");
    EXPECT_EQ(merged.doc.screenGridOn, 0);
}

} // namespace
