// Hand-assembled bytes of the binary drawing writer: empty drawing, delta coding and texts.
#include "FileTestSupport.h"

#include <functional>

#include "display/Conics.h"
#include "store/EntityTypes.h"

namespace {

// Builds small drawings in memory, saves them through WriteDoc and compares the bytes with streams
// put together by hand. Records open with a 16-bit code and a 16-bit byte length; entities add
// their coordinates, and some a text, after that counted block. The fixture fixes the lights and
// materials, and its helpers append the expected settings, lights, materials and view in stream
// order, so a test must call them in that order. Tests about entities alone cut off everything up
// to the view record. What is written depends on the document, the global app settings and the
// running command, so those are set before WriteDoc is called.
class BinaryGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.KeepTwoMaterials();
        // Three different values, so that a mix-up between the light arrays 1318, 1319 and 1320
        // changes the bytes.
        for (DocumentLight& light : file.doc.lights)
            light = DocumentLight{0, 0.25f, 0.5f, 0.75f};
        // One lit lamp among eight fixes the byte order of record 1321: a one, then seven zeros.
        file.doc.lights[0].on = 1;
        GetTarvApp().PrintScaleToFit = 1;
    }
    // Entities a test adds are type 1 lines on layer 1 unless it says otherwise.
    int32_t AddRecord(uint16_t type, std::vector<PointRecord> points, uint32_t color,
                      uint16_t group = 0, const std::string& text = std::string())
    {
        EntityRecord record;
        record.type = type;
        record.color = color;
        record.group = group;
        record.layer = 1;
        // The expected result 1 is a success code, not an index. The index is taken from the
        // entity count afterwards, which works because the new entity is the last one.
        EXPECT_EQ(file.doc.AddEntityRecord(record, text, points.data(), int(points.size()), 0), 1);
        return file.doc.GetEntityCount() - 1;
    }
    // The bytes after the last fixed record (1345, 128 bytes) of a value-size-4 stream.
    std::vector<uint8_t> EntityPart(const std::vector<uint8_t>& stream)
    {
        // Searches for the header bytes instead of walking the records: 1345 is 0x0541, so it is
        // stored as 41 05, followed by the length 128 as 80 00. The first match wins, and the
        // result starts 4 + 128 bytes after it.
        for (std::size_t at = 0; at + 4 <= stream.size(); ++at) {
            if (stream[at] == 0x41 && stream[at + 1] == 0x05 && stream[at + 2] == 128 &&
                stream[at + 3] == 0)
                return std::vector<uint8_t>(stream.begin() + long(at) + 4 + 128, stream.end());
        }
        // Marks the test as failed but still returns, so callers get an empty vector and must
        // check the size before indexing.
        ADD_FAILURE() << "no view block";
        return {};
    }

    // Records 1300-1314 as the table gives them (full), or 1308 and 1309 alone.
    void Settings(Bytes& b, int valueSize, bool full)
    {
        CTarvApp& app = GetTarvApp();
        if (full) {
            // The position in the array gives the code: words[0] belongs to 1300 and words[7] to
            // 1307. These stay two bytes long at either value size.
            const int words[8] = {app.SystemSetting7, file.doc.showAttributes, 0,
                                  file.doc.cursorGridOn, 2, 0, app.LinearDimensionFormat, 1};
            for (int i = 0; i < 8; ++i)
                b.I16(1300 + i).I16(2).I16(words[i]);
        }
        const double reals[7] = {app.LargeCursorStep, file.doc.GetUnitsFactor(),
                                 file.doc.cursorGridStep, app.Text2DSize, app.Text2DAngle,
                                 0.0 /* fit to page */, app.UnitsPerInch};
        // Without full, i stops at 2, which leaves just 1308 (cursor step) and 1309 (units
        // factor). The length word equals valueSize because each record holds a single real.
        for (int i = 0; i < (full ? 7 : 2); ++i)
            b.I16(1308 + i).I16(valueSize).Real(reals[i], valueSize);
    }
    // The lights of SetUp: angles 0.25 and 0.5, intensity 0.75, only the first one on.
    static void Lights(Bytes& b)
    {
        // 32 bytes are eight 4-byte floats. The double precision test expects the same floats, so
        // this layout does not follow the value size.
        for (int code = 1318; code <= 1320; ++code) {
            b.I16(code).I16(32);
            for (int i = 0; i < 8; ++i)
                b.F32(code == 1318 ? 0.25f : code == 1319 ? 0.5f : 0.75f);
        }
        b.I16(1321).I16(8).U8(1).Zeros(7);
    }
    // The value-size-4 material arrays of the first n materials.
    void MaterialArrays(Bytes& b, int n)
    {
        // The stream is grouped by property, not by material: one record holds the same byte of
        // all n materials, then the next record follows. Hence the repeated loops over m.
        std::vector<MaterialRecord> m(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            file.doc.GetMaterial(i, m[std::size_t(i)]);
        // byte is the index into MaterialRecord::bytes. factor just picks the formula below: 5.0
        // multiplies, anything else divides by 100.
        const struct {
            int code, byte;
            double factor;
        } reals[] = {{1322, 0, 0.01}, {1323, 1, 0.01}, {1324, 2, 5.0}, {1325, 3, 0.01},
                     {1326, 4, 0.01}};
        for (const auto& r : reals) {
            b.I16(r.code).I16(4 * n);
            // With the glass material of the first test, byte 0 = 37 gives 0.37 and byte 2 = 51
            // gives 255. Dividing by 100.0 rather than multiplying by 0.01 matters, since the two
            // can round differently and the floats are compared bit by bit.
            for (const MaterialRecord& record : m)
                b.F32(float(r.factor == 5.0 ? record.bytes[r.byte] * 5.0
                                            : record.bytes[r.byte] / 100.0));
        }
        b.I16(1327).I16(n);
        for (const MaterialRecord& record : m)
            b.U8(record.bytes[5]);
        b.I16(1341).I16(4 * n);
        // Three bytes from the record and a constant 2 make up the 4 bytes per material that the
        // length word announces.
        for (const MaterialRecord& record : m)
            b.U8(record.bytes[6]).U8(record.bytes[7]).U8(record.bytes[8]).U8(2);
        for (int code : {1342, 1343}) {
            b.I16(code).I16(n);
            for (const MaterialRecord& record : m)
                b.U8(record.bytes[code == 1342 ? 9 : 10]);
        }
        // 17 bytes per material, taken from bytes 11 to 27; the first test puts its name "Glas"
        // there.
        b.I16(1344).I16(17 * n);
        for (const MaterialRecord& record : m)
            b.Append(std::vector<uint8_t>(record.bytes + 11, record.bytes + 28));
    }
    void ViewBlock(Bytes& b)
    {
        const CTarvView& v = file.view;
        // 128 is 6 zero bytes, a 2-byte projection flag and 15 doubles (120 bytes). The doubles
        // stay 8 bytes wide even at value size 4, and EntityPart relies on this fixed length.
        b.I16(1345).I16(128).Zeros(6).I16(v.projection ? 1 : 0).F64(v.scale);
        b.F64(v.eyeDistance).F64(v.elevation).F64(v.azimuth).F64(v.roll);
        b.F64(v.target.x).F64(v.target.y).F64(v.target.z).F64(v.target.w);
        b.F64(v.eyeOffset.x).F64(v.eyeOffset.y).F64(v.eyeOffset.z).F64(v.eyeOffset.w);
        b.F64(v.backDistance).F64(v.frontDistance);
    }

    // Declared before file, so it is constructed first and destroyed after the document and view
    // are gone.
    AppSettingsGuard guard;
    DocWithView file;
};

