// The parts list's counting, its file, the dialog's lines and its printing.
#include "exchange/CTarvMat.h"

#include <algorithm>
#include <cstring>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/ByteIO.h"
#include "platform/CNumbers.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/PrinterPort.h"

namespace {

// Counts equal attribute texts among a document's entities and puts the sorted result out as
// dialog lines, a text file or printed pages. Build empties the entry list and refills it through
// AddEntry; formatting, saving and printing only read the list, so Build or ShowPartsList has to
// run before them. ShowPartsList then hands the object to the dialog port, if one is installed.
// That port sits in a single slot shared by all lists, which starts out null.
PartsListDialogPort*& DialogSlot()
{
    static PartsListDialogPort* port = nullptr;
    return port;
}

// Texts compare as unsigned bytes: upper case before lower case.
int CompareBytes(std::string_view a, std::string_view b)
{
    // The common length decides first; on a tie the shorter text comes first, so "AB" sorts before
    // "ABC". memcmp is skipped for a length of 0 because an empty view may hold a null pointer.
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void TextRightAligned(DeviceContext& dc, int x, int y, const std::string& text)
{
    // x is the right edge: the text starts its own width to the left of it, so counts with
    // different numbers of digits line up.
    const DCSize extent = dc.GetTextExtent(text);
    dc.TextOut(x - extent.cx, y, text);
}

void ShowPrintProgress(std::int32_t done, std::int32_t total)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowProgressPercent(done, total, 0, 100);
}

bool AbortRequested(PrinterPort& printer)
{
    // Either the printer or the main frame's abort word can stop the job; without a main frame
    // only the printer's answer counts.
    const CMainFrame* frame = GetMainFrame();
    return printer.IsAbortRequested() || (frame && frame->m_abort != 0);
}

} // namespace

void SetPartsListDialogPort(PartsListDialogPort* port)
{
    DialogSlot() = port;
}

PartsListDialogPort* GetPartsListDialogPort()
{
    return DialogSlot();
}

CTarvMat::CTarvMat(CTarvDoc& doc) : m_doc(doc)
{
    m_entries.reserve(200);
}

int CTarvMat::ShowPartsList()
{
    if (!Build())
        return 0;
    // The port is optional: without one the list is still built and the result is 1.
    if (PartsListDialogPort* port = GetPartsListDialogPort())
        port->Run(*this);
    return 1;
}

int CTarvMat::Build()
{
    m_entries.clear();
    char text[256];
    const std::int32_t count = m_doc.GetEntityCount();
    for (std::int32_t e = 0; e < count; ++e) {
        if (m_doc.GetEntityType(e) != 15)
            continue;
        // Emptied for each entity, so that a call that writes nothing does not count the previous
        // entity's text again.
        text[0] = '\0';
        m_doc.GetEntityText(e, text);
        text[255] = '\0';
        if (!AddEntry(text)) {
            m_entries.clear();
            return 0;
        }
    }
    return 1;
}

int CTarvMat::AddEntry(std::string_view text)
{
    // Without a separator find gives npos, and the minimum turns that into the limit of 255
    // characters. Cutting comes before trimming, so blanks in front of the separator go too: "
    // Bolt ", 0x14, "M8" is counted as "Bolt".
    text = text.substr(0, std::min<std::size_t>(text.find('\x14'), 255));
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Sorted: the first entry not before the text is the match or the insertion point.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), text,
                               [](const PartsListEntry& e, std::string_view t) {
                                   return CompareBytes(e.text, t) < 0;
                               });
    // A known text only raises its count, so each text has one entry. Inserting a new one at the
    // found place keeps the order that the next binary search relies on.
    if (it != m_entries.end() && it->text == text) {
        ++it->count;
        return 1;
    }
    m_entries.insert(it, PartsListEntry{1, std::string(text)});
    return 1;
}

std::string CTarvMat::FormatList() const
{
    std::string out;
    // A count of 12 for "Bolt" gives four blanks, then "12,Bolt". The width is a minimum, so a
    // count of seven digits is written whole.
    for (const PartsListEntry& e : m_entries)
        AppendFormatC(out, "%6d,%s\r\n", e.count, e.text.c_str());
    return out;
}

int CTarvMat::WriteList(const std::string& path) const
{
    return WriteFileAtomically(path, FormatList()) ? 1 : 0;
}

std::vector<std::string> CTarvMat::GetDialogLines() const
{
    std::vector<std::string> lines;
    // The heading is padded to 6 + 2 + 245 = 253 characters, and the dashes below take their
    // length from it.
    lines.push_back(FormatC("%6s  %-245s", "Count", "  Attribute"));
    lines.push_back(std::string(lines.front().size(), '-'));
    for (const PartsListEntry& e : m_entries)
        lines.push_back(FormatC("%10d    %s", e.count, e.text.c_str()));
    return lines;
}

