// The document's handlers of their own: materials, colours, texts, info box steps and the
// drawing information.
#include <gtest/gtest.h>

#include "bars/Infoboxes.h"
#include "doc/CTarvApp.h"
#include "handlers/DocCommandTable.h"
#include "platform/ChooserPort.h"
#include "platform/CommandDialogPort.h"
#include "support/FakeMessageSink.h"
#include "support/WholeDrawing.h"

namespace {

PointRecord P(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

// The flag has to be set before the list is rebuilt, otherwise the rebuilt list would not contain
// the entity.
void Mark(CTarvDoc& doc, int32_t entity)
{
    doc.SetEntityFlags(entity, 1);
    doc.RebuildMarkedList();
}

// Stands in for the text and font dialogs. It registers itself on construction and clears both
// ports on destruction, so the ports never keep a pointer to a dead object. A test must therefore
// hold it in a local variable for as long as it sends commands.
class TextDialogs : public CommandDialogPort, public ChooserPort {
public:
    TextDialogs()
    {
        SetCommandDialogPort(this);
        SetChooserPort(this);
    }
    ~TextDialogs() override
    {
        SetCommandDialogPort(nullptr);
        SetChooserPort(nullptr);
    }
    bool RunDrawingUnits(double&) override { return false; }
    bool RunExtrusionScales(float*, int) override { return false; }
    void ShowLineDistance(const std::string&) override {}
    bool RunTextContent(std::string& text) override
    {
        // text carries the old content in and the answer out, so it has to be recorded before it
        // is overwritten.
        shown = text;
        text = answer;
        return true;
    }
    bool ChooseFont(FontChoice& font) override
    {
        font = chosen;
        return true;
    }
    std::string shown, answer;
    FontChoice chosen;
};

} // namespace

TEST(DocumentHandlersTest, MaterialOnASolidHeaderReachesItsMembersAndMarksModified)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    EntityRecord header;
    header.type = 32;
    header.pointCount = 2;
    ASSERT_EQ(doc.AddEntityRecord(header, "", nullptr, 0, 0), 1);
    doc.SetEntityPointCount(0, 2); // the header's member count
    const PointRecord line[2] = {P(0, 0, 0), P(1, 0, 0)};
    // The header is entity 0 and these lines become entities 1, 2 and 3. With a member count of 2
    // the header owns 1 and 2, while 3 is the neighbour that must stay untouched.
    for (int i = 0; i < 3; ++i)
        doc.AddEntityWithPoints(1, line, 2, std::string());
    ASSERT_GE(doc.GetMaterialCount(), 2);
    doc.SetCurrentMaterial(1);
    Mark(doc, 0);
    // Adding and marking entities may already have set the flag. Clearing it last means that a set
    // flag afterwards comes from the command.
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(doc.OnCmdMsg(6151, 0));
    for (int32_t e : {0, 1, 2}) {
        EXPECT_EQ(doc.GetEntityMaterial(e), 1) << e;
        EXPECT_EQ(doc.GetEntityColor(e), doc.GetMaterialColor(1)) << e;
    }
    EXPECT_NE(doc.GetEntityMaterial(3), 1);
    EXPECT_TRUE(doc.IsModified());

    // Assign colour gives the marked entities the current colour and marks the drawing.
    doc.SetModifiedFlag(false);
    GetTarvApp().CurrentColor = 0x02123456;
    ASSERT_TRUE(doc.OnCmdMsg(6147, 0));
    EXPECT_EQ(doc.GetEntityColor(0), 0x02123456u);
    EXPECT_NE(doc.GetEntityColor(3), 0x02123456u);
    EXPECT_TRUE(doc.IsModified());
    GetTarvApp().CurrentColor = 0x02000000;
}

TEST(DocumentHandlersTest, MaterialBoxMakesTheMaterialAndItsColourCurrent)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    char name[17] = {};
    doc.GetMaterialName(1, name);
    // The box text holds the name between two asterisks, so the handler has to find the material
    // in spite of them.
    drawing.tools.materialText = std::string("*") + name + "*";
    const int repaints = drawing.tools.colorRepaints;
    ASSERT_TRUE(doc.OnCmdMsg(6353, 0));
    EXPECT_EQ(doc.GetCurrentMaterial(), 1);
    EXPECT_EQ(GetTarvApp().CurrentColor, doc.GetMaterialColor(1));
    EXPECT_GT(drawing.tools.colorRepaints, repaints);
    GetTarvApp().CurrentColor = 0x02000000;
}

