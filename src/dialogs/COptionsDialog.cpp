// The options dialog's frame: tabs, pages 1 to 4 and 6 to 8, apply, OK and Cancel.
#include "dialogs/COptionsDialog.h"

#include <algorithm>
#include <cmath>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "dialogs/CMoveLayerDlg.h"
#include "dialogs/CPalettePopupDlg.h"
#include "dialogs/OptionDialogTemplates.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdExec.h"
#include "platform/CNumbers.h"
#include "platform/CommandPoster.h"
#include "platform/DialogControls.h"
#include "platform/PaneWindow.h"
#include "platform/ToolWindowPort.h"
#include "store/LayersAndMarks.h"

namespace {

constexpr double kPi = 3.1415926535898;

// The control ids of one page, both ends included. The ranges must not overlap, because
// PageOfControl finds the page from the id alone.
struct PageRange {
    int first, last;
};
// Indexed by page - 1. The blocks of ids do not follow the page order: page 2 starts at 6420, page
// 3 at 6247.
constexpr PageRange kRanges[8] = {{6236, 6246}, {6420, 6435}, {6247, 6255}, {6385, 6398},
                                  {6331, 6361}, {6263, 6323}, {6324, 6326}, {6256, 6262}};

// The View page: check box, the command that toggles its window.
constexpr std::uint16_t kViewToggles[8] = {59392, 10034, 59393, 10035, 10050, 10165, 10102, 10091};

constexpr const char* kTabTexts[8] = {"View",     "General", "Toolbox", "Layer",
                                      "Material", "Lights",  "Shading", "Cursor"};

// Lengths are stored in document units and shown divided by this factor; ApplyPage multiplies by
// it again. With a factor of 10 a stored step of 50 shows as 5. A factor of 0 counts as 1, since
// the page loaders divide by the result.
double UnitFactor(const CTarvDoc& doc)
{
    return doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
}

// Compares the three low bytes of the colours by squared distance and ignores the high byte. An
// entry that is off by 3, 4 and 0 has distance 25. On a tie the lower index wins, since only a
// smaller distance replaces the best.
int NearestPaletteIndex(ColorRef color)
{
    int best = 0;
    // -1 means that nothing has been compared yet, so entry 0 is taken whatever its distance.
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const ColorRef entry = PaletteEntryColor(i);
        const long dr = long(entry & 0xFF) - long(color & 0xFF);
        const long dg = long((entry >> 8) & 0xFF) - long((color >> 8) & 0xFF);
        const long db = long((entry >> 16) & 0xFF) - long((color >> 16) & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

// Opens the file-local search to callers outside this source.
int NearestPaletteEntry(ColorRef color)
{
    return NearestPaletteIndex(color);
}

COptionsDialog::COptionsDialog(void*) : CCommandDialog(4059) {}

COptionsDialog::~COptionsDialog() = default;

// Looked up anew at each call, and null without a main frame or an active child document, so
// callers have to test the result.
CTarvDoc* COptionsDialog::Doc() const
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveChildDoc() : nullptr;
}

// A page number outside 1 to 8 gives an empty text. The fifth tab changes its name as long as
// m_newMaterial is set.
std::string COptionsDialog::TabText(int page) const
{
    if (page < 1 || page > 8)
        return {};
    if (page == 5 && m_newMaterial)
        return "New Material";
    return kTabTexts[page - 1];
}

// Pages 1 to 4 form row 0 and pages 5 to 8 row 1. OnPaint hangs the page frame under the row
// chosen here, so this has to follow every change of m_page that should bring its row to the
// front.
void COptionsDialog::ArrangeTabRows()
{
    m_frontRow = m_page >= 5 ? 1 : 0;
}

// With m_page between 1 and 8 exactly one entry is set. It is derived from m_page and must be
// renewed after each change of it.
void COptionsDialog::MarkActiveTab()
{
    for (int k = 1; k <= 8; ++k)
        m_tabStop[std::size_t(k - 1)] = k == m_page;
}

DCSize COptionsDialog::OnMeasureItem(int id) const
{
    if (id >= kFirstTab && id < kFirstTab + 8)
        return {kTabWidth, kTabHeight};
    if (id == 6386)
        return {0, 18};
    return {0, 0};
}

// Draws one tab from its id alone, with m_page deciding whether it gets the look of the current
// tab: a second highlight line and bold text. Ids outside the eight tabs are left undrawn.
void COptionsDialog::OnDrawItem(int id, DeviceContext& dc, const DCRect& rect, bool focused)
{
    if (id < kFirstTab || id >= kFirstTab + 8)
        return;
    const int page = id - kFirstTab + 1;
    const bool current = page == m_page;
    // The 0x02 in the high byte of black and white marks a palette-relative colour in Windows; the
    // two greys are plain RGB values.
    const ColorRef face = 0xC0C0C0, shadow = 0x808080, black = 0x02000000, white = 0x02FFFFFF;
    dc.FillRect(rect, DCBrush{false, face});
    // The right edge of a rectangle is exclusive, so the last pixel column that belongs to the tab
    // is right - 1.
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom;
    const bool lastOfRow = id == 6216 || id == 6220;
    // A raised tab with both top corners cut at 45 degrees over 4 pixels.
    DCPen old = dc.SelectPen(DCPen{PenStyle::Solid, 1, black});
    dc.MoveTo(l, b);
    dc.LineTo(l, t + 4);
    dc.LineTo(l + 4, t);
    dc.LineTo(r - 4, t);
    dc.LineTo(r, t + 4);
    // The other tabs of a row stop after the cut corner and draw no black line down their right
    // side.
    if (lastOfRow)
        dc.LineTo(r, b);
    dc.SelectPen(DCPen{PenStyle::Solid, 1, white});
    // Each pass moves the highlight one pixel further inside the black outline, so the current tab
    // gets a line two pixels wide.
    for (int n = 1; n <= (current ? 2 : 1); ++n) {
        dc.MoveTo(l + n, b);
        dc.LineTo(l + n, t + 4);
        dc.LineTo(l + 4, t + n);
        dc.LineTo(r - 4, t + n);
    }
    dc.SelectPen(DCPen{PenStyle::Solid, 1, shadow});
    dc.MoveTo(r - 1, t + 4);
    dc.LineTo(r - 1, b);
    // Only the pen returned by the first SelectPen is the caller's; the ones returned in between
    // are this method's own and need no restoring.
    dc.SelectPen(old);
    DCFont font;
    font.face = "MS Sans Serif";
    // By the Windows convention a negative height asks for the height of the characters, not of
    // the whole line cell.
    font.height = -14;
    font.weight = current ? 700 : 400;
    DCFont oldFont = dc.SelectFont(font);
    const std::string text = TabText(page);
    const DCSize extent = dc.GetTextExtent(text);
    // Centres the text: in a tab 80 pixels wide a text of 50 starts 15 pixels from the left edge.
    const int x = l + (rect.right - l - extent.cx) / 2;
    const int y = t + (b - t - extent.cy) / 2;
    dc.SetBkMode(1);
    dc.SetTextColor(0x000000);
    dc.TextOut(x, y, text);
    if (focused) {
        DCPen dotted = dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x000000});
        const DCRect box{x - 2, y - 1, x + extent.cx + 2, y + extent.cy + 1};
        dc.SelectBrush(DCBrush{true, 0});
        dc.Rectangle(box);
        dc.SelectPen(dotted);
    }
    dc.SelectFont(oldFont);
}

