// The text pane, the dimension pane and the "Textformat" dialog: loading, exchange, storing,
// the rubber band while typing, and the format dialog's life with its pane.
#include "commands/TextPanes.h"

#include <algorithm>
#include <cmath>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/FontNames.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CommandPoster.h"
#include "platform/FontService.h"
#include "platform/ToolWindowPort.h"

namespace {

// Carries text and dimension values between the application's settings and the controls of two
// panes and a format dialog. CreateTextPane loads a pane's fields from the settings and then
// creates it; DoDataExchange moves values between fields and controls and checks ranges, and a
// pane's StoreToSettings copies the fields back only when that exchange succeeds. Text angles are
// degrees in the pane and radians in the settings, and text heights are scaled by the units
// factor. The document holds the format dialog, which the dimension pane creates on demand, stores
// while it is shown, and deletes with its own window.
constexpr double kPi = 3.14159265358979323846;

double UnitsOf(const CTarvDoc& doc)
{
    // The result is used as a divisor, so a factor of zero or less becomes 1.
    const double units = doc.GetUnitsFactor();
    return units > 0.0 ? units : 1.0;
}

// The installed TrueType families, sorted as the sorted lists show them.
std::vector<std::string> TrueTypeFaces()
{
    ControlState list;
    EnumTrueTypeFontNames(list);
    std::vector<std::string> faces = std::move(list.items);
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

// The face as the list names it: a face the fonts lack shows as its metric twin.
std::string ListedFace(const std::string& face, const std::vector<std::string>& items)
{
    if (std::find(items.begin(), items.end(), face) != items.end())
        return face;
    // The twin is used only if the list has it; otherwise the face comes back unchanged, even
    // though no item matches.
    FontFamilyInfo family;
    if (GetFontService().FindFontFamily(face, family) &&
        std::find(items.begin(), items.end(), family.faceName) != items.end())
        return family.faceName;
    return face;
}

// Hidden lists hold items for every value their settings take, so an index survives.
void FillIndexItems(ControlState& list, int count)
{
    list.items.clear();
    for (int i = 0; i < count; ++i)
        list.items.push_back(std::to_string(i));
}

const char* const kArrowPictures[] = {"arrowhead0", "arrowhead1", "arrowhead2", "arrowhead3"};

} // namespace

// ---- text pane ----

CTextPane::CTextPane(CTarvDoc& doc, std::uint16_t id) : CCommandPane(4030), m_doc(doc), m_id(id) {}

void CTextPane::LoadFromSettings(CTarvApp& app)
{
    const LogFont& font = app.TextFont();
    // Bold counts 1 and italic 2, so the list index runs from 0 to 3: weight 700 with italic gives
    // 3, while weight 400 is not bold.
    style = std::int16_t((font.weight > 400 ? 1 : 0) + (font.italic ? 2 : 0));
    justification = app.Text2DJustification;
    // Divided by the units factor: a stored size of 50 with a factor of 10 shows as 5.
    // CopyToSettings multiplies by the caller's unitScale on the way back.
    height = float(app.Text2DSize / UnitsOf(m_doc));
    angle = float(app.Text2DAngle * 180.0 / kPi);
    face = app.Text2DFont();
    text = app.Text2DText;
    is3D = m_id == 10113 ? 1 : 0;
    is2D = m_id == 10113 ? 0 : 1;
    vectorFormat = m_id == 10113 && app.Text2DType ? 1 : 0;
    isAttribute = m_id == 10114 ? 1 : 0;
}

bool CTextPane::OnInitDialog()
{
    m_controls[6115].items = TrueTypeFaces();
    face = ListedFace(face, m_controls[6115].items);
    FillIndexItems(m_controls[6117], 9);
    FillIndexItems(m_controls[6121], 4);
    // Only command 10113 sets is3D and so offers the vector format. Command 10114 locks the angle,
    // which StoreToSettings and CopyToSettings leave alone for it as well.
    m_controls[6122].enabled = is3D != 0;
    if (isAttribute)
        m_controls[6119].enabled = false;
    return CCommandPane::OnInitDialog();
}

void CTextPane::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6116, height);
    dx.MinMax(height, 0.0001f, 1.0e10f);
    dx.Text(6119, angle);
    dx.MinMax(angle, 0.0f, 359.9f);
    dx.ListIndex(6121, style);
    dx.ListIndex(6117, justification);
    dx.Check(6122, vectorFormat);
    dx.Text(6114, text);
    dx.MaxChars(text, 80);
    dx.ListText(6115, face);
    dx.MaxChars(face, 80);
}

