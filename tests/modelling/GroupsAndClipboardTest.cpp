// Groups and solids defined and exploded, select all, delete, and the clipboard's Copy and
// Cut with the binary writer's stream.
#include "EditFixture.h"

#include <cmath>

#include "commands/Dispatch.h"
#include "files/BinaryDrawingFile.h"
#include "files/FileTestSupport.h"
#include "handlers/DocCommandTable.h"
#include "platform/ByteIO.h"
#include "platform/ClipboardPort.h"
#include "support/FakeMessageSink.h"

namespace {

// Fixture that puts an in-memory clipboard in place of the system's, so Copy, Cut and Paste can be
// checked byte by byte.
class GroupsTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // The port keeps a pointer to a member of this fixture, so it has to be taken out again
        // before the fixture dies.
        SetClipboardPort(&clipboard);
    }
    void TearDown() override
    {
        SetClipboardPort(nullptr);
        EditTest::TearDown();
    }
    // Separate upright lines of length 1 at x = 0, 1, 2 and so on, returned as entity indices in
    // drawing order.
    std::vector<int32_t> Lines(int n)
    {
        std::vector<int32_t> made;
        for (int i = 0; i < n; ++i)
            made.push_back(Line(P(i, 0), P(i, 1)));
        return made;
    }
    // The writer's Copy stream of the drawing as it stands.
    std::vector<uint8_t> CopyStream()
    {
        // The write happens between the start and end of command 57634, so the expected bytes are
        // made in the state a real Copy would have.
        Start(57634, StartNoPane);
        ByteWriter out;
        CTarvSaveBinary(&doc).WriteDrawing(out, 0);
        EndCommand(0, EndDropLevel, 0, doc);
        return out.TakeBytes();
    }
    MemoryClipboard clipboard;
};

