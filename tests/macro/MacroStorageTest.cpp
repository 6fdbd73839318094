// Symbols, numeric blocks, string elements, text slots and the heap, at their limits.
#include <gtest/gtest.h>

#include <string>

#include "macro/MacroStorage.h"

TEST(MacroStorage, ThreeHundredSymbolsThenError37)
{
    CMacroStorage storage;
    int symbol = 0;
    for (int i = 1; i <= 300; ++i) {
        ASSERT_EQ(storage.FindOrAddSymbol("V" + std::to_string(i), CMacroStorage::kKindNumeric,
                                          symbol),
                  0);
        // Symbols are numbered from 1 in the order they are added, which leaves 0 free to mean
        // "not found".
        EXPECT_EQ(symbol, i);
    }
    EXPECT_EQ(storage.FindOrAddSymbol("V301", CMacroStorage::kKindNumeric, symbol), 37);
    EXPECT_EQ(storage.SymbolCount(), 300);
    // Existing names are still found.
    EXPECT_EQ(storage.FindOrAddSymbol("V17", CMacroStorage::kKindNumeric, symbol), 0);
    EXPECT_EQ(symbol, 17);
}

TEST(MacroStorage, NumericBlocksAndTheirLimit)
{
    CMacroStorage storage;
    int a = 0;
    ASSERT_EQ(storage.FindOrAddSymbol("A", CMacroStorage::kKindNumeric, a), 0);
    // A is element index 1; A(998) is index 999 and A(999) index 1000, in the next block.
    ASSERT_EQ(storage.DimVariable(a, 1200, CMacroStorage::kKindNumeric), 0);
    EXPECT_EQ(storage.NumericBlockCount(), 2);
    ASSERT_EQ(storage.SetNumericElement(a, 998, 9.5), 0);
    ASSERT_EQ(storage.SetNumericElement(a, 999, 10.5), 0);
    double value = 0;
    EXPECT_EQ(storage.GetNumericElement(a, 998, value), 0);
    EXPECT_EQ(value, 9.5);
    EXPECT_EQ(storage.GetNumericElement(a, 999, value), 0);
    EXPECT_EQ(value, 10.5);
    EXPECT_EQ(storage.GetNumericElement(a, 1200, value), 0);
    EXPECT_EQ(storage.GetNumericElement(a, 1201, value), 26);
    EXPECT_EQ(storage.GetNumericElement(a, -1, value), 26);
    EXPECT_EQ(storage.SetNumericElement(a, 1201, 1.0), 26);

    // 50 blocks of 1000: index 49999 is the last one.
    int b = 0;
    ASSERT_EQ(storage.FindOrAddSymbol("B", CMacroStorage::kKindNumeric, b), 0);
    // An element's index is numericBase plus the subscript, so this is the largest subscript that
    // still fits: B(room) lands on 49999.
    const int room = 49999 - storage.GetSymbol(b).numericBase;
    EXPECT_EQ(storage.DimVariable(b, room, CMacroStorage::kKindNumeric), 0);
    EXPECT_EQ(storage.NumericBlockCount(), 50);
    int c = 0;
    // Even a plain numeric variable needs one element, and there is none left.
    EXPECT_EQ(storage.FindOrAddSymbol("C", CMacroStorage::kKindNumeric, c), 48);
    // Dropping the symbols also returns the numeric blocks and their handles.
    storage.ResetSymbols();
    EXPECT_EQ(storage.NumericBlockCount(), 0);
    EXPECT_EQ(storage.UsedBlockHandles(), 0);
}

TEST(MacroStorage, NumericBlocksShareTheHandleTable)
{
    CMacroStorage storage;
    // Leaves two of the 100 handles, enough for two numeric blocks.
    for (int i = 0; i < 98; ++i)
        ASSERT_TRUE(storage.TakeBlockHandle());
    int a = 0;
    ASSERT_EQ(storage.FindOrAddSymbol("A", CMacroStorage::kKindNumeric, a), 0);
    EXPECT_EQ(storage.DimVariable(a, 1500, CMacroStorage::kKindNumeric), 0);
    // Fits in the rest of the second block, so it needs no new handle.
    EXPECT_EQ(storage.DimVariable(a, 1, CMacroStorage::kKindNumeric), 0);
    int b = 0;
    storage.FindOrAddSymbol("B", CMacroStorage::kKindNumeric, b);
    // B starts past index 1500, so 1000 more elements would reach beyond 1999 into a third block,
    // for which no handle is left.
    EXPECT_EQ(storage.DimVariable(b, 1000, CMacroStorage::kKindNumeric), 48);
}

