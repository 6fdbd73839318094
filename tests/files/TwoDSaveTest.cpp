// 2-D saves of texts and dimensions, and what a binary file cannot hold, told before writing.
#include "FileTestSupport.h"

#include <cfloat>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "display/CTvText.h"
#include "files/LegacyDimensions.h"
#include "resources/Strings.h"
#include "support/FakeMessageSink.h"

namespace {

// One entity copied out of the document that read it, so it stays usable after that document is
// gone. The text stays empty for an entity without a string id.
struct ReadEntity {
    EntityRecord record;
    std::vector<PointRecord> points;
    std::string text;
};

// Reads the bytes into a temporary document and copies its entities out in index order. A failed
// read is recorded by EXPECT and does not stop the caller, so callers check the size before they
// use an element.
std::vector<ReadEntity> ReadBack(const std::vector<std::uint8_t>& bytes)
{
    DocWithView target;
    target.doc.SetRunningCommand(kCommandFileOpen);
    EXPECT_EQ(ReadBinaryDrawing(target.doc, bytes), 1);
    std::vector<ReadEntity> out;
    for (std::int32_t i = 0; i < target.doc.GetEntityCount(); ++i) {
        ReadEntity e;
        target.doc.GetEntityWithPoints(i, e.record, e.points);
        if (e.record.stringId != 0)
            target.doc.GetStringToCString(e.text, e.record.stringId);
        out.push_back(e);
    }
    return out;
}

// A file that cannot be opened gives an empty vector, which then fails the caller's comparison.
// Binary mode and the stream buffer iterator keep each byte as it is, line ends and blanks
// included.
std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileText(const std::string& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Takes the path of a file, not of a directory, and counts the entries beside it, the file itself
// included. The file need not exist, but its directory must.
std::size_t FilesIn(const std::string& directoryOf)
{
    std::size_t n = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(directoryOf).parent_path()))
        (void)entry, ++n;
    return n;
}

// A point as the 2-D file holds it: view coordinates with y upwards.
PointRecord Projected(const CTarvView& view, PointRecord p)
{
    double out[3];
    view.ProjectPoint(p, out);
    // The third projected coordinate is dropped, because the 2-D file is compared in x and y.
    return Pt(out[0], -out[1]);
}