// Draws the frame of the page below the front row of tabs and then opens it under the current tab.
// The steps overlap on purpose: the outline comes first, the fill then removes a piece of it, and
// the highlights are mended last.
void COptionsDialog::OnPaint(DeviceContext& dc, const DCRect& client,
                             const std::array<DCRect, 8>& tabRects)
{
    // Index of the front row's first tab in tabRects; the fourth tab from there gives the right
    // edge of the frame.
    const int firstFront = m_frontRow == 0 ? 0 : 4;
    const DCRect& front = tabRects[std::size_t(firstFront)];
    const DCRect& frontLast = tabRects[std::size_t(firstFront + 3)];
    const int left = front.left, right = frontLast.right - 1, top = front.bottom;
    const int bottom = client.bottom - 10;
    DCPen old = dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x02000000});
    dc.MoveTo(left, top);
    dc.LineTo(left, bottom);
    dc.LineTo(right, bottom);
    dc.LineTo(right, top);
    dc.LineTo(left, top);
    dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x808080});
    dc.MoveTo(left + 1, bottom - 1);
    dc.LineTo(right - 1, bottom - 1);
    dc.LineTo(right - 1, top);
    dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x02FFFFFF});
    dc.MoveTo(left + 1, bottom - 1);
    dc.LineTo(left + 1, top + 1);
    dc.LineTo(right - 1, top + 1);
    // The current tab opens into its page.
    const DCRect& tab = tabRects[std::size_t(m_page - 1)];
    const bool lastOfRow = m_page == 4 || m_page == 8;
    // The fill covers the rows top - 1, top and top + 1, which hold the black line and the
    // highlight just drawn, so the tab and its page look like one surface. For a tab from 10 to 90
    // it reaches from 14 to 86, or to 85 for the last tab of a row.
    dc.FillRect(DCRect{tab.left + 4, top - 1, tab.right - (lastOfRow ? 5 : 4), top + 2},
                DCBrush{false, 0xC0C0C0});
    // Pages 1 and 5 are the first of their rows, where the left side of the tab runs on into the
    // left side of the frame. Elsewhere the two highlight columns of the current tab are carried
    // down through the gap.
    if (m_page != 1 && m_page != 5) {
        dc.SelectPen(DCPen{PenStyle::Solid, 1, 0x02FFFFFF});
        dc.MoveTo(tab.left + 1, top - 1);
        dc.LineTo(tab.left + 1, top + 1);
        dc.MoveTo(tab.left + 2, top - 1);
        dc.LineTo(tab.left + 2, top + 1);
    }
    dc.SelectPen(old);
}

