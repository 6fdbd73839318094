// The binary reader on cut, corrupt and hand-made streams: meshes, placement, merges, corpus.
#include "FileTestSupport.h"

#include <cmath>
#include <fstream>

#include "support/FakeMessageSink.h"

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
        for (std::size_t size = 0; size <= whole.size(); ++size) {
            SCOPED_TRACE("size " + std::to_string(size));
            DocWithView into;
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
            ASSERT_EQ(Read(into, cut), size < 6 ? 0 : 1);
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
}

// Every file under tests/data/binary: pass loads with entities, fail is refused, the rest
// must not crash.
TEST(BinaryReader, Corpus)
{
    const fs::path root = fs::path(TARV_TEST_DATA) / "binary";
    int files = 0;
    for (const char* kind : {"pass", "fail", "indeterminate"}) {
        if (!fs::exists(root / kind))
            continue;
        for (const auto& entry : fs::directory_iterator(root / kind)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            DocWithView into;
            const int result = Read(into, bytes);
            if (std::string(kind) == "pass") {
                EXPECT_EQ(result, 1);
                EXPECT_GT(into.doc.GetEntityCount(), 0);
            } else if (std::string(kind) == "fail") {
                EXPECT_EQ(result, 0);
            }
            ++files;
        }
    }
    EXPECT_GT(files, 0);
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
