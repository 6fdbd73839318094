// The command dialog models: exchanges, their own handlers, and the port's work with them.
#include "commands/CommandDialogs.h"

#include "commands/CommandEngine.h"
#include "commands/NumberReader.h"
#include "commands/TextPanes.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/NamedViews.h"
#include "platform/CNumbers.h"
#include "platform/ToolWindowPort.h"

// Moves values between dialog members and controls, and runs the dialogs for the rest of the
// program. Most Run methods of the port follow one path: copy the caller's values into a local
// dialog, call DoModal, and copy them back only if it returns 1. Simple dialogs rely on
// DoDataExchange alone; others also work on m_controls directly, with ReadControls fetching the
// window's state and RefreshWindow following changes made here. The cancel and save-view panes are
// modeless instead: they are created on the heap and act through the main frame or the document.
void CPointAbsoluteDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6129, x);
    dx.Text(6128, y);
    dx.Text(6127, z);
    dx.Check(6130, cursorOnly);
}

void CPointRelativeDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6131, x);
    dx.Text(6132, y);
    dx.Text(6133, z);
    dx.Check(6130, cursorOnly);
}

void CPointPolarDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6135, angle);
    dx.Text(6134, distance);
    dx.Check(6130, cursorOnly);
}

bool CPointPolarDlg::OnInitDialog()
{
    CCommandDialog::OnInitDialog();
    // The plane buttons are not part of the exchange, so they are set by hand after the base class
    // has filled the fields. A plane outside 6136 to 6138 leaves all three unchecked.
    for (int id = 6136; id <= 6138; ++id)
        m_controls[id].check = id == plane ? 1 : 0;
    RefreshWindow();
    if (m_window)
        m_window->FocusControl(6134);
    return true;
}

void CPointPolarDlg::OnOK()
{
    if (m_window)
        m_window->ReadControls(m_controls);
    // The first checked button wins, and plane stays 0 if none is checked, so callers must be
    // ready for 0 as well as the three ids.
    plane = 0;
    for (int id = 6136; id <= 6138; ++id)
        if (m_controls[id].check) {
            plane = std::int16_t(id);
            break;
        }
    CCommandDialog::OnOK();
}

void CCursorStepDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6157, largeStep);
    dx.Text(6156, smallStep);
}

bool CNumberReadDlg::OnInitDialog()
{
    m_controls[m_edit].visible = true;
    // The value bypasses the exchange: it is shown here with four decimals, and OnOK parses the
    // text of the same control.
    m_controls[m_edit].text = FormatC("%.4f", value);
    RefreshWindow();
    if (m_window)
        m_window->FocusControl(m_edit);
    return false;
}

void CNumberReadDlg::OnOK()
{
    if (m_window)
        m_window->ReadControls(m_controls);
    // An unreadable text leaves the value as it was; the dialog closes all the same.
    ReadNumberText(m_controls[m_edit].text, m_low, m_high, 0, 1.0, &value, 8);
    RefreshWindow();
    EndDialog(1);
}

CExtrusionScaleDlg::CExtrusionScaleDlg(std::vector<float> factors, int count)
    : CCommandDialog(4038), pointCount(std::int16_t(count)), m_factors(std::move(factors))
{
    // Missing factors are filled up with 1.0, so two factors for a count of 4 gain two more. Later
    // code indexes up to count and depends on this. A negative count is treated as 0 here, because
    // cast to size_t it would become a huge number.
    if (m_factors.size() < std::size_t(count > 0 ? count : 0))
        m_factors.resize(std::size_t(count), 1.0f);
    scale = m_factors.empty() ? 1.0f : m_factors[0];
}

// The first point has no factor, so index 0 is labelled point 2: a factor of 1.5 there reads
// "Point 002 -  Scale 1.5000". An index outside the table shows a scale of 0.
std::string CExtrusionScaleDlg::LineOf(int index) const
{
    const float factor = index >= 0 && index < int(m_factors.size()) ? m_factors[index] : 0.0f;
    return FormatC("Point %03d -  Scale %.4f", index + 2, double(factor));
}

void CExtrusionScaleDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6158, scale);
    dx.MinMax(scale, 0.0f, 1.0e10f);
}

bool CExtrusionScaleDlg::OnInitDialog()
{
    m_controls[6158].text = FormatC("%.4f", m_factors.empty() ? 1.0 : double(m_factors[0]));
    ControlState& list = m_controls[6159];
    list.items.clear();
    // One line fewer than there are points: 4 points give the lines for points 2 to 4.
    for (int i = 1; i < pointCount; ++i)
        list.items.push_back(LineOf(i - 1));
    list.listIndex = list.items.empty() ? -1 : 0;
    listIndex = 0;
    // The window must have the new list and selection before the handler is called, because the
    // handler begins by reading the controls back from it.
    RefreshWindow();
    // Calling the handler directly loads the first factor into the edit field and puts the focus
    // there, just as a click on the line would.
    OnControlNotify(6159, ControlNotify::SelChange);
    return true;
}