TEST(MacroStorage, StringElements)
{
    CMacroStorage storage;
    int a = 0;
    int b = 0;
    ASSERT_EQ(storage.FindOrAddSymbol("A$", CMacroStorage::kKindString, a), 0);
    // A$ gets string elements 1 to 5, the first being the one it already had as a plain variable.
    // B$, added next, therefore gets element 6.
    ASSERT_EQ(storage.DimVariable(a, 5, CMacroStorage::kKindString), 0);
    ASSERT_EQ(storage.FindOrAddSymbol("B$", CMacroStorage::kKindString, b), 0);
    ASSERT_EQ(storage.SetStringElement(a, 0, "zero"), 0);
    std::string text;
    storage.GetStringElement(a, 1, text);
    EXPECT_EQ(text, "zero"); // subscripts 0 and 1 share one element
    ASSERT_EQ(storage.SetStringElement(a, 5, "five"), 0);
    ASSERT_EQ(storage.SetStringElement(b, 0, "bee"), 0);
    storage.GetStringElement(a, 5, text);
    EXPECT_EQ(text, "five");
    storage.GetStringElement(a, 6, text);
    EXPECT_EQ(text, "bee"); // beyond the array: the next string variable
    // A negative subscript is 26, while one that leads past element 300 is 69.
    EXPECT_EQ(storage.GetStringElement(a, -1, text), 26);
    EXPECT_EQ(storage.GetStringElement(a, 301, text), 69);
    // DIM of 0 keeps the symbol's own element.
    int c = 0;
    int d = 0;
    storage.FindOrAddSymbol("C$", CMacroStorage::kKindString, c);
    // If DIM 0 gave the element away, D$ would get the same one and "dee" would replace "cee".
    EXPECT_EQ(storage.DimVariable(c, 0, CMacroStorage::kKindString), 0);
    storage.FindOrAddSymbol("D$", CMacroStorage::kKindString, d);
    storage.SetStringElement(c, 0, "cee");
    storage.SetStringElement(d, 0, "dee");
    storage.GetStringElement(c, 0, text);
    EXPECT_EQ(text, "cee");
}

TEST(MacroStorage, ThreeHundredStringElementsThenError69)
{
    CMacroStorage storage;
    int a = 0;
    ASSERT_EQ(storage.FindOrAddSymbol("A$", CMacroStorage::kKindString, a), 0);
    EXPECT_EQ(storage.DimVariable(a, 301, CMacroStorage::kKindString), 69);
    // The refused DIM of 301 took nothing, so this one still works. It uses 299 elements, B$ takes
    // the 300th and C$ finds none.
    ASSERT_EQ(storage.DimVariable(a, 299, CMacroStorage::kKindString), 0);
    int b = 0;
    EXPECT_EQ(storage.FindOrAddSymbol("B$", CMacroStorage::kKindString, b), 0);
    int c = 0;
    EXPECT_EQ(storage.FindOrAddSymbol("C$", CMacroStorage::kKindString, c), 69);
}

TEST(MacroStorage, HeapGrowsWithSpareAndFailsCleanly)
{
    // A small heap, 1000 bytes at first and 3000 at most, so that a few texts reach both limits.
    CMacroStorage storage(1000, 3000);
    EXPECT_EQ(storage.HeapSize(), 1000u);
    const std::string text(200, 'x');
    int slots[20] = {};
    // A text of 200 characters takes 201 bytes and the first heap byte isn't used: 1 + 4 * 201 =
    // 805 fits in 1000, while a fifth text needs 1006.
    for (int i = 0; i < 4; ++i) {
        slots[i] = storage.StoreStringSlot(text, 7);
        ASSERT_NE(slots[i], 0);
    }
    EXPECT_EQ(storage.HeapSize(), 1000u);
    slots[4] = storage.StoreStringSlot(text, 7);
    ASSERT_NE(slots[4], 0);
    // Grown so that the new text fits with 160 bytes to spare.
    EXPECT_EQ(storage.HeapSize(), 1u + 5 * 201 + 160);
    int stored = 5;
    while (stored < 20 && (slots[stored] = storage.StoreStringSlot(text, 7)) != 0)
        ++stored;
    // 1 + 14 * 201 = 2815 fits and a fifteenth text would need 3016. The failed store sets the
    // memory flag and leaves the stored texts readable.
    EXPECT_EQ(stored, 14); // 14 texts of 201 bytes fit below the limit of 3000
    EXPECT_TRUE(storage.HeapMemoryFlag());
    std::string back;
    EXPECT_EQ(storage.ReadHeapString(slots[13], back), 1);
    EXPECT_EQ(back, text);
    // Releasing texts makes room again without growing.
    storage.ReleaseSlot(slots[0]);
    storage.ReleaseSlot(slots[1]);
    EXPECT_NE(storage.StoreStringSlot(text, 7), 0);
    EXPECT_LE(storage.HeapSize(), 3000u);
    EXPECT_EQ(storage.ReadHeapString(slots[13], back), 1);
    EXPECT_EQ(back, text);
}

