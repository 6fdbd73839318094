// The info boxes' pick lists of layers, materials and colours: what they list and what a pick
// changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTarvDoc;

enum class PickKind { Layer, Material, Color };

class CPickList {
public:
    virtual ~CPickList() = default;
    PickKind Kind() const { return m_kind; }
    // The info-box button the list opens at.
    std::uint16_t ButtonId() const;
    // Fills the list; the first marked entity's value is selected (none when nothing is
    // marked).
    virtual void Fill(const CTarvDoc& doc) = 0;
    // A click: every marked entity from the first marked one on takes the item; one undo
    // step. Nothing changes without marks.
    void Pick(CTarvDoc& doc, int index);

    std::vector<std::string> items;  // Windows-1252
    std::vector<std::uint32_t> data; // colour lists: the entry's colour 0x02bbggrr
    int selection = -1;

protected:
    explicit CPickList(PickKind kind) : m_kind(kind) {}
    virtual void Apply(CTarvDoc& doc, int index, const std::vector<std::int32_t>& marked) = 0;

private:
    PickKind m_kind;
};

class CLayerPickDlg : public CPickList {
public:
    CLayerPickDlg() : CPickList(PickKind::Layer) {}
    void Fill(const CTarvDoc& doc) override;

protected:
    void Apply(CTarvDoc& doc, int index, const std::vector<std::int32_t>& marked) override;
};

class CMaterialPickDlg : public CPickList {
public:
    CMaterialPickDlg() : CPickList(PickKind::Material) {}
    void Fill(const CTarvDoc& doc) override;

protected:
    void Apply(CTarvDoc& doc, int index, const std::vector<std::int32_t>& marked) override;
};

class CColorPickDlg : public CPickList {
public:
    static constexpr int kCell = 12;  // item height and column width
    static constexpr int kSize = 194; // the window and the list, square
    CColorPickDlg() : CPickList(PickKind::Color) {}
    void Fill(const CTarvDoc& doc) override;

protected:
    void Apply(CTarvDoc& doc, int index, const std::vector<std::int32_t>& marked) override;
};

// The entry of a 256-colour table nearest to an RGB colour (squared distance).
int NearestColorEntry(const std::uint8_t* table, std::uint32_t color);

// Commands 6045 (layer), 6054 (material) and 6048 (colour): the list opens at the visible
// info box's button (+5, +3). A new list closes the one open before. Returns the open list.
CPickList* OpenPickList(CTarvDoc& doc, std::uint16_t id);
void OnPickListCommand(CTarvDoc& doc, std::uint16_t id);
// The open list, or null; a double click closes it.
CPickList* GetOpenPickList();
void ClosePickList();
