// Paste of pictures and texts other programs put on the desktop clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "ProgramDriving.h"
#include "commands/CommandEngine.h"
#include "commands/PointInput.h"
#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "exchange/CTvImport.h"
#include "exchange/WmfTestSupport.h"
#include "platform/ClipboardPort.h"
#include "support/FakeMessageSink.h"

namespace {

// Puts texts and a metafile picture on the clipboard, pastes them into a running program and
// checks the entities that appear in the drawing. The fixture starts the program, takes the
// document of the first view and reads the text height from which expected sizes are computed.
// Paste command 57637 measures first and then waits for a placement, while a direct call of
// PasteClipboardData with a ready point skips that stage. Texts() turns the drawing back into
// strings and base points for comparison.
PointRecord P(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

// Measures with the importer's own glyph routine and takes the second of the four x values as the
// width, so the expectation follows the font in use instead of a fixed number.
double WidthOf(const std::string& text, double height)
{
    CTvImport w(nullptr);
    double xs[4], ys[4];
    int n = 0;
    TextExtentFromGlyphs(xs, ys, height, text, n, w);
    return xs[1];
}

struct Text {
    std::string text;
    PointRecord base;
};

class ForeignPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        doc = widget->View().GetDocument();
        ASSERT_NE(doc, nullptr);
        h = GetTarvApp().Text2DSize;
    }
    // Expects every entity in the drawing to be of type 3 with four points, so the drawing must
    // hold nothing but pasted text. The checks are not fatal: a wrong entity still gets its entry
    // and the indexes stay aligned.
    std::vector<Text> Texts() const
    {
        std::vector<Text> out;
        for (int32_t i = 0; i < doc->GetEntityCount(); ++i) {
            EntityRecord record;
            std::vector<PointRecord> points;
            char text[256] = {};
            // Goes in as the room for characters and is read afterwards as the text's length; 255
            // leaves the last byte of the buffer zero.
            int length = 255;
            doc->GetEntityWithPoints(i, record, points, text, &length);
            EXPECT_EQ(record.type, 3);
            EXPECT_EQ(points.size(), 4u);
            // A negative length would become a huge size_t, so it counts as zero; an entity
            // without points yields a zero record instead of a read past the end.
            out.push_back({std::string(text, size_t(length > 0 ? length : 0)),
                           points.empty() ? PointRecord{} : points[0]});
        }
        return out;
    }
    TarvApplication program;
    ViewWidget* widget = nullptr;
    CTarvDoc* doc = nullptr;
    double h = 0.0;
};

} // namespace

TEST_F(ForeignPasteTest, TextIsMeasuredThenPlacedLineByLine)
{
    QGuiApplication::clipboard()->setText("A\r\nBC");
    program.Window()->DispatchCommand(57637, 0);
    QApplication::processEvents();
    // The command is still running here: it has measured the text but waits for the place to put
    // it.
    ASSERT_EQ(doc->GetRunningCommand(), 57637);
    // The box is as wide as the longer line, BC, and one text height high per line, so two lines
    // give 2h.
    EXPECT_NEAR(doc->insertAnchors.boxMax.x, WidthOf("BC", h), 1e-9);
    EXPECT_NEAR(doc->insertAnchors.boxMax.y, 2.0 * h, 1e-9);
    // The click supplies the anchor and Enter ends the placement; the texts are read only after
    // both have been handled.
    ClickAtPoint(widget->View(), MK_LBUTTON, P(0, 0, 0));
    program.Window()->DispatchCommand(kCmdEnter, 1);
    QApplication::processEvents();
    const std::vector<Text> t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text.substr(0, 1), "A");
    EXPECT_EQ(t[1].text.substr(0, 2), "BC");
    EXPECT_NEAR(t[0].base.x, 0.0, 1e-6);
    // Lines stack upwards from the anchor at 1.25 text heights: with the anchor at y = 0 the last
    // line, BC, stands at 0 and A at 1.25h.
    EXPECT_NEAR(t[0].base.y, 1.25 * h, 1e-6);
    EXPECT_NEAR(t[1].base.y, 0.0, 1e-6);
}

