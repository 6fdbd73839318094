// The parts list: counting attribute texts, its file, the dialog's lines and printing.
#include "exchange/ExportFixture.h"

#include "exchange/CTarvMat.h"
#include "platform/PrinterPort.h"
#include "platform/RecordingDC.h"

namespace {

// Fixed metrics: characters 10 wide, lines 18 + 2 high.
class FixedTextDC : public RecordingDC {
public:
    // The page is as large as the printer's default 400 by 600 paper: at 10 per character and 20
    // per line it holds 40 characters and 30 lines, the numbers the printing tests reckon with.
    FixedTextDC() : RecordingDC(400, 600, 300, true) {}
    DCSize GetTextExtent(std::string_view text) override { return {int(text.size()) * 10, 18}; }
    DCTextMetrics GetTextMetrics() override
    {
        DCTextMetrics m;
        m.height = 18;
        m.externalLeading = 2;
        m.aveCharWidth = 10;
        return m;
    }
};

// A printer of one page size whose pages are kept as the lines drawn on them.
class FakePrinter : public PrinterPort {
public:
    bool HasPrinter() override { return true; }
    // Plays the user's answer: copies and collate are written into the settings even when accept
    // is false, so a cancelled dialog is told apart by its return value alone.
    bool ShowPrintDialog(PrintSettings& settings, int) override
    {
        ++dialogs;
        settings.copies = copies;
        settings.collate = collate;
        return accept;
    }
    bool ShowPageSetupDialog(PrintSettings&) override { return true; }
    // Width and height are read at each call, so a test can change the paper at any time before it
    // prints.
    std::optional<PrinterPage> GetPage(const PrintSettings&) override
    {
        PrinterPage page;
        page.printable = {width, height};
        return page;
    }
    int GetMaxCopies(const PrintSettings&) override { return 1; }
    bool StartDoc(const std::string& name, const PrintSettings&) override
    {
        documentName = name;
        inDoc = true;
        return true;
    }
    // The log is emptied here and copied in EndPage, so each entry of pages holds what was drawn
    // between the two calls and nothing of the page before.
    bool StartPage() override
    {
        dc.ClearLog();
        return true;
    }
    // Outside a document there is no device context. EndDoc and AbortDoc both clear inDoc, so
    // drawing after either would get a null pointer.
    DeviceContext* GetDC() override { return inDoc ? &dc : nullptr; }
    bool EndPage() override
    {
        pages.push_back(dc.GetLog());
        // Zero switches this off. With 1 the flag rises only after the first page has been stored,
        // so that page still counts in pages.
        if (abortAfterPages && int(pages.size()) >= abortAfterPages)
            abort = true;
        return true;
    }
    bool EndDoc() override
    {
        inDoc = false;
        ++ended;
        return true;
    }
    void AbortDoc() override
    {
        inDoc = false;
        ++aborted;
    }
    bool IsAbortRequested() override { return abort; }

    FixedTextDC dc;
    int width = 400, height = 600;
    int copies = 1;
    bool collate = true;
    bool accept = true;
    bool abort = false;
    int abortAfterPages = 0;
    int dialogs = 0, ended = 0, aborted = 0;
    std::string documentName;
    bool inDoc = false;
    // Pages pile up over all copies and all PrintList calls on the same object, which is why the
    // tests take a new printer for each case.
    std::vector<std::vector<std::string>> pages;
};

class PartsListTest : public ExportTest {
protected:
    // Type 15 is the entity that Build counts; BuildTakesOnlyAttributeTexts sets it against a type
    // 3 entity with the same text.
    void AddAttribute(const std::string& text) { Add(15, {P(0), P(1), P(0, 1)}, 1, 0, text); }
};

TEST_F(PartsListTest, EntriesCountFirstLinesTrimmedAndSortedByBytes)
{
    CTarvMat list(doc);
    // Three spellings of "Bolt M6" differ in outer blanks and fall together as count 3, while
    // "bolt M6" keeps its own entry because case matters. "Nut\x14second line" counts as "Nut",
    // since the text ends at the \x14 byte for this purpose.
    for (const char* text : {"Bolt M6", "bolt M6", "Bolt M6 ", "  Bolt M6", "Nut\x14second line",
                             "Nut", "Arm", "\xC4hre"})
        EXPECT_EQ(list.AddEntry(text), 1);
    // Byte order puts capitals before small letters, and \xC4 last. That needs an unsigned
    // comparison: as a signed char \xC4 would be negative and sort before "Arm".
    const std::vector<std::pair<int, std::string>> want = {
        {1, "Arm"}, {3, "Bolt M6"}, {2, "Nut"}, {1, "bolt M6"}, {1, "\xC4hre"}};
    ASSERT_EQ(list.GetEntries().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list.GetEntries()[i].count, want[i].first) << i;
        EXPECT_EQ(list.GetEntries()[i].text, want[i].second) << i;
    }
}