TEST(MacroStorage, ReplacedTextsAreTakenBackBeforeGrowing)
{
    CMacroStorage storage;
    int a = 0;
    int b = 0;
    storage.FindOrAddSymbol("A$", CMacroStorage::kKindString, a);
    storage.FindOrAddSymbol("B$", CMacroStorage::kKindString, b);
    ASSERT_EQ(storage.SetStringElement(b, 0, "kept"), 0);
    // Each text takes 251 bytes, about 2.5 million over the loop. The heap can keep its first size
    // only by reusing the room of replaced texts, and that must not touch B$.
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(storage.SetStringElement(a, 0, std::string(250, char('a' + i % 26))), 0) << i;
    EXPECT_EQ(storage.HeapSize(), CMacroStorage::kInitialHeapSize);
    std::string text;
    storage.GetStringElement(b, 0, text);
    EXPECT_EQ(text, "kept");
    storage.GetStringElement(a, 0, text);
    EXPECT_EQ(text, std::string(250, char('a' + 9999 % 26)));
}

TEST(MacroStorage, SlotsAndTags)
{
    CMacroStorage storage;
    // Slots run from 1 to 100, so the numbers just outside are refused with 0.
    EXPECT_EQ(storage.AddHeapString("x", 0), 0);
    EXPECT_EQ(storage.AddHeapString("x", 101), 0);
    // Slots 1 to 50 get tag 201 and slots 51 to 100 get tag 5.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(storage.StoreStringSlot("t", i < 50 ? 201 : 5), i + 1);
    EXPECT_EQ(storage.StoreStringSlot("t", 5), 0);
    storage.ReleaseTaggedStrings(201);
    EXPECT_EQ(storage.UsedSlotCount(), 50);
    // The lowest free slot is used first, so the new text goes into slot 1, while slot 2 stays
    // empty and reads as 0.
    EXPECT_EQ(storage.StoreStringSlot("u", 201), 1);
    std::string text;
    EXPECT_EQ(storage.ReadHeapString(1, text), 1);
    EXPECT_EQ(text, "u");
    EXPECT_EQ(storage.ReadHeapString(2, text), 0);
}

TEST(MacroStorage, ClearKeepsLabelsWhenAsked)
{
    CMacroStorage storage;
    int symbol = 0;
    storage.FindOrAddSymbol("X", CMacroStorage::kKindNumeric, symbol);
    storage.SetNumericElement(symbol, 0, 3.0);
    // A label has the same kind as a numeric variable; the colon in its name is what sets it
    // apart.
    storage.FindOrAddSymbol("LOOP1:", CMacroStorage::kKindNumeric, symbol);
    storage.SetNumericElement(symbol, 0, 12.0);
    storage.ClearVariables(true);
    EXPECT_EQ(storage.SymbolCount(), 1);
    EXPECT_EQ(storage.FindSymbol("X"), 0);
    double value = 0;
    // The label is looked up again by name, because its number may change when X is removed.
    storage.GetNumericElement(storage.FindSymbol("LOOP1:"), 0, value);
    EXPECT_EQ(value, 12.0);
    // Keeps the label symbols but sets them to -1, which can't be a line index since those start
    // at 0.
    storage.ResetLabels();
    storage.GetNumericElement(storage.FindSymbol("LOOP1:"), 0, value);
    EXPECT_EQ(value, -1.0);
    storage.ClearVariables(false);
    EXPECT_EQ(storage.SymbolCount(), 0);
}