void CTextPane::OnControlNotify(int id, ControlNotify code)
{
    if (id == 6152 && code == ControlNotify::Clicked) {
        GetCommandPoster().PostCommand(6152, 0);
        return;
    }
    if (id != 6114 || code != ControlNotify::Changed)
        return;
    // The preview follows the text as it is typed, with the threshold the mouse moves use,
    // so that the next move erases what is drawn here.
    UpdateData(true);
    CTarvView* view = ActiveViewOf(m_doc);
    const uint16_t running = m_doc.GetRunningCommand();
    // The settings still hold the old text, so this call takes the preview on screen off; the call
    // after SetCurrentText draws it with the new text. Moving SetCurrentText up would leave the
    // old preview standing.
    if (view)
        DrawRubberBand(running, view->cursorPoint, 0, *view);
    GetTarvApp().SetCurrentText(text);
    if (view)
        DrawRubberBand(running, view->cursorPoint, 0, *view);
}

void CTextPane::OnOK()
{
    if (m_id == 10110 || m_id == 10113)
        GetCommandPoster().SendCommand(kCmdEnter, 0);
    else
        CCommandPane::OnOK();
}

// Returns 1 when the fields passed and were stored, 0 when the exchange failed and the settings
// stayed as they were.
int CTextPane::StoreToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale)
{
    if (UpdateData(true)) {
        CopyToSettings(doc, app, unitScale);
        return 1;
    }
    // The stored angle, height and text come back.
    if (!isAttribute)
        angle = float(app.Text2DAngle * 180.0 / kPi);
    height = float(app.Text2DSize / UnitsOf(m_doc));
    text = app.Text2DText;
    UpdateData(false);
    return 0;
}

void CTextPane::CopyToSettings(CTarvDoc&, CTarvApp& app, float unitScale)
{
    app.SetFontStyle(style);
    app.Text2DJustification = justification;
    app.Text2DSize = double(height) * double(unitScale);
    // The angle goes back to radians, 90 to about 1.5708. Command 10114 does not store one, since
    // its angle field is disabled.
    if (m_id == 10110 || m_id == 10113)
        app.Text2DAngle = double(angle) * kPi / 180.0;
    app.LoadFontByFace(face);
    if (m_id == 10113) {
        // TextDeviceMode is 0 for 10113 and 1 for the other ids. Text2DType is written only for
        // 10113, so the others leave the last choice standing.
        app.TextDeviceMode = 0;
        app.Text2DType = vectorFormat;
    } else {
        app.TextDeviceMode = 1;
    }
    app.SetCurrentText(text);
}

// ---- format dialog ----

void CTextFormatDlg::LoadFromSettings(CTarvApp& app, std::uint16_t id, CDimensionPane* pane)
{
    m_id = id;
    m_pane = pane;
    face = app.Text2DFont();
    size = float(app.DimensionSize);
    position = app.DimensionTextPosition;
    precision = id == 10120 ? app.LinearDimensionPrecision : app.AngularDimensionPrecision;
    format = id == 10120 ? app.LinearDimensionFormat : app.AngularDimensionFormat;
}

void CTextFormatDlg::Show()
{
    // m_shown stands in when no window could be made, so a second Show without a window still
    // takes the refresh branch.
    if (!m_window && !m_shown) {
        PrepareControls();
        if (const DialogTemplate* tmpl = FindDialogTemplate(4081))
            m_window = GetToolWindowPort().CreatePaneWindow(*this, *tmpl);
        OnInitDialog();
        // It opens on the pane's "Text" button.
        if (m_window && m_pane && m_pane->Window())
            m_window->MoveOntoControl(*m_pane->Window(), 6525);
    } else {
        // A hidden dialog is shown again with the command's values.
        OnInitDialog();
    }
    m_shown = true;
    if (m_window)
        m_window->Show(true);
}

