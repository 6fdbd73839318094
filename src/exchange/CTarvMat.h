// The parts list: attribute texts counted by their first line, its file, dialog lines and print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CTarvDoc;
class PrinterPort;

struct PartsListEntry {
    int count = 0;
    std::string text; // Windows-1252, at most 255 characters
};

class CTarvMat;

// The parts-list dialog (4066) the shell shows; the default shows none.
class PartsListDialogPort {
public:
    virtual ~PartsListDialogPort() = default;
    // Modal: returns when the dialog closed.
    virtual void Run(CTarvMat& list) = 0;
};
void SetPartsListDialogPort(PartsListDialogPort* port); // null: no dialog
PartsListDialogPort* GetPartsListDialogPort();

class CTarvMat {
public:
    explicit CTarvMat(CTarvDoc& doc);

    // 0 when the list cannot be built (no dialog), 1 after the dialog closed.
    int ShowPartsList();
    int Build();
    // Cut at the first line separator, trimmed, counted into the sorted list; 0 on failure.
    int AddEntry(std::string_view text);
    // "%6d,%s" lines, CR LF; 1 when written, 0 when the file cannot be written.
    int WriteList(const std::string& path) const;
    std::string FormatList() const;

    const std::vector<PartsListEntry>& GetEntries() const { return m_entries; }

    // The dialog's lines: the heading, its dashes, then one line per entry.
    std::vector<std::string> GetDialogLines() const;
    // The dialog's buttons: Save asks for a file (MatListDir) and writes; a failed write gets a
    // message. Print prints every copy through the printer port. Each returns 1 when done.
    int SaveList();
    int PrintList(PrinterPort& printer);

private:
    CTarvDoc& m_doc;
    std::vector<PartsListEntry> m_entries;
};

// The print's layout from the printer's text metrics.
struct PartsListPageLayout {
    int lineHeight = 1;  // character height + external leading
    int charsPerLine = 1;
    int linesPerPage = 1; // printable height / line height - 8
    int centre = 0;
    int charWidth = 1;
    // Characters of a text per printed line: at least one.
    int TextChunk() const { return charsPerLine - 9 > 0 ? charsPerLine - 9 : 1; }
};
