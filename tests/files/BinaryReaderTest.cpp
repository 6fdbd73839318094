// The binary reader on cut, corrupt and hand-made streams: meshes, placement, merges, corpus.
#include "FileTestSupport.h"

#include <cmath>
#include <fstream>

#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "support/FakeClock.h"
#include "support/FakeEventPump.h"
#include "support/FakeMessageSink.h"
#include "support/RecordingToolWindows.h"

namespace {

namespace fs = std::filesystem;

// A value-size-4 3-D stream of the given records after a minimal header and extents.
Bytes Header3D(int valueSize = 4)
{
    Bytes b;
    b.I16(1100).I16(5).I16(valueSize);
    b.I16(1200).I16(6 * valueSize);
    for (double v : {0.0, 0.0, 100.0, 50.0, 0.0, 10.0})
        b.Real(v, valueSize);
    return b;
}

// A line record with a full 14-byte block (value size 4, 3-D).
void Line(Bytes& b, std::vector<PointRecord> points, int group = 0)
{
    b.I16(1).I16(14).I16(int(points.size())).I16(0).I16(0).I16(0).I16(0).I16(group).I16(0);
    for (const PointRecord& p : points)
        b.F32(float(p.x));
    for (const PointRecord& p : points)
        b.F32(float(p.y));
    for (const PointRecord& p : points)
        b.F32(float(p.z));
}

// A drawing with a bit of everything, written at value size 4 or 8.
std::vector<uint8_t> SampleDrawing(int valueSize)
{
    AppSettingsGuard guard;
    GetTarvApp().SaveDoublePrecision = valueSize == 8 ? 1 : 0;
    DocWithView source;
    source.KeepTwoMaterials();
    source.doc.SetLayerName(2, "Mid");
    PointRecord line[2] = {Pt(0), Pt(10, 10, 10)};
    source.doc.AddEntityWithPoints(1, line, 2, std::string());
    EntityRecord text;
    text.type = 3;
    text.layer = 2;
    PointRecord box[4] = {Pt(0), Pt(8), Pt(8, 2), Pt(0, 2)};
    source.doc.AddEntityRecord(text, "x\x14y", box, 4, 0);
    EntityRecord header;
    header.type = 32;
    source.doc.AddEntityRecord(header, "", nullptr, 2, 0);
    EntityRecord row;
    row.type = 33;
    PointRecord r1[2] = {Pt(0), Pt(1)};
    PointRecord r2[2] = {Pt(0, 1), Pt(1, 1)};
    source.doc.AddEntityRecord(row, "", r1, 2, 0);
    source.doc.AddEntityRecord(row, "", r2, 2, 0);
    return WriteDoc(source.doc);
}

int Read(DocWithView& into, const std::vector<uint8_t>& bytes, const PointRecord* insert = nullptr,
         int count = 0)
{
    return ReadBinaryDrawing(into.doc, bytes, insert, count);
}

TEST(BinaryReader, TruncationAtEveryOffset)
{
    FakeMessageSink sink;
    for (int valueSize : {4, 8}) {
        const std::vector<uint8_t> whole = SampleDrawing(valueSize);
        std::vector<bool> damagedAt(whole.size() + 1, false);
        for (std::size_t size = 0; size <= whole.size(); ++size) {
            SCOPED_TRACE("size " + std::to_string(size));
            DocWithView into;
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
            bool damaged = false;
            ASSERT_EQ(ReadBinaryDrawing(into.doc, cut, nullptr, 0, &damaged), size < 6 ? 0 : 1);
            damagedAt[size] = damaged;
            // Value size 8 always ends with its marker, so every cut shows. At value size 4 a
            // Save may end without one: only a cut at a record's start reads as whole, and one
            // byte more is never a whole record.
            if (valueSize == 8 || (size > 6 && !damagedAt[size - 1])) {
                EXPECT_EQ(damaged, size >= 6 && size < whole.size());
            }
            // An unfinished mesh never stays behind.
            for (int32_t i = 0; i < into.doc.GetEntityCount(); ++i) {
                if (into.doc.GetEntityType(i) == 32) {
                    ASSERT_EQ(into.doc.GetEntityCount(), i + 3);
                }
            }
        }
    }
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(BinaryReader, NotABinaryDrawing)
{
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"ASCII drawing", Bytes().Text("[Tarvendix]\r\n").Get()},
        {"code 999", Bytes().I16(999).I16(5).I16(4).Get()},
        {"code 1200", Bytes().I16(1200).I16(5).I16(4).Get()},
        {"revision 3", Bytes().I16(1100).I16(3).I16(4).Get()},
        {"value size 6", Bytes().I16(1100).I16(5).I16(6).Get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocWithView into;
        EXPECT_EQ(Read(into, c.bytes), 0);
    }
    DocWithView into;
    EXPECT_EQ(Read(into, Bytes().I16(1000).I16(4).I16(4).Get()), 1); // 2-D, revision 4
}

TEST(BinaryReader, MalformedCountsStopTheReadKeepingWhatCameBefore)
{
    struct Case {
        const char* name;
        Bytes tail;
    };
    std::vector<Case> cases;
    cases.push_back({"block longer than 26", Bytes().I16(1).I16(28).Zeros(28)});
    cases.push_back({"point count above 255", Bytes().I16(1).I16(2).I16(256)});
    cases.push_back({"negative point count", Bytes().I16(1).I16(2).I16(-4)});
    cases.push_back({"text past the data", Bytes().I16(3).I16(2).I16(0).I16(300).Text("abc")});
    cases.push_back({"negative text length", Bytes().I16(3).I16(2).I16(0).I16(-2)});
    cases.push_back({"four reference points", Bytes().I16(0).I16(2).I16(4).Zeros(48)});
    cases.push_back({"layer 256", Bytes().I16(21).I16(2).I16(256)});
    cases.push_back({"negative length", Bytes().I16(1300).I16(-5)});
    cases.push_back({"settings past the data", Bytes().I16(1318).I16(400).Zeros(10)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = Header3D();
        Line(b, {Pt(1), Pt(2)});
        b.Append(c.tail.Get());
        Line(b, {Pt(3), Pt(4)});
        DocWithView into;
        ASSERT_EQ(Read(into, b.Get()), 1);
        ASSERT_EQ(into.doc.GetEntityCount(), 1);
        EXPECT_EQ(into.doc.GetEntityPointCount(0), 2);
    }
}

TEST(BinaryReader, OversizedButConsistentRecordsAreReadWithinLimits)
{
    Bytes b = Header3D();
    // A light record claiming 16 lights sets only the eight there are.
    b.I16(1318).I16(64);
    for (int i = 0; i < 16; ++i)
        b.F32(float(i));
    b.I16(1321).I16(12).Zeros(7).U8(1).U8(1).U8(1).U8(1).U8(1);
    // A text of 300 bytes keeps 255.
    b.I16(90).I16(14).I16(2).Zeros(12).Zeros(2 * 3 * 4).I16(300).Text(std::string(300, 'p'));
    // Material records of another size are skipped.
    b.I16(1400).I16(4 + 2 * 40).I16(40).I16(2).Zeros(80);
    Line(b, {Pt(1), Pt(2)});
    DocWithView into;
    into.doc.SetRunningCommand(kCommandFileOpen);
    ASSERT_EQ(Read(into, b.Get()), 1);
    EXPECT_EQ(into.doc.lights[7].angle1, 7.0f);
    EXPECT_EQ(into.doc.lights[7].on, 1);
    ASSERT_EQ(into.doc.GetEntityCount(), 2);
    std::string text;
    into.doc.GetStringToCString(text, into.doc.GetEntityStringId(0));
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(into.doc.GetEntityType(1), 1);
}

TEST(BinaryReader, MeshAnnouncingFiveRowsFollowedByThree)
{
    Bytes b = Header3D();
    b.I16(32).I16(14).I16(5).Zeros(12);
    for (int row = 0; row < 3; ++row) {
        b.I16(33).I16(2).I16(2);
        for (float v : {0.f, 1.f, float(row), float(row), 0.f, 0.f})
            b.F32(v);
    }
    Line(b, {Pt(7), Pt(8)});
    DocWithView into;
    ASSERT_EQ(Read(into, b.Get()), 1);
    ASSERT_EQ(into.doc.GetEntityCount(), 1);
    EXPECT_EQ(into.doc.GetEntityType(0), 1);
    PointRecord p;
    into.doc.GetEntityPoint(0, 0, p);
    EXPECT_EQ(p.x, 7.0);
    // The line's points follow straight after the dropped rows' points.
    EXPECT_EQ(into.doc.GetEntityFirstPoint(0), 0);
}

TEST(BinaryReader, PlacementWithZeroToThreeAnchors)
{
    // The box corner (0, 0, 0), width 100 and height 50; a line from the corner along x.
    Bytes b = Header3D(8);
    b.I16(1).I16(14).I16(2).Zeros(12);
    for (double v : {0.0, 100.0, 0.0, 0.0, 0.0, 0.0})
        b.F64(v);
    const PointRecord anchors[3] = {Pt(10, 20, 0), Pt(10, 70, 0), Pt(-40, 70, 0)};
    const struct {
        int count;
        PointRecord start, end;
    } cases[] = {
        {0, Pt(0), Pt(100)},
        {1, Pt(10, 20), Pt(110, 20)},       // moved, not scaled or turned
        {2, Pt(10, 20), Pt(10, 70)},        // scaled by 50 / 100, turned by 90 degrees
        {3, Pt(10, 20), Pt(10, 70)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        DocWithView into;
        ASSERT_EQ(Read(into, b.Get(), anchors, c.count), 1);
        ASSERT_EQ(into.doc.GetEntityCount(), 1);
        PointRecord s, e;
        into.doc.GetEntityPoint(0, 0, s);
        into.doc.GetEntityPoint(0, 1, e);
        EXPECT_NEAR(s.x, c.start.x, 1e-9);
        EXPECT_NEAR(s.y, c.start.y, 1e-9);
        EXPECT_NEAR(e.x, c.end.x, 1e-9);
        EXPECT_NEAR(e.y, c.end.y, 1e-9);
        EXPECT_NEAR(e.z, 0.0, 1e-9);
    }
}

TEST(BinaryReader, PlacementWithTwoAnchorsTurnsAndTiltsWithoutMirroring)
{
    // A polyline along the box's bottom edge and up its right edge: (0,0) (100,0) (100,50).
    Bytes b = Header3D(8);
    b.I16(1).I16(14).I16(3).Zeros(12);
    for (double v : {0.0, 100.0, 100.0, 0.0, 0.0, 50.0, 0.0, 0.0, 0.0})
        b.F64(v);
    const struct {
        const char* name;
        int count;
        PointRecord anchors[3];
        PointRecord want[3];
    } cases[] = {
        // Two anchors turned by 180 degrees: a half turn, not a mirror image.
        {"half turn", 2, {Pt(0), Pt(-100), Pt(0)}, {Pt(0), Pt(-100), Pt(-100, -50)}},
        {"quarter turn", 2, {Pt(0), Pt(0, 100), Pt(0)}, {Pt(0), Pt(0, 100), Pt(-50, 100)}},
        {"three-quarter turn", 2, {Pt(0), Pt(0, -100), Pt(0)}, {Pt(0), Pt(0, -100), Pt(50, -100)}},
        // Two anchors rising in z tilt the drawing about its y direction.
        {"tilted", 2, {Pt(0), Pt(60, 0, 80), Pt(0)}, {Pt(0), Pt(60, 0, 80), Pt(60, 50, 80)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocWithView into;
        ASSERT_EQ(Read(into, b.Get(), c.anchors, c.count), 1);
        ASSERT_EQ(into.doc.GetEntityCount(), 1);
        for (int k = 0; k < 3; ++k) {
            PointRecord p;
            into.doc.GetEntityPoint(0, k, p);
            EXPECT_NEAR(p.x, c.want[k].x, 1e-9) << k;
            EXPECT_NEAR(p.y, c.want[k].y, 1e-9) << k;
            EXPECT_NEAR(p.z, c.want[k].z, 1e-9) << k;
        }
    }
}

TEST(BinaryReader, RepeatedReferencePointsCountOnce)
{
    // References A, B, C as the record lists them; insertion at two points 20 apart upwards.
    const PointRecord a = Pt(5, 5), b = Pt(15, 5);
    const PointRecord anchors[2] = {Pt(100, 100), Pt(100, 120)};
    const struct {
        const char* name;
        std::vector<PointRecord> refs;
        PointRecord want; // where the file point A + (1, 0, 0) goes
    } cases[] = {
        // A repeated second point leaves A alone (and drops B): moved only.
        {"A A B", {a, a, b}, Pt(101, 100)},
        // A repeated third point leaves A and B: scaled by 2 and turned by 90 degrees.
        {"A B B", {a, b, b}, Pt(100, 102)},
        {"A B", {a, b}, Pt(100, 102)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Header3D(8);
        const int n = int(c.refs.size());
        bytes.I16(0).I16(2).I16(n);
        for (const PointRecord& p : c.refs)
            bytes.F64(p.x);
        for (const PointRecord& p : c.refs)
            bytes.F64(p.y);
        for (const PointRecord& p : c.refs)
            bytes.F64(p.z);
        bytes.I16(1).I16(14).I16(1).Zeros(12).F64(6).F64(5).F64(0);
        DocWithView into;
        ASSERT_EQ(Read(into, bytes.Get(), anchors, 2), 1);
        ASSERT_EQ(into.doc.GetEntityCount(), 1);
        PointRecord p;
        into.doc.GetEntityPoint(0, 0, p);
        EXPECT_NEAR(p.x, c.want.x, 1e-9);
        EXPECT_NEAR(p.y, c.want.y, 1e-9);
        EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
}

TEST(BinaryReader, CodesAboveTheEntityTypesAreSkippedOrReadAsType26)
{
    Bytes b = Header3D();
    b.I16(300).I16(2).I16(2).Zeros(2 * 3 * 4);                   // 257-768: coordinates only
    b.I16(538).I16(2).I16(1).Zeros(3 * 4);                       // low byte 26, still skipped
    b.I16(800).I16(2).I16(1).Zeros(3 * 4).I16(3).Text("abc");    // 769-1000: and a text
    b.I16(794).I16(2).I16(1).F32(4).F32(5).F32(6).I16(2).Text("hi"); // an entity of type 26
    b.I16(2000).I16(3).Zeros(3);                                 // unknown codes from 1001
    Line(b, {Pt(1), Pt(2)});
    DocWithView into;
    ASSERT_EQ(Read(into, b.Get()), 1);
    ASSERT_EQ(into.doc.GetEntityCount(), 2);
    EXPECT_EQ(into.doc.GetEntityType(0), 26);
    std::string text;
    into.doc.GetStringToCString(text, into.doc.GetEntityStringId(0));
    EXPECT_EQ(text, "hi");
    PointRecord p;
    into.doc.GetEntityPoint(0, 0, p);
    EXPECT_EQ(p.z, 6.0);
    EXPECT_EQ(into.doc.GetEntityType(1), 1);
}

TEST(BinaryReader, ReferencePointsReplaceTheBoxCorner)
{
    Bytes b = Header3D(8);
    // Reference points (5, 5, 0) twice: the repeat counts once.
    b.I16(0).I16(2).I16(2).F64(5).F64(5).F64(5).F64(5).F64(0).F64(0);
    b.I16(1).I16(14).I16(2).Zeros(12);
    for (double v : {5.0, 6.0, 5.0, 5.0, 0.0, 0.0})
        b.F64(v);
    const PointRecord anchor[1] = {Pt(100, 100, 0)};
    DocWithView into;
    ASSERT_EQ(Read(into, b.Get(), anchor, 1), 1);
    PointRecord s, e;
    into.doc.GetEntityPoint(0, 0, s);
    into.doc.GetEntityPoint(0, 1, e);
    EXPECT_NEAR(s.x, 100.0, 1e-9);
    EXPECT_NEAR(s.y, 100.0, 1e-9);
    EXPECT_NEAR(e.x, 101.0, 1e-9);
}

TEST(BinaryReader, MergeRenumbersGroupsAndMapsMaterialsByName)
{
    Bytes b = Header3D(8);
    // Two file materials: one named like a built-in one, one new and unnamed.
    DocWithView into;
    MaterialRecord known;
    into.doc.GetMaterial(1, known);
    MaterialRecord fresh;
    fresh.bytes[0] = 99;
    fresh.bytes[1] = 98;
    b.I16(1400).I16(4 + 64).I16(32).I16(2);
    b.Append(std::vector<uint8_t>(known.bytes, known.bytes + 29)).Zeros(3);
    b.Append(std::vector<uint8_t>(fresh.bytes, fresh.bytes + 29)).Zeros(3);
    auto entity = [&](int group, int material) {
        b.I16(1).I16(26).I16(2).Zeros(6).I16(0).I16(group).I16(0).F32(0).F32(0).I16(material)
            .I16(1);
        for (double v : {0.0, 1.0, 0.0, 0.0, 0.0, 0.0})
            b.F64(v);
    };
    entity(1, 0);
    entity(1, 1);
    entity(2, -1);

    // The drawing already uses group 1.
    PointRecord line[2] = {Pt(0), Pt(1)};
    into.doc.AddEntityWithPoints(1, line, 2, std::string());
    into.doc.SetEntityGroup(0, 1);
    into.doc.UseGroupId(1);
    const int materialsBefore = into.doc.GetMaterialCount();
    ASSERT_EQ(Read(into, b.Get()), 1);
    ASSERT_EQ(into.doc.GetEntityCount(), 4);
    EXPECT_NE(into.doc.GetEntityGroup(1), 1);
    EXPECT_EQ(into.doc.GetEntityGroup(1), into.doc.GetEntityGroup(2));
    EXPECT_NE(into.doc.GetEntityGroup(3), into.doc.GetEntityGroup(1));
    EXPECT_NE(into.doc.GetEntityGroup(3), 1);
    ASSERT_EQ(into.doc.GetMaterialCount(), materialsBefore + 1);
    char name[17];
    into.doc.GetMaterialName(materialsBefore, name);
    EXPECT_EQ(std::string(name), "MAT" + std::to_string(materialsBefore));
    EXPECT_EQ(into.doc.GetEntityMaterial(1), 1);                // the known one
    EXPECT_EQ(into.doc.GetEntityMaterial(2), materialsBefore);  // the new one
    EXPECT_EQ(into.doc.GetEntityMaterial(3), 1);                // built-in -1 + 2

    // Opening keeps the file's numbers.
    DocWithView opened;
    opened.doc.SetRunningCommand(kCommandFileOpen);
    opened.doc.UseGroupId(1);
    ASSERT_EQ(Read(opened, b.Get()), 1);
    EXPECT_EQ(opened.doc.GetEntityGroup(0), 1);
    EXPECT_EQ(opened.doc.GetEntityGroup(2), 2);
}

TEST(BinaryReader, StoreOverflowIsReportedOnceAndKeepsWhatWasRead)
{
    FakeMessageSink sink;
    Bytes b = Header3D();
    for (int i = 0; i < 105; ++i)
        Line(b, {Pt(i), Pt(i + 1)});
    // One entity a page: the store holds 100 entities.
    StorePageSizes tiny;
    tiny.entityPage = 1;
    CTarvDoc small(tiny);
    CTarvView view;
    view.Attach(&small, nullptr);
    small.AddView(&view);
    ASSERT_EQ(ReadBinaryDrawing(small, b.Get()), 1);
    small.RemoveView(&view);
    EXPECT_EQ(small.GetEntityCount(), 100);
    EXPECT_EQ(small.GetPointCount(), 100 * 4); // no points of the refused entity stay
    EXPECT_EQ(sink.BeepCount(), 1);
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{"Too many entities in the drawing!"});
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].style, unsigned(MB_OK)); // an OK button and nothing else
}

TEST(BinaryReader, ValueSizeFourMaterialsFollowTheLayerAndKeepEveryByte)
{
    // A drawing with one extra material whose bytes a float array could bend.
    AppSettingsGuard guard;
    GetTarvApp().SaveDoublePrecision = 0;
    DocWithView source;
    source.KeepTwoMaterials();
    MaterialRecord odd;
    const std::uint8_t bytes[11] = {37, 255, 51, 3, 199, 7, 10, 20, 30, 44, 55};
    std::memcpy(odd.bytes, bytes, sizeof bytes);
    ASSERT_EQ(source.doc.AddMaterial(odd), 1); // unnamed
    for (int layer : {1, 2, 5}) {
        PointRecord line[2] = {Pt(layer), Pt(layer + 1)};
        EntityRecord record;
        record.type = 1;
        record.layer = std::uint8_t(layer);
        record.material = 2;
        ASSERT_EQ(source.doc.AddEntityRecord(record, "", line, 2, 0), 1);
    }
    const std::vector<uint8_t> stream = WriteDoc(source.doc);

    DocWithView into;
    const int before = into.doc.GetMaterialCount();
    ASSERT_EQ(Read(into, stream), 1);
    // The built-in materials match by name; the unnamed one is new and named by its index.
    ASSERT_EQ(into.doc.GetMaterialCount(), before + 1);
    MaterialRecord got;
    into.doc.GetMaterial(before, got);
    EXPECT_EQ(std::memcmp(got.bytes, bytes, sizeof bytes), 0);
    EXPECT_EQ(std::string(got.Name()), "MAT" + std::to_string(before));
    // A value-size-4 file gives each entity the material of its layer's file index, smooth 1.
    ASSERT_EQ(into.doc.GetEntityCount(), 3);
    EXPECT_EQ(into.doc.GetEntityMaterial(0), 1);      // file material 1: the built-in one
    EXPECT_EQ(into.doc.GetEntityMaterial(1), before); // file material 2: the new one
    EXPECT_EQ(into.doc.GetEntityMaterial(2), 0);      // no file material 5
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(into.doc.GetEntitySmooth(i), 1);

    // A second merge of the same file adds nothing: the material is known by its bytes now.
    ASSERT_EQ(Read(into, stream), 1);
    EXPECT_EQ(into.doc.GetMaterialCount(), before + 1);
    EXPECT_EQ(into.doc.GetEntityMaterial(4), before);
}

TEST(BinaryReader, OpeningAppliesSettingsAndMergingDoesNot)
{
    Bytes b = Header3D();
    b.I16(1300).I16(2).I16(3).I16(1305).I16(2).I16(1).I16(1306).I16(2).I16(2);
    b.I16(1308).I16(4).F32(7.5f).I16(1311).I16(4).F32(-1.0f).I16(1313).I16(4).F32(0.25f);
    b.I16(1335).I16(4).F32(0.5f);
    Bytes view;
    view.Zeros(6).I16(1).F64(2.0).Zeros(128 - 16);
    b.I16(1345).I16(128).Append(view.Get());
    Line(b, {Pt(1), Pt(2)});

    for (bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "merging");
        AppSettingsGuard guard;
        CTarvApp& app = GetTarvApp();
        app.SystemSetting7 = 0;
        app.LinearDimensionFormat = 0;
        app.LargeCursorStep = 1.0;
        app.Text2DSize = 4.0;
        app.PrintScale = 0.0;
        app.StartedAsOleServer = 1;
        const double smallStep = app.SmallCursorStep;
        DocWithView into;
        into.doc.SetModifiedFlag(true);
        if (opening)
            into.doc.SetRunningCommand(kCommandFileOpen);
        ASSERT_EQ(Read(into, b.Get()), 1);
        EXPECT_EQ(into.doc.GetEntityCount(), 1);
        EXPECT_FALSE(into.doc.IsModified());
        EXPECT_EQ(app.SystemSetting7, opening ? 3 : 0);
        EXPECT_EQ(into.doc.systemByte26, opening ? 1 : 0);
        EXPECT_EQ(app.LinearDimensionFormat, opening ? 2 : 0);
        EXPECT_EQ(app.LargeCursorStep, opening ? 7.5 : 1.0);
        EXPECT_EQ(app.Text2DSize, 4.0); // a value not above 0 changes nothing
        EXPECT_EQ(app.PrintScale, opening ? 4.0 : 0.0);
        EXPECT_EQ(into.doc.savedViewBlock[0], opening ? 1 : 0);
        EXPECT_EQ(into.doc.savedViewBlock[6], opening ? 1 : 0);
        app.SmallCursorStep = smallStep;
    }
}

TEST(BinaryReader, OneLineTextWithoutItsBoxGetsOne)
{
    const struct {
        const char* name;
        std::string text;
        int points;
    } cases[] = {
        {"one line", "abc", 4},
        {"two lines keep their point", std::string("ab\0cd", 5), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = Header3D();
        b.I16(3).I16(14).I16(1).Zeros(12).F32(5).F32(6).F32(0);
        b.I16(int(c.text.size())).Text(c.text);
        DocWithView into;
        ASSERT_EQ(Read(into, b.Get()), 1);
        ASSERT_EQ(into.doc.GetEntityCount(), 1);
        EXPECT_EQ(into.doc.GetEntityPointCount(0), c.points);
        PointRecord p;
        into.doc.GetEntityPoint(0, 0, p);
        EXPECT_NEAR(p.x, 5.0, 1e-6);
        EXPECT_NEAR(p.y, 6.0, 1e-6);
    }
}

// The main frame's Cancel button, pressed while the given pump runs.
class CancelAfterPumps : public FakeEventPump {
public:
    explicit CancelAfterPumps(int pumps) : m_left(pumps) {}
    void PumpPendingEvents() override
    {
        FakeEventPump::PumpPendingEvents();
        if (--m_left == 0 && GetMainFrame())
            GetMainFrame()->m_abort = 1;
    }

private:
    int m_left;
};

// Counts the Cancel dialogs of the main window; the tool windows record their enabling.
class CountingMainWindow : public HeadlessMainWindow {
public:
    CountingMainWindow() { SetMainWindowPort(this); }
    ~CountingMainWindow() override { SetMainWindowPort(nullptr); }
    void BeginCancelDialog(CTarvDoc&) override { ++dialogs; }
    int dialogs = 0;
    RecordingToolWindows tools;
};

// The reader draws every entity it adds into the views of the drawing: each one shows once on
// the screen of a view with a window.
struct DocWithWindow : DocWithView {
    DocWithWindow()
    {
        view.Attach(&doc, &window);
        view.OnSize(40, 30);
    }
    HeadlessViewWindow window{view};
};

TEST(BinaryReader, CancelStopsAfterTheCurrentRecordAndEmbeddedReadsShowNothing)
{
    PumpEveryItemClock clock; // the events come by pump, as many as there are items
    Bytes b = Header3D();
    for (int i = 0; i < 5; ++i)
        Line(b, {Pt(i), Pt(i + 1)});
    CMainFrame frame;
    SetMainFrame(&frame);
    {
        // Pumps before 1200 and the first two lines; Cancel is seen before the third line.
        CountingMainWindow mainWindow;
        CancelAfterPumps pump(4);
        DocWithWindow into;
        frame.m_abort = 1; // a stale Cancel of an earlier pass is forgotten
        ASSERT_EQ(Read(into, b.Get()), 1);
        EXPECT_EQ(into.doc.GetEntityCount(), 2);
        EXPECT_EQ(mainWindow.dialogs, 1);
        EXPECT_EQ(mainWindow.tools.toolboxesEnabled, 1);
        EXPECT_EQ(into.window.screenChanges, 2);
    }
    {
        CountingMainWindow mainWindow;
        CancelAfterPumps pump(1);
        DocWithWindow into;
        into.doc.hasServerItem = true;
        ASSERT_EQ(Read(into, b.Get()), 1);
        EXPECT_EQ(into.doc.GetEntityCount(), 5); // no pumping, so no Cancel
        EXPECT_EQ(pump.PumpCount(), 0);
        EXPECT_EQ(mainWindow.dialogs, 0);
        EXPECT_EQ(into.window.screenChanges, 0);
    }
    SetMainFrame(nullptr);
}

TEST(BinaryReader, OverflowReportBeepsOnceAndNamesEachBitInOrder)
{
    const struct {
        StoreErrorFlags flags;
        std::vector<std::string> texts;
    } cases[] = {
        {0x3F,
         {"Memory Low!", "Too many entities in the drawing!", "Too many points in the drawing!",
          "Too many strings in the drawing!", "Too many characters in the drawing!",
          "Too many material in the drawing!"}},
        {0x24, {"Too many points in the drawing!", "Too many material in the drawing!"}},
    };
    for (const auto& c : cases) {
        FakeMessageSink sink;
        ReportStoreOverflow(c.flags);
        EXPECT_EQ(sink.BeepCount(), 1);
        EXPECT_EQ(sink.Texts(), c.texts);
    }
}

// Every file under tests/data/binary: pass loads with entities, fail is refused, the rest
// must not crash.
TEST(BinaryReader, Corpus)
{
    const int files = ForEachCorpusFile("binary", [](const std::string&, const std::string& kind,
                                                      const std::vector<std::uint8_t>& bytes) {
        DocWithView into;
        const int result = Read(into, bytes);
        if (kind == "pass") {
            EXPECT_EQ(result, 1);
            EXPECT_GT(into.doc.GetEntityCount(), 0);
        } else if (kind == "fail") {
            EXPECT_EQ(result, 0);
        }
    });
    EXPECT_GT(files, 0);
}

// Two curve points a hair apart far from the origin: the box of the curve once sent the
// sampler round for ever, as its step no longer moved the parameter.
TEST(BinaryReader, NearDuplicateCurvePointsLoad)
{
    const fs::path file =
        fs::path(TARV_TEST_DATA) / "binary" / "indeterminate" / "near-duplicate-curve.tw3";
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 152u);
    DocWithView into;
    ASSERT_EQ(Read(into, bytes), 1);
    ASSERT_EQ(into.doc.GetEntityCount(), 1);
    EXPECT_EQ(into.doc.GetEntityType(0), 4);
}

std::vector<uint8_t> Fixture(const char* kind, const char* name)
{
    return ReadFileBytes((fs::path(TARV_TEST_DATA) / "binary" / kind / name).string())
        .value_or(std::vector<uint8_t>());
}

void ExpectAllPointsFinite(const CTarvDoc& doc)
{
    std::vector<PointRecord> points(std::size_t(doc.GetPointCount()));
    doc.GetPoints(0, doc.GetPointCount(), points.data());
    for (const PointRecord& p : points)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// A line with a coordinate that is no number is refused and told; the drawing's own line and
// the file's other two lines stay as they are.
TEST(BinaryReader, CoordinateThatIsNoNumberRefusesItsEntityAndIsTold)
{
    FakeMessageSink sink;
    DocWithView into;
    const PointRecord own[2] = {Pt(-5), Pt(-5, -5)};
    ASSERT_TRUE(into.doc.AddEntityWithPoints(1, own, 2, ""));
    ASSERT_EQ(Read(into, Fixture("indeterminate", "not-a-number-coordinate.tw3")), 1);
    ASSERT_EQ(into.doc.GetEntityCount(), 3);
    ExpectAllPointsFinite(into.doc);
    std::vector<PointRecord> points;
    EntityRecord record;
    into.doc.GetEntityWithPoints(0, record, points);
    EXPECT_EQ(points[1].y, -5.0);
    into.doc.GetEntityWithPoints(2, record, points);
    EXPECT_EQ(points[0].y, 5.0);
    EXPECT_EQ(sink.Texts(),
              std::vector<std::string>{"1 Objekte der Datei haben Koordinaten, die keine Zahl "
                                       "oder unendlich sind: Sie wurden nicht gelesen, der Rest "
                                       "der Zeichnung schon."});
}

// A box whose minimum is no number neither spreads into the paste anchors nor into the
// placed entities: both lines land at the paste point.
TEST(BinaryReader, BoxThatIsNoNumberPlacesFiniteEntities)
{
    FakeMessageSink sink;
    const std::vector<uint8_t> bytes = Fixture("indeterminate", "not-a-number-box.tw3");
    DocWithView into;
    InsertAnchors anchors;
    ByteReader scan{std::span<const std::uint8_t>(bytes)};
    ASSERT_EQ(CTarvRetrieveBinary(&into.doc).ReadSelection(scan, anchors), 1);
    for (const PointRecord& p : {anchors.boxMin, anchors.boxMax, anchors.points[0]})
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    const PointRecord at = Pt(100, 200);
    ASSERT_EQ(Read(into, bytes, &at, 1), 1);
    ASSERT_EQ(into.doc.GetEntityCount(), 2);
    ExpectAllPointsFinite(into.doc);
    std::vector<PointRecord> points;
    EntityRecord record;
    into.doc.GetEntityWithPoints(0, record, points);
    EXPECT_EQ(points[0].x, 100.0);
    EXPECT_EQ(points[0].y, 200.0);
    EXPECT_TRUE(sink.Texts().empty());
}

// Writes the seed files of the corpus (run with --gtest_also_run_disabled_tests).
TEST(BinaryReader, DISABLED_WriteSeeds)
{
    const fs::path root = fs::path(TARV_TEST_DATA) / "binary";
    auto save = [&](const char* kind, const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(root / kind / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    save("pass", "sample-size4.tw3", SampleDrawing(4));
    save("pass", "sample-size8.tw3", SampleDrawing(8));
    Bytes mesh = Header3D();
    mesh.I16(32).I16(14).I16(5).Zeros(12);
    mesh.I16(33).I16(2).I16(1).Zeros(12);
    Line(mesh, {Pt(7), Pt(8)});
    save("pass", "short-mesh.tw3", mesh.Get());
    save("fail", "revision3.tw3", Bytes().I16(1100).I16(3).I16(4).Get());
    save("fail", "ascii.tw3", Bytes().Text("[Tarvendix 3-D]\r\n").Get());
    Bytes big = Header3D();
    big.I16(1).I16(40).Zeros(40);
    save("indeterminate", "long-block.tw3", big.Get());
    Bytes refs = Header3D();
    refs.I16(0).I16(2).I16(200).Zeros(20);
    save("indeterminate", "many-references.tw3", refs.Get());
}

} // namespace