// Sets the visible flag of the page's controls in m_controls; the window follows when the controls
// are next written out. Ids in the range without a control are skipped. Showing a page also
// records its range, while hiding one leaves the recorded range as it was.
void COptionsDialog::ShowPageRange(int page, bool show)
{
    if (page < 1 || page > 8)
        return;
    const PageRange range = kRanges[page - 1];
    for (int id = range.first; id <= range.last; ++id)
        if (ControlState* c = const_cast<ControlState*>(m_controls.Find(id)))
            c->visible = show && !(page == 6 && (id == 6351 || id == 6352));
    if (show) {
        m_firstControl = range.first;
        m_lastControl = range.last;
    }
}

// Builds the control states of all eight pages, hides them, and then opens the page stored in the
// main frame. Only that page is filled with values; the others wait until InitPage first reaches
// them.
bool COptionsDialog::OnInitDialog()
{
    // DoDataExchange skips a page whose flag is false, so the flags must be cleared before any
    // exchange takes place.
    m_pageInit.fill(false);
    // The pages' templates give their labels, buttons and check boxes their texts.
    for (int page = 1; page <= 8; ++page)
        if (const DialogTemplate* tmpl = OptionsPageTemplate(page))
            for (const ControlTemplate& control : tmpl->controls) {
                // States are kept by id, so a template control without a positive id has no place
                // in m_controls.
                if (control.id <= 0)
                    continue;
                ControlState& state = m_controls[control.id];
                state.visible = !(control.flags & CtlHidden);
                state.enabled = !(control.flags & CtlDisabled);
                // Other kinds of control get no text here; what they show comes from the data
                // exchange.
                if (control.kind == ControlKind::Label || control.kind == ControlKind::Button ||
                    control.kind == ControlKind::Check)
                    state.text = control.text ? control.text : "";
            }
    CMainFrame* frame = GetMainFrame();
    // Without a main frame the dialog falls back to page 1.
    const int word = frame ? frame->m_optionsPage : 1;
    // The controls of every page start hidden; the page shown reveals its range.
    for (int page = 1; page <= 8; ++page)
        ShowPageRange(page, false);
    // Set only on the way into a new material, where the focus belongs in the name field 6350 and
    // not at the default place.
    bool focusSet = false;
    if (word >= 1 && word <= 8) {
        m_page = std::int16_t(word);
        MarkActiveTab();
        ArrangeTabRows();
        InitPage(m_page);
    } else if (word == kNewMaterialPage) {
        m_page = 5;
        MarkActiveTab();
        ArrangeTabRows();
        InitPage(5);
        // The Material page has to be current and filled before the new material is begun on top
        // of it.
        OnNewMaterial();
        focusSet = true;
    } else {
        m_page = 1;
        MarkActiveTab();
        m_frontRow = 1; // the rows as for pages 5 to 8, page 1 shown
        InitPage(1);
    }
    // Comes after InitPage, since it writes the values loaded there into the controls.
    UpdateData(false);
    if (m_window && !focusSet)
        m_window->FocusControl(0);
    else if (m_window)
        m_window->FocusControl(6350);
    // As in the Windows class library, true leaves the initial focus to the framework and false
    // says that the dialog has placed it itself.
    return !focusSet;
}