TEST(DocumentHandlersTest, EditTextWithTheStoreFullKeepsTheOldText)
{
    WholeDrawing drawing;
    TextDialogs dialogs;
    drawing.tools.visibleInfoboxes = {InfoboxKind::Text};
    CTarvDoc& doc = *drawing.doc;
    const PointRecord at[1] = {P(0, 0, 0)};
    // The stored string is the content, the separator character, three digits of weight, one
    // italic digit, six zeros and the face name. The separator is added as a single character
    // because a hex escape inside the literal would swallow the digits that follow it.
    const std::string stored = std::string("Alt") + '\x14' + "400" + "0" + "000000Arial";
    ASSERT_EQ(doc.AddEntityWithPoints(3, at, 1, stored), 1);
    Mark(doc, 0);
    InfoboxSelection sel;
    ASSERT_TRUE(ReadInfoboxSelection(doc, sel));
    CInfobox& box = BuildInfobox(drawing.mainFrame.Infoboxes(), doc, sel);
    dialogs.answer = "Neu";
    ASSERT_TRUE(doc.OnCmdMsg(6486, 0));
    EXPECT_EQ(dialogs.shown, "Alt");
    std::string text;
    doc.GetStringToCString(text, doc.GetEntityStringId(0));
    // "Alt" is three characters long, so substr(3) is the separator with everything behind it:
    // editing the content must leave the font part alone.
    EXPECT_EQ(text, std::string("Neu") + stored.substr(3));
    EXPECT_EQ(box.GetText(6486), "Neu");

    // Fill the string store; the entity keeps what it had.
    const std::string filler(255, 'x');
    while (doc.AddString(filler) != 0) {
    }
    // After the longest strings no longer fit, ever shorter ones fill the remaining gap, down to a
    // single character. AddString returns 0 once a length does not fit, which ends each inner
    // loop.
    for (int n = 254; n > 0; --n)
        while (doc.AddString(std::string(size_t(n), 'y')) != 0) {
        }
    // With the store full, a text of 200 characters cannot be added. The handler must not let go
    // of the old string before the new one is stored.
    dialogs.answer = std::string(200, 'z');
    doc.OnCmdMsg(6486, 0);
    doc.GetStringToCString(text, doc.GetEntityStringId(0));
    EXPECT_EQ(text, std::string("Neu") + stored.substr(3));
}

TEST(DocumentHandlersTest, TextFontWritesWeightItalicAndFace)
{
    WholeDrawing drawing;
    TextDialogs dialogs;
    CTarvDoc& doc = *drawing.doc;
    const PointRecord at[1] = {P(0, 0, 0)};
    // The text starts without separator or font part, so the command has to append the whole part
    // itself: weight 700, italic 1, the zeros and the face.
    ASSERT_EQ(doc.AddEntityWithPoints(3, at, 1, "Hallo"), 1);
    Mark(doc, 0);
    dialogs.chosen = {"Liberation Serif", 700, true};
    ASSERT_TRUE(doc.OnCmdMsg(6502, 0));
    std::string text;
    doc.GetStringToCString(text, doc.GetEntityStringId(0));
    EXPECT_EQ(text, std::string("Hallo") + '\x14' + "7001000000Liberation Serif");
}

TEST(DocumentHandlersTest, InfoboxStepsDisableTheButtonAtEachEnd)
{
    WholeDrawing drawing;
    drawing.tools.visibleInfoboxes = {InfoboxKind::Vector};
    CTarvDoc& doc = *drawing.doc;
    // With 2 drawing units to one user unit, the last point at x = 20 is shown as 20 / 2 = 10.0.
    doc.SetUnitsFactor(2.0);
    const PointRecord pts[3] = {P(0, 0, 0), P(10, 0, 0), P(20, 0, 0)};
    doc.AddEntityWithPoints(1, pts, 3, std::string());
    Mark(doc, 0);
    InfoboxSelection sel;
    ASSERT_TRUE(ReadInfoboxSelection(doc, sel));
    CInfobox& box = BuildInfobox(drawing.mainFrame.Infoboxes(), doc, sel);
    // The points are numbered 0 to 2. Starting in the middle leaves exactly one step to either
    // end.
    box.pointIndex = 1;
    doc.OnCmdMsg(6455, 0); // next onto the last point
    EXPECT_EQ(box.pointIndex, 2);
    EXPECT_EQ(box.GetText(6454), "2");
    EXPECT_EQ(box.GetText(6460), "10.0");
    EXPECT_FALSE(box.IsEnabled(6455));
    EXPECT_TRUE(box.IsEnabled(6456));
    box.pointIndex = 1;
    doc.OnCmdMsg(6456, 0); // previous onto point 0
    EXPECT_EQ(box.pointIndex, 0);
    EXPECT_FALSE(box.IsEnabled(6456));
    EXPECT_TRUE(box.IsEnabled(6455));
    // The command is sent directly, past the disabled button, so the handler itself has to keep
    // the index from becoming -1.
    doc.OnCmdMsg(6456, 0); // no point before the first
    EXPECT_EQ(box.pointIndex, 0);
}

TEST(DocumentHandlersTest, AnEmptyDrawingsInformationShowsItsCapacities)
{
    WholeDrawing drawing;
    FakeMessageSink messages;
    ASSERT_TRUE(drawing.doc->OnCmdMsg(10042, 0));
    // Reading the first message below is valid only if there is one, hence the assertion.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].title, "Tarvendix 3-D");
    EXPECT_EQ(messages.Messages()[0].text, "0 (4096) entities, 0 (16384) points.");
    // The command shows its message and leaves no level of its own on the stack.
    EXPECT_EQ(drawing.doc->GetCommandStack().count, 1);
}

TEST(DocumentHandlersTest, ToggleCommandsFlipTheirWords)
{
    WholeDrawing drawing;
    CTarvDoc& doc = *drawing.doc;
    struct Case {
        uint16_t id;
        int16_t* word;
    };
    CTarvApp& app = GetTarvApp();
    // Two words belong to the document and two to the application. The second press matters for
    // the latter, as it also leaves the shared settings as they were found.
    const Case cases[] = {{10122, &doc.showAttributes},
                          {10333, &doc.screenGridOn},
                          {10015, &app.CurrentSmoothing},
                          {10349, &app.ConstantCursor3D}};
    for (const Case& c : cases) {
        const int16_t before = *c.word;
        ASSERT_TRUE(doc.OnCmdMsg(c.id, 0));
        EXPECT_NE(*c.word, before) << c.id;
        ASSERT_TRUE(doc.OnCmdMsg(c.id, 0));
        EXPECT_EQ(*c.word, before) << c.id;
    }
}
