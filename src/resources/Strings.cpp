// The program's numbered strings: every strings/*.txt table and the command table, read once.
#include "resources/Strings.h"

#include <map>

#include "platform/TextCodec.h"
#include "resources/CommandTable.h"
#include "resources/ResourceData.h"
#include "resources/StringTables.h"

namespace {

// The command table is the one source of the strings n (status text and tip), n + 10000
// (prompt) and n + 30000 (macro keyword) of every command it lists.
void AddCommandStrings(StringTableSet& store)
{
    const std::string source = "commands.tsv";
    for (const CommandInfo& info : GetCommandTable()) {
        if (!info.statusText.empty() || !info.tip.empty()) {
            // With an empty status text the string still begins with the line feed, which marks
            // what follows as the tip.
            std::string text = info.statusText;
            if (!info.tip.empty())
                text += "\n" + info.tip;
            store.Add(info.id, std::move(text), source);
        }
        // Ids end at 65535, so with the offset of 10000 command 55535 still gets its prompt string
        // and 55536 gets none.
        if (!info.prompt.empty() && info.id + kPromptStringOffset <= 0xFFFF)
            store.Add(info.id + kPromptStringOffset, info.prompt, source);
        if (!info.keyword.empty() && info.id + kKeywordStringOffset <= 0xFFFF)
            store.Add(info.id + kKeywordStringOffset, info.keyword, source);
    }
}

// The store is built at the first call and is const from then on, so references to its clash and
// problem lists stay good for the rest of the run.
const StringTableSet& GetStore()
{
    static const StringTableSet store = [] {
        StringTableSet built;
        for (const ResourceBlob* blob : FindResourceTables("strings/"))
            built.AddTable(blob->bytes, blob->name);
        // The strings tables go in first, so their text wins over a command's string with the same
        // id, and the clash names the strings table as the first.
        AddCommandStrings(built);
        return built;
    }();
    return store;
}

} // namespace

std::optional<std::string> LoadResString(unsigned id)
{
    return GetStore().Find(id);
}

std::string LoadResStringOrEmpty(unsigned id)
{
    auto text = LoadResString(id);
    return text ? *text : std::string();
}

std::vector<StringTableEntry> ParseStringTable(std::string_view text, std::string_view tableName,
                                               std::vector<TableProblem>* problems)
{
    std::vector<StringTableEntry> entries;
    const auto report = [&](std::size_t line, std::string message) {
        if (problems != nullptr)
            problems->push_back({std::string(tableName), line, std::move(message)});
    };
    const std::vector<std::string_view> lines = SplitTableLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (IsTableCommentLine(line))
            continue;
        // Only the first tab separates; later tabs belong to the text.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            report(i + 1, "no tab after the id");
            continue;
        }
        const std::string_view idText = line.substr(0, tab);
        unsigned id = 0;
        if (!ParseTableId(idText, id)) {
            report(i + 1, "the id is not a number from 0 to 65535");
            continue;
        }
        StringTableEntry entry;
        entry.id = id;
        // Comment and blank lines are counted too, so the number matches the line in the table's
        // file.
        entry.line = i + 1;
        if (!UnescapeTableText(line.substr(tab + 1), entry.text)) {
            report(i + 1, "unknown escape");
            continue;
        }
        // The text is decoded only to test it; the code points are dropped and the loop ends at
        // the first bad sequence. An empty text passes, which keeps its id present.
        std::size_t pos = 0;
        char32_t cp = 0;
        bool utf8 = true;
        while (pos < entry.text.size() && utf8)
            utf8 = DecodeUtf8(entry.text, pos, cp);
        if (!utf8) {
            report(i + 1, "the text is not UTF-8");
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Faulty lines go to m_problems and the remaining entries are still added. An id repeated inside
// one table is a clash as well, with the same table named twice.
void StringTableSet::AddTable(std::string_view text, const std::string& tableName)
{
    for (StringTableEntry& entry : ParseStringTable(text, tableName, &m_problems))
        Add(entry.id, Utf8ToCp1252(entry.text), tableName);
}

void StringTableSet::Add(unsigned id, std::string text, const std::string& source)
{
    // m_sources decides who owns an id. If "a.txt" and then "b.txt" define 42, the second call
    // records {42, "a.txt", "b.txt"} and leaves the first text alone. Each id in m_sources thus
    // has one entry in m_texts.
    auto [it, inserted] = m_sources.emplace(id, source);
    if (!inserted) {
        m_clashes.push_back({id, it->second, source});
        return;
    }
    m_texts.emplace(id, std::move(text));
}

std::optional<std::string> StringTableSet::Find(unsigned id) const
{
    auto it = m_texts.find(id);
    if (it == m_texts.end())
        return std::nullopt;
    return it->second;
}

std::vector<StringIdClash> FindStringIdClashes()
{
    return GetStore().Clashes();
}

const std::vector<TableProblem>& GetStringTableProblems()
{
    return GetStore().Problems();
}
