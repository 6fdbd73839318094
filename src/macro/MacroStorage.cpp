// Symbols, numeric blocks, string elements, text slots and the text heap of a program.
#include "macro/MacroStorage.h"

#include <algorithm>
#include <cstring>

#include "macro/CountedString.h"
#include "macro/MacroErrors.h"

namespace {

// Keeps a macro program's variables in fixed-limit tables. Each symbol has a base index into the
// numeric blocks and, for a text variable, one into the string elements; a string element holds a
// slot number, and the slot holds the position of the text in one shared byte heap. Symbol,
// element and slot numbers start at 1, so that 0 can mean none, and heap position 0 marks a free
// slot. Heap space is only reclaimed when room runs out or no text is left, and the positions can
// change then.
constexpr int kMaxNumericIndex =
    CMacroStorage::kNumericBlockSize * CMacroStorage::kMaxNumericBlocks;

} // namespace

// The heap has at least 2 bytes because position 0 is never given to a text.
CMacroStorage::CMacroStorage(std::size_t initialHeapSize, std::size_t heapLimit)
    : m_heap(std::max<std::size_t>(initialHeapSize, 2)), m_heapLimit(heapLimit)
{
    m_symbols.reserve(kMaxSymbols);
}

// ---- symbols ----

int CMacroStorage::FindSymbol(std::string_view name) const
{
    if (name.size() > static_cast<std::size_t>(kMaxNameLength))
        name = name.substr(0, kMaxNameLength);
    if (m_cacheSymbol > 0 && m_cacheSymbol <= SymbolCount() &&
        name == m_symbols[m_cacheSymbol - 1].name)
        return m_cacheSymbol;
    for (int i = 0; i < SymbolCount(); ++i) {
        if (name == m_symbols[i].name) {
            m_cacheSymbol = i + 1;
            return i + 1;
        }
    }
    return 0;
}

int CMacroStorage::FindOrAddSymbol(std::string_view name, int kind, int& symbol)
{
    if (name.size() > static_cast<std::size_t>(kMaxNameLength))
        name = name.substr(0, kMaxNameLength);
    symbol = FindSymbol(name);
    if (symbol != 0)
        return 0;
    if (SymbolCount() >= kMaxSymbols)
        return kErrSymbolSpace;
    Symbol added;
    std::memcpy(added.name, name.data(), name.size());
    added.name[name.size()] = '\0';
    if (kind == kKindString) {
        if (m_nextString > kMaxStringElements)
            return kErrTooManyStrings;
        added.stringBase = m_nextString++;
        ReleaseSlot(m_stringElements[added.stringBase]);
        m_stringElements[added.stringBase] = 0;
    }
    added.numericBase = m_nextNumeric++;
    m_symbols.push_back(added);
    symbol = SymbolCount();
    m_cacheSymbol = symbol;
    if (kind == kKindNumeric)
        return SetNumericElement(symbol, 0, 0.0);
    return 0;
}

bool CMacroStorage::IsStringSymbol(int symbol) const
{
    return symbol >= 1 && symbol <= SymbolCount() && m_symbols[symbol - 1].stringBase >= 0;
}

bool CMacroStorage::IsLabelSymbol(int symbol) const
{
    return symbol >= 1 && symbol <= SymbolCount() &&
           std::strchr(m_symbols[symbol - 1].name, ':') != nullptr;
}

// ---- numeric elements ----

int CMacroStorage::NumericExtentEnd(int symbol) const
{
    if (symbol < SymbolCount())
        return m_symbols[symbol].numericBase;
    return m_nextNumeric;
}

int CMacroStorage::EnsureNumericIndex(int index)
{
    if (index < 0 || index >= kMaxNumericIndex)
        return kErrNoNumericMemory;
    while (static_cast<int>(m_numericBlocks.size()) * kNumericBlockSize <= index) {
        if (static_cast<int>(m_numericBlocks.size()) >= kMaxNumericBlocks || !TakeBlockHandle())
            return kErrNoNumericMemory;
        m_numericBlocks.push_back(std::make_unique<double[]>(kNumericBlockSize));
    }
    return 0;
}

int CMacroStorage::NumericElementIndex(int symbol, int subscript, int& index) const
{
    if (symbol < 1 || symbol > SymbolCount())
        return kErrBadVariable;
    const int base = m_symbols[symbol - 1].numericBase;
    if (subscript < 0 || (subscript != 0 && subscript >= NumericExtentEnd(symbol) - base))
        return kErrSubscript;
    index = base + subscript;
    return 0;
}