// Shows the page each time but loads its values only once per run of the dialog. Coming back to a
// page therefore keeps the dialog's fields as they are instead of reading them from the document
// again.
void COptionsDialog::InitPage(int page)
{
    ShowPageRange(page, true);
    if (m_pageInit[std::size_t(page - 1)])
        return;
    m_pageInit[std::size_t(page - 1)] = true;
    switch (page) {
    case 1: InitViewPage(); break;
    case 2: InitGeneralPage(); break;
    case 3: InitToolboxPage(); break;
    case 4: InitLayerPage(); break;
    case 5: InitMaterialPage(); break;
    case 6: InitLightsPage(); break;
    case 7: InitShadingPage(); break;
    case 8: InitCursorPage(); break;
    default: break;
    }
}

// Does nothing for the current page or while a new material is being made. If the controls cannot
// be read or a value is out of range, the dialog stays on the old page.
void COptionsDialog::OnTab(int page)
{
    if (page < 1 || page > 8 || page == m_page || m_newMaterial)
        return;
    if (!UpdateData(true))
        return;
    // The page being left is written back first: its settings take effect at once, and
    // Cancel does not take them back.
    const int leaving = m_page;
    // ApplyPage works on m_page, so it must run before m_page takes the new number.
    ApplyPage();
    ShowPageRange(leaving, false);
    m_page = std::int16_t(page);
    MarkActiveTab();
    ArrangeTabRows();
    InitPage(m_page);
    UpdateData(false);
    Refresh();
}

// 6350 lies in 6331 to 6361 and gives page 5. An id that belongs to no page, such as a tab, gives
// 1.
int COptionsDialog::PageOfControl(int id)
{
    for (int page = 1; page <= 8; ++page)
        if (id >= kRanges[page - 1].first && id <= kRanges[page - 1].last)
            return page;
    return 1;
}