void CExtrusionScaleDlg::OnControlNotify(int id, ControlNotify code)
{
    ControlState& list = m_controls[6159];
    if (id == 6159 && code == ControlNotify::SelChange) {
        if (m_window)
            m_window->ReadControls(m_controls);
        // Without a usable selection the previous point stays current.
        if (list.listIndex < 0 || list.listIndex >= int(m_factors.size()))
            return;
        listIndex = std::int16_t(list.listIndex);
        scale = m_factors[std::size_t(listIndex)];
        UpdateData(false);
        // Written after UpdateData, which fills the same field, so that the four-decimal form is
        // the one that remains.
        m_controls[6158].text = FormatC("%.4f", double(scale));
        RefreshWindow();
        if (m_window)
            m_window->FocusControl(6158);
    } else if (id == 6158 && code == ControlNotify::KillFocus) {
        // The edited scale belongs to listIndex, the point chosen at the last selection change,
        // and not to whatever line the window marks now. A failed read keeps the old factor.
        if (!UpdateData(true) || listIndex < 0 || listIndex >= int(m_factors.size()))
            return;
        m_factors[std::size_t(listIndex)] = scale;
        // The sorted list puts the renewed line back in its place.
        if (listIndex < int(list.items.size()))
            list.items[std::size_t(listIndex)] = LineOf(listIndex);
        list.listIndex = listIndex;
        RefreshWindow();
    }
}

void CShadingOptionsDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Radio(6204, 2, quality);
    dx.Radio(6206, 2, range);
    dx.Check(6208, texts);
    dx.Check(6209, dimensions);
}

void CHiddenLineOptionsDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Radio(6206, 2, range);
    dx.Check(6208, texts);
    dx.Check(6209, dimensions);
}

void CAreaVolumeDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6364, volume);
    dx.Text(6363, area);
}

bool CAreaVolumeDlg::OnInitDialog()
{
    // Only command 10308 has a volume to show. The controls are disabled before the base class
    // initialises the dialog, as no refresh follows here.
    if (m_command != 10308)
        m_controls[6365].enabled = m_controls[6364].enabled = false;
    CCommandDialog::OnInitDialog();
    return false;
}

bool CDistanceDlg::OnInitDialog()
{
    // This dialog has no exchange of its own, so the text is placed in the control before the base
    // class runs.
    m_controls[6380].text = distance;
    CCommandDialog::OnInitDialog();
    return true;
}

void CTextContentDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6486, text);
    dx.MaxChars(text, 82);
}

// Clears the abort word, so that a cancel left over from an earlier run does not stop the one now
// starting.
CAbortDlg::CAbortDlg() : CCommandPane(4035)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->m_abort = 0;
}

// Only raises the flag; the pane stays open, and the running operation has to look at the word
// itself to stop.
void CAbortDlg::OnCancel()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->m_abort = 1;
}

const char* CAbortDlg::OwnerDrawPicture(int id, int) const
{
    return id == 2 ? "cancel" : nullptr;
}

void CSaveViewDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6190, name);
    dx.MaxChars(name, 21);
}

void CSaveViewDlg::OnOK()
{
    CTarvView* view = ActiveViewOf(m_doc);
    // A failed exchange leaves the dialog open and the command running.
    if (!UpdateData(true))
        return;
    // Without an active view nothing is saved, yet the command still ends below. The view list is
    // refreshed only if the document accepted the record.
    if (view) {
        const NamedView record = NamedViewFromCamera(*view, name.c_str());
        if (m_doc.AddNamedView(record))
            GetToolWindowPort().UpdateViewCombo(*view);
    }
    if (m_window)
        m_window->Show(false);
    // Ending the command destroys this dialog; the pane's release waits for the handler.
    m_inHandler = true;
    EndCommand(10197, 0, 0, m_doc);
    m_inHandler = false;
    // This must remain the last statement, since no member may be touched after the delete. It
    // also requires the pane to have been created with new, as CreateCommandDialogPane does.
    if (m_releasePending)
        delete this;
}

void CSaveViewDlg::OnCancel()
{
    if (m_window)
        m_window->Show(false);
}

const char* CSaveViewDlg::OwnerDrawPicture(int id, int) const
{
    return id == 1 ? "ok" : id == 2 ? "cancel" : nullptr;
}

// Text panes are tried first. The cancel dialog is then chosen by its template, whatever the
// command, and the save-view dialog by its command id. Create runs after construction, and null
// means that neither kind applies.
CCommandPane* CreateCommandDialogPane(CTarvDoc& doc, std::uint16_t id, int templateId)
{
    if (CCommandPane* text = CreateTextPane(doc, id, templateId))
        return text;
    CCommandPane* pane = nullptr;
    if (templateId == 4035)
        pane = new CAbortDlg;
    else if (id == 10197)
        pane = new CSaveViewDlg(doc);
    if (pane)
        pane->Create(templateId);
    return pane;
}

