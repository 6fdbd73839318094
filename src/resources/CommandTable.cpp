// Reading the command table and looking commands up by id and by macro keyword.
#include "resources/CommandTable.h"

#include <algorithm>
#include <map>

#include "platform/AsciiCase.h"
#include "platform/TextCodec.h"
#include "resources/ResourceData.h"

namespace {

// Loads the command table once and answers lookups by id and by keyword from it. GetStore parses
// the compiled-in text, sorts the rows by id, reports duplicates and then indexes the keywords;
// FindCommandInfo relies on that sorting and FindCommandByKeyword on the index. The rows do not
// change afterwards, so returned pointers and references stay valid until the program ends.
struct CommandStore {
    std::vector<CommandInfo> rows;
    std::vector<TableProblem> problems;
    std::map<std::string, std::size_t> byKeyword;
};

const CommandStore& GetStore()
{
    static const CommandStore store = [] {
        CommandStore built;
        const std::string name = "commands.tsv";
        if (auto bytes = FindResourceBlob(name))
            built.rows = ParseCommandTable(*bytes, name, &built.problems);
        else
            built.problems.push_back({name, 0, "the command table is missing"});
        // Stable, so rows with the same id keep their file order and FindCommandInfo returns the
        // one listed first. Sorting must come before the keyword index, which stores row
        // positions.
        std::stable_sort(built.rows.begin(), built.rows.end(),
                         [](const CommandInfo& a, const CommandInfo& b) { return a.id < b.id; });
        for (std::size_t i = 1; i < built.rows.size(); ++i) {
            if (built.rows[i].id == built.rows[i - 1].id)
                built.problems.push_back(
                    {name, 0, "command " + std::to_string(built.rows[i].id) + " listed twice"});
        }
        for (std::size_t i = 0; i < built.rows.size(); ++i) {
            if (built.rows[i].keyword.empty())
                continue;
            // emplace leaves an existing key alone, and the rows run by ascending id, so a shared
            // keyword stays with the lower id.
            if (!built.byKeyword.emplace(LowerAsciiText(built.rows[i].keyword), i).second)
                built.problems.push_back(
                    {name, 0, "keyword " + built.rows[i].keyword + " listed twice"});
        }
        return built;
    }();
    return store;
}

} // namespace

std::vector<CommandInfo> ParseCommandTable(std::string_view text, std::string_view tableName,
                                           std::vector<TableProblem>* problems)
{
    std::vector<CommandInfo> rows;
    const auto report = [&](std::size_t line, std::string message) {
        if (problems != nullptr)
            problems->push_back({std::string(tableName), line, std::move(message)});
    };
    const std::vector<std::string_view> lines = SplitTableLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsTableCommentLine(lines[i]))
            continue;
        const std::vector<std::string_view> cells = SplitTableCells(lines[i]);
        // This bound also protects texts below: 8 cells at most means the id and 7 texts, with c -
        // 1 reaching 6.
        if (cells.size() > static_cast<std::size_t>(kCommandTableColumns)) {
            report(i + 1, "too many columns");
            continue;
        }
        unsigned id = 0;
        if (!ParseTableId(cells[0], id)) {
            report(i + 1, "the id is not a number from 0 to 65535");
            continue;
        }
        // A bad escape does not end the loop at once, so further bad cells of the same row are
        // reported too.
        bool good = true;
        std::string texts[kCommandTableColumns - 1];
        for (std::size_t c = 1; c < cells.size(); ++c) {
            std::string utf8;
            if (!UnescapeTableText(cells[c], utf8)) {
                report(i + 1, "unknown escape");
                good = false;
            }
            texts[c - 1] = Utf8ToCp1252(utf8);
        }
        if (!good)
            continue;
        const std::string& keyword = texts[0];
        // An empty keyword passes, as a command need not have one. Underscores pass as well.
        // Keeping to ASCII lets LowerAsciiText do the whole case folding for the index.
        if (!std::all_of(keyword.begin(), keyword.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_';
            })) {
            report(i + 1, "a keyword is letters and digits only");
            continue;
        }
        CommandInfo info;
        info.id = id;
        info.keyword = texts[0];
        info.statusText = texts[1];
        info.tip = texts[2];
        info.prompt = texts[3];
        info.menu = texts[4];
        info.accelerator = texts[5];
        info.cursor = texts[6];
        rows.push_back(std::move(info));
    }
    return rows;
}

const std::vector<CommandInfo>& GetCommandTable()
{
    return GetStore().rows;
}

const std::vector<TableProblem>& GetCommandTableProblems()
{
    return GetStore().problems;
}

const CommandInfo* FindCommandInfo(unsigned id)
{
    const std::vector<CommandInfo>& rows = GetStore().rows;
    // lower_bound gives the first row whose id is not below the one sought, so the id is compared
    // again: with ids 3, 7 and 9, a search for 8 lands on 9 and returns null.
    auto it =
        std::lower_bound(rows.begin(), rows.end(), id,
                         [](const CommandInfo& row, unsigned value) { return row.id < value; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

// Empty keywords are not indexed, so an empty name finds nothing.
const CommandInfo* FindCommandByKeyword(std::string_view keyword)
{
    const CommandStore& store = GetStore();
    auto it = store.byKeyword.find(LowerAsciiText(keyword));
    return it == store.byKeyword.end() ? nullptr : &store.rows[it->second];
}