TEST_F(GroupsTest, GroupDefTakesExactlyTheMarkedEntitiesBeyondTheListsRoom)
{
    const std::vector<int32_t> lines = Lines(260);
    for (int i = 0; i < 251; ++i)
        Mark(lines[size_t(i)]);
    // Picking a line that is already marked takes its mark off: 251 - 1 = 250, with a gap in the
    // middle of the run.
    CTarvCmdExec(doc).SelectEntity(nullptr, lines[100], 0, 0);
    ASSERT_EQ(doc.GetMarkedCount(), 250);
    EXPECT_EQ(Run(10190), 1);
    const uint16_t group = doc.GetEntityGroup(lines[0]);
    EXPECT_NE(group, 0);
    int grouped = 0;
    // Counting over all 260 lines also catches a group that took in too much: one extra line would
    // give 251.
    for (int32_t e : lines)
        grouped += doc.GetEntityGroup(e) == group ? 1 : 0;
    EXPECT_EQ(grouped, 250);
    EXPECT_EQ(doc.GetEntityGroup(lines[100]), 0);
    EXPECT_TRUE(Marked(lines[0]));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(GroupsTest, DefineWithEveryNumberTakenChangesNothing)
{
    struct Case {
        uint16_t id;
        bool solids;
    } cases[] = {{10190, false}, {10189, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Fresh();
        // Books every number from 1 to the capacity, so the command finds none free.
        for (int n = 1; n <= kIdCapacity; ++n)
            c.solids ? doc.UseSolidId(n) : doc.UseGroupId(n);
        const std::vector<int32_t> lines = Lines(2);
        // One line has number 7 and the other none, so a partial change to either would show.
        c.solids ? doc.SetEntitySolid(lines[1], 7) : doc.SetEntityGroup(lines[1], 7);
        Mark(lines[0]);
        Mark(lines[1]);
        Run(c.id);
        auto number = [&](int32_t e) {
            return c.solids ? doc.GetEntitySolid(e) : doc.GetEntityGroup(e);
        };
        EXPECT_EQ(number(lines[0]), 0);
        EXPECT_EQ(number(lines[1]), 7);
        EXPECT_TRUE(Marked(lines[0]));
    }
}

TEST_F(GroupsTest, SolidDefOnASolidKeepsTheOldNumberAllocated)
{
    const std::vector<int32_t> lines = Lines(3);
    doc.UseSolidId(3);
    doc.SetEntitySolid(lines[0], 3);
    doc.SetEntitySolid(lines[1], 3);
    Mark(lines[0]);
    // Marking one member has marked the other too, which is why both get the new number below.
    ASSERT_TRUE(Marked(lines[1]));
    Run(10189);
    EXPECT_NE(doc.GetEntitySolid(lines[0]), 3);
    EXPECT_EQ(doc.GetEntitySolid(lines[0]), doc.GetEntitySolid(lines[1]));
    // Number 3 stays booked although no line carries it any more. Exploding a group, by contrast,
    // frees its number.
    EXPECT_EQ(doc.IsSolidIdUsed(3), 1);
    EXPECT_EQ(doc.GetEntitySolid(lines[2]), 0);
}

TEST_F(GroupsTest, GroupExplodeOnOneMemberFreesTheWholeGroup)
{
    const std::vector<int32_t> lines = Lines(5);
    doc.UseGroupId(2);
    for (int32_t e : lines)
        doc.SetEntityGroup(e, 2);
    CTarvCmdExec exec(doc);
    // Flag and marked list are set directly instead of through Mark, so that just one of the five
    // members is marked.
    doc.SetEntityFlags(lines[3], 1);
    doc.UpdateMarkedList(lines[3], 1);
    Run(10188);
    // The explode goes by group number and not by mark: the four unmarked members are released as
    // well.
    for (int32_t e : lines)
        EXPECT_EQ(doc.GetEntityGroup(e), 0);
    EXPECT_EQ(doc.IsGroupIdUsed(2), 0);
    EXPECT_EQ(doc.GetMarkedCount(), 0);
}

TEST_F(GroupsTest, SelectAllMarksHiddenLayersAndCentresOnVisibleOnes)
{
    Line(P(0, 0), P(10, 0));
    Line(P(0, 20), P(10, 20));
    const int32_t hidden = Line(P(1000, 1000), P(2000, 2000));
    // Layer 5 is in use and editable but lacks the visible flag.
    doc.SetLayerFlags(5, kLayerInUse | kLayerEditable);
    doc.SetEntityLayer(hidden, 5);
    EXPECT_EQ(Run(10133), 1);
    EXPECT_TRUE(Marked(hidden));
    EXPECT_EQ(doc.GetMarkedCount(), 3);
    ASSERT_EQ(doc.GetReferencePoints().count, 1);
    // The centre of the two visible lines' box, x 0 to 10 and y 0 to 20. With the hidden line
    // included it would be (1000, 1000).
    EXPECT_NEAR(doc.GetReferencePoints().points[0].x, 5.0, 1e-9);
    EXPECT_NEAR(doc.GetReferencePoints().points[0].y, 10.0, 1e-9);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(GroupsTest, DeletingAMeshHeaderTakesItsRows)
{
    const int32_t line = Line(P(-5, -5), P(-1, -5));
    // The header, entity 1, has no points of its own; its count of 2 stands for the two rows added
    // next as entities 2 and 3.
    ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
    Add(33, {P(0, 0), P(10, 0)});
    Add(33, {P(0, 10), P(10, 10)});
    Mark(1);
    // The mark on the header has spread to its last row, so the delete takes all three entities.
    ASSERT_TRUE(Marked(3));
    EXPECT_EQ(Run(10111), 1);
    EXPECT_EQ(doc.GetEntityCount(), 1);
    EXPECT_EQ(doc.GetEntityType(line), 1);
    EXPECT_EQ(doc.GetPointCount(), 4);
    EXPECT_EQ(doc.GetMarkedCount(), 0);
    EXPECT_EQ(doc.GetReferencePoints().count, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(GroupsTest, CopyAndCutPutTheWritersCopyStream)
{
    const std::vector<int32_t> lines = Lines(3);
    Mark(lines[1]);
    const std::vector<uint8_t> expected = CopyStream();
    // Cleared after drawing, so that the check below shows whether Copy itself sets the flag.
    doc.SetModifiedFlag(false);
    EXPECT_EQ(Run(57634), 1);
    ASSERT_TRUE(clipboard.IsFormatAvailable(kNativeClipboardFormatName));
    EXPECT_EQ(*clipboard.GetData(kNativeClipboardFormatName), expected);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetEntityCount(), 3);

    // Emptied so that Cut cannot pass on the bytes Copy left behind.
    clipboard.Empty();
    EXPECT_EQ(Run(57635), 1);
    // Equal bytes show that Cut writes the marked line before deleting it.
    EXPECT_EQ(*clipboard.GetData(kNativeClipboardFormatName), expected);
    EXPECT_EQ(doc.GetEntityCount(), 2);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(GroupsTest, CutWithNothingMarkedLeavesClipboardAndDrawing)
{
    Lines(2);
    // Text serves as a witness: a Cut that emptied the clipboard before finding nothing marked
    // would lose it.
    clipboard.SetText("vorher");
    doc.SetModifiedFlag(false);
    Run(57635);
    EXPECT_EQ(clipboard.GetText().value_or(""), "vorher");
    EXPECT_EQ(doc.GetEntityCount(), 2);
    EXPECT_FALSE(doc.IsModified());
}

// Clipboard drawings whose box is too large for numbers: one refused when Paste starts, one (a
// curve placed far out at the pasted point) when it is placed. The user is told each time, and
// the drawing keeps its own line and only finite points.
TEST_F(GroupsTest, PasteBeyondNumbersIsRefusedAndTold)
{
    constexpr uint16_t kPaste = 57637;
    // Value size 8: box x0 1e308 and width 1e308 (its far corner overflows), one line.
    Bytes box;
    box.I16(1100).I16(5).I16(8).I16(1200).I16(48);
    // Each value is finite by itself; only the sum 1e308 + 1e308 = 2e308 passes the largest
    // double, about 1.8e308.
    for (double v : {1e308, 0.0, 1e308, 1.0, 0.0, 0.0})
        box.F64(v);
    box.I16(1).I16(14).I16(2).Zeros(12);
    for (double v : {0.0, 1.0, 0.0, 0.0, 0.0, 0.0})
        box.F64(v);
    const std::vector<uint8_t> boxOverflow = box.I16(-1).I16(-1).Get();
    const std::string fixture =
        std::string(TARV_TEST_DATA) + "/binary/indeterminate/paste-beyond-numbers.tw3";
    const std::vector<uint8_t> farCurve =
        ReadFileBytes(fixture).value_or(std::vector<uint8_t>());
    // An unreadable fixture gives an empty vector and stops here, before an empty clipboard could
    // be mistaken for a refusal.
    ASSERT_EQ(farCurve.size(), 164u);
    const std::string refusedAtStart = "Die Zeichnung in der Zwischenablage ist zu gro\xDF zum "
                                       "Einf\xFCgen: Ihre Ausdehnung ist nicht mehr zu berechnen. "
                                       "Die Zeichnung bleibt, wie sie ist.";
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the next letter is an e.
    const std::string refusedWhenPlaced =
        "1 Objekte der Datei k\xE4men so weit drau\xDF"
        "en zu liegen, dass ihre Ausdehnung nicht mehr zu berechnen ist: Sie wurden nicht "
        "gelesen, der Rest der Zeichnung schon.";
    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
        // Whether the command is still running after OnPaste, waiting for its point.
        bool starts;
        std::string message;
    } cases[] = {{"box overflows", boxOverflow, false, refusedAtStart},
                 {"curve placed far out", farCurve, true, refusedWhenPlaced}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const int32_t own = Line(P(1, 2), P(3, 4));
        const int32_t points = doc.GetPointCount();
        clipboard.SetContents({{kNativeClipboardFormatName, c.bytes}});
        // Made anew for each case and before OnPaste, so it holds the messages of this case alone.
        FakeMessageSink sink;
        OnPaste(doc, kPaste);
        ASSERT_EQ(doc.GetRunningCommand() == kPaste, c.starts);
        if (c.starts) {
            PointRecord at = P(10, 20);
            // The builder is called directly, so the test has to end the command itself. The
            // result is 0 because nothing was placed.
            EXPECT_EQ(BuildPaste(doc, &views[0], kPaste, &at, 1), 0);
            EndCommand(0, EndDropLevel, 0, doc);
        }
        EXPECT_EQ(sink.Texts(), std::vector<std::string>{c.message});
        ASSERT_EQ(doc.GetEntityCount(), own + 1);
        // Points of a dropped entity must not stay behind in the store, even when the entity count
        // is right.
        EXPECT_EQ(doc.GetPointCount(), points);
        std::vector<PointRecord> all(size_t(doc.GetPointCount()));
        doc.GetPoints(0, doc.GetPointCount(), all.data());
        for (const PointRecord& p : all)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_EQ(Points(own)[1].y, 4.0);
    }
}

} // namespace