TEST_F(BinaryGolden, ValueSizeFourSaveOfAnEmptyDrawing)
{
    GetTarvApp().SaveDoublePrecision = 0;
    GetTarvApp().SaveViewSettings = 1;
    file.doc.SetRunningCommand(kCommandFileSave);
    MaterialRecord glass;
    // Bytes 0 to 10 differ from one another, so an array that takes the wrong byte shows up. The
    // name starts right behind them at byte 11.
    const uint8_t bytes[11] = {37, 255, 51, 3, 199, 7, 10, 20, 30, 44, 55};
    std::memcpy(glass.bytes, bytes, sizeof bytes);
    std::memcpy(glass.bytes + 11, "Glas", 4);
    // The fixture keeps two materials, so this one is the third and MaterialArrays below is called
    // with 3.
    ASSERT_EQ(file.doc.AddMaterial(glass), 1);
    Bytes expected;
    expected.I16(1100).I16(5).I16(4);
    // The extents are x, y, width, height, z, depth, six floats in 24 bytes. An empty drawing gets
    // 0.01 for each size instead of 0.
    expected.I16(1200).I16(24).F32(0).F32(0).F32(0.01f).F32(0.01f).F32(0).F32(0.01f);
    Settings(expected, 4, true);
    Lights(expected);
    MaterialArrays(expected, 3);
    ViewBlock(expected);
    // A value-size-4 Save ends after its last record: no end marker.
    EXPECT_TRUE(SameBytes(WriteDoc(file.doc), expected.Get()));
}

