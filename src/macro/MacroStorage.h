// Symbols, numeric storage, string elements, text slots and the text heap of a program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Operations return 0 on success or the program error number the caller raises.
class CMacroStorage {
public:
    static constexpr int kMaxSymbols = 300;
    static constexpr int kMaxNameLength = 8;
    static constexpr int kMaxStringElements = 300;
    static constexpr int kTextSlots = 100;
    static constexpr int kNumericBlockSize = 1000;
    static constexpr int kMaxNumericBlocks = 50;
    static constexpr int kMaxBlockHandles = 100;
    static constexpr std::size_t kInitialHeapSize = 30000;
    static constexpr std::size_t kHeapSpare = 160;
    static constexpr std::size_t kDefaultHeapLimit = 1 << 20;
    static constexpr int kVariableTag = 201;

    enum : int { kKindNone = 0, kKindNumeric = 1, kKindString = 2 };

    struct Symbol {
        char name[kMaxNameLength + 1] = {};
        int numericBase = 0;
        int stringBase = -1;
    };

    // heapLimit: the size beyond which the heap cannot grow (a failed reallocation).
    explicit CMacroStorage(std::size_t initialHeapSize = kInitialHeapSize,
                           std::size_t heapLimit = kDefaultHeapLimit);

    // ---- symbols ----
    // Finds or creates the symbol (1-based) of an upper-case name of at most 8 characters.
    // kind 1 numeric (element 0 set to 0), 2 string (element 0 emptied), 0 no initialisation.
    // Errors: 37 (301st symbol), 69 (string index above 300), 48 (no numeric storage).
    int FindOrAddSymbol(std::string_view name, int kind, int& symbol);
    // 0 when the name is no symbol.
    int FindSymbol(std::string_view name) const;
    int SymbolCount() const { return static_cast<int>(m_symbols.size()); }
    const Symbol& GetSymbol(int symbol) const { return m_symbols[symbol - 1]; }
    bool IsStringSymbol(int symbol) const;
    bool IsLabelSymbol(int symbol) const;
    int NextNumericIndex() const { return m_nextNumeric; }
    int NextStringIndex() const { return m_nextString; }

    // ---- elements ----
    int SetNumericElement(int symbol, int subscript, double value);
    int GetNumericElement(int symbol, int subscript, double& value) const;
    int GetStringElement(int symbol, int subscript, std::string& text) const;
    int SetStringElement(int symbol, int subscript, std::string_view text);
    // DIM symbol(n) of the newest symbol: n further elements.
    int DimVariable(int symbol, int n, int kind);

    // ---- resetting ----
    // Empties symbols, elements, variable texts and numeric storage (part of ResetInterpreter).
    void ResetSymbols();
    // ClearVariables' share: labels (names with ":") and their values survive when asked.
    void ClearVariables(bool keepLabels);
    // Every label's value becomes -1.
    void ResetLabels();

    // ---- text slots and heap ----
    // Appends text for slot 1..100; 0 when the slot is out of range or the heap cannot grow.
    int AddHeapString(std::string_view text, int slot);
    int WriteHeapString(int slot, std::string_view text) { return AddHeapString(text, slot); }
    // Copies the slot's text; 0 when it holds none.
    int ReadHeapString(int slot, std::string& text) const;
    // Stores text in the first free slot with tag; the slot, or 0 when none is free or the
    // heap cannot grow.
    int StoreStringSlot(std::string_view text, int tag);
    void ReleaseSlot(int slot);
    void ReleaseTaggedStrings(int tag);
    int UsedSlotCount() const;
    std::size_t HeapSize() const { return m_heap.size(); }
    std::size_t HeapUsed() const { return m_heapUsed; }
    bool HeapMemoryFlag() const { return m_heapMemoryFlag; }

    // ---- the runner's table of block handles (program text blocks and numeric blocks) ----
    bool TakeBlockHandle();
    void ReturnBlockHandles(int count);
    int UsedBlockHandles() const { return m_blockHandles; }
    int NumericBlockCount() const { return static_cast<int>(m_numericBlocks.size()); }

private:
    struct TextSlot {
        std::size_t position = 0; // 0: no text
        int tag = 0;
    };

    int NumericExtentEnd(int symbol) const;
    int NumericElementIndex(int symbol, int subscript, int& index) const;
    int EnsureNumericIndex(int index);
    void FreeNumericStorage();
    int StringElementIndex(int symbol, int subscript, int& index) const;
    bool MakeHeapRoom(std::size_t bytes);
    void CompactHeap();

    std::vector<Symbol> m_symbols;
    int m_nextNumeric = 1;
    int m_nextString = 1;
    mutable int m_cacheSymbol = 0;
    std::vector<std::unique_ptr<double[]>> m_numericBlocks;
    std::array<int, kMaxStringElements + 1> m_stringElements{};
    std::array<TextSlot, kTextSlots + 1> m_slots{};
    std::vector<std::uint8_t> m_heap;
    std::size_t m_heapUsed = 1; // position 0 means "no text"
    std::size_t m_heapLimit;
    bool m_heapMemoryFlag = false;
    int m_blockHandles = 0;
};
