// The info boxes of the marked entity: their rows as one table, the box models and fillers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bars/ToolGroups.h"
#include "platform/ToolWindowPort.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTvEditWindow;
class Profile;

// What a row's control is.
enum class InfoControl : std::uint8_t {
    Caption,     // right-aligned static text
    Value,       // static text
    Button,      // push button
    ColorButton, // owner-drawn: the first marked entity's colour
    Edit,        // number field
    DropList,    // drop-down list
    ArrowList,   // owner-drawn drop-down list of the arrow styles
};

// One row: a caption (cells 6r to 6r + 2) and a control (cells 6r + 3 to 6r + 5). The point
// stepping row has two buttons instead: Next where the caption goes, Pre where the control.
struct InfoboxRow {
    std::uint16_t captionId;
    const char* caption; // null: the row's first control is a button (Next)
    std::uint16_t controlId;
    InfoControl control;
};

struct InfoboxKindInfo {
    InfoboxKind kind;
    int cells;
    unsigned editMessage;             // sent to the active view with an edited field's id; 0 none
    std::span<const InfoboxRow> rows; // after the four common rows
};
const InfoboxKindInfo& GetInfoboxKindInfo(InfoboxKind kind);
std::span<const InfoboxRow> CommonInfoboxRows();

// The message by which a box hands an edited field to the active view.
unsigned InfoboxEditMessage(InfoboxKind kind);
// The box a single entity of this type gets.
InfoboxKind InfoboxKindOfType(std::uint16_t type);
// Row 0's kind name of an entity type ("Vector", "Arrow", ...); empty for the plain box.
const char* InfoboxTypeName(std::uint16_t type);

// One control of a box as the window shows it.
struct InfoboxControl {
    std::uint16_t id = 0; // captions without an id of their own carry 0
    InfoControl kind = InfoControl::Caption;
    int cell = 0;
    std::string text; // Windows-1252
    bool enabled = true;
    std::vector<std::string> items;
    int selection = -1;
};

// The window of a box as the core tells it what changed; the shell implements it.
class InfoboxWindow {
public:
    virtual ~InfoboxWindow() = default;
    virtual void ControlChanged(const InfoboxControl& control) = 0;
};

// Floating-box layout of the info boxes: the tool box's metrics, six columns by default.
inline constexpr int kInfoboxColumns = 6;
inline constexpr std::uint16_t kInfoboxCloseId = 6153;
inline constexpr std::uint16_t kInfoboxStrip = 5005;

class CInfobox {
public:
    explicit CInfobox(InfoboxKind kind = InfoboxKind::Plain) : m_kind(kind) {}
    virtual ~CInfobox() = default;
    CInfobox(const CInfobox&) = delete;
    CInfobox& operator=(const CInfobox&) = delete;

    InfoboxKind Kind() const { return m_kind; }
    int CellCount() const { return GetInfoboxKindInfo(m_kind).cells; }
    // The slot ids of the grid: all separators, a control's first cell carrying its id.
    std::vector<std::uint16_t> SlotIds() const;

    // Building: drops every control; creates a row's caption and control with a text.
    void Clear();
    void CreateRow(int row, const InfoboxRow& layout, const std::string& text);
    // The common rows 0 to 3, empty.
    void CreateCommonRows();

    // The field interface the view's handlers and the document's commands use.
    const std::vector<InfoboxControl>& Controls() const { return m_controls; }
    const InfoboxControl* Find(std::uint16_t id) const;
    std::string GetText(std::uint16_t id) const;
    void SetText(std::uint16_t id, const std::string& text);
    // Typing in the shell: the model takes the text without telling the window back.
    void TakeTypedText(std::uint16_t id, const std::string& text);
    bool IsEnabled(std::uint16_t id) const;
    void Enable(std::uint16_t id, bool enable);
    int GetSelection(std::uint16_t id) const;
    void SetSelection(std::uint16_t id, int index);
    void SetItems(std::uint16_t id, std::vector<std::string> items);
    int pointIndex = 0;           // vector and plane boxes: the current point, 0 the first
    std::uint16_t lastEdited = 0; // the field typing last ended in
    // The stepped point: its index ("%d") and coordinates in user units ("%.1f"); the step
    // buttons: -1 leaves a button as it is, 0 disables it, 1 enables it.
    void ShowPoint(int index, const double xyz[3]);
    void EnableStepButtons(int previous, int next);