bool CTextFormatDlg::OnInitDialog()
{
    m_controls[6115].items = TrueTypeFaces();
    face = ListedFace(face, m_controls[6115].items);
    FillIndexItems(m_controls[6518], 5);
    // The precision list is hidden but filled: an index exchanged through it survives.
    FillIndexItems(m_controls[6526], 10);
    ControlState& formats = m_controls[6527];
    // The position in the list is the stored format index, so the order must stay. The angular
    // strings are split after \xB0 because a hex escape takes all hex digits that follow: unsplit,
    // \xB00 would be read as one value too large for a char.
    if (m_id == 10120)
        formats.items = {"1.500", "1.1/2", "1'6.75\"", "1'6-3/4\""};
    else
        formats.items = {"45.0\xB0", "50.0g", "0.393rad",
                         "45\xB0"
                         "0'0\"",
                         "N 45\xB0"
                         "0'0\" E"};
    UpdateData(false);
    return true;
}

void CTextFormatDlg::DoDataExchange(CDataExchange& dx)
{
    dx.ListIndex(6518, position);
    dx.ListText(6115, face);
    dx.MaxChars(face, 80);
    dx.Text(6116, size);
    // Zero is let through: CDimensionPane::CopyToSettings replaces it with the text height.
    dx.MinMax(size, 0.0f, 10000.0f);
    dx.ListIndex(6526, precision);
    dx.ListIndex(6527, format);
}

void CTextFormatDlg::Hide()
{
    m_shown = false;
    if (m_window)
        m_window->Show(false);
}

bool CTextFormatDlg::IsShown() const
{
    return m_window ? m_window->IsVisible() : m_shown;
}

void CTextFormatDlg::OnOK()
{
    UpdateData(true);
    Hide();
}

void CTextFormatDlg::OnCancel()
{
    Hide();
}

void CTextFormatDlg::CopyToSettings(CTarvApp& app)
{
    app.LoadFontByFace(face);
    app.DimensionSize = double(size);
    app.DimensionTextPosition = position;
    if (m_id == 10120) {
        app.LinearDimensionPrecision = precision;
        app.LinearDimensionFormat = format;
    } else {
        app.AngularDimensionPrecision = precision;
        app.AngularDimensionFormat = format;
    }
}

void CTextFormatDlg::OnClose()
{
    UpdateData(true); // what passed is stored even when a field failed
    CopyToSettings(GetTarvApp());
    Hide();
}

void CTextFormatDlg::OnControlNotify(int id, ControlNotify code)
{
    if (id == 6513 && code == ControlNotify::Clicked) {
        CTarvApp& app = GetTarvApp();
        // Flips the setting at once, outside the exchanged fields, so OnCancel does not take it
        // back.
        app.DimensionTextReversed = app.DimensionTextReversed ? 0 : 1;
    }
}

const char* CTextFormatDlg::OwnerDrawPicture(int id, int itemData) const
{
    static const char* const kPositions[] = {"position0", "position1", "position2", "position3",
                                             "position4"};
    if (id == 6518)
        return itemData >= 0 && itemData < 5 ? kPositions[itemData] : kPositions[0];
    return nullptr;
}

void CTextFormatDlg::DestroyWindow()
{
    m_shown = false;
    if (m_window) {
        PaneWindow* window = m_window;
        // Cleared before Destroy, so that a call arriving during it finds no window. The object
        // itself stays; CDimensionPane::DestroyWindow deletes it.
        m_window = nullptr;
        window->Destroy();
    }
}

// ---- dimension pane ----

CDimensionPane::CDimensionPane(CTarvDoc& doc, std::uint16_t id)
    : CCommandPane(4031), m_doc(doc), m_id(id)
{
}

void CDimensionPane::LoadFromSettings(CTarvApp& app)
{
    dimensionType = app.DimensionType;
    gap = float(app.DimensionGap);
    overshoot = float(app.DimensionOverShoot);
    arrowhead = app.DimensionArrowhead;
    if (m_id == 10120)
        orientation = std::int16_t(app.DimensionOrientation - 1);
}

