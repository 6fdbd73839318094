// The command panes: one table of pane classes, their fields, settings and small hooks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/CommandPane.h"

class CTarvDoc;
class CTarvApp;

// A setting as the panes edit it, whatever its stored width.
struct SettingRef {
    enum Kind : unsigned char { I16, U8, F32, F64 } kind;
    void* p;
    double Get() const;
    void Set(double value) const;
};

enum class FieldType : unsigned char { I16, F32, F64, F64FloatRange };

// How a field is loaded from and stored into its setting.
enum class FieldRule : unsigned char {
    Plain,
    Units,        // shown in drawing units
    Inverse,      // checked exactly when the setting is 0
    AsBool,       // loaded and stored as 0 or 1
    BoolLoad,     // loaded as 0 or 1, stored as the index
    CircleForm,   // CircleAsFace and CircleAsPolyline as one radio group
    MirrorAxis,   // 3 when no axis button is checked
    MarkedOnly,   // loaded and stored only while the drawing has marked entities
    MarkedPane,   // checked when marked; stored while marked
    ExtrudeScale, // the first factor of the variable extrusion; storing sets all of them
    KeepAxis,     // a radio group stored only when a button is checked
};

// A field's setting for the commands it serves (id 0: every command of the pane).
struct FieldBinding {
    std::uint16_t id;
    SettingRef (*ref)(CTarvApp&);
};

struct PaneField {
    int control;
    ControlKind kind;
    FieldType type;
    int radioCount; // radio groups
    bool ranged;
    double low, high;
    FieldRule rule;
    std::vector<FieldBinding> bindings;
    std::vector<int> radioIds; // a radio group whose ids do not follow one another
};

// The pane's own behaviour beyond loading and storing.
enum class PaneHook : unsigned char {
    None,
    Polygon,     // hides its orientation list for PolyEdge; a new side count redraws
    Arc,         // shows the radius or angle edit the command takes; a new value redraws
    MarkedCheck, // shows its marked-only box while the drawing has marked entities
    Arrow,       // owner-drawn arrowhead list; every change is checked at once
    ExtrudeVary, // SCALE button runs the extrusion-scale dialog (10153)
    Scale,       // its OK stores the factors at once
    Keyframe,    // key-frame editing
};

struct PaneClassRow {
    const char* name;
    int templateId;
    bool holdsExchangeWord;
    PaneHook hook;
    std::vector<PaneField> fields;
};

// The pane class table, one row per class.
const std::vector<PaneClassRow>& GetPaneClassTable();
const PaneClassRow* FindPaneClass(const char* name);

// A pane whose behaviour is its class row.
class CTablePane : public CCommandPane {
public:
    CTablePane(const PaneClassRow& row, CTarvDoc& doc, std::uint16_t id);

    // StartCommand's loading step: the command's settings into the fields.
    void LoadFromSettings(CTarvApp& app);
    bool OnInitDialog() override;
    void OnOK() override;
    // Enter in the key-frame pane takes the typed "Bilder" number; it ends nothing.
    void OnEnterKey() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnControlNotify(int id, ControlNotify code) override;
    const char* OwnerDrawPicture(int id, int itemData) const override;

    const PaneClassRow& Row() const { return m_row; }
    std::uint16_t CommandId() const { return m_id; }

    // Key-frame pane: current frame, count, end state.
    std::int16_t keyCurrent = 0, keyCount = 0, keyEndState = 0;

protected:
    bool HoldsExchangeWord() const override { return m_row.holdsExchangeWord; }
    void CopyToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale) override;

private:
    struct Value {
        std::int16_t i = 0;
        float f = 0.0f;
        double d = 0.0;
    };
    const FieldBinding* BindingFor(const PaneField& field) const;
    void WriteBackKeyframes();
    // Reads the typed "Bilder" number; false (with the exchange's message) when unreadable.
    bool ReadKeyframeSteps();
    void RenewKeyframeText();
    void FocusActiveView();

    const PaneClassRow& m_row;
    CTarvDoc& m_doc;
    std::uint16_t m_id;
    std::vector<Value> m_values;
};

// StartCommand's pane: the model of the command's pane class, loaded and created; null for
// a command whose class has no model.
CCommandPane* CreateCommandPane(CTarvDoc& doc, std::uint16_t id, int templateId);