// Starts inverted, so the first Add sets all four sides. Points (0, 0) and (60, 20) give a width
// of 60 and a height of 20. With no point added the width is negative, so a check for a minimum
// width fails.
struct Bounds {
    double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
    void Add(const PointRecord& p)
    {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
};

// Builds the expected message line from the resource by putting the count in place of its "%d". A
// resource without "%d" makes find return npos, and replace then throws, so a changed string
// cannot pass unnoticed.
std::string CountText(unsigned id, int count)
{
    std::string text = LoadResStringOrEmpty(id);
    text.replace(text.find("%d"), 2, std::to_string(count));
    return text;
}

// ASSERT_EQ needs a function returning void, and on failure it leaves this helper alone: the
// calling test runs on without the entity.
void AddEntity(CTarvDoc& doc, std::uint16_t type, std::vector<PointRecord> points,
               const std::string& text = std::string(), std::uint16_t material = 0)
{
    EntityRecord record;
    record.type = type;
    record.color = 0x02000080;
    record.material = material;
    ASSERT_EQ(doc.AddEntityRecord(record, text, points.data(), int(points.size()), 0), 1);
}

// Adds one entity of type 75 and one of type 74, each with its default text. The tests that call
// this rely on exactly two entities, for example when they count groups.
void AddDimensions(CTarvDoc& doc)
{
    // The twelve points run (0, 0), (1, 2) up to (11, 22), so each index has a point of its own.
    std::vector<PointRecord> linear(12);
    for (int i = 0; i < 12; ++i)
        linear[std::size_t(i)] = Pt(i, 2 * i);
    AddEntity(doc, 75, linear, DefaultLinearDimensionText());
    AddEntity(doc, 74,
              {Pt(0), Pt(20), Pt(0, 20), Pt(10), Pt(30), Pt(0, 10), Pt(0, 30), Pt(1, 1), Pt(2, 2)},
              DefaultAngularDimensionText());
}

// Measures the box of the stored text in view coordinates, saves the drawing as 2-D, reads it back
// and measures the lines that came out. Comparing the two boxes needs no knowledge of the single
// glyph strokes.
TEST(TwoDSave, TextStrokesFillTheBoxTheViewShows)
{
    struct Row {
        const char* what;
        std::uint16_t type;
        bool device; // laid out on the screen, as Text2D and attributes are
    } rows[] = {
        {"outline text", 3, false},
        {"device text", 3, true},
        {"attribute", 15, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Guard and font are created anew for each row, before the text size is set.
        AppSettingsGuard guard;
        PinnedTextFont font;
        GetTarvApp().Text2DSize = 24.0;
        DocWithView source;
        EntityRecord record;
        record.type = row.type;
        record.color = 0x02000080;
        // Device rows let DrawText create the entity from one insertion point, so its corners are
        // known only after it is stored. The outline row hands over its four corners itself, in
        // the order lower left, lower right, upper left, upper right.
        if (row.device) {
            CTvText text(&source.doc, &source.view, "AHA", &record);
            PointRecord at[5] = {Pt(10, 5)};
            int n = 1;
            text.DrawText(nullptr, at, n, CTvText::kCreate, 1);
        } else {
            const PointRecord box[4] = {Pt(0), Pt(60), Pt(0, 20), Pt(60, 20)};
            ASSERT_EQ(source.doc.AddEntityRecord(record, "AHA", box, 4, 0), 1);
        }
        ASSERT_EQ(source.doc.GetEntityCount(), 1);
        ASSERT_EQ(source.doc.GetEntityType(0), row.type);
        EntityRecord stored;
        std::vector<PointRecord> corners;
        source.doc.GetEntityWithPoints(0, stored, corners);
        Bounds box;
        for (const PointRecord& p : corners)
            box.Add(Projected(source.view, p));
        // Both values are taken before the save for the comparison at the end. Asking for a group
        // id must not use it up, or the second call could not return the same number.
        const std::int32_t points = source.doc.GetPointCount();
        const int freeGroup = source.doc.NewGroupId();

        const std::vector<ReadEntity> got = ReadBack(WriteDoc(source.doc, true));

        // The lines of the glyphs, one group, where the view shows the text; the glyphs may
        // rise a sixth of the height over the box's top edge.
        ASSERT_GT(got.size(), 3u);
        Bounds strokes;
        // Each line must carry the text's colour and the group of the first line. Group 0 is
        // refused, since it would pass the comparison with got[0] although nothing is grouped.
        for (const ReadEntity& e : got) {
            EXPECT_EQ(e.record.type, 1);
            EXPECT_EQ(e.record.color, 0x02000080u);
            EXPECT_NE(e.record.group, 0);
            EXPECT_EQ(e.record.group, got[0].record.group);
            for (const PointRecord& p : e.points)
                strokes.Add(p);
        }
        // For a box of 60 by 20 the slack is 3 and 5, so strokes may lie in x from -3 to 63 and in
        // y from -5 to 25. A rise of a sixth of the height, 3.3, fits into that.
        const double slackX = 0.05 * box.Width();
        const double slackY = 0.25 * box.Height();
        EXPECT_GE(strokes.x0, box.x0 - slackX);
        EXPECT_LE(strokes.x1, box.x1 + slackX);
        EXPECT_GE(strokes.y0, box.y0 - slackY);
        EXPECT_LE(strokes.y1, box.y1 + slackY);
        // The limits above would also accept strokes shrunk to a dot inside the box. These two ask
        // for more than 42 by 12 in a box of 60 by 20.
        EXPECT_GT(strokes.Width(), 0.7 * box.Width());
        EXPECT_GT(strokes.Height(), 0.6 * box.Height());

        // The drawing that was saved keeps nothing of them, not even their group id.
        EXPECT_EQ(source.doc.GetEntityCount(), 1);
        EXPECT_EQ(source.doc.GetPointCount(), points);
        EXPECT_EQ(source.doc.NewGroupId(), freeGroup);
    }
}

TEST(TwoDSave, EveryTextGetsAGroupOfItsOwn)
{
    AppSettingsGuard guard;
    PinnedTextFont font;
    DocWithView source;
    const PointRecord first[4] = {Pt(0), Pt(60), Pt(0, 20), Pt(60, 20)};
    const PointRecord second[4] = {Pt(0, 40), Pt(60, 40), Pt(0, 60), Pt(60, 60)};
    // The braces hold two pointers, so the vector is built from the range of four points and not
    // from a list of two.
    AddEntity(source.doc, 3, {first, first + 4}, "EINS");
    AddEntity(source.doc, 3, {second, second + 4}, "ZWEI");
    const std::vector<ReadEntity> got = ReadBack(WriteDoc(source.doc, true));
    ASSERT_GT(got.size(), 2u);
    // The first and the last line stand for the two texts, as long as the strokes are written text
    // by text in drawing order.
    EXPECT_NE(got.front().record.group, got.back().record.group);
}

// Each row counts the same four entities, of types 75, 74, 22 and 1. Type 22 is the one expected
// as a loss, and just in a 2-D save that would otherwise write it: what a filter leaves out anyway
// is not reported.
TEST(TwoDSave, WhatTheFileCannotHoldIsCountedWithTheWritersFilters)
{
    struct Row {
        const char* what;
        bool twoD;
        bool hiddenLayer;
        bool markedOnly;
        int hiddenTexts;
    } rows[] = {
        {"2-D", true, false, false, 1},
        {"3-D keeps every type", false, false, false, 0},
        {"invisible layer", true, true, false, 0},
        {"marked only, nothing marked", true, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AppSettingsGuard guard;
        GetTarvApp().SaveMarkedOnly = row.markedOnly ? 1 : 0;
        DocWithView d;
        AddDimensions(d.doc);
        AddEntity(d.doc, 22, {Pt(0), Pt(5)}, "x");
        AddEntity(d.doc, 1, {Pt(0), Pt(5)});
        // Clears the visible bit of layer 0 and keeps its other flags. AddEntity names no layer,
        // so the row relies on the entities lying on layer 0.
        if (row.hiddenLayer)
            d.doc.SetLayerFlags(0, std::uint8_t(d.doc.GetLayerFlags(0) & ~kLayerVisible));
        const BinaryDrawingLosses losses = CountBinaryDrawingLosses(d.doc, row.twoD);
        EXPECT_EQ(losses.hiddenTexts, row.hiddenTexts);
        EXPECT_EQ(losses.materials, 0);
    }
}

TEST(TwoDSave, HiddenTextsAreToldFirstAndCancelLeavesTheOldFile)
{
    AppSettingsGuard guard;
    PinnedTextFont font;
    FakeMessageSink messages;
    TempDir dir;
    // DoSave is given no 2-D flag. The extension is what differs between this save, which asks,
    // and the .tw3 save at the end, which does not.
    const std::string path = dir.File("plan.tw2");
    WriteFileText(path, "the old drawing");
    DocWithView d;
    AddEntity(d.doc, 1, {Pt(0), Pt(50, 30)});
    const PointRecord box[4] = {Pt(0, 40), Pt(60, 40), Pt(0, 60), Pt(60, 60)};
    AddEntity(d.doc, 3, {box, box + 4}, "TEXT");
    AddEntity(d.doc, 22, {Pt(0), Pt(5)}, "x");
    // Set by hand so that the check after the Cancel means something: a cancelled save must not
    // clear the flag.
    d.doc.SetModifiedFlag(true);

    // The question is asked inside DoSave, so its answer has to be queued before the call.
    messages.QueueAnswer(IDCANCEL);
    EXPECT_EQ(d.doc.DoSave(path.c_str(), 1), 0);
    ASSERT_EQ(messages.Messages().size(), 1u); // the question only: a Cancel is no failure
    const FakeMessageSink::Message& asked = messages.Messages()[0];
    EXPECT_EQ(asked.style, unsigned(MB_OKCANCEL | MB_ICONEXCLAMATION));
    // The whole text is compared, so a line about lost materials would fail here as well: this
    // drawing has none to lose.
    EXPECT_EQ(asked.text, LoadResStringOrEmpty(62020) + "\n" + CountText(62022, 1) + "\n\n" +
                              LoadResStringOrEmpty(62024));
    const std::string old = "the old drawing";
    EXPECT_EQ(FileBytes(path), std::vector<std::uint8_t>(old.begin(), old.end()));
    EXPECT_EQ(FilesIn(path), 1u); // no view file beside it either
    EXPECT_EQ(d.doc.GetPathName(), "");
    EXPECT_TRUE(d.doc.IsModified());

    // OK writes everything else: the line and the text's strokes, nothing of type 22.
    messages.Clear();
    messages.QueueAnswer(IDOK);
    EXPECT_EQ(d.doc.DoSave(path.c_str(), 1), 1);
    EXPECT_EQ(messages.Messages().size(), 1u);
    const std::vector<ReadEntity> got = ReadBack(FileBytes(path));
    ASSERT_GT(got.size(), 2u);
    for (const ReadEntity& e : got)
        EXPECT_EQ(e.record.type, 1);
    // The line was added first, so it is read back first. Its end point (50, 30) is compared in
    // projected form, with a tolerance for what the projection and the file may round.
    ASSERT_EQ(got[0].points.size(), 2u);
    EXPECT_NEAR(got[0].points[1].x, Projected(d.view, Pt(50, 30)).x, 1e-3);
    EXPECT_NEAR(got[0].points[1].y, Projected(d.view, Pt(50, 30)).y, 1e-3);
    EXPECT_EQ(d.doc.GetPathName(), path);

    // The 3-D file holds them: nothing to ask.
    messages.Clear();
    EXPECT_EQ(d.doc.DoSave(dir.File("plan.tw3").c_str(), 1), 1);
    EXPECT_TRUE(messages.Messages().empty());
}

// Fills the material table up to or past what one record holds, and uses the last material that
// fits and the last one of all. The question is expected with 8-byte values and three materials
// too many, but not with 4-byte values and the same three.
TEST(TwoDSave, MaterialsBeyondOneRecordAreToldFirst)
{
    struct Row {
        int valueSize;
        int extra; // materials beyond the 1,023 one record 1400 carries
        bool told;
    } rows[] = {{8, 0, false}, {8, 3, true}, {4, 3, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.valueSize) + " " + std::to_string(row.extra));
        AppSettingsGuard guard;
        GetTarvApp().SaveDoublePrecision = row.valueSize == 8 ? 1 : 0;
        FakeMessageSink messages;
        TempDir dir;
        const std::string path = dir.File("plan.tw3");
        DocWithView d;
        d.KeepTwoMaterials();
        for (int i = 0; i < kMax1400Records + row.extra; ++i) {
            MaterialRecord material;
            material.bytes[0] = std::uint8_t(i % 100);
            // The size passed includes the terminating zero. Each name is unique, so a name read
            // back later tells exactly which material survived.
            std::snprintf(reinterpret_cast<char*>(material.bytes + MaterialRecord::kNameOffset),
                          MaterialRecord::kNameMax + 1, "M%d", i);
            ASSERT_NE(d.doc.AddMaterial(material), 0);
        }
        // New materials follow the two kept ones, so material "M0" has id 2 and "Mi" has id 2 + i.
        // With 1,023 records the last kept id is 1024, named "M1022"; with three extra the second
        // entity uses id 1027, "M1025".
        const std::uint16_t lastKept = std::uint16_t(2 + kMax1400Records - 1);
        AddEntity(d.doc, 1, {Pt(0), Pt(5)}, "", lastKept);
        AddEntity(d.doc, 1, {Pt(0), Pt(5)}, "", std::uint16_t(lastKept + row.extra));

        // Queued for the rows without a question too. Should one appear there, the Cancel makes
        // DoSave return 0 and the row fails.
        messages.QueueAnswer(IDCANCEL);
        const int saved = d.doc.DoSave(path.c_str(), 1);
        if (!row.told) {
            EXPECT_EQ(saved, 1);
            EXPECT_TRUE(messages.Messages().empty());
            continue;
        }
        EXPECT_EQ(saved, 0);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.find(CountText(62023, row.extra)),
                  std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(FilesIn(path), 0u);

        messages.QueueAnswer(IDOK);
        ASSERT_EQ(d.doc.DoSave(path.c_str(), 1), 1);
        // ReadBack would not do here, because the material names must be looked up in the document
        // that read the file.
        DocWithView target;
        target.doc.SetRunningCommand(kCommandFileOpen);
        ASSERT_EQ(ReadBinaryDrawing(target.doc, FileBytes(path)), 1);
        ASSERT_EQ(target.doc.GetEntityCount(), 2);
        MaterialRecord kept;
        target.doc.GetMaterial(target.doc.GetEntityMaterial(0), kept);
        // Compared by name and not by id, so the check does not depend on how the reader numbers
        // its materials.
        EXPECT_STREQ(kept.Name(), ("M" + std::to_string(kMax1400Records - 1)).c_str());
        EXPECT_EQ(target.doc.GetEntityMaterial(1), 0); // as the question said
    }
}

} // namespace

// Notes the entity count, point count, next group id and next string id, saves as 2-D, and expects
// the same four values afterwards. Strokes made for the file must therefore be gone from the
// drawing once it is written.
TEST(TwoDSave, DimensionsAreWrittenAsStrokesThatLeaveNoTrace)
{
    AppSettingsGuard guard;
    PinnedTextFont font;
    DocWithView d;
    AddDimensions(d.doc);
    const PointRecord box[4] = {Pt(0, 40), Pt(60, 40), Pt(0, 60), Pt(60, 60)};
    AddEntity(d.doc, 3, {box, box + 4}, "TEXT");
    const std::int32_t entities = d.doc.GetEntityCount();
    const std::int32_t points = d.doc.GetPointCount();
    const int group = d.doc.NewGroupId();
    std::int32_t freeString = 0;
    // A string left behind by the save would take this id, and the second call would return
    // another one.
    d.doc.FindFreeStringId(freeString);
    // Nothing to ask about: dimensions have their strokes now.
    EXPECT_FALSE(CountBinaryDrawingLosses(d.doc, true).Any());

    const std::vector<ReadEntity> got = ReadBack(WriteDoc(d.doc, true));
    ASSERT_GT(got.size(), 6u);
    // Collects the distinct group ids. Two dimensions and one text must give three, however many
    // lines each is made of.
    std::vector<int> groups;
    for (const ReadEntity& e : got) {
        EXPECT_EQ(e.record.type, 1);
        EXPECT_NE(e.record.group, 0);
        if (std::find(groups.begin(), groups.end(), e.record.group) == groups.end())
            groups.push_back(e.record.group);
    }
    EXPECT_EQ(groups.size(), 3u); // each dimension and the text a group of its own

    EXPECT_EQ(d.doc.GetEntityCount(), entities);
    EXPECT_EQ(d.doc.GetPointCount(), points);
    EXPECT_EQ(d.doc.NewGroupId(), group);
    std::int32_t afterString = 0;
    d.doc.FindFreeStringId(afterString);
    EXPECT_EQ(afterString, freeString);
}
