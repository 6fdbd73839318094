// Groups and solids defined and exploded, select all, delete, and the clipboard's Copy and
// Cut with the binary writer's stream.
#include "EditFixture.h"

#include "files/BinaryDrawingFile.h"
#include "platform/ByteIO.h"
#include "platform/ClipboardPort.h"

namespace {

class GroupsTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetClipboardPort(&clipboard);
    }
    void TearDown() override
    {
        SetClipboardPort(nullptr);
        EditTest::TearDown();
    }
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
    CTarvCmdExec(doc).SelectEntity(nullptr, lines[100], 0, 0);
    ASSERT_EQ(doc.GetMarkedCount(), 250);
    EXPECT_EQ(Run(10190), 1);
    const uint16_t group = doc.GetEntityGroup(lines[0]);
    EXPECT_NE(group, 0);
    int grouped = 0;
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
        for (int n = 1; n <= kIdCapacity; ++n)
            c.solids ? doc.UseSolidId(n) : doc.UseGroupId(n);
        const std::vector<int32_t> lines = Lines(2);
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
    ASSERT_TRUE(Marked(lines[1]));
    Run(10189);
    EXPECT_NE(doc.GetEntitySolid(lines[0]), 3);
    EXPECT_EQ(doc.GetEntitySolid(lines[0]), doc.GetEntitySolid(lines[1]));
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
    doc.SetEntityFlags(lines[3], 1);
    doc.UpdateMarkedList(lines[3], 1);
    Run(10188);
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
    doc.SetLayerFlags(5, kLayerInUse | kLayerEditable);
    doc.SetEntityLayer(hidden, 5);
    EXPECT_EQ(Run(10133), 1);
    EXPECT_TRUE(Marked(hidden));
    EXPECT_EQ(doc.GetMarkedCount(), 3);
    ASSERT_EQ(doc.GetReferencePoints().count, 1);
    EXPECT_NEAR(doc.GetReferencePoints().points[0].x, 5.0, 1e-9);
    EXPECT_NEAR(doc.GetReferencePoints().points[0].y, 10.0, 1e-9);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(GroupsTest, DeletingAMeshHeaderTakesItsRows)
{
    const int32_t line = Line(P(-5, -5), P(-1, -5));
    ASSERT_EQ(doc.AddEntityWithPoints(32, nullptr, 2, {}), 1);
    Add(33, {P(0, 0), P(10, 0)});
    Add(33, {P(0, 10), P(10, 10)});
    Mark(1);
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
    doc.SetModifiedFlag(false);
    EXPECT_EQ(Run(57634), 1);
    ASSERT_TRUE(clipboard.IsFormatAvailable(kNativeClipboardFormatName));
    EXPECT_EQ(*clipboard.GetData(kNativeClipboardFormatName), expected);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetEntityCount(), 3);

    clipboard.Empty();
    EXPECT_EQ(Run(57635), 1);
    EXPECT_EQ(*clipboard.GetData(kNativeClipboardFormatName), expected);
    EXPECT_EQ(doc.GetEntityCount(), 2);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(GroupsTest, CutWithNothingMarkedLeavesClipboardAndDrawing)
{
    Lines(2);
    clipboard.SetText("vorher");
    doc.SetModifiedFlag(false);
    Run(57635);
    EXPECT_EQ(clipboard.GetText().value_or(""), "vorher");
    EXPECT_EQ(doc.GetEntityCount(), 2);
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