int CMacroStorage::SetNumericElement(int symbol, int subscript, double value)
{
    int index = 0;
    if (const int error = NumericElementIndex(symbol, subscript, index); error != 0)
        return error;
    if (const int error = EnsureNumericIndex(index); error != 0)
        return error;
    m_numericBlocks[index / kNumericBlockSize][index % kNumericBlockSize] = value;
    return 0;
}

int CMacroStorage::GetNumericElement(int symbol, int subscript, double& value) const
{
    value = 0.0;
    int index = 0;
    if (const int error = NumericElementIndex(symbol, subscript, index); error != 0)
        return error;
    if (index / kNumericBlockSize < static_cast<int>(m_numericBlocks.size()))
        value = m_numericBlocks[index / kNumericBlockSize][index % kNumericBlockSize];
    return 0;
}

void CMacroStorage::FreeNumericStorage()
{
    ReturnBlockHandles(static_cast<int>(m_numericBlocks.size()));
    m_numericBlocks.clear();
}

// ---- string elements ----

int CMacroStorage::StringElementIndex(int symbol, int subscript, int& index) const
{
    if (symbol < 1 || symbol > SymbolCount() || m_symbols[symbol - 1].stringBase < 0)
        return kErrBadVariable;
    if (subscript < 0)
        return kErrSubscript;
    const long long element =
        static_cast<long long>(m_symbols[symbol - 1].stringBase) + (subscript > 0 ? subscript - 1 : 0);
    if (element > kMaxStringElements)
        return kErrTooManyStrings;
    index = static_cast<int>(element);
    return 0;
}

int CMacroStorage::GetStringElement(int symbol, int subscript, std::string& text) const
{
    text.clear();
    int index = 0;
    if (const int error = StringElementIndex(symbol, subscript, index); error != 0)
        return error;
    ReadHeapString(m_stringElements[index], text);
    return 0;
}

int CMacroStorage::SetStringElement(int symbol, int subscript, std::string_view text)
{
    int index = 0;
    if (const int error = StringElementIndex(symbol, subscript, index); error != 0)
        return error;
    text = text.substr(0, kMaxCountedLength);
    int& slot = m_stringElements[index];
    if (text.empty()) {
        // An empty text needs no slot.
        ReleaseSlot(slot);
        slot = 0;
        return 0;
    }
    if (slot != 0) {
        // The element's own slot takes the new text; the old one stays on failure.
        return AddHeapString(text, slot) != 0 ? 0 : kErrStringSpace;
    }
    const int stored = StoreStringSlot(text, kVariableTag);
    if (stored == 0)
        return kErrStringSpace;
    slot = stored;
    return 0;
}

int CMacroStorage::DimVariable(int symbol, int n, int kind)
{
    if (symbol < 1 || symbol > SymbolCount())
        return kErrBadVariable;
    if (n < 0)
        return kErrSubscript;
    if (n >= kMaxNumericIndex || m_nextNumeric + n > kMaxNumericIndex)
        return kErrNoNumericMemory;
    if (kind == kKindString) {
        // A count of 0 or 1 still keeps the one element the symbol has.
        const int base = m_symbols[symbol - 1].stringBase;
        const int last = base + std::max(n - 1, 0);
        if (base < 0)
            return kErrBadVariable;
        if (last > kMaxStringElements)
            return kErrTooManyStrings;
        m_nextNumeric += n;
        m_nextString = last + 1;
        for (int i = base; i <= last; ++i) {
            ReleaseSlot(m_stringElements[i]);
            m_stringElements[i] = 0;
        }
        return 0;
    }
    m_nextNumeric += n;
    for (int i = 0; i <= n; ++i) {
        if (const int error = SetNumericElement(symbol, i, 0.0); error != 0) {
            m_nextNumeric -= n;
            return error;
        }
    }
    return 0;
}

// ---- resetting ----

void CMacroStorage::ResetSymbols()
{
    ReleaseTaggedStrings(kVariableTag);
    m_stringElements.fill(0);
    m_symbols.clear();
    m_nextNumeric = 1;
    m_nextString = 1;
    m_cacheSymbol = 0;
    FreeNumericStorage();
}