TEST_F(BinaryGolden, ClipboardCopyHoldsTheMarkedEntitiesAndTheReferencePoints)
{
    GetTarvApp().SaveDoublePrecision = 0;
    GetTarvApp().SaveViewSettings = 1;
    // Left unmarked on purpose: its corner at 100 would widen the extents and add an entity if the
    // copy did not filter.
    AddRecord(1, {Pt(0, 0, 0), Pt(100, 100, 100)}, 0x02000000);
    const int32_t marked = AddRecord(1, {Pt(10, 20, 30), Pt(15, 25, 35)}, 0x02030201);
    // Marking takes two steps: the state in the entity itself, written back with PutEntity, and
    // the document's marked list.
    EntityRecord r;
    file.doc.GetEntity(marked, r);
    r.state = 1;
    file.doc.PutEntity(marked, r);
    file.doc.UpdateMarkedList(marked, 1);
    const PointRecord refs[1] = {Pt(1, 2, 3)};
    file.doc.SetReferencePoints(refs, 1);
    file.doc.SetRunningCommand(kCommandEditCopy);

    Bytes expected;
    expected.I16(1100).I16(5).I16(4);
    // Just the marked line counts: x runs from 10 to 15, y from 20 to 25 and z from 30 to 35, so
    // each size is 5.
    expected.I16(1200).I16(24).F32(10).F32(20).F32(5).F32(5).F32(30).F32(5);
    Settings(expected, 4, false); // no other settings, no lights for the clipboard
    MaterialArrays(expected, 2);
    ViewBlock(expected);
    // Code 0 carries the reference points ahead of the first layer record: a count of 1, then the
    // coordinates outside the 2-byte block.
    expected.I16(0).I16(2).I16(1).F32(1).F32(2).F32(3);
    expected.I16(21).I16(2).I16(1);
    // The 14 bytes are seven words: point count, three colour words, a zero, the group and a last
    // word. Colour 0x02030201 gives 1, 2, 3, lowest byte first; its top byte does not appear.
    expected.I16(1).I16(14).I16(2).I16(1).I16(2).I16(3).I16(0).I16(0).I16(0);
    // Coordinates are grouped by axis: both x values, then both y, then both z.
    expected.F32(10).F32(15).F32(20).F32(25).F32(30).F32(35);
    expected.I32(-1); // the clipboard always ends with the marker
    EXPECT_TRUE(SameBytes(WriteDoc(file.doc), expected.Get()));
}