bool CDimensionPane::OnInitDialog()
{
    if (m_id == 10120)
        m_controls[6126].visible = m_controls[6126].enabled = true;
    // Filled for both dimension commands, because DoDataExchange passes orientation through this
    // list even when it is not made visible here.
    m_controls[6126].items = {"Horizontal", "Vertikal", "Tiefe", "Ausgerichtet"};
    FillIndexItems(m_controls[6125], 4);
    return CCommandPane::OnInitDialog();
}

void CDimensionPane::DoDataExchange(CDataExchange& dx)
{
    dx.ListIndex(6126, orientation);
    dx.Text(6123, gap);
    dx.MinMax(gap, 0.0f, 100000.0f);
    dx.Text(6124, overshoot);
    dx.MinMax(overshoot, 0.0f, 100000.0f);
    dx.ListIndex(6125, arrowhead);
    dx.Check(6122, dimensionType);
}

void CDimensionPane::OnControlNotify(int id, ControlNotify code)
{
    if (id == 6525 && code == ControlNotify::Clicked)
        OpenFormatDialog();
    else if (id == 6125 && code == ControlNotify::SelChange && m_window)
        m_window->ReadControls(m_controls);
}

const char* CDimensionPane::OwnerDrawPicture(int id, int itemData) const
{
    if (id == 6125)
        return itemData >= 0 && itemData < 4 ? kArrowPictures[itemData] : kArrowPictures[1];
    return nullptr;
}

void CDimensionPane::OpenFormatDialog()
{
    if (!m_doc.textFormatDialog)
        m_doc.textFormatDialog = new CTextFormatDlg(m_doc, m_id);
    // Reloading comes before Show, which only moves the fields to the controls. One dialog serves
    // repeated clicks, and each click replaces its fields with the stored values.
    m_doc.textFormatDialog->LoadFromSettings(GetTarvApp(), m_id, this);
    m_doc.textFormatDialog->Show();
}

int CDimensionPane::StoreToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale)
{
    if (UpdateData(true)) {
        CopyToSettings(doc, app, unitScale);
        return 1;
    }
    gap = float(app.DimensionGap);
    overshoot = float(app.DimensionOverShoot);
    UpdateData(false);
    return 0;
}

void CDimensionPane::CopyToSettings(CTarvDoc& doc, CTarvApp& app, float)
{
    // A dialog that is hidden or was never opened is skipped, so the settings keep their text
    // format.
    if (CTextFormatDlg* format = doc.textFormatDialog; format && format->IsShown()) {
        format->UpdateData(true);
        if (format->size == 0.0f) {
            // No size: the text height in drawing units, shown in the dialog.
            format->size = float(app.Text2DSize / UnitsOf(doc));
            format->UpdateData(false);
        }
        format->CopyToSettings(app);
    }
    app.DimensionType = dimensionType;
    app.DimensionGap = double(gap);
    app.DimensionOverShoot = double(overshoot);
    app.DimensionArrowhead = arrowhead;
    // Back to counting from 1. An index outside 0 to 3 leaves the stored orientation as it was.
    if (m_id == 10120 && orientation >= 0 && orientation <= 3)
        app.DimensionOrientation = std::int16_t(orientation + 1);
}

void CDimensionPane::DestroyWindow()
{
    // The format dialog goes first, its window visible or hidden, then its object.
    if (CTextFormatDlg* format = m_doc.textFormatDialog) {
        // The document's pointer is cleared before the object goes, so it cannot be reached
        // through the document half destroyed. The dialog also keeps a pointer to this pane and
        // must not outlive it.
        m_doc.textFormatDialog = nullptr;
        format->DestroyWindow();
        delete format;
    }
    CCommandPane::DestroyWindow();
}

// OnInitDialog uses is3D, isAttribute and face, so the fields are loaded before Create. Returns a
// pane made with new, or null for an id that is neither a text nor a dimension command.
CCommandPane* CreateTextPane(CTarvDoc& doc, std::uint16_t id, int templateId)
{
    if (id == 10110 || id == 10113 || id == 10114) {
        auto* pane = new CTextPane(doc, id);
        pane->LoadFromSettings(GetTarvApp());
        pane->Create(templateId);
        return pane;
    }
    if (id == 10120 || id == 10121) {
        auto* pane = new CDimensionPane(doc, id);
        pane->LoadFromSettings(GetTarvApp());
        pane->Create(templateId);
        return pane;
    }
    return nullptr;
}