TEST_F(PartsListTest, BuildTakesOnlyAttributeTexts)
{
    AddAttribute("Bolt M6");
    // Same text and points but another type: were it counted too, the entry below would show 3
    // instead of 2.
    Add(3, {P(0), P(1), P(0, 1)}, 1, 0, "Bolt M6");
    AddAttribute("Bolt M6 ");
    CTarvMat list(doc);
    ASSERT_EQ(list.Build(), 1);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntries()[0].count, 2);
}

TEST_F(PartsListTest, GrowsPastTwoHundredAndFiftyTexts)
{
    CTarvMat list(doc);
    // Numbers from 1000 to 1399 all have four digits, so byte order equals number order and the
    // last entry must be 1399.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(list.AddEntry("Teil " + std::to_string(1000 + i)), 1);
    EXPECT_EQ(list.GetEntries().size(), 400u);
    EXPECT_EQ(list.GetEntries().back().text, "Teil 1399");
}

TEST_F(PartsListTest, EmptyListShowsTheHeadingOnly)
{
    CTarvMat list(doc);
    // A drawing without attributes is no failure: Build still returns 1 and leaves the list empty.
    ASSERT_EQ(list.Build(), 1);
    const std::vector<std::string> lines = list.GetDialogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 253u);
    EXPECT_EQ(lines[0].substr(0, 19), " Count    Attribute");
    EXPECT_EQ(lines[1], std::string(253, '-'));
    FakePrinter printer;
    // With no entries PrintList returns 0 before it asks for a printer, hence no dialog is
    // counted.
    EXPECT_EQ(list.PrintList(printer), 0);
    EXPECT_EQ(printer.dialogs, 0);
}

TEST_F(PartsListTest, DialogLinesAndSavedBytes)
{
    CTarvMat list(doc);
    for (int i = 0; i < 12; ++i)
        list.AddEntry("Bolt M6");
    list.AddEntry("Nut");
    const std::vector<std::string> lines = list.GetDialogLines();
    ASSERT_EQ(lines.size(), 4u);
    // The count is right-aligned in ten characters and followed by four blanks, which puts the
    // text under the "Attribute" heading. The file written below uses six characters and a comma
    // instead.
    EXPECT_EQ(lines[2], "        12    Bolt M6");
    EXPECT_EQ(lines[3], "         1    Nut");
    dialogs.answer = temp.File("parts.lst");
    // A directory unlike the target's shows both directions: the dialog opens in the old one, and
    // a successful save stores the folder of the chosen file.
    GetTarvApp().MatListDir = "/old";
    EXPECT_EQ(list.SaveList(), 1);
    EXPECT_EQ(ReadWhole(dialogs.answer), "    12,Bolt M6\r\n     1,Nut\r\n");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Save Material List");
    EXPECT_EQ(dialogs.requests[0].initialDirectory, "/old");
    EXPECT_EQ(dialogs.requests[0].initialName, "");
    EXPECT_EQ(dialogs.requests[0].defaultExtension, "lst");
    EXPECT_EQ(GetTarvApp().MatListDir, temp.Path());
}