int CTarvMat::SaveList()
{
    CTarvApp& app = GetTarvApp();
    FileDialogRequest request;
    request.title = "Save Material List";
    request.filters = {{"Material List Files (*.lst)", "*.lst"}, {"All Files (*.*)", "*"}};
    request.initialDirectory = app.MatListDir;
    request.defaultExtension = "lst";
    request.mustExist = false;
    request.overwritePrompt = true;
    const FileDialogResult result = GetFileDialogs().GetSaveFileName(request);
    // A cancel returns 0 without a message; a failed write also returns 0 but tells the user.
    if (!result.accepted || result.paths.empty() || result.paths.front().empty())
        return 0;
    const std::string& path = result.paths.front();
    CTarvApp::SplitDirectory(app.MatListDir, path);
    if (!WriteList(path)) {
        TarvMessageBox(FormatC("Die Datei %s konnte nicht geschrieben werden.", path.c_str()),
                       MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int CTarvMat::PrintList(PrinterPort& printer)
{
    // An empty list ends here, before the print dialog appears.
    if (m_entries.empty())
        return 0;
    PrintSettings settings;
    if (!printer.ShowPrintDialog(settings, 0))
        return 0;
    if (!printer.StartDoc("Material List", settings))
        return 0;
    DeviceContext* dc = printer.GetDC();
    const std::optional<PrinterPage> page = printer.GetPage(settings);
    // Once StartDoc has succeeded, every failing exit goes through AbortDoc, and only a complete
    // run reaches EndDoc.
    if (!dc || !page) {
        printer.AbortDoc();
        return 0;
    }
    ShowPrintProgress(0, 1);
    const DCTextMetrics metrics = dc->GetTextMetrics();
    PartsListPageLayout layout;
    // Both sizes are held to at least 1 because the page's extents are divided by them below.
    layout.charWidth = std::max(1, metrics.aveCharWidth);
    layout.lineHeight = std::max(1, metrics.height + metrics.externalLeading);
    layout.charsPerLine = page->printable.cx / layout.charWidth;
    layout.linesPerPage = page->printable.cy / layout.lineHeight - 8;
    layout.centre = page->printable.cx / 2;
    const int chunk = layout.TextChunk();
    // The count's right edge lies 7 character widths in and the text starts 2 further on. These 9
    // widths are what TextChunk takes off the line: 80 characters leave 71 for the text.
    const int x1 = (5 + 2) * layout.charWidth;
    const int x2 = x1 + 2 * layout.charWidth;
    const int lh = layout.lineHeight;

    // Only a collated job repeats the list here, finishing one copy before the next starts;
    // otherwise the loop makes a single pass.
    const int copies = settings.collate ? std::max(1, settings.copies) : 1;
    const std::int32_t entryCount = std::int32_t(m_entries.size());
    const std::int32_t total = entryCount * copies;
    bool aborted = false;
    bool failed = false;
    for (int copy = 0; copy < copies && !aborted && !failed; ++copy) {
        std::size_t next = 0;
        int pageNumber = 1;
        while (next < m_entries.size() && !aborted && !failed) {
            if (!printer.StartPage()) {
                failed = true;
                break;
            }
            dc = printer.GetDC();
            if (!dc) {
                failed = true;
                break;
            }
            TextRightAligned(*dc, x1, 3 * lh, FormatC("%5s", "Count"));
            dc->TextOut(x2, 3 * lh, "Attribute");
            dc->TextOut(0, 4 * lh, std::string(std::size_t(chunk), '-'));
            int line = 5;
            // The limit is tested once per entry, so a wrapped text is not split between pages. At
            // 71 characters per line, a text of 255 takes 4 lines and can end 3 lines below the
            // limit.
            while (next < m_entries.size() && line <= layout.linesPerPage) {
                const PartsListEntry& e = m_entries[next];
                TextRightAligned(*dc, x1, line * lh, FormatC("%5d", e.count));
                std::string_view rest = e.text;
                // Strictly greater, so a text that fits exactly is written by the call after the
                // loop and leaves no blank line.
                while (int(rest.size()) > chunk) {
                    dc->TextOut(x2, line * lh, std::string(rest.substr(0, std::size_t(chunk))));
                    rest.remove_prefix(std::size_t(chunk));
                    ++line;
                }
                dc->TextOut(x2, line * lh, std::string(rest));
                ++line;
                ++next;
                // Asked after each entry. The break leaves only the entry loop: the page still
                // gets its footer and EndPage before the job is aborted.
                if (AbortRequested(printer)) {
                    aborted = true;
                    break;
                }
                // Progress runs over all copies: with 50 entries and 2 copies, the tenth entry of
                // the second copy reports 60 of 100.
                ShowPrintProgress(entryCount * copy + std::int32_t(next), total);
            }
            const std::string footer = FormatC("- %d -", pageNumber);
            const DCSize extent = dc->GetTextExtent(footer);
            dc->TextOut(layout.centre - extent.cx / 2, (layout.linesPerPage + 5) * lh, footer);
            if (!printer.EndPage())
                failed = true;
            ++pageNumber;
        }
    }
    if (aborted || failed) {
        printer.AbortDoc();
        return 0;
    }
    printer.EndDoc();
    return 1;
}
