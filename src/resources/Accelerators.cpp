// Reading accelerator tables and matching keys against them.
#include "resources/Accelerators.h"

#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "resources/ResourceData.h"

namespace {

// Turns key notation such as Ctrl+Shift+Insert into accelerator records and back, and reads tables
// of such keys. On first use GetStore runs ParseAcceleratorTable over the blobs found under
// accelerators/ and keeps tables and problems together until the program ends, so the pointers
// that lookups give out stay valid. Parsing and formatting share the two name arrays below, which
// keeps both directions in step. MatchAccelerator serves key lookups and also finds repeated keys
// while a table is being read.
struct NamedKey {
    const char* name;
    std::uint16_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Backspace", kVkBack},
    {"Tab", kVkTab},
    {"Enter", kVkReturn},
    {"Esc", kVkEscape},
    {"Space", kVkSpace},
    {"PgUp", kVkPrior},
    {"PgDn", kVkNext},
    {"End", kVkEnd},
    {"Home", kVkHome},
    {"Left", kVkLeft},
    {"Up", kVkUp},
    {"Right", kVkRight},
    {"Down", kVkDown},
    {"Insert", kVkInsert},
    {"Delete", kVkDelete},
    {"NumMultiply", kVkMultiply},
    {"NumAdd", kVkAdd},
    {"NumSubtract", kVkSubtract},
    {"NumDecimal", kVkDecimal},
    {"NumDivide", kVkDivide},
};

struct ModifierName {
    const char* name;
    std::uint8_t bit;
};

// The order here is the order in which FormatAcceleratorKey writes modifiers, so the bits 0x0C
// come out as Ctrl+Shift+. ParseAcceleratorKey accepts them in any order.
constexpr ModifierName kModifiers[] = {
    {"Ctrl", kAccelCtrl}, {"Shift", kAccelShift}, {"Alt", kAccelAlt}};

struct AcceleratorStore {
    std::vector<AcceleratorTable> tables;
    std::vector<TableProblem> problems;
};

const AcceleratorStore& GetStore()
{
    // Built once, at the first call, and const afterwards; the language makes concurrent first
    // calls wait for that one run.
    static const AcceleratorStore store = [] {
        AcceleratorStore built;
        for (const ResourceBlob* blob : FindResourceTables("accelerators/")) {
            for (AcceleratorTable& table :
                 ParseAcceleratorTable(blob->bytes, blob->name, &built.problems))
                built.tables.push_back(std::move(table));
        }
        return built;
    }();
    return store;
}

} // namespace

