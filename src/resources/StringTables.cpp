// Line splitting and escapes shared by the text tables.
#include "resources/StringTables.h"

#include "resources/CommandTable.h"
#include "resources/Menus.h"

// Cuts table text into lines and cells, resolves escapes and ids, and joins the problem lists of
// the resource tables. Lines and cells are views into the caller's text, so that text must outlive
// them. A reader splits the lines first, passes over blank and comment lines, cuts a line at its
// tabs and only then resolves escapes, so a written \t cannot be taken for a separator.
std::vector<std::string_view> SplitTableLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        // CR LF is stepped over as one end, so "a\r\n\nb" gives "a", "" and "b". Empty lines are
        // kept because callers number lines by their index.
        pos = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2
                                                                                    : end + 1;
    }
    return lines;
}

bool UnescapeTableText(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    bool good = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 'n') {
            out += '\n';
        } else if (next == 't') {
            out += '\t';
        } else if (next == '\\') {
            out += '\\';
        } else {
            good = false;
            // Only the backslash is written and i stays put, so the next round copies the
            // character after it: \q comes out as \q, with false returned.
            out += '\\';
            continue;
        }
        ++i;
    }
    return good;
}

bool IsTableCommentLine(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i == line.size() || line[i] == '#';
}

std::vector<std::string_view> SplitTableCells(std::string_view line, bool skipIndent)
{
    while (skipIndent && !line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    std::vector<std::string_view> cells;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', pos);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(pos));
            return cells;
        }
        cells.push_back(line.substr(pos, tab - pos));
        pos = tab + 1;
    }
}

bool ParseTableId(std::string_view text, unsigned& id)
{
    // Five digits reach at most 99999, so value cannot overflow; 65536 passes here and fails the
    // range test below.
    if (text.empty() || text.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 0xFFFF)
        return false;
    id = value;
    return true;
}

std::vector<TableProblem> CheckResourceTables()
{
    // This is a copy, because the string store keeps its own list and must not grow by the entries
    // added here.
    std::vector<TableProblem> problems = GetStringTableProblems();
    const std::vector<TableProblem>& commands = GetCommandTableProblems();
    problems.insert(problems.end(), commands.begin(), commands.end());
    const std::vector<TableProblem> menus = CheckMenuAndAcceleratorTables();
    problems.insert(problems.end(), menus.begin(), menus.end());
    return problems;
}
