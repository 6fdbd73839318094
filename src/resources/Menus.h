// Menu resources (data/menus/*.txt): a tree of popup titles, command items and separators
// per menu resource id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resources/StringTables.h"

// Table format, one entry a line, fields separated by tabs, leading blanks ignored:
//   MENU <id>                 begins a menu resource
//   POPUP <title>             begins a popup, closed by END
//   ITEM <command id> <text>  a command; the text may hold "\t" before the key text
//   SEPARATOR
//   END                       closes the innermost POPUP or MENU
// Texts are UTF-8 with the escapes \n \t \\; '&' marks the mnemonic.
struct MenuItem {
    enum class Kind { Command, Popup, Separator };
    Kind kind = Kind::Command;
    std::string text; // Windows-1252
    unsigned commandId = 0;
    std::vector<MenuItem> children; // popups only
};

struct MenuResource {
    unsigned id = 0;
    std::vector<MenuItem> items;
};

std::vector<MenuResource> ParseMenuTable(std::string_view text, std::string_view tableName,
                                         std::vector<TableProblem>* problems);

// The compiled-in menu of a resource id, or null.
const MenuResource* FindMenu(unsigned id);

// The faulty lines of the compiled-in menu and accelerator tables.
std::vector<TableProblem> CheckMenuAndAcceleratorTables();
