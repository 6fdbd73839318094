// Accelerator tables (data/accelerators/*.txt): key, modifiers and command id per table name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/StringTables.h"

// Table format, one entry a line, fields separated by tabs, leading blanks ignored:
//   ACCELERATORS <name>       begins a table ("IDR_ACCELERATOR2")
//   <key> <command id>        one accelerator
//   END
// A key is modifiers joined by '+' (Ctrl, Shift, Alt) and then either a named key (a letter,
// a digit, F1 to F24, Insert, Delete, Home, End, PgUp, PgDn, Up, Down, Left, Right, Tab,
// Enter, Esc, Space, Backspace, NumAdd, NumSubtract, NumMultiply, NumDivide, NumDecimal) or a
// typed character in double quotes ("." or Alt+"'"), which only Alt may accompany.

// Modifier bits as the accelerator records have them.
enum : std::uint8_t {
    kAccelShift = 0x04,
    kAccelCtrl = 0x08,
    kAccelAlt = 0x10,
};

struct Accelerator {
    bool virtualKey = true; // false: key is a typed character (Windows-1252)
    std::uint16_t key = 0;  // virtual-key code (the letters and digits are their ASCII codes)
    std::uint8_t modifiers = 0;
    unsigned commandId = 0;
};

struct AcceleratorTable {
    std::string name;
    std::vector<Accelerator> entries;
};

// Virtual-key codes of the named keys.
enum : std::uint16_t {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPrior = 0x21,
    kVkNext = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVkMultiply = 0x6A,
    kVkAdd = 0x6B,
    kVkSubtract = 0x6D,
    kVkDecimal = 0x6E,
    kVkDivide = 0x6F,
    kVkF1 = 0x70,
};

// The key of one accelerator ("Ctrl+Shift+Insert"), without its command; nothing when faulty.
std::optional<Accelerator> ParseAcceleratorKey(std::string_view text);

// The key in the same notation ("Shift+K", "\".\"").
std::string FormatAcceleratorKey(const Accelerator& accelerator);

std::vector<AcceleratorTable> ParseAcceleratorTable(std::string_view text,
                                                    std::string_view tableName,
                                                    std::vector<TableProblem>* problems);

// A compiled-in table by name, without regard to case (as resource names are found); or null.
const AcceleratorTable* FindAcceleratorTable(std::string_view name);

// The entry of a table that a key press or typed character matches, or null.
const Accelerator* MatchAccelerator(const AcceleratorTable& table, bool virtualKey,
                                    std::uint16_t key, std::uint8_t modifiers);

const std::vector<TableProblem>& GetAcceleratorTableProblems();