// Moves values between fields and controls for the pages opened so far. Without the m_pageInit
// tests, reading would also take in, and range-check, controls of pages whose fields were never
// loaded. Each MinMax directly follows the exchange of its value, because it checks what has just
// been read.
void COptionsDialog::DoDataExchange(CDataExchange& dx)
{
    if (m_pageInit[0])
        for (int i = 0; i < 10; ++i)
            dx.Check(6237 + i, viewChecks[std::size_t(i)]);
    if (m_pageInit[1]) {
        dx.Check(6421, bitmapDisplay);
        dx.Check(6422, crosshair);
        dx.Check(6423, cursorGridOn);
        dx.Text(6425, cursorGridSize);
        dx.MinMax(cursorGridSize, 0.001f, 1e9f);
        dx.Check(6427, screenGridOn);
        dx.Text(6429, screenGridSize);
        dx.MinMax(screenGridSize, 0.001f, 1e10f);
        dx.Text(6431, screenGridLines);
        dx.MinMax(int(screenGridLines), 2, 32000);
        dx.ListIndex(6432, screenGridPlane);
    }
    if (m_pageInit[2]) {
        dx.Text(6252, commandColumns);
        dx.MinMax(int(commandColumns), 0, 11);
        dx.Text(6253, viewColumns);
        dx.MinMax(int(viewColumns), 0, 29);
        dx.Text(6254, colorColumns);
        dx.MinMax(int(colorColumns), 0, 10);
        dx.Text(6255, snapColumns);
        dx.MinMax(int(snapColumns), 0, 7);
    }
    if (m_pageInit[3]) {
        dx.ListIndex(6386, layerIndex);
        dx.Check(6387, layerVisible);
        dx.Check(6388, layerEditable);
        dx.Text(6389, layerName);
        // The name is cut to 20 characters only on the way from the control into the field.
        if (dx.Saving() && layerName.size() > 20)
            layerName.resize(20);
        dx.Check(6391, allLayers);
    }
    if (m_pageInit[4]) {
        dx.ListIndex(6339, materialIndex);
        dx.Text(6350, materialName);
        dx.MaxChars(materialName, 16);
        // Ordered by edit id from 6346, which is not the order of the byte numbers. The gap at
        // index 4 is 6350, the name field exchanged above. OnVScroll has to use the same pairs of
        // id and value.
        std::int16_t* bytes[6] = {&matScale, &matByte1, &matByte3, &matByte2, nullptr, &matByte0};
        for (int i = 0; i < 6; ++i) {
            if (!bytes[i])
                continue;
            dx.Text(6346 + i, *bytes[i]);
            dx.MinMax(int(*bytes[i]), 0, 100);
        }
        dx.ListIndex(6353, matPattern);
    }
    if (m_pageInit[5])
        for (int i = 0; i < 8; ++i) {
            dx.Check(6268 + i, lightOn[std::size_t(i)]);
            dx.Text(6276 + i, lightIntensity[std::size_t(i)]);
            dx.Text(6292 + i, lightHorizontal[std::size_t(i)]);
            dx.Text(6308 + i, lightVertical[std::size_t(i)]);
        }
    if (m_pageInit[6]) {
        dx.Check(6325, standardPalette);
        dx.Check(6326, smoothing);
    }
    if (m_pageInit[7]) {
        dx.Text(6259, cursorStep);
        dx.Text(6260, fineCursorStep);
        dx.Text(6262, cursorSize);
    }
}

// ---- page 1 View ----

void COptionsDialog::InitViewPage()
{
    CMainFrame* frame = GetMainFrame();
    CTarvDoc* doc = Doc();
    if (!frame || !doc)
        return;
    // The order must match both kViewToggles and the list in ApplyPage, since one index links a
    // window, its check box and its command.
    const std::int16_t shown[8] = {frame->m_toolBarShown,         frame->m_coordBarShown,
                                   frame->m_statusBarShown,       frame->m_commandTool.shown,
                                   frame->m_viewTool.shown,       frame->m_snapTool.shown,
                                   frame->m_materialTool.shown,   frame->m_colorTool.shown};
    // Only a positive value counts as shown; ApplyPage compares by the same rule.
    for (int i = 0; i < 8; ++i)
        viewChecks[std::size_t(i)] = shown[i] > 0 ? 1 : 0;
    viewChecks[8] = frame->m_toolTips ? 1 : 0;
    CTarvView* view = ActiveViewOf(*doc);
    viewChecks[9] = view && view->scrollBarsShown ? 1 : 0;
}

// ---- page 2 General ----

void COptionsDialog::InitGeneralPage()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    const double u = UnitFactor(*doc);
    CTarvView* view = ActiveViewOf(*doc);
    bitmapDisplay = view && view->bitmapDisplay ? 1 : 0;
    crosshair = GetTarvApp().FullWindowCursor ? 1 : 0;
    cursorGridOn = doc->cursorGridOn ? 1 : 0;
    cursorGridSize = float(doc->cursorGridStep / u);
    screenGridOn = doc->screenGridOn ? 1 : 0;
    screenGridSize = float(doc->screenGridSpacing / u);
    screenGridLines = doc->screenGridLines;
    // The document counts the planes from 1, the list from 0: plane 2 selects the entry with index
    // 1. ApplyPage adds the 1 again.
    screenGridPlane = std::int16_t(doc->screenGridPlane - 1);
    screenGridColor = doc->screenGridColor;
    ControlState& plane = m_controls[6432];
    // The entries have to be in place before the following UpdateData(false) selects one by its
    // index.
    plane.items = {"XY-Ebene", "YZ-Ebene", "XZ-Ebene"};
}

// ---- page 3 Toolbox ----

