// The command table (data/commands.tsv): id, macro keyword, status text, tip, prompt, menu,
// accelerator and cursor of every command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resources/StringTables.h"

// For a command n, string n is "status text\ntip", string n + 10000 the running prompt and
// string n + 30000 the macro keyword. The command table is their only source; the strings
// tables hold none of them.
constexpr unsigned kPromptStringOffset = 10000;
constexpr unsigned kKeywordStringOffset = 30000;

// One row; texts are Windows-1252, an empty text means the command has none.
struct CommandInfo {
    unsigned id = 0;
    std::string keyword;     // macro keyword
    std::string statusText;  // status bar
    std::string tip;         // tool tip
    std::string prompt;      // while the command runs
    std::string menu;        // menu path, "Datei > Importieren... > Import Metafile"
    std::string accelerator; // key as written in the accelerator tables
    std::string cursor;      // cursor name
};

// Columns in file order, tab-separated; trailing empty columns may be left out.
constexpr int kCommandTableColumns = 8;

// Parses a command table (UTF-8 text); faulty rows are reported and left out.
std::vector<CommandInfo> ParseCommandTable(std::string_view text, std::string_view tableName,
                                           std::vector<TableProblem>* problems);

// The compiled-in table, sorted by id; read once.
const std::vector<CommandInfo>& GetCommandTable();
const std::vector<TableProblem>& GetCommandTableProblems();

// The row of a command id, or null.
const CommandInfo* FindCommandInfo(unsigned id);

// The command whose macro keyword equals keyword without regard to case (as program lines
// name them), or null. When two rows share a keyword the lower id wins, as the runner's name
// table keeps the first.
const CommandInfo* FindCommandByKeyword(std::string_view keyword);
