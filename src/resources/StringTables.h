// Reading the text tables under src/resources/data: lines, escapes, string tables, checks.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A fault in a table: its name, the 1-based line and what is wrong.
struct TableProblem {
    std::string table;
    std::size_t line = 0;
    std::string message;
};

// The lines of a text; CR LF, LF and CR each end a line. A last line without an end counts.
std::vector<std::string_view> SplitTableLines(std::string_view text);

// Resolves the escapes \n, \t and \\; false (with the rest copied as written) for any other
// backslash sequence.
bool UnescapeTableText(std::string_view text, std::string& out);

// Whether a line carries nothing: empty, blanks only, or a '#' comment.
bool IsTableCommentLine(std::string_view line);

// The tab-separated cells of a line (at least one); skipIndent drops leading blanks and tabs
// first, for tables that indent their nesting.
std::vector<std::string_view> SplitTableCells(std::string_view line, bool skipIndent = false);

// A resource or command id: one to five decimal digits, at most 65535.
bool ParseTableId(std::string_view text, unsigned& id);

// One "id<TAB>text" line of a strings table; text is UTF-8 with its escapes resolved.
struct StringTableEntry {
    unsigned id = 0;
    std::string text;
    std::size_t line = 0;
};

// Parses a strings table. Faulty lines (no tab, an id that is not a number from 0 to 65535, a
// bad escape, bytes that are not UTF-8) are reported and left out.
std::vector<StringTableEntry> ParseStringTable(std::string_view text, std::string_view tableName,
                                               std::vector<TableProblem>* problems);

// A string id that two tables (or the command table and a strings table) both define.
struct StringIdClash {
    unsigned id = 0;
    std::string firstTable;
    std::string secondTable;
};

// Numbered strings gathered from tables. The first definition of an id wins and later ones are
// kept as clashes; an id whose text is empty is present, with an empty text.
class StringTableSet {
public:
    // A strings table in UTF-8; its texts are kept in Windows-1252.
    void AddTable(std::string_view text, const std::string& tableName);
    // One text, already in Windows-1252.
    void Add(unsigned id, std::string text, const std::string& source);

    std::optional<std::string> Find(unsigned id) const;
    const std::vector<StringIdClash>& Clashes() const { return m_clashes; }
    const std::vector<TableProblem>& Problems() const { return m_problems; }

private:
    std::map<unsigned, std::string> m_texts;
    std::map<unsigned, std::string> m_sources;
    std::vector<StringIdClash> m_clashes;
    std::vector<TableProblem> m_problems;
};

// Every clash among the compiled-in tables; the first definition is the one LoadResString
// answers with.
std::vector<StringIdClash> FindStringIdClashes();

// The faulty lines of the compiled-in strings tables.
const std::vector<TableProblem>& GetStringTableProblems();

// Every faulty line of the compiled-in strings, command, menu and accelerator tables.
std::vector<TableProblem> CheckResourceTables();