void COptionsDialog::InitToolboxPage()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || !Doc())
        return;
    commandColumns = frame->m_commandTool.columns;
    viewColumns = frame->m_viewTool.columns;
    colorColumns = frame->m_colorTool.columns;
    snapColumns = frame->m_snapTool.columns;
}

// ---- page 6 Lights ----

void COptionsDialog::InitLightsPage()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    for (std::size_t i = 0; i < 8; ++i) {
        const DocumentLight& light = doc->lights[i];
        lightOn[i] = light.on ? 1 : 0;
        lightIntensity[i] = light.intensity;
        // The document keeps the angles in radians and the page shows degrees: 1.5708 appears as
        // about 90.
        lightHorizontal[i] = float(light.angle1 * 180.0f / kPi);
        lightVertical[i] = float(light.angle2 * 180.0f / kPi);
    }
}

// ---- page 7 Shading, page 8 Cursor ----

void COptionsDialog::InitShadingPage()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    standardPalette = doc->uniformPalette ? 1 : 0;
    smoothing = GetTarvApp().CurrentSmoothing ? 1 : 0;
}

void COptionsDialog::InitCursorPage()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    const double u = UnitFactor(*doc);
    const CTarvApp& app = GetTarvApp();
    cursorStep = float(app.LargeCursorStep / u);
    fineCursorStep = float(app.SmallCursorStep / u);
    // Unlike the two steps above, the size is not divided by the unit factor, and ApplyPage stores
    // it unscaled too.
    cursorSize = float(app.Cursor3DSize);
}

// ---- spins ----

void COptionsDialog::OnVScroll(int code, int spinId)
{
    if ((code != 0 && code != 1) || !Doc())
        return;
    const double sign = code == 0 ? 1.0 : -1.0;
    int edit = 0;
    if (spinId >= 6284 && spinId <= 6291) {
        if (!UpdateData(true))
            return;
        float& value = lightIntensity[std::size_t(spinId - 6284)];
        value = float(value + 0.1 * sign);
        // Repeated steps of 0.1 leave small float remainders, so values next to 0.1 and 0 are set
        // exactly; otherwise the field could show something like 1e-08.
        if (std::fabs(value - 0.1f) < 1e-06)
            value = 0.1f;
        else if (std::fabs(value) < 1e-06)
            value = 0.0f;
        edit = spinId - 8;
    } else if ((spinId >= 6300 && spinId <= 6307) || (spinId >= 6316 && spinId <= 6323)) {
        if (!UpdateData(true))
            return;
        float& value = spinId <= 6307 ? lightHorizontal[std::size_t(spinId - 6300)]
                                      : lightVertical[std::size_t(spinId - 6316)];
        // 355 up by 10 gives 365, which wraps to 5, while 350 up by 10 stays at 360.
        double next = value + 10.0 * sign;
        if (next > 360.0)
            next -= 360.0;
        else if (next < -360.0)
            next += 360.0;
        value = float(next);
        edit = spinId - 8;
    } else if ((spinId >= 6342 && spinId <= 6345) || spinId == 6352) {
        if (!UpdateData(true))
            return;
        // 6342 to 6345 and 6352 spin 6347, 6348, 6349, 6346 and 6351.
        std::int16_t* value = nullptr;
        // The spins 6342 to 6344 lie 5 below their edits, but 6345 lies 1 below and 6352 one
        // above, so the pairs are listed one by one. Steps are 1 and stop at 0 and 100.
        switch (spinId) {
        case 6342: value = &matByte1; edit = 6347; break;
        case 6343: value = &matByte3; edit = 6348; break;
        case 6344: value = &matByte2; edit = 6349; break;
        case 6345: value = &matScale; edit = 6346; break;
        default: value = &matByte0; edit = 6351; break;
        }
        *value = std::int16_t(std::clamp(int(*value) + int(sign), 0, 100));
    } else {
        return;
    }
    UpdateData(false);
    Refresh();
    if (m_window)
        m_window->FocusControl(edit);
}

// ---- apply ----

