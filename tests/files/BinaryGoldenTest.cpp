// Hand-assembled bytes of the binary drawing writer: empty drawing, delta coding and texts.
#include "FileTestSupport.h"

#include "store/EntityTypes.h"

namespace {

class BinaryGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.KeepTwoMaterials();
        for (DocumentLight& light : file.doc.lights)
            light = DocumentLight{0, 0.25f, 0.5f, 0.75f};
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
        EXPECT_EQ(file.doc.AddEntityRecord(record, text, points.data(), int(points.size()), 0), 1);
        return file.doc.GetEntityCount() - 1;
    }
    // The bytes after the last fixed record (1345, 128 bytes) of a value-size-4 stream.
    std::vector<uint8_t> EntityPart(const std::vector<uint8_t>& stream)
    {
        for (std::size_t at = 0; at + 4 <= stream.size(); ++at) {
            if (stream[at] == 0x41 && stream[at + 1] == 0x05 && stream[at + 2] == 128 &&
                stream[at + 3] == 0)
                return std::vector<uint8_t>(stream.begin() + long(at) + 4 + 128, stream.end());
        }
        ADD_FAILURE() << "no view block";
        return {};
    }

    AppSettingsGuard guard;
    DocWithView file;
};

TEST_F(BinaryGolden, EmptyDoublePrecisionDrawing)
{
    GetTarvApp().SaveDoublePrecision = 1;
    const CTarvView& v = file.view;
    Bytes expected;
    expected.I16(1100).I16(5).I16(8);
    expected.I16(1200).I16(48).F64(0.0).F64(0.0).F64(0.01).F64(0.01).F64(0.0).F64(0.01);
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
        expected.I16(code).I16(32);
        for (int i = 0; i < 8; ++i)
            expected.F32(code == 1318 ? 0.25f : code == 1319 ? 0.5f : 0.75f);
    }
    expected.I16(1321).I16(8).U8(1).Zeros(7);
    expected.I16(1400).I16(4).I16(32).I16(0);
    expected.I16(1345).I16(128).Zeros(6).I16(v.projection ? 1 : 0).F64(v.scale);
    expected.F64(v.eyeDistance).F64(v.elevation).F64(v.azimuth).F64(v.roll);
    expected.F64(v.target.x).F64(v.target.y).F64(v.target.z).F64(v.target.w);
    expected.F64(v.eyeOffset.x).F64(v.eyeOffset.y).F64(v.eyeOffset.z).F64(v.eyeOffset.w);
    expected.F64(v.backDistance).F64(v.frontDistance);
    expected.I32(-1);
    EXPECT_EQ(WriteDoc(file.doc), expected.Get());
}

TEST_F(BinaryGolden, DeltaCodedRecordsAtValueSizeFour)
{
    GetTarvApp().SaveDoublePrecision = 0;
    file.doc.SetRunningCommand(kCommandFileSave); // no end marker after a value-size-4 Save
    struct Case {
        const char* name;
        uint16_t secondGroup;
        Bytes secondHead;
    };
    Bytes identical;
    identical.I16(1).I16(0);
    Bytes groupOnly;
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
        EXPECT_EQ(EntityPart(WriteDoc(file.doc)), expected.Get());
    }
}

TEST_F(BinaryGolden, MultiLineTextKeepsItsSeparatorsButTheFirst)
{
    GetTarvApp().SaveDoublePrecision = 0;
    file.doc.SetRunningCommand(kCommandFileSave);
    AddRecord(3, {Pt(0), Pt(1), Pt(1, 1), Pt(0, 1)}, 0x02000000, 0, "a\x14" "b\x14" "c");
    Bytes expected;
    expected.I16(21).I16(2).I16(1);
    expected.I16(3).I16(14).I16(4).Zeros(12);
    expected.F32(0).F32(1).F32(1).F32(0).F32(0).F32(0).F32(1).F32(1).Zeros(16);
    expected.I16(5).Text(std::string("a\0b\x14" "c", 5));
    EXPECT_EQ(EntityPart(WriteDoc(file.doc)), expected.Get());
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
    expected.I16(1).I16(26).I16(2).I16(1).I16(2).I16(3).I16(0).I16(0).I16(-3);
    expected.F32(2.5f).F32(-1.25f).I16(-1).I16(0);
    expected.F64(1).F64(4).F64(2).F64(5).F64(3).F64(6).I32(-1);
    const std::vector<uint8_t>& want = expected.Get();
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
    r.stringId = 0;
    file.doc.PutEntity(picture, r);
    const std::vector<uint8_t> part = EntityPart(WriteDoc(file.doc));
    ASSERT_GE(part.size(), 2u);
    EXPECT_EQ(part[part.size() - 2], 0);
    EXPECT_EQ(part[part.size() - 1], 0);
}

TEST_F(BinaryGolden, LayerNameOnLayer255WritesAllNames)
{
    file.doc.SetLayerName(255, "Top");
    const std::vector<uint8_t> stream = WriteDoc(file.doc);
    Bytes expected;
    expected.I16(1340).I16(2 + 255 + 4).I16(256).Zeros(255).Text("Top").U8(0);
    const auto at = std::search(stream.begin(), stream.end(), expected.Get().begin(),
                                expected.Get().end());
    EXPECT_NE(at, stream.end());
}

} // namespace