// Strips modifiers from the front until the key itself remains, then tries a quoted character, a
// letter or digit, a function key and a named key in turn. Names are compared with case, so ctrl+K
// gives nothing.
std::optional<Accelerator> ParseAcceleratorKey(std::string_view text)
{
    Accelerator accelerator;
    // Modifiers first; a quoted character may itself be '+'.
    for (;;) {
        if (!text.empty() && text.front() == '"')
            break;
        // A leading '+' or no '+' at all ends the modifiers. Ctrl+Shift+Insert takes two rounds
        // and leaves Insert.
        const std::size_t plus = text.find('+');
        if (plus == std::string_view::npos || plus == 0)
            break;
        const std::string_view word = text.substr(0, plus);
        bool known = false;
        for (const ModifierName& modifier : kModifiers) {
            if (word == modifier.name) {
                // A repeated modifier, as in Ctrl+Ctrl+K, is refused rather than merged.
                if ((accelerator.modifiers & modifier.bit) != 0)
                    return std::nullopt;
                accelerator.modifiers |= modifier.bit;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    if (text.size() >= 3 && text.front() == '"' && text.back() == '"') {
        // The length is checked after conversion, because a character of several UTF-8 bytes
        // becomes one Windows-1252 byte: "ä" is two bytes in the text and 0xE4 here.
        const std::string character = Utf8ToCp1252(text.substr(1, text.size() - 2));
        if (character.size() != 1 || (accelerator.modifiers & ~kAccelAlt) != 0)
            return std::nullopt;
        accelerator.virtualKey = false;
        // Going through unsigned char keeps codes from 0x80 up positive where char is signed; 0xE4
        // would otherwise widen to 0xFFE4.
        accelerator.key = static_cast<unsigned char>(character[0]);
        return accelerator;
    }
    if (text.size() == 1 &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9'))) {
        accelerator.key = static_cast<std::uint16_t>(text[0]);
        return accelerator;
    }
    // A lone F was already taken as a letter above. F12 gives the number 12 and the code 0x70 + 11
    // = 0x7B; F0, F05 and F25 are refused.
    if (text.size() >= 2 && text.size() <= 3 && text[0] == 'F') {
        int number = 0;
        for (char c : text.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 24 || text[1] == '0')
            return std::nullopt;
        accelerator.key = static_cast<std::uint16_t>(kVkF1 + number - 1);
        return accelerator;
    }
    for (const NamedKey& named : kNamedKeys) {
        if (text == named.name) {
            accelerator.key = named.code;
            return accelerator;
        }
    }
    return std::nullopt;
}

// Writes the notation that ParseAcceleratorKey reads. A virtual key without a name ends in ?,
// which the parser refuses.
std::string FormatAcceleratorKey(const Accelerator& accelerator)
{
    std::string out;
    for (const ModifierName& modifier : kModifiers) {
        if ((accelerator.modifiers & modifier.bit) != 0) {
            out += modifier.name;
            out += '+';
        }
    }
    if (!accelerator.virtualKey) {
        out += '"';
        out += Cp1252ToUtf8(std::string(1, static_cast<char>(accelerator.key)));
        out += '"';
        return out;
    }
    const std::uint16_t key = accelerator.key;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        out += static_cast<char>(key);
        return out;
    }
    if (key >= kVkF1 && key < kVkF1 + 24) {
        out += "F" + std::to_string(key - kVkF1 + 1);
        return out;
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.code == key) {
            out += named.name;
            return out;
        }
    }
    out += "?";
    return out;
}

// Faults are reported with 1-based line numbers and reading goes on with the next line. With
// problems null they are dropped silently.
std::vector<AcceleratorTable> ParseAcceleratorTable(std::string_view text,
                                                    std::string_view tableName,
                                                    std::vector<TableProblem>* problems)
{
    std::vector<AcceleratorTable> tables;
    const auto report = [&](std::size_t line, std::string message) {
        if (problems != nullptr)
            problems->push_back({std::string(tableName), line, std::move(message)});
    };
    // True while entries belong to tables.back().
    bool open = false;
    const std::vector<std::string_view> lines = SplitTableLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsTableCommentLine(lines[i]))
            continue;
        const std::vector<std::string_view> fields = SplitTableCells(lines[i], true);
        if (fields[0] == "ACCELERATORS") {
            if (open || fields.size() != 2 || fields[1].empty()) {
                report(i + 1, "ACCELERATORS needs a name, outside a table");
                continue;
            }
            // A repeated name is reported but its table is kept; FindAcceleratorTable returns the
            // earlier one.
            for (const AcceleratorTable& table : tables) {
                if (EqualsNoCase(table.name, fields[1]))
                    report(i + 1, "table named twice");
            }
            tables.push_back(AcceleratorTable{std::string(fields[1]), {}});
            open = true;
            continue;
        }
        if (fields[0] == "END" && fields.size() == 1) {
            if (!open)
                report(i + 1, "END outside a table");
            open = false;
            continue;
        }
        if (!open) {
            report(i + 1, "entry outside a table");
            continue;
        }
        auto accelerator = ParseAcceleratorKey(fields[0]);
        unsigned id = 0;
        if (!accelerator || fields.size() != 2 || !ParseTableId(fields[1], id)) {
            report(i + 1, "faulty key or command id");
            continue;
        }
        accelerator->commandId = id;
        AcceleratorTable& table = tables.back();
        // The key is looked up before it is added, or it would match itself. A repeat is still
        // stored, and MatchAccelerator goes on returning the first entry.
        if (MatchAccelerator(table, accelerator->virtualKey, accelerator->key,
                             accelerator->modifiers) != nullptr)
            report(i + 1, "key listed twice");
        table.entries.push_back(*accelerator);
    }
    if (open)
        report(lines.size(), "a table is not closed");
    return tables;
}

const AcceleratorTable* FindAcceleratorTable(std::string_view name)
{
    for (const AcceleratorTable& table : GetStore().tables) {
        if (EqualsNoCase(table.name, name))
            return &table;
    }
    return nullptr;
}

// Modifiers must agree exactly: an entry for Ctrl+K does not match Ctrl+Shift+K. virtualKey must
// agree too, since a typed character and a virtual key can share a number: "." and Delete are both
// 0x2E.
const Accelerator* MatchAccelerator(const AcceleratorTable& table, bool virtualKey,
                                    std::uint16_t key, std::uint8_t modifiers)
{
    for (const Accelerator& entry : table.entries) {
        if (entry.virtualKey == virtualKey && entry.key == key && entry.modifiers == modifiers)
            return &entry;
    }
    return nullptr;
}

const std::vector<TableProblem>& GetAcceleratorTableProblems()
{
    return GetStore().problems;
}
