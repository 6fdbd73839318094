// The pane base: creation, initialisation, Enter and Escape, the guarded data exchange.
#include "commands/CommandPane.h"

#include "commands/CommandEngine.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CommandDialogPort.h"
#include "platform/CommandPoster.h"
#include "platform/PointerPort.h"
#include "platform/ToolWindowPort.h"

// An inactive guard touches nothing; a dialog that does not hold the exchange word gets one of
// these.
PaneExchangeGuard::PaneExchangeGuard(bool active) : m_active(active)
{
    if (CMainFrame* frame = GetMainFrame(); frame && m_active)
        frame->m_paneExchange = 1;
}

// The word is set to 0, not to its former value, so active guards are not meant to nest. The frame
// is looked up again because it may be gone by now.
PaneExchangeGuard::~PaneExchangeGuard()
{
    if (CMainFrame* frame = GetMainFrame(); frame && m_active)
        frame->m_paneExchange = 0;
}

CDialogModel::~CDialogModel()
{
    if (m_window) {
        PaneWindow* window = m_window;
        // The pointer is cleared first, so that code running during Destroy finds no window to
        // use.
        m_window = nullptr;
        window->Destroy();
    }
}

// Rewrites visibility, enabling and fixed texts but leaves list items alone, so items added in a
// constructor survive. An unknown template changes nothing.
void CDialogModel::PrepareControls()
{
    const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
    if (!tmpl)
        return;
    for (const ControlTemplate& control : tmpl->controls) {
        ControlState& state = m_controls[control.id];
        state.visible = !(control.flags & CtlHidden);
        state.enabled = !(control.flags & CtlDisabled);
        if (control.kind == ControlKind::Label || control.kind == ControlKind::Button ||
            control.kind == ControlKind::Check || control.kind == ControlKind::Radio)
            state.text = control.text ? control.text : "";
    }
}

// The controls take the template's state first, then the window is made, then OnInitDialog fills
// it. OnInitDialog also runs without a window, which is how the controls still get their values.
bool CCommandPane::Create(int templateId)
{
    m_templateId = templateId;
    PrepareControls();
    if (const DialogTemplate* tmpl = FindDialogTemplate(templateId))
        m_window = GetToolWindowPort().CreatePaneWindow(*this, *tmpl);
    OnInitDialog();
    return m_window != nullptr;
}

bool CCommandPane::OnInitDialog()
{
    GetToolWindowPort().PositionCommandPane();
    UpdateData(false);
    if (m_window)
        m_window->FocusControl(0);
    return true;
}

void CCommandPane::OnOK()
{
    CMainFrame* frame = GetMainFrame();
    CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
    if (CTarvView* view = doc ? ActiveViewOf(*doc) : nullptr) {
        GetPointerPort().SetFocusToView(view);
        view->clickAfterMenu = 0;
    }
}

void CCommandPane::OnCancel()
{
    GetCommandPoster().SendCommand(kCmdEscape, 0);
}

bool CCommandPane::PreTranslateMessage(PaneKey key)
{
    switch (key) {
    case PaneKey::Enter:
        OnEnterKey();
        return true;
    case PaneKey::Escape:
        OnCancel();
        return true;
    case PaneKey::Other:
        break;
    }
    return false;
}

bool CDialogModel::UpdateData(bool saveAndValidate)
{
    // Without a window the control values are taken as they stand, so the exchange also works on
    // values set by code.
    if (saveAndValidate && m_window)
        m_window->ReadControls(m_controls);
    CDataExchange dx(m_controls, saveAndValidate);
    {
        // The inner block ends the guard before the focus moves or the window is written.
        PaneExchangeGuard guard(HoldsExchangeWord());
        DoDataExchange(dx);
    }
    if (dx.Failed()) {
        if (m_window && dx.FailedControl() > 0)
            m_window->FocusControl(dx.FailedControl());
        return false;
    }
    if (!saveAndValidate && m_window)
        m_window->WriteControls(m_controls);
    return true;
}

void CDialogModel::RefreshWindow()
{
    if (m_window)
        m_window->WriteControls(m_controls);
}

// A failed exchange returns before CopyToSettings, so no setting is changed by it here.
int CCommandPane::StoreToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale)
{
    if (!UpdateData(true)) {
        UpdateData(false);
        return 0;
    }
    CopyToSettings(doc, app, unitScale);
    return 1;
}

void CCommandPane::DestroyWindow()
{
    if (m_window) {
        PaneWindow* window = m_window;
        m_window = nullptr;
        window->Destroy();
    }
}

// The pane must come from new, and the caller must drop its pointer afterwards. While a handler of
// the pane is running, deletion is put off, since it would free the object under that handler.
void CCommandPane::Release()
{
    DestroyWindow();
    if (m_inHandler)
        m_releasePending = true;
    else
        delete this;
}

bool FocusInCommandPane(const CTarvDoc& doc)
{
    return doc.commandPane && doc.commandPane->Window() && doc.commandPane->Window()->HasFocus();
}

int CCommandDialog::DoModal()
{
    m_ended = false;
    // Cancel is the answer until something else is given, so an unknown template also counts as
    // Cancel.
    m_result = 2;
    PrepareControls();
    const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
    if (!tmpl)
        return m_result;
    const int result = GetCommandDialogPort().RunModal(*this, *tmpl);
    m_window = nullptr;
    // A result given through EndDialog wins over the one the port returns.
    return m_ended ? m_result : result;
}

bool CCommandDialog::OnInitDialog()
{
    UpdateData(false);
    if (m_window)
        m_window->FocusControl(0);
    return true;
}

void CCommandDialog::OnOK()
{
    // An invalid field keeps the dialog open.
    if (UpdateData(true))
        EndDialog(1);
}

void CCommandDialog::EndDialog(int result)
{
    // The result is stored before the window is told, so it also holds when there is no window.
    m_result = result;
    m_ended = true;
    if (m_window)
        m_window->EndModal(result);
}