TEST_F(BinaryGolden, EntityRecordsAtValueSizeFour)
{
    GetTarvApp().SaveDoublePrecision = 0;
    file.doc.SetRunningCommand(kCommandFileSave);
    struct Case {
        // build fills the document and expect appends the entity bytes alone, since the fixed
        // records are stripped before comparing.
        const char* name;
        std::function<void()> build;
        std::function<void(Bytes&)> expect;
    };
    auto coords = [](Bytes& b, std::initializer_list<float> values) {
        for (float v : values)
            b.F32(v);
    };
    const Case cases[] = {
        {"count equal to the new layer is not written again",
         [&] {
             // Three points here and two in the next entity, so the count really changes; the
             // layer number 2 in between is what hides that change.
             AddRecord(1, {Pt(0), Pt(1), Pt(2)}, 0x020000FF);
             // Added directly because AddRecord would put it on layer 1, and the case needs a
             // layer change.
             EntityRecord record;
             record.type = 1;
             record.color = 0x020000FF;
             record.layer = 2;
             PointRecord points[2] = {Pt(5), Pt(6)};
             file.doc.AddEntityRecord(record, "", points, 2, 0);
         },
         [&](Bytes& b) {
             b.I16(21).I16(2).I16(1);
             b.I16(1).I16(14).I16(3).I16(255).Zeros(10);
             coords(b, {0, 1, 2, 0, 0, 0, 0, 0, 0});
             b.I16(21).I16(2).I16(2);
             // The writer compares with the words it wrote last, and the layer record shares the
             // count's place. The new count 2 equals the layer number 2, so the length is 0
             // although the previous line had 3 points.
             b.I16(1).I16(0); // the layer record left 2 in the count field
             coords(b, {5, 6, 0, 0, 0, 0});
         }},
        {"mesh header without coordinates, rows after it",
         [&] {
             EntityRecord header;
             header.type = 32;
             header.layer = 1;
             // A count of 2 with a null point array: the header states how many points it has but
             // supplies none.
             file.doc.AddEntityRecord(header, "", nullptr, 2, 0);
             AddRecord(33, {Pt(0), Pt(1)}, 0x02000000);
             AddRecord(33, {Pt(0, 1), Pt(1, 1)}, 0x02000000);
         },
         [&](Bytes& b) {
             b.I16(21).I16(2).I16(1);
             b.I16(32).I16(14).I16(2).Zeros(12);
             // The rows repeat the header's count 2 and its zero attributes, so nothing is left to
             // write. The type change from 32 to 33 shows in the code word and does not force a
             // new block.
             b.I16(33).I16(0);
             coords(b, {0, 1, 0, 0, 0, 0});
             b.I16(33).I16(0);
             coords(b, {0, 1, 1, 1, 0, 0});
         }},
        {"linear dimension as a legacy record without text",
         [&] {
             // Point i is (i, 2i, 3i), so each expected number tells which source point it came
             // from.
             std::vector<PointRecord> p(12);
             for (int i = 0; i < 12; ++i)
                 p[std::size_t(i)] = Pt(i, 2 * i, 3 * i);
             AddRecord(75, p, 0x02000000, 0, "dim");
         },
         [&](Bytes& b) {
             b.I16(21).I16(2).I16(1);
             // Twelve points shrink to eight: points 7 and 9, then 2 to 5, then a slot with 16 in
             // x, then a zero slot. No length word or characters of "dim" follow the coordinates.
             b.I16(18).I16(14).I16(8).Zeros(12);
             coords(b, {7, 9, 2, 3, 4, 5, 16, 0});
             coords(b, {14, 18, 4, 6, 8, 10, 0, 0});
             coords(b, {21, 27, 6, 9, 12, 15, 0, 0});
         }},
        {"angular dimension as a legacy record without text",
         [&] {
             std::vector<PointRecord> p(9);
             for (int i = 0; i < 9; ++i)
                 p[std::size_t(i)] = Pt(i + 1, i + 2, i + 3);
             AddRecord(74, p, 0x02000000, 0, "ang");
         },
         [&](Bytes& b) {
             b.I16(21).I16(2).I16(1);
             // The count stays at nine, but only the first seven points survive, giving x from 1
             // to 7. The last two slots hold zeros except for the 16 in x of the ninth.
             b.I16(19).I16(14).I16(9).Zeros(12);
             coords(b, {1, 2, 3, 4, 5, 6, 7, 0, 16});
             coords(b, {2, 3, 4, 5, 6, 7, 8, 0, 0});
             coords(b, {3, 4, 5, 6, 7, 8, 9, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counts go back to zero so that a case starts with no entities or points from the
        // one before; settings and materials carry over.
        file.doc.SetEntityCount(0);
        file.doc.SetPointCount(0);
        c.build();
        Bytes expected;
        c.expect(expected);
        EXPECT_TRUE(SameBytes(EntityPart(WriteDoc(file.doc)), expected.Get()));
    }
}

TEST_F(BinaryGolden, TwoDimensionalCircleIsOneProjectedPolyline)
{
    GetTarvApp().SaveDoublePrecision = 0;
    GetTarvApp().SaveViewSettings = 1;
    file.view.elevation = 0.5;
    file.view.azimuth = -0.3;
    // The matrix has to be rebuilt after the angles change, because the expected points below are
    // projected through this same view.
    file.view.BuildViewMatrix();
    const std::vector<PointRecord> circle = {Pt(0), Pt(10), Pt(10), Pt(0, 20)};
    EntityRecord record;
    record.type = 16;
    record.color = 0x02050607;
    record.solid = 4; // 2-D streams carry no solid numbers
    record.group = 9;
    record.layer = 1;
    ASSERT_EQ(file.doc.AddEntityRecord(record, "", circle.data(), 4, 0), 1);

    // The expected outline comes from the same tessellation and view as the drawing, so the test
    // checks how the points are written, not the shape of the curve. Four control points become
    // 37.
    std::vector<PointRecord> arc = circle;
    TessellateArc(arc, 18, &file.view);
    ASSERT_EQ(arc.size(), 37u);
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    file.doc.GetViewExtents(file.view, rect, 0);
    Bytes expected;
    expected.I16(1000).I16(7).I16(4);
    // Four floats here, since 2-D extents have no z. The sizes are subtracted as doubles and
    // narrowed afterwards; narrowing first could change the last bit.
    expected.I16(1200).I16(16).F32(float(rect[0])).F32(float(rect[1]));
    expected.F32(float(rect[2] - rect[0])).F32(float(rect[3] - rect[1]));
    Settings(expected, 4, true); // no lights and no screen grid in 2-D
    MaterialArrays(expected, 2);
    ViewBlock(expected);
    expected.I16(21).I16(2).I16(1);
    // The circle of type 16 leaves as a type 1 polyline of 37 points, keeping its colour 7, 6, 5
    // and group 9.
    expected.I16(1).I16(14).I16(37).I16(7).I16(6).I16(5).I16(0).I16(9).I16(0);
    // All x values precede all y values, so the y values wait here until the loop has written
    // every x. They are negated, and the projected depth out[2] is dropped.
    std::vector<float> ys;
    for (PointRecord p : arc) {
        double out[3];
        file.view.ProjectPoint(p, out);
        expected.F32(float(out[0]));
        ys.push_back(float(-out[1]));
    }
    for (float y : ys)
        expected.F32(y);
    expected.I32(-1);
    EXPECT_TRUE(SameBytes(WriteDoc(file.doc, true), expected.Get()));
}

TEST_F(BinaryGolden, EmptyDoublePrecisionDrawing)
{
    GetTarvApp().SaveDoublePrecision = 1;
    const CTarvView& v = file.view;
    Bytes expected;
    expected.I16(1100).I16(5).I16(8);
    expected.I16(1200).I16(48).F64(0.0).F64(0.0).F64(0.01).F64(0.01).F64(0.0).F64(0.01);
    // Attributes and cursor grid are literal zeros here, so the test also pins these defaults of a
    // fresh document.
    const int words[8] = {GetTarvApp().SystemSetting7, 0, 0, 0, 2, 0,
                          GetTarvApp().LinearDimensionFormat, 1};
    for (int i = 0; i < 8; ++i)
        expected.I16(1300 + i).I16(2).I16(words[i]);
    const double reals[7] = {GetTarvApp().LargeCursorStep, file.doc.GetUnitsFactor(),
                             file.doc.cursorGridStep,      GetTarvApp().Text2DSize,
                             GetTarvApp().Text2DAngle,     0.0,
                             GetTarvApp().UnitsPerInch};
    for (int i = 0; i < 7; ++i)
        expected.I16(1308 + i).I16(8).F64(reals[i]);
    for (int code = 1318; code <= 1320; ++code) {
        // Still 32 bytes of floats although the value size is 8.
        expected.I16(code).I16(32);
        for (int i = 0; i < 8; ++i)
            expected.F32(code == 1318 ? 0.25f : code == 1319 ? 0.5f : 0.75f);
    }
    expected.I16(1321).I16(8).U8(1).Zeros(7);
    // Follows the lights directly: none of the material arrays 1322 to 1344 is expected in this
    // stream.
    expected.I16(1400).I16(4).I16(32).I16(0);
    expected.I16(1345).I16(128).Zeros(6).I16(v.projection ? 1 : 0).F64(v.scale);
    expected.F64(v.eyeDistance).F64(v.elevation).F64(v.azimuth).F64(v.roll);
    expected.F64(v.target.x).F64(v.target.y).F64(v.target.z).F64(v.target.w);
    expected.F64(v.eyeOffset.x).F64(v.eyeOffset.y).F64(v.eyeOffset.z).F64(v.eyeOffset.w);
    expected.F64(v.backDistance).F64(v.frontDistance);
    expected.I32(-1);
    EXPECT_TRUE(SameBytes(WriteDoc(file.doc), expected.Get()));
}

TEST_F(BinaryGolden, DeltaCodedRecordsAtValueSizeFour)
{
    GetTarvApp().SaveDoublePrecision = 0;
    file.doc.SetRunningCommand(kCommandFileSave); // no end marker after a value-size-4 Save
    struct Case {
        const char* name;
        uint16_t secondGroup;
        // The code and whatever attribute words the second line must repeat; its coordinates are
        // expected in full in both cases.
        Bytes secondHead;
    };
    Bytes identical;
    identical.I16(1).I16(0);
    Bytes groupOnly;
    // The block is cut after the last word that differs. The group is the sixth word, so 12 bytes
    // are written, including the unchanged words before it, and the seventh is left out.
    groupOnly.I16(1).I16(12).I16(2).I16(255).I16(0).I16(0).I16(0).I16(7);
    const Case cases[] = {{"identical", 0, identical}, {"group only", 7, groupOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.doc.SetEntityCount(0);
        file.doc.SetPointCount(0);
        AddRecord(1, {Pt(0, 0, 0), Pt(10, 0, 0)}, 0x020000FF);
        AddRecord(1, {Pt(0, 5, 1), Pt(10, 5, 1)}, 0x020000FF, c.secondGroup);
        Bytes expected;
        expected.I16(21).I16(2).I16(1);
        expected.I16(1).I16(14).I16(2).I16(255).I16(0).I16(0).I16(0).I16(0).I16(0);
        expected.F32(0).F32(10).F32(0).F32(0).F32(0).F32(0);
        expected.Append(c.secondHead.Get());
        expected.F32(0).F32(10).F32(5).F32(5).F32(1).F32(1);
        EXPECT_TRUE(SameBytes(EntityPart(WriteDoc(file.doc)), expected.Get()));
    }
}

TEST_F(BinaryGolden, MultiLineTextKeepsItsSeparatorsButTheFirst)
{
    GetTarvApp().SaveDoublePrecision = 0;
    file.doc.SetRunningCommand(kCommandFileSave);
    // The literal is split because a hex escape takes every hex digit that follows: "\x14b" would
    // be read as one escape instead of a separator and a b.
    AddRecord(3, {Pt(0), Pt(1), Pt(1, 1), Pt(0, 1)}, 0x02000000, 0, "a\x14" "b\x14" "c");
    Bytes expected;
    expected.I16(21).I16(2).I16(1);
    expected.I16(3).I16(14).I16(4).Zeros(12);
    expected.F32(0).F32(1).F32(1).F32(0).F32(0).F32(0).F32(1).F32(1).Zeros(16);
    // The first separator becomes a zero byte and the second stays 0x14. The explicit length 5 is
    // needed because a plain C string would end at that zero.
    expected.I16(5).Text(std::string("a\0b\x14" "c", 5));
    EXPECT_TRUE(SameBytes(EntityPart(WriteDoc(file.doc)), expected.Get()));
}

TEST_F(BinaryGolden, DoublePrecisionRecordsCarryTheWholeBlock)
{
    GetTarvApp().SaveDoublePrecision = 1;
    EntityRecord record;
    record.type = 1;
    record.color = 0x02030201;
    record.lineWidth = 2.5f;
    record.attribute2 = -1.25f;
    record.material = 1;
    record.smooth = 0;
    record.layer = 1;
    record.arrowStyle = -3;
    PointRecord points[2] = {Pt(1, 2, 3), Pt(4, 5, 6)};
    ASSERT_EQ(file.doc.AddEntityRecord(record, "", points, 2, 0), 1);
    const std::vector<uint8_t> stream = WriteDoc(file.doc);
    Bytes expected;
    expected.I16(21).I16(2).I16(1);
    // 26 bytes are the seven words of the short block (14), two floats (8) and two more words (4).
    // The arrow style -3 lands in the seventh word.
    expected.I16(1).I16(26).I16(2).I16(1).I16(2).I16(3).I16(0).I16(0).I16(-3);
    expected.F32(2.5f).F32(-1.25f).I16(-1).I16(0);
    expected.F64(1).F64(4).F64(2).F64(5).F64(3).F64(6).I32(-1);
    const std::vector<uint8_t>& want = expected.Get();
    // Must stop the test when the stream is too short, since end() minus the wanted size would
    // otherwise point before its beginning.
    ASSERT_GE(stream.size(), want.size());
    EXPECT_EQ(std::vector<uint8_t>(stream.end() - long(want.size()), stream.end()), want);
}

TEST_F(BinaryGolden, TextBearingEntityWithoutTextWritesAnEmptyText)
{
    GetTarvApp().SaveDoublePrecision = 0;
    file.doc.SetRunningCommand(kCommandFileSave);
    const int32_t picture = AddRecord(90, {Pt(0), Pt(1, 1)}, 0x02000000);
    // A picture whose text is gone: readers must still find the length word.
    if (file.doc.GetEntityStringId(picture) != 0)
        file.doc.DeleteString(file.doc.GetEntityStringId(picture));
    EntityRecord r;
    file.doc.GetEntity(picture, r);
    // Clears the reference in the entity as well, so that it no longer names a string.
    r.stringId = 0;
    file.doc.PutEntity(picture, r);
    const std::vector<uint8_t> part = EntityPart(WriteDoc(file.doc));
    // Guards the two index expressions below, which would wrap around on an empty vector.
    ASSERT_GE(part.size(), 2u);
    EXPECT_EQ(part[part.size() - 2], 0);
    EXPECT_EQ(part[part.size() - 1], 0);
}

TEST_F(BinaryGolden, LayerNameOnLayer255WritesAllNames)
{
    file.doc.SetLayerName(255, "Top");
    const std::vector<uint8_t> stream = WriteDoc(file.doc);
    Bytes expected;
    // Names are zero-terminated and stored from layer 0 up, so layers 0 to 254 take one zero byte
    // each before "Top". The length is 2 for the count word, 255 empty names and 4 for "Top" with
    // its zero.
    expected.I16(1340).I16(2 + 255 + 4).I16(256).Zeros(255).Text("Top").U8(0);
    const auto at = std::search(stream.begin(), stream.end(), expected.Get().begin(),
                                expected.Get().end());
    EXPECT_NE(at, stream.end());
}

} // namespace