TEST_F(ForeignPasteTest, TextLinesAndCharacters)
{
    struct Case {
        const char* utf8;
        std::vector<std::string> lines;
    };
    // Empty lines vanish, whether they come from LF, CRLF or a lone CR at the end: the second case
    // leaves just x. Umlauts arrive as one byte each, ö as F6 and ß as DF. The literal is split
    // before the e, which would otherwise be read as a further hex digit of \xDF.
    const std::vector<Case> cases = {
        {"A\n\nBC", {"A", "BC"}},
        {"\r\n\r\nx\r", {"x"}},
        {"Größe",
         {"Gr\xF6\xDF"
          "e"}},
    };
    const PointRecord at = P(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // Texts() reads the whole drawing, so the entities of the previous case must go first.
        doc->ResetDrawing();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.utf8));
        doc->PasteClipboardData(&at, 1);
        const std::vector<Text> t = Texts();
        ASSERT_EQ(t.size(), c.lines.size());
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_EQ(t[i].text.substr(0, c.lines[i].size()), c.lines[i]);
    }
    // A long line is cut so that it keeps its font description within 255 characters, and
    // the user is told how far it was kept; lines that fit are never mentioned.
    FakeMessageSink messages;
    doc->ResetDrawing();
    QGuiApplication::clipboard()->setText(QString(600, QChar('w')) + "\nkurz");
    doc->PasteClipboardData(&at, 1);
    const std::vector<Text> t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_LE(t[0].text.size(), 255u);
    EXPECT_GT(t[0].text.size(), 100u);
    // The stored string continues with other characters after the kept part of the line, so the
    // index of the first one that is not w equals the number kept. If 200 were kept, the index
    // would be 200 and the message would have to name 200 twice.
    const size_t kept = t[0].text.find_first_not_of('w');
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Eine Zeile des Textes war l\xE4nger als " +
                                       std::to_string(kept) + " Zeichen: Sie wurde nach " +
                                       std::to_string(kept) + " Zeichen abgeschnitten.");
    EXPECT_EQ(t[1].text.substr(0, 4), "kurz");
    messages.Clear();
    doc->ResetDrawing();
    QGuiApplication::clipboard()->setText(QString(300, QChar('a')) + "\n" + QString(300, 'b'));
    doc->PasteClipboardData(&at, 1);
    // Two cut lines are reported together in a single message that begins with their count.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind("2 Zeilen des Textes waren", 0), 0u);
    doc->ResetDrawing();
    messages.Clear();
    QGuiApplication::clipboard()->setText("kurz");
    doc->PasteClipboardData(&at, 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ForeignPasteTest, PictureFillsThePasteBoxAndTheFontComesBack)
{
    WmfWriter w;
    // This bold, italic font differs from the program's text font, so the comparison at the end
    // shows whether playing the picture left it behind.
    std::vector<int16_t> font = {-40, 0, 0, 0, 700, 1, 0, 0, 0};
    for (int16_t c : WmfWriter::Chars("Courier"))
        font.push_back(c);
    // Metafile records store the vertical value before the horizontal one: {100, 200} means x =
    // 200, y = 100.
    w.Rec(0x020C, {100, 200}).Rec(0x02FB, font);
    w.Rec(0x0214, {0, 0}).Rec(0x0213, {100, 200});
    const std::string bytes = w.Metafile();
    MetafilePicture picture;
    picture.xExt = 5000;
    picture.yExt = 2500;
    picture.metafile.assign(bytes.begin(), bytes.end());
    ASSERT_TRUE(
        GetClipboardPort().SetContents({{kClipboardMetafile, EncodeMetafilePicture(picture)}}));
    EXPECT_TRUE(QueryDocumentCommand(&widget->View(), 57637).enabled);
    const LogFont before = GetTarvApp().TextFont();
    // No measuring has taken place, so the box is set by hand. It is 100 by 50 with its lower left
    // at (10, 20). The picture's y runs down and the drawing's runs up, so (0, 0) lands at (10, 20
    // + 50) and (200, 100) at (10 + 100, 20).
    doc->insertAnchors = InsertAnchors{};
    doc->insertAnchors.boxMax = P(100, 50, 0);
    const PointRecord at = P(10, 20, 0);
    doc->PasteClipboardData(&at, 1);
    ASSERT_EQ(doc->GetEntityCount(), 1);
    PointRecord p0, p1;
    doc->GetEntityPoint(0, 0, p0);
    doc->GetEntityPoint(0, 1, p1);
    EXPECT_NEAR(p0.x, 10.0, 1e-9); // the picture's top left
    EXPECT_NEAR(p0.y, 70.0, 1e-9);
    EXPECT_NEAR(p1.x, 110.0, 1e-9); // (200, 100): the box's lower right
    EXPECT_NEAR(p1.y, 20.0, 1e-9);
    EXPECT_EQ(GetTarvApp().TextFont(), before);

    // Paste from the menu measures the picture and starts the placement.
    program.Window()->DispatchCommand(57637, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetRunningCommand(), 57637);
    EXPECT_GT(doc->insertAnchors.boxMax.x, 0.0);
}

TEST_F(ForeignPasteTest, PasteIsEnabledByPicturesAndTexts)
{
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(QueryDocumentCommand(&widget->View(), 57637).enabled);
    QGuiApplication::clipboard()->setText("Hallo");
    EXPECT_TRUE(QueryDocumentCommand(&widget->View(), 57637).enabled);
    auto* data = new QMimeData;
    // The bytes are mere filler: the command is expected to be enabled by the offered format,
    // without a usable picture behind it. The clipboard takes ownership of the data object, so it
    // is not deleted here.
    data->setData("image/x-wmf", QByteArray(30, '\0'));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(QueryDocumentCommand(&widget->View(), 57637).enabled);
}
