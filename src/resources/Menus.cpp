// Reading menu resources.
#include "resources/Menus.h"

#include "platform/TextCodec.h"
#include "resources/Accelerators.h"
#include "resources/ResourceData.h"

namespace {

// Reads menu texts into trees of items and finds a menu by its id. GetStore parses the blobs under
// menus/ once and keeps menus and problems together, so pointers from FindMenu stay valid until
// the program ends. ParseMenuTable follows the nesting with a stack of item lists: MENU and POPUP
// push one, END pops one, and new entries go into the innermost. The final check joins the
// problems found here with those of the accelerator tables.
struct MenuStore {
    std::vector<MenuResource> menus;
    std::vector<TableProblem> problems;
};

const MenuStore& GetStore()
{
    static const MenuStore store = [] {
        MenuStore built;
        for (const ResourceBlob* blob : FindResourceTables("menus/")) {
            for (MenuResource& menu : ParseMenuTable(blob->bytes, blob->name, &built.problems))
                built.menus.push_back(std::move(menu));
        }
        // Compares each menu with the earlier ones, across the different tables. Repeats are
        // reported but kept, and FindMenu returns the first.
        for (std::size_t i = 0; i < built.menus.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (built.menus[i].id == built.menus[j].id)
                    built.problems.push_back(
                        {"menus", 0, "menu " + std::to_string(built.menus[i].id) + " twice"});
            }
        }
        return built;
    }();
    return store;
}

} // namespace

std::vector<MenuResource> ParseMenuTable(std::string_view text, std::string_view tableName,
                                         std::vector<TableProblem>* problems)
{
    std::vector<MenuResource> menus;
    const auto report = [&](std::size_t line, std::string message) {
        if (problems != nullptr)
            problems->push_back({std::string(tableName), line, std::move(message)});
    };
    // The open popups, innermost last; empty while no menu is open.
    std::vector<std::vector<MenuItem>*> open;
    int skipping = 0; // open levels of a menu whose header was faulty
    const std::vector<std::string_view> lines = SplitTableLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsTableCommentLine(lines[i]))
            continue;
        const std::vector<std::string_view> fields = SplitTableCells(lines[i], true);
        const std::string_view word = fields[0];
        // Reads one text field, from escaped UTF-8 to Windows-1252. It reports a failure itself,
        // so callers need not do so again; out is left untouched then.
        const auto textField = [&](std::size_t index, std::string& out) {
            std::string utf8;
            if (index >= fields.size() || !UnescapeTableText(fields[index], utf8)) {
                report(i + 1, "missing or faulty text");
                return false;
            }
            out = Utf8ToCp1252(utf8);
            return true;
        };
        if (word == "MENU") {
            if (!open.empty() || skipping > 0) {
                report(i + 1, "MENU inside a menu");
                continue;
            }
            unsigned id = 0;
            if (fields.size() != 2 || !ParseTableId(fields[1], id)) {
                report(i + 1, "MENU needs a resource id");
                // The body of a menu without a usable id is passed over as a whole, instead of
                // having its lines reported as entries outside a menu.
                skipping = 1;
                continue;
            }
            menus.push_back(MenuResource{id, {}});
            open.push_back(&menus.back().items);
            continue;
        }
        // Only the nesting counts here: POPUP takes skipping from 1 to 2, its END back to 1, and
        // the END of the menu to 0, where normal reading resumes.
        if (skipping > 0) {
            if (word == "END")
                --skipping;
            else if (word == "POPUP")
                ++skipping;
            continue;
        }
        if (open.empty()) {
            report(i + 1, "entry outside a menu");
            continue;
        }
        if (word == "END") {
            open.pop_back();
        } else if (word == "SEPARATOR") {
            MenuItem item;
            item.kind = MenuItem::Kind::Separator;
            open.back()->push_back(std::move(item));
        } else if (word == "POPUP") {
            MenuItem item;
            item.kind = MenuItem::Kind::Popup;
            if (fields.size() != 2 || !textField(1, item.text))
                continue;
            open.back()->push_back(std::move(item));
            // The address is taken from the stored item, after the push, because the local one has
            // been moved from. It stays valid while the popup is open: entries then go into the
            // popup or deeper, so the list holding it does not grow.
            open.push_back(&open.back()->back().children);
        } else if (word == "ITEM") {
            MenuItem item;
            // ParseTableId writes straight into the item, which is discarded when the line is
            // faulty. The kind stays at the default that MenuItem gives it.
            if (fields.size() != 3 || !ParseTableId(fields[1], item.commandId)) {
                report(i + 1, "ITEM needs a command id and a text");
                continue;
            }
            if (!textField(2, item.text))
                continue;
            open.back()->push_back(std::move(item));
        } else {
            report(i + 1, "unknown entry");
        }
    }
    // Reported at the last line, since the end of the text is where the missing END shows. The
    // menus read so far are still returned.
    if (!open.empty() || skipping > 0)
        report(lines.size(), "a menu or popup is not closed");
    // Pointers into menus stay valid: a new menu is only pushed while nothing is open.
    return menus;
}

const MenuResource* FindMenu(unsigned id)
{
    for (const MenuResource& menu : GetStore().menus) {
        if (menu.id == id)
            return &menu;
    }
    return nullptr;
}

// Loads both stores if they are not loaded yet. The result is a copy, with menu problems first, so
// the caller may change it freely.
std::vector<TableProblem> CheckMenuAndAcceleratorTables()
{
    std::vector<TableProblem> problems = GetStore().problems;
    const std::vector<TableProblem>& keys = GetAcceleratorTableProblems();
    problems.insert(problems.end(), keys.begin(), keys.end());
    return problems;
}