    // The window, while the box has one.
    void AttachWindow(InfoboxWindow* window) { m_window = window; }
    InfoboxWindow* Window() const { return m_window; }

    // WM_SIZE: where each control goes for the grid at this column count (its left edge, and
    // its top or 4 pixels below it for captions and values).
    struct Placement {
        std::size_t control;
        DCRect rect;
    };
    std::vector<Placement> OnSize(const GridMetrics& metrics, int columns) const;
    // WM_DESTROY: the window's place and column count into the profile.
    void OnDestroy(int left, int top, int columns);

private:
    InfoboxControl* FindMutable(std::uint16_t id);
    void Changed(const InfoboxControl& control);

    InfoboxKind m_kind;
    std::vector<InfoboxControl> m_controls;
    InfoboxWindow* m_window = nullptr;
};

class CMultiInfobox : public CInfobox {
public:
    CMultiInfobox() : CInfobox(InfoboxKind::Multi) {}
};
class CVectorInfobox : public CInfobox {
public:
    CVectorInfobox() : CInfobox(InfoboxKind::Vector) {}

protected:
    explicit CVectorInfobox(InfoboxKind kind) : CInfobox(kind) {}
};
class CPlaneInfobox : public CVectorInfobox {
public:
    CPlaneInfobox() : CVectorInfobox(InfoboxKind::Plane) {}
};
class CCircleInfobox : public CInfobox {
public:
    CCircleInfobox() : CInfobox(InfoboxKind::Circle) {}
};
class CTextInfobox : public CInfobox {
public:
    CTextInfobox() : CInfobox(InfoboxKind::Text) {}
};
class CAttrInfobox : public CInfobox {
public:
    CAttrInfobox() : CInfobox(InfoboxKind::Attribute) {}
};
class CDimensionInfobox : public CInfobox {
public:
    CDimensionInfobox() : CInfobox(InfoboxKind::Dimension) {}
};

// The eight boxes the main frame holds, one of each kind.
class CInfoboxSet {
public:
    CInfoboxSet();
    CInfobox& Get(InfoboxKind kind);
    CInfobox* WithWindow(); // the box that has a window now, or null

private:
    CInfobox m_plain{InfoboxKind::Plain};
    CMultiInfobox m_multi;
    CVectorInfobox m_vector;
    CPlaneInfobox m_plane;
    CCircleInfobox m_circle;
    CTextInfobox m_text;
    CAttrInfobox m_attr;
    CDimensionInfobox m_dimension;
};

// What the selection shows: the first marked entity, how many are marked, the shared numbers.
struct InfoboxSelection {
    std::int32_t first = -1;
    EntityRecord record;
    bool several = false;
    bool sameSolid = false;
    bool sameGroup = false;
};
// False when nothing is marked.
bool ReadInfoboxSelection(const CTarvDoc& doc, InfoboxSelection& selection);

// The fillers: rows 0 to 3 and the kind's rows with their texts. 0 when a control could not
// be made (never, in the core).
int FillMultiInfobox(CInfobox& box, const CTarvDoc& doc, const InfoboxSelection& selection);
int FillVectorInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record,
                      int vectorOrPlane);
int FillPlaneInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record);
int FillCircleInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record);
int FillTextInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record);
int FillAttrInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record);
int FillDimensionInfobox(CInfobox& box, const CTarvDoc& doc, const EntityRecord& record);
// The kind's box built and filled from scratch for the selection (no window involved).
CInfobox& BuildInfobox(CInfoboxSet& boxes, const CTarvDoc& doc, const InfoboxSelection& sel);

// A number field of a box as CTvEdit reads and rewrites it.
class InfoboxFieldWindow;
// Reads field `id` of the box as the number fields read their text; 1 accepted.
int ReadInfoboxField(CInfobox& box, std::uint16_t id, double min, double max, double* value);

// The visible info box's model, or null.
CInfobox* GetVisibleInfoboxObject();
