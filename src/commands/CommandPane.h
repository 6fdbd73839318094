// The base of the command panes and modeless command dialogs: window, exchange, keys.
#pragma once

#include <cstdint>

#include "commands/DataExchange.h"
#include "platform/PaneWindow.h"

class CTarvApp;
class CTarvDoc;

// Keys as a pane sees them before its controls do.
enum class PaneKey : unsigned char { Enter, Escape, Other };

// Sets the main frame's pane-exchange word for its lifetime, so that a failed exchange
// clears it as well as a good one.
class PaneExchangeGuard {
public:
    explicit PaneExchangeGuard(bool active);
    ~PaneExchangeGuard();
    PaneExchangeGuard(const PaneExchangeGuard&) = delete;
    PaneExchangeGuard& operator=(const PaneExchangeGuard&) = delete;

private:
    bool m_active;
};

// What panes and dialogs share: the controls as values, the window, the data exchange.
class CDialogModel : public PaneWindowOwner {
public:
    explicit CDialogModel(int templateId) : m_templateId(templateId) {}
    ~CDialogModel() override;
    CDialogModel(const CDialogModel&) = delete;
    CDialogModel& operator=(const CDialogModel&) = delete;

    virtual void DoDataExchange(CDataExchange&) {}
    // Moves the controls into the fields (true) or the fields into the controls; false when a
    // saving exchange failed (its message shown, the offending control focused).
    bool UpdateData(bool saveAndValidate);
    void OnControlNotify(int, ControlNotify) override {}
    const char* OwnerDrawPicture(int, int) const override { return nullptr; }

    ControlSet& Controls() { return m_controls; }
    const ControlSet& Controls() const { return m_controls; }
    PaneWindow* Window() const { return m_window; }
    int TemplateId() const { return m_templateId; }
    // The runner of a modal dialog gives it its window for the run (null after it).
    void AttachWindow(PaneWindow* window) override { m_window = window; }
    // Sets the controls' starting state from the template (texts, hidden, disabled).
    void PrepareControls();

protected:
    // Whether the exchange holds the main frame's pane-exchange word.
    virtual bool HoldsExchangeWord() const { return false; }
    // Writes the controls to the window (after a model change).
    void RefreshWindow();

    ControlSet m_controls;
    PaneWindow* m_window = nullptr;
    int m_templateId;
};

class CCommandPane : public CDialogModel {
public:
    explicit CCommandPane(int templateId = 0) : CDialogModel(templateId) {}

    // Makes the window from the template and initialises it; false leaves the object
    // without a window (its controls still hold the loaded values).
    bool Create(int templateId);
    // Places the pane, moves the fields into the controls, focuses the first control.
    bool OnInitDialog() override;
    // Enter: the focus goes back to the active view; the pane stays open, unread.
    void OnOK() override;
    // Escape: the document's Escape command, as in the view; the pane stays open.
    void OnCancel() override;
    // Enter and Escape are the pane's own; no accelerator acts while a pane has the focus,
    // so every other key reaches the controls (true: the key was used up).
    virtual bool PreTranslateMessage(PaneKey key);

    // Reads the pane and copies its fields into the settings (unitScale: the rounded drawing
    // unit scale); 0 when a field is invalid (the pane then shows its fields again).
    virtual int StoreToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale);
    virtual void DestroyWindow();
    // Destroys the window and deletes the pane; a pane whose own handler ended its command
    // is deleted when that handler returns.
    void Release();

protected:
    bool HoldsExchangeWord() const override { return true; }
    bool m_inHandler = false;
    bool m_releasePending = false;
    virtual void CopyToSettings(CTarvDoc&, CTarvApp&, float) {}
};

// A modal dialog model: run through the dialog port, ended by OK or Cancel.
class CCommandDialog : public CDialogModel {
public:
    explicit CCommandDialog(int templateId) : CDialogModel(templateId) {}
    // IDOK or IDCANCEL; without a desktop the dialog answers Cancel.
    int DoModal();
    // Moves the fields into the controls; the runner calls it once the window exists.
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { EndDialog(2); }
    void EndDialog(int result);
    int Result() const { return m_result; }
    bool Ended() const { return m_ended; }

protected:
    int m_result = 0;
    bool m_ended = false;
};

// The active drawing's pane holds the keyboard focus.
bool FocusInCommandPane(const CTarvDoc& doc);

// The template of a pane or dialog by id; null for an unknown id.
const DialogTemplate* FindDialogTemplate(int id);