void CMacroStorage::ClearVariables(bool keepLabels)
{
    struct SavedLabel {
        std::string name;
        double value;
    };
    std::vector<SavedLabel> labels;
    if (keepLabels) {
        for (int s = 1; s <= SymbolCount(); ++s) {
            if (IsLabelSymbol(s)) {
                double value = 0.0;
                GetNumericElement(s, 0, value);
                labels.push_back({m_symbols[s - 1].name, value});
            }
        }
    }
    ResetSymbols();
    for (const SavedLabel& label : labels) {
        int symbol = 0;
        if (FindOrAddSymbol(label.name, kKindNone, symbol) == 0)
            SetNumericElement(symbol, 0, label.value);
    }
}

void CMacroStorage::ResetLabels()
{
    for (int s = 1; s <= SymbolCount(); ++s) {
        if (IsLabelSymbol(s))
            SetNumericElement(s, 0, -1.0);
    }
}

// ---- text slots and heap ----

int CMacroStorage::UsedSlotCount() const
{
    int used = 0;
    for (int s = 1; s <= kTextSlots; ++s)
        used += m_slots[s].position != 0 ? 1 : 0;
    return used;
}

void CMacroStorage::CompactHeap()
{
    // Copies the live texts to the front in heap order; their order and contents stay.
    std::vector<int> order;
    for (int s = 1; s <= kTextSlots; ++s) {
        if (m_slots[s].position != 0)
            order.push_back(s);
    }
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_slots[a].position < m_slots[b].position; });
    std::size_t write = 1;
    for (int s : order) {
        const std::size_t from = m_slots[s].position;
        const std::size_t bytes = 1 + m_heap[from];
        std::memmove(&m_heap[write], &m_heap[from], bytes);
        m_slots[s].position = write;
        write += bytes;
    }
    m_heapUsed = write;
}

bool CMacroStorage::MakeHeapRoom(std::size_t bytes)
{
    if (m_heapUsed + bytes <= m_heap.size())
        return true;
    // Texts replaced during the run leave dead space; take it back before growing.
    CompactHeap();
    if (m_heapUsed + bytes <= m_heap.size())
        return true;
    const std::size_t wanted = m_heapUsed + bytes + kHeapSpare;
    if (wanted > m_heapLimit) {
        m_heapMemoryFlag = true;
        return false;
    }
    m_heap.resize(wanted);
    return true;
}

int CMacroStorage::AddHeapString(std::string_view text, int slot)
{
    if (slot < 1 || slot > kTextSlots)
        return 0;
    text = text.substr(0, kMaxCountedLength);
    const std::size_t bytes = 1 + text.size();
    if (!MakeHeapRoom(bytes))
        return 0;
    const std::size_t position = m_heapUsed;
    m_heap[position] = static_cast<std::uint8_t>(text.size());
    if (!text.empty())
        std::memcpy(&m_heap[position + 1], text.data(), text.size());
    m_heapUsed += bytes;
    m_slots[slot].position = position;
    return 1;
}

int CMacroStorage::ReadHeapString(int slot, std::string& text) const
{
    text.clear();
    if (slot < 1 || slot > kTextSlots || m_slots[slot].position == 0)
        return 0;
    const std::size_t position = m_slots[slot].position;
    text.assign(reinterpret_cast<const char*>(&m_heap[position + 1]), m_heap[position]);
    return 1;
}

int CMacroStorage::StoreStringSlot(std::string_view text, int tag)
{
    for (int s = 1; s <= kTextSlots; ++s) {
        if (m_slots[s].position == 0) {
            if (AddHeapString(text, s) == 0)
                return 0;
            m_slots[s].tag = tag;
            return s;
        }
    }
    return 0;
}

void CMacroStorage::ReleaseSlot(int slot)
{
    if (slot >= 1 && slot <= kTextSlots) {
        m_slots[slot].position = 0;
        m_slots[slot].tag = 0;
    }
}

void CMacroStorage::ReleaseTaggedStrings(int tag)
{
    bool anyLeft = false;
    for (int s = 1; s <= kTextSlots; ++s) {
        if (m_slots[s].position != 0 && m_slots[s].tag == tag)
            ReleaseSlot(s);
        anyLeft = anyLeft || m_slots[s].position != 0;
    }
    if (!anyLeft)
        m_heapUsed = 1;
}

// ---- block handles ----

bool CMacroStorage::TakeBlockHandle()
{
    if (m_blockHandles >= kMaxBlockHandles)
        return false;
    ++m_blockHandles;
    return true;
}

void CMacroStorage::ReturnBlockHandles(int count)
{
    m_blockHandles = std::max(0, m_blockHandles - count);
}