void COptionsDialog::ApplyPage()
{
    CTarvDoc* doc = Doc();
    CMainFrame* frame = GetMainFrame();
    if (!doc || !frame)
        return;
    CTarvApp& app = GetTarvApp();
    const double u = UnitFactor(*doc);
    switch (m_page) {
    case 1: {
        const std::int16_t shown[8] = {frame->m_toolBarShown,       frame->m_coordBarShown,
                                       frame->m_statusBarShown,     frame->m_commandTool.shown,
                                       frame->m_viewTool.shown,     frame->m_snapTool.shown,
                                       frame->m_materialTool.shown, frame->m_colorTool.shown};
        // The commands toggle, so one is sent only where the box differs from the window's state;
        // sending it for an unchanged box would flip that window.
        for (int i = 0; i < 8; ++i)
            if ((shown[i] > 0 ? 1 : 0) != viewChecks[std::size_t(i)])
                GetCommandPoster().SendCommand(kViewToggles[i], 0);
        frame->m_toolTips = viewChecks[8];
        CTarvView* view = ActiveViewOf(*doc);
        if (view && (view->scrollBarsShown ? 1 : 0) != viewChecks[9])
            GetCommandPoster().PostCommand(10321, 0);
        break;
    }
    case 2: {
        if (CTarvView* view = ActiveViewOf(*doc))
            view->bitmapDisplay = bitmapDisplay;
        app.FullWindowCursor = crosshair;
        doc->cursorGridOn = cursorGridOn;
        doc->cursorGridStep = double(cursorGridSize) * u;
        doc->screenGridOn = screenGridOn;
        doc->screenGridSpacing = double(screenGridSize) * u;
        doc->screenGridLines = screenGridLines;
        // Turns the list index back into the document's plane number, which starts at 1.
        doc->screenGridPlane = std::int16_t(screenGridPlane + 1);
        doc->screenGridColor = screenGridColor;
        doc->SetModifiedFlag(true);
        GetCommandPoster().PostCommand(10012, 0);
        break;
    }
    case 3: {
        ToolGroupState* groups[4] = {&frame->m_commandTool, &frame->m_viewTool,
                                     &frame->m_colorTool, &frame->m_snapTool};
        const std::int16_t counts[4] = {commandColumns, viewColumns, colorColumns, snapColumns};
        for (int i = 0; i < 4; ++i)
            if (groups[i]->columns != counts[i]) {
                // The new count is stored in the frame here, and columnsChanged records which of
                // the four groups differ, in the order command, view, color, snap.
                groups[i]->columns = counts[i];
                columnsChanged[std::size_t(i)] = true;
            }
        break;
    }
    case 4: {
        // No selection (-1) leaves flags and current layer alone; the pick setting below is stored
        // in either case.
        if (layerIndex >= 0 && layerIndex < 255) {
            // Clears bits 1 and 2 and keeps the rest, so flags of 7 become 1 before the check
            // boxes add their bits again.
            unsigned flags = doc->GetLayerFlags(layerIndex) & ~6u;
            if (layerVisible)
                flags |= kLayerVisible;
            if (layerEditable)
                flags |= kLayerEditable;
            // Has to be compared before SetLayerFlags, while the document still holds the old
            // flags.
            if (flags != doc->GetLayerFlags(layerIndex))
                doc->SetModifiedFlag(true);
            doc->SetLayerFlags(layerIndex, std::uint8_t(flags));
            doc->SetCurrentLayer(std::uint8_t(layerIndex));
        }
        doc->allLayersPick = allLayers;
        GetToolWindowPort().SelectLayerEntry(*doc, layerIndex);
        break;
    }
    case 5:
        ApplyMaterialPage();
        break;
    case 6:
        for (std::size_t i = 0; i < 8; ++i) {
            DocumentLight& light = doc->lights[i];
            // The copy is compared with the new values below, so a light left as it was does not
            // mark the document as modified.
            const DocumentLight before = light;
            light.on = lightOn[i];
            light.intensity = lightIntensity[i];
            light.angle1 = float(lightHorizontal[i] * kPi / 180.0);
            light.angle2 = float(lightVertical[i] * kPi / 180.0);
            if (before.on != light.on || before.intensity != light.intensity ||
                before.angle1 != light.angle1 || before.angle2 != light.angle2)
                doc->SetModifiedFlag(true);
        }
        break;
    case 7:
        doc->uniformPalette = standardPalette;
        app.CurrentSmoothing = smoothing;
        break;
    case 8:
        // The steps belong to the application, not the document, yet they are converted with the
        // factor of the active document, just as InitCursorPage showed them.
        app.LargeCursorStep = double(cursorStep) * u;
        app.SmallCursorStep = double(fineCursorStep) * u;
        app.Cursor3DSize = double(cursorSize);
        break;
    default:
        break;
    }
}