bool ModelDialogPort::RunDrawingUnits(double& distance)
{
    CDrawingUnitsDlg dialog;
    dialog.value = distance;
    // CNumberReadDlg ends with 1 even when its text cannot be read, so true does not mean that the
    // distance has changed.
    if (dialog.DoModal() != 1)
        return false;
    distance = dialog.value;
    return true;
}

bool ModelDialogPort::RunExtrusionScales(float* factors, int count)
{
    if (!factors || count <= 0)
        return false;
    CExtrusionScaleDlg dialog(std::vector<float>(factors, factors + count), count);
    if (dialog.DoModal() != 1)
        return false;
    // The constructor guarantees at least count factors, which keeps this index in range.
    for (int i = 0; i < count; ++i)
        factors[i] = dialog.Factors()[std::size_t(i)];
    return true;
}

void ModelDialogPort::ShowLineDistance(const std::string& distanceText)
{
    CDistanceDlg dialog;
    dialog.distance = distanceText;
    dialog.DoModal();
}

bool ModelDialogPort::RunShadingOptions(ShadingOptionValues& values)
{
    CShadingOptionsDlg dialog;
    dialog.quality = values.coarse;
    dialog.range = values.sectionOnly;
    dialog.texts = values.showTexts;
    dialog.dimensions = values.showDimensions;
    if (dialog.DoModal() != 1)
        return false;
    // The values are assigned by position, so this list must keep the order of the struct's
    // members; swapping two of the same type would compile unnoticed. The hidden-line options
    // below depend on the same rule.
    values = {dialog.quality, dialog.range, dialog.texts, dialog.dimensions};
    return true;
}

bool ModelDialogPort::RunHiddenLineOptions(HiddenLineOptionValues& values)
{
    CHiddenLineOptionsDlg dialog;
    dialog.range = values.sectionOnly;
    dialog.texts = values.showTexts;
    dialog.dimensions = values.showDimensions;
    if (dialog.DoModal() != 1)
        return false;
    values = {dialog.range, dialog.texts, dialog.dimensions};
    return true;
}

bool ModelDialogPort::RunSnapSize(double& size)
{
    CSnapSizeDlg dialog;
    dialog.value = size;
    if (dialog.DoModal() != 1)
        return false;
    size = dialog.value;
    return true;
}

namespace {

// The absolute and relative dialogs have no common base for these fields; the template needs only
// that both use the same member names.
template <typename Dialog> bool RunTypedPoint(TypedPointValues& values)
{
    Dialog dialog;
    dialog.x = values.value[0];
    dialog.y = values.value[1];
    dialog.z = values.value[2];
    dialog.cursorOnly = values.onlyMove ? 1 : 0;
    if (dialog.DoModal() != 1)
        return false;
    values.value[0] = dialog.x;
    values.value[1] = dialog.y;
    values.value[2] = dialog.z;
    values.onlyMove = dialog.cursorOnly != 0;
    return true;
}

} // namespace

bool ModelDialogPort::RunPointAbsolute(TypedPointValues& values)
{
    return RunTypedPoint<CPointAbsoluteDlg>(values);
}

bool ModelDialogPort::RunPointRelative(TypedPointValues& values)
{
    return RunTypedPoint<CPointRelativeDlg>(values);
}

bool ModelDialogPort::RunPointPolar(PolarPointValues& values)
{
    CPointPolarDlg dialog;
    dialog.distance = values.distance;
    dialog.angle = values.angle;
    // The plane travels as the id of its button, 6136 to 6138, and not as an index from 0. It can
    // come back as 0 if no button was checked.
    dialog.plane = std::int16_t(values.plane);
    dialog.cursorOnly = values.onlyMove ? 1 : 0;
    if (dialog.DoModal() != 1)
        return false;
    values.distance = dialog.distance;
    values.angle = dialog.angle;
    values.plane = dialog.plane;
    values.onlyMove = dialog.cursorOnly != 0;
    return true;
}

bool ModelDialogPort::RunCursorStep(double& largeStep, double& smallStep)
{
    CCursorStepDlg dialog;
    dialog.largeStep = largeStep;
    dialog.smallStep = smallStep;
    if (dialog.DoModal() != 1)
        return false;
    largeStep = dialog.largeStep;
    smallStep = dialog.smallStep;
    return true;
}

bool ModelDialogPort::RunTextContent(std::string& text)
{
    CTextContentDlg dialog;
    dialog.text = text;
    if (dialog.DoModal() != 1)
        return false;
    text = dialog.text;
    return true;
}
