// The controls of a pane or dialog as plain values, and its template: what both sides share.
#pragma once

#include <map>
#include <string>
#include <vector>

// What one control shows: an edit's text, a button's check, a list's items and selection.
struct ControlState {
    std::string text; // Windows-1252
    int check = 0;
    int listIndex = -1;
    std::vector<std::string> items;
    bool visible = true;
    bool enabled = true;
};

// The controls of one window by id; a control that was never touched reads as empty.
class ControlSet {
public:
    ControlState& operator[](int id) { return m_controls[id]; }
    const ControlState* Find(int id) const
    {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : &it->second;
    }
    const std::map<int, ControlState>& All() const { return m_controls; }

private:
    std::map<int, ControlState> m_controls;
};

// Control kinds of the templates.
enum class ControlKind : unsigned char {
    Label,
    Edit,
    Check,
    Radio, // the first of a group carries the group flag
    DropList,
    ListBox,
    Button,     // push button; id 1 is OK, 2 Cancel
    OwnerList,  // owner-drawn drop-down list (pictures from PNGs)
    OwnerButton, // owner-drawn push button (a picture from a PNG)
    MicroScroll  // a small up-and-down arrow pair beside a field ("MicroScroll")
};

enum : unsigned {
    CtlHidden = 1,
    CtlDisabled = 2,
    CtlGroup = 4,
    CtlDefault = 8,   // the default push button
    CtlMultiLine = 16 // a multi-line edit
};

// One control of a template: id, kind, text, width in dialog units (0: from the text).
struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text; // Windows-1252; for owner-drawn items the picture's name
    int width;
    unsigned flags;
};

// A template: one row of controls (panes), or rows broken at row ends (dialogs).
struct DialogTemplate {
    int id;
    const char* title; // empty for panes
    int width;         // dialog units
    int height;
    std::vector<ControlTemplate> controls;
    std::vector<int> rowBreaks; // control indices that start a new row (dialogs)
};