// ---- OK and Cancel ----

void COptionsDialog::CleanUp()
{
    if (m_popup)
        m_popup->Close();
    if (m_pageInit[4])
        RemovePreviewSphere();
    if (m_pageInit[3])
        if (CTarvDoc* doc = Doc())
            GetToolWindowPort().RepaintLayerList(*doc);
}

// Values that cannot be read keep the dialog open. During a new material OK goes to
// FinishNewMaterial, and neither the page is applied nor its number remembered here.
void COptionsDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_newMaterial) {
        FinishNewMaterial();
        return;
    }
    ApplyPage();
    // OnInitDialog reads this number at the next run, so the dialog opens again on the page where
    // OK was pressed.
    if (CMainFrame* frame = GetMainFrame())
        frame->m_optionsPage = m_page;
    CleanUp();
    EndDialog(1);
}

// Discards only what was changed on the current page since it was last applied. During a new
// material it leaves that mode instead of ending the dialog here.
void COptionsDialog::OnCancel()
{
    if (m_newMaterial) {
        LeaveNewMaterial();
        return;
    }
    CleanUp();
    EndDialog(2);
    if (CTarvDoc* doc = Doc())
        doc->RefreshMaterialBox();
}

// Spins and tabs are handled first and return, so their ids never reach the switch. What follows
// works on the document and is skipped without one.
void COptionsDialog::OnControlNotify(int id, ControlNotify code)
{
    if (code == ControlNotify::ScrollUp || code == ControlNotify::ScrollDown) {
        OnVScroll(code == ControlNotify::ScrollUp ? 0 : 1, id);
        return;
    }
    if (id >= kFirstTab && id < kFirstTab + 8 && code == ControlNotify::Clicked) {
        OnTab(id - kFirstTab + 1);
        return;
    }
    if (!Doc())
        return;
    switch (id) {
    case 6386:
        if (code == ControlNotify::SelChange)
            OnLayerSelChange();
        break;
    case 6387: OnLayerVisible(); break;
    case 6388: OnLayerEditable(); break;
    case 6389:
        if (code == ControlNotify::Changed || code == ControlNotify::KillFocus)
            OnLayerNameChange();
        break;
    case 6392: OnLayerColor(); break;
    case 6393: OnDeleteLayerEntities(); break;
    case 6394: OnSelectLayerEntities(); break;
    case 6395: OnMoveLayer(); break;
    case 6396: OnSaveLayer(); break;
    case 6397: OnLayersByColor(); break;
    case 6435: OnGridColor(); break;
    case 6339:
        if (code == ControlNotify::SelChange)
            OnMaterialSelChange();
        break;
    case 6340: OnMaterialPreview(); break;
    case 6355: OnNewMaterial(); break;
    case 6356: OnDeleteMaterial(); break;
    case 6357: SaveMaterialFile(); break;
    case 6358: OpenMaterialFile(); break;
    case 6359: OnMaterialColor(); break;
    case 6350:
        if (code == ControlNotify::Changed) {
            // Refreshes the control states and takes the name from there directly, without
            // UpdateData, so that half-typed values in other fields are not range-checked at every
            // keystroke.
            if (m_window)
                m_window->ReadControls(m_controls);
            materialName = m_controls[6350].text;
        }
        break;
    default:
        break;
    }
}

// Passes the wanted page through the main frame's m_optionsPage, which has to be set before
// DoModal because OnInitDialog reads it. 6346 asks for the Material page and 6150 for a new
// material; any other id opens the page remembered there.
void OnOptionsCommand(CTarvDoc& doc, std::uint16_t id)
{
    (void)doc;
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    if (id == 6346)
        frame->m_optionsPage = 5;
    else if (id == 6150)
        frame->m_optionsPage = COptionsDialog::kNewMaterialPage;
    COptionsDialog dialog;
    dialog.DoModal();
}