TEST_F(PartsListTest, SaveCancelledOrUnwritable)
{
    CTarvMat list(doc);
    list.AddEntry("Nut");
    GetTarvApp().MatListDir = "/old";
    // No answer has been given to the file dialog yet, so this save counts as cancelled: it
    // returns 0 without a message and leaves the directory as it was.
    EXPECT_EQ(list.SaveList(), 0);
    EXPECT_EQ(GetTarvApp().MatListDir, "/old");
    EXPECT_TRUE(messages.Messages().empty());
    // The folder "missing" does not exist, so the file cannot be opened. Unlike Cancel this is
    // reported, with the path in the message.
    dialogs.answer = temp.File("missing/parts.lst");
    EXPECT_EQ(list.SaveList(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(dialogs.answer), std::string::npos);
}

// The texts of a page's TextOut calls at their line (y / 20).
std::vector<std::pair<int, std::string>> PageTexts(const std::vector<std::string>& log)
{
    std::vector<std::pair<int, std::string>> out;
    for (const std::string& line : log) {
        if (line.rfind("TextOut ", 0) != 0)
            continue;
        // Eight is the length of "TextOut ", so the stream starts at the x coordinate.
        std::istringstream in(line.substr(8));
        int x, y;
        in >> x >> y;
        std::string text;
        std::getline(in, text);
        // Reading y stops at the blank before the text. Just that one character is dropped, so
        // blanks belonging to the text survive; a log line with nothing after y would make substr
        // throw.
        out.push_back({y / 20, text.substr(1)});
    }
    return out;
}

TEST_F(PartsListTest, PrintsPagesWithFootersAndWrapsWithoutLoss)
{
    CTarvMat list(doc);
    // 1 + 70 + 3 = 74 characters wrap into pieces of 31, 31 and 12. These three lines and thirty
    // entries of one line each are too many for one page and fit on two.
    const std::string longText = "L" + std::string(70, 'x') + "END";
    list.AddEntry(longText);
    for (int i = 0; i < 30; ++i)
        list.AddEntry("Teil " + std::to_string(100 + i));
    FakePrinter printer;
    ASSERT_EQ(list.PrintList(printer), 1);
    EXPECT_EQ(printer.documentName, "Material List");
    EXPECT_EQ(printer.ended, 1);
    // 600 / 20 - 8 = 22 lines a page: entries on lines 5 to 22.
    ASSERT_EQ(printer.pages.size(), 2u);
    const auto first = PageTexts(printer.pages[0]);
    EXPECT_EQ(first[0], (std::pair<int, std::string>{3, "Count"}));
    EXPECT_EQ(first[1], (std::pair<int, std::string>{3, "Attribute"}));
    EXPECT_EQ(first[2].second, std::string(31, '-')); // W - 9 = 40 - 9
    EXPECT_EQ(first.back(), (std::pair<int, std::string>{27, "- 1 -"}));
    // The long text first (it sorts before "Teil"), in pieces of 31 over three lines.
    std::string joined;
    // The count shares the line with the first piece. Texts that begin with a blank are passed
    // over, so a padded count does not get into the joined text.
    for (const auto& t : first)
        if (t.first >= 5 && t.first <= 7 && t.second.find_first_not_of(' ') == 0)
            joined += t.second;
    EXPECT_EQ(joined, longText);
    const auto second = PageTexts(printer.pages[1]);
    EXPECT_EQ(second.back().second, "- 2 -");
    // Every entry is printed once over both pages.
    int entries = 0;
    for (const auto& page : {first, second})
        for (const auto& t : page)
            entries += t.second.rfind("Teil ", 0) == 0;
    EXPECT_EQ(entries, 30);
}

TEST_F(PartsListTest, NarrowPaperStillPrintsACharacterPerLine)
{
    CTarvMat list(doc);
    list.AddEntry("abc");
    FakePrinter printer;
    // The wrap width would be 5 - 9 = -4. It has to be held at one character or more, or the
    // wrapping would make no progress; "abc" then takes three lines.
    printer.width = 50; // 5 characters: W - 9 is below one
    ASSERT_EQ(list.PrintList(printer), 1);
    std::string joined;
    for (const auto& t : PageTexts(printer.pages.at(0)))
        if (t.first >= 5 && t.second.size() == 1 && t.second != "1")
            joined += t.second;
    EXPECT_EQ(joined, "abc");
}

TEST_F(PartsListTest, CollatedCopiesAbortAndCancel)
{
    CTarvMat list(doc);
    list.AddEntry("Nut");
    FakePrinter printer;
    printer.copies = 3;
    // Collated copies are made by running through the list three times, and the page number starts
    // again at 1 in each run.
    ASSERT_EQ(list.PrintList(printer), 1);
    EXPECT_EQ(printer.pages.size(), 3u);
    for (const auto& page : printer.pages)
        EXPECT_EQ(PageTexts(page).back().second, "- 1 -");

    FakePrinter once;
    once.copies = 3;
    once.collate = false; // the printer makes the copies
    ASSERT_EQ(list.PrintList(once), 1);
    EXPECT_EQ(once.pages.size(), 1u);

    FakePrinter aborting;
    aborting.copies = 3;
    aborting.abortAfterPages = 1;
    // An abort ends in AbortDoc and not EndDoc, and PrintList returns 0. The page count is only
    // bounded, which leaves open at which point the flag is looked at.
    EXPECT_EQ(list.PrintList(aborting), 0);
    EXPECT_EQ(aborting.aborted, 1);
    EXPECT_EQ(aborting.ended, 0);
    EXPECT_LT(aborting.pages.size(), 3u);

    FakePrinter cancelled;
    cancelled.accept = false;
    EXPECT_EQ(list.PrintList(cancelled), 0);
    EXPECT_TRUE(cancelled.pages.empty());
}

// Stands in for the dialog on screen: it keeps the lines the list would show at the moment Run is
// called.
class RecordingListDialog : public PartsListDialogPort {
public:
    void Run(CTarvMat& list) override { shown = list.GetDialogLines(); }
    std::vector<std::string> shown;
};

TEST_F(PartsListTest, ShowPartsListRunsTheDialog)
{
    AddAttribute("Nut");
    RecordingListDialog dialog;
    SetPartsListDialogPort(&dialog);
    CTarvMat list(doc);
    // Build is not called here, so the entry can only be there because ShowPartsList gathers the
    // texts itself before it runs the dialog.
    EXPECT_EQ(list.ShowPartsList(), 1);
    // The port is a plain pointer to a local object. It is taken back before the assertion, which
    // could leave the test early and let later tests reach a dead dialog.
    SetPartsListDialogPort(nullptr);
    ASSERT_EQ(dialog.shown.size(), 3u);
    EXPECT_EQ(dialog.shown[2], "         1    Nut");
}

} // namespace
