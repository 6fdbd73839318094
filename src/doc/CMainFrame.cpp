// The main frame's core half: construction, palette, bars by width, profile keys, commands.
#include "doc/CMainFrame.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "display/Dib.h"
#include "display/MaterialPictures.h"
#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "macro/VelmacroRunner.h"
#include "platform/CNumbers.h"
#include "platform/CommandPoster.h"
#include "platform/EmbeddingHost.h"
#include "platform/Profile.h"
#include "platform/ToolWindowPort.h"
#include "resources/Strings.h"

namespace {

// Not owned. SetMainFrame stores it and the destructor clears it, so GetMainFrame can give null
// and its callers have to test for that.
CMainFrame* g_mainFrame = nullptr;
// The string id ShowCommandPrompt last put into the status line; -1 after any other text.
int g_lastPromptId = -1;

constexpr int kWideThreshold = 910;
constexpr int kNarrowThreshold = 730;

// The frame's keys in the program's profile.
int ReadFrameProfileInt(const char* section, const char* key, int fallback)
{
    return GetProfile().GetInt(section, key, fallback);
}

void WriteFrameProfileInt(const char* section, const char* key, int value)
{
    GetProfile().WriteInt(section, key, value);
}

bool StartedAsServer()
{
    return GetTarvApp().StartedAsOleServer != 0;
}

void WriteGroupKeys(const char* section, const ToolGroupState& group)
{
    WriteFrameProfileInt(section, "Location", group.location);
    WriteFrameProfileInt(section, "Show", group.shown);
}

} // namespace

// Splits the index into bits: 4 to 6 choose one of eight reds, bit 7 the upper or lower half of
// the greens, and the low four a pair of green and blue. Index 0x9A has red 1, high 1 and low 10,
// so green is level 4 + 1 and blue level 2: the colour is (36, 182, 170). The 16 pairs all differ,
// so the 256 indices give 256 different colours.
ColorRef PaletteEntryColor(int index)
{
    // Green and blue levels of the low four bits: a walk through the 4 x 4 square.
    static constexpr int kGreen[16] = {0, 0, 1, 1, 2, 2, 3, 3, 3, 2, 1, 0, 0, 1, 2, 3};
    static constexpr int kBlue[16] = {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    static constexpr int kLevel8[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    static constexpr int kLevel4[4] = {0, 85, 170, 255};
    // The mask keeps the table lookups in range for other numbers too: 256 gives the colour of 0.
    const int i = index & 0xFF;
    const int red = (i >> 4) & 7;
    const int high = i >> 7;
    const int low = i & 15;
    return MakeRgb(kLevel8[red], kLevel8[4 * high + kGreen[low]], kLevel4[kBlue[low]]);
}

// Decides by the width in pixels, with the limit itself counting as wide. At 800 the narrow bar is
// used in the wide layout (800 < 910) and the wide bar otherwise (800 >= 730).
bool UsesWideCoordinateBar(int width, bool wideLayout)
{
    return width >= (wideLayout ? kWideThreshold : kNarrowThreshold);
}

CMainFrame::CMainFrame()
{
    // A server start does without the off-screen bitmap and does not ask the profile. Otherwise a
    // missing key counts as 1.
    m_offScreenBitmap =
        StartedAsServer() ? 0 : std::int16_t(ReadFrameProfileInt("Off-Screen BMP", "BMP", 1));

    // Stays 1 until the blocks below are allocated. When one fails, the constructor returns early
    // instead of throwing, and OnCreate turns the flag into a refusal.
    m_constructionIncomplete = 1;
    // Three bytes for each colour in the order red, green, blue, so entry i begins at 3 * i.
    for (int i = 0; i < 256; ++i) {
        const ColorRef c = PaletteEntryColor(i);
        m_colorTable[3 * i] = std::uint8_t(GetRValue(c));
        m_colorTable[3 * i + 1] = std::uint8_t(GetGValue(c));
        m_colorTable[3 * i + 2] = std::uint8_t(GetBValue(c));
    }
    // The frame cannot come up without its blocks: report by refusing the window.
    try {
        m_palette.reserve(256);
        for (int i = 0; i < 256; ++i)
            m_palette.push_back(
                MakeRgb(m_colorTable[3 * i], m_colorTable[3 * i + 1], m_colorTable[3 * i + 2]));
        m_pointBuffers.assign(kPointBufferCount, std::vector<PointRecord>(kPointBufferSize));
        m_largePointBuffers.assign(kLargePointBufferCount,
                                   std::vector<PointRecord>(kLargePointBufferSize));
        m_smallBuffers.assign(kSmallBufferCount, std::vector<double>(kSmallBufferDoubles));
        m_profileBuffer.assign(kProfileBufferBytes, 0);
        m_extrudeVaryTable.assign(kExtrudeVaryTableFloats, 0.0f);
    } catch (const std::bad_alloc&) {
        return;
    }

    m_constructionIncomplete = 0;
    m_flyoutHeld = 0;
    m_snapHeld = 0;
    m_paneExchange = 0;
    m_previewDrawing = 0;
    // -1 means that the profile has not been asked yet. OnSize reads the key when it first needs
    // it, or OnDestroy if the frame was never sized.
    m_coordBarShown = -1;
    // Section names are case-insensitive: "ScrollBAR" here is "ScrollBar" on destroy.
    m_toolTips = std::int16_t(ReadFrameProfileInt("Tool Tips", "Show", 1));
    m_scrollBars = std::int16_t(ReadFrameProfileInt("ScrollBAR", "Show", 1));
    m_toolboxColumns = 1;
    m_wideLayout = 1;
}

CMainFrame::~CMainFrame()
{
    // A server start has forced the value to 0. Written back, it would switch off the bitmap for
    // the user's ordinary starts.
    if (!StartedAsServer())
        WriteFrameProfileInt("Off-Screen BMP", "BMP", m_offScreenBitmap);
    // Cleared only if this frame is still the registered one, so destroying an older frame does
    // not drop its successor.
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

void CMainFrame::SetActiveChild(CTarvDoc* doc, CTarvView* view)
{
    m_activeDoc = doc;
    // A view is kept only together with a document, so a set m_activeView means that m_activeDoc
    // is set too.
    m_activeView = doc ? view : nullptr;
}

int CMainFrame::OnCreate()
{
    // Reports the allocation failure that the constructor could only note: -1 makes the creation
    // of the window fail, and no control bars are created.
    if (m_constructionIncomplete)
        return -1;
    if (StartedAsServer())
        m_offScreenBitmap = 0;
    GetToolWindowPort().CreateControlBars();
    return 0;
}

void CMainFrame::OnSize(int clientWidth)
{
    ToolWindowPort& tools = GetToolWindowPort();
    tools.PositionCommandPane();
    if (m_coordBarShown == -1)
        m_coordBarShown = std::int16_t(ReadFrameProfileInt("Coord Bar", "Show", 1));
    // When the coordinate bar is on, exactly one of its two forms is visible; when it is off, both
    // are hidden. Both are set on each sizing, so crossing the width limit swaps them.
    if (m_coordBarShown) {
        const bool wide = UsesWideCoordinateBar(clientWidth, m_wideLayout != 0);
        tools.ShowFrameBar(FrameBar::WideCoordBar, wide);
        tools.ShowFrameBar(FrameBar::NarrowCoordBar, !wide);
    } else {
        tools.ShowFrameBar(FrameBar::WideCoordBar, false);
        tools.ShowFrameBar(FrameBar::NarrowCoordBar, false);
    }
    // Comes last, so that the layout is computed with the bars already shown or hidden.
    if (m_window)
        m_window->RecalcLayout();
}

void CMainFrame::OnMove()
{
    GetToolWindowPort().PositionCommandPane();
}

void CMainFrame::OnInitMenu()
{
    // The click that closes a menu must not enter a point in the view.
    if (m_activeDoc && m_activeView)
        m_activeView->clickAfterMenu = 1;
}

void CMainFrame::OnDestroy()
{
    WindowPlacement placement;
    // Without a window or a placement the "Window Size" keys keep their old values. The keys for
    // bars and tools below are written in either case.
    if (m_window && m_window->GetWindowPlacement(placement)) {
        WriteFrameProfileInt("Window Size", "Left", placement.normal.left);
        WriteFrameProfileInt("Window Size", "Top", placement.normal.top);
        WriteFrameProfileInt("Window Size", "Right", placement.normal.right);
        WriteFrameProfileInt("Window Size", "Bottom", placement.normal.bottom);
        WriteFrameProfileInt("Window Size", "Icon", placement.minimized ? 1 : 0);
        // A minimised window that would come back maximised is saved with both Icon and Max as 1.
        // ReadWindowPlacement turns that into show 2 with restoreMaximized set.
        const bool max =
            placement.maximized || (placement.minimized && placement.restoreToMaximized);
        WriteFrameProfileInt("Window Size", "Max", max ? 1 : 0);
    }
    // A frame never sized has not read the coordinate bar's key yet: keep what it says.
    if (m_coordBarShown == -1)
        m_coordBarShown = std::int16_t(ReadFrameProfileInt("Coord Bar", "Show", 1));
    WriteFrameProfileInt("Tool Bar", "Show", m_toolBarShown);
    WriteFrameProfileInt("Coord Bar", "Show", m_coordBarShown);
    WriteFrameProfileInt("Status Bar", "Show", m_statusBarShown);
    WriteGroupKeys("Command Tool", m_commandTool);
    WriteGroupKeys("Color Tool", m_colorTool);
    WriteGroupKeys("View Tool", m_viewTool);
    WriteGroupKeys("Snap Tool", m_snapTool);
    WriteGroupKeys("Material Tool", m_materialTool);
    WriteFrameProfileInt("Tool Tips", "Show", m_toolTips);
    WriteFrameProfileInt("ScrollBar", "Show", m_scrollBars);
}

void CMainFrame::OnCommand(std::uint16_t id, std::uint32_t lParam)
{
    // The source of the command is in the upper 16 bits: 0x00020000 gives 2. The lower half is not
    // used.
    m_commandSource = std::int16_t(lParam >> 16);
    // The runner must know which of its posted commands is being delivered.
    VelmacroRunner* runner =
        m_commandSource == CMDSRC_MACRO && m_activeDoc ? m_activeDoc->attachedRunner : nullptr;
    if (runner)
        runner->BeginDelivery(id);
    RouteDocumentCommand(m_activeView, id, m_commandSource);
    // The command may have closed the drawing or ended its runner. The old pointer is therefore
    // only compared, and EndDelivery is called just when the active document still holds that same
    // runner.
    if (runner && m_activeDoc && m_activeDoc->attachedRunner == runner)
        runner->EndDelivery();
}

void CMainFrame::OnSetMessageString(unsigned id)
{
    std::string text = LoadResStringOrEmpty(id);
    // By the class library's custom a command's string has its tool tip after the newline. Only
    // the part before it belongs in the status line: "Save the drawing\nSave" shows "Save the
    // drawing".
    const auto newline = text.find('\n');
    if (newline != std::string::npos)
        text.resize(newline);
    OnSetMessageText(text);
}

void CMainFrame::OnSetMessageText(const std::string& text)
{
    // Whatever else writes the line (a tool tip's idle text) is a text between two prompts:
    // the next prompt must be sent again, or the line keeps the other text.
    g_lastPromptId = -1;
    if (m_window)
        m_window->SetMessageText(text);
}

bool CMainFrame::IsWideCoordinateBarInUse() const
{
    // Before there is a window to measure, the wide bar counts as the one in use.
    if (!m_window)
        return true;
    return UsesWideCoordinateBar(m_window->GetWindowRect().Width(), m_wideLayout != 0);
}

FrameBar CMainFrame::GetCoordinateBar() const
{
    return IsWideCoordinateBarInUse() ? FrameBar::WideCoordBar : FrameBar::NarrowCoordBar;
}

FrameBar CMainFrame::GetOtherCoordinateBar() const
{
    return IsWideCoordinateBarInUse() ? FrameBar::NarrowCoordBar : FrameBar::WideCoordBar;
}

InfoboxKind CMainFrame::GetVisibleInfobox() const
{
    // The order is a ranking: if several boxes are visible, the first one in this list is
    // returned.
    static constexpr InfoboxKind kOrder[] = {InfoboxKind::Plain,     InfoboxKind::Multi,
                                             InfoboxKind::Vector,    InfoboxKind::Circle,
                                             InfoboxKind::Plane,     InfoboxKind::Text,
                                             InfoboxKind::Attribute, InfoboxKind::Dimension};
    ToolWindowPort& tools = GetToolWindowPort();
    for (InfoboxKind kind : kOrder) {
        if (tools.IsInfoboxVisible(kind))
            return kind;
    }
    return InfoboxKind::None;
}

std::span<PointRecord> CMainFrame::PointBuffer(int index)
{
    // A bad index gives an empty span, so callers must look at its size. After a failed allocation
    // the list can be empty, and then no index is valid. The span points into the frame's own
    // storage and must not be used after the frame is gone.
    if (index < 0 || index >= int(m_pointBuffers.size()))
        return {};
    return m_pointBuffers[std::size_t(index)];
}

std::span<PointRecord> CMainFrame::LargePointBuffer(int index)
{
    if (index < 0 || index >= int(m_largePointBuffers.size()))
        return {};
    return m_largePointBuffers[std::size_t(index)];
}

std::span<double> CMainFrame::SmallBuffer(int index)
{
    // Same rule as for the point buffers: an empty span for an index out of range.
    if (index < 0 || index >= int(m_smallBuffers.size()))
        return {};
    return m_smallBuffers[std::size_t(index)];
}

std::span<std::uint8_t> CMainFrame::ProfileBuffer()
{
    return m_profileBuffer;
}
std::span<float> CMainFrame::ExtrudeVaryTable()
{
    return m_extrudeVaryTable;
}

CMainFrame* GetMainFrame()
{
    return g_mainFrame;
}
void SetMainFrame(CMainFrame* frame)
{
    g_mainFrame = frame;
}

// ---- status prompts, progress display, dialog placement, material pictures ----

namespace {

constexpr int kIdlePromptId = 57345;

// Each side moves inwards, so width and height lose twice the amount: 100 x 20 shrunk by 3 becomes
// 94 x 14.
DCRect Shrunk(DCRect rect, int by)
{
    rect.left += by;
    rect.top += by;
    rect.right -= by;
    rect.bottom -= by;
    return rect;
}

// done / total, with an empty total counting as no progress.
double ProgressRatio(std::int32_t done, std::int32_t total)
{
    // The conversion comes before the division, as whole numbers would give 0 for 1 of 4.
    return total != 0 ? double(done) / double(total) : 0.0;
}

// The pane's bar: from x = 10 to the share p of the rest of the shrunk pane.
DCRect ProgressLineBar(const DCRect& pane, double p)
{
    DCRect bar = Shrunk(pane, 3);
    // The left edge is set first, since the share is measured from it. For a pane {0, 0, 210, 20}
    // and p = 0.5 the shrunk right edge is 207, and the bar ends at 10 + int(197 * 0.5) = 108.
    bar.left = 10;
    bar.right = 10 + int(double(bar.right - 10) * p);
    return bar;
}

std::string FormatInt(long long value)
{
    return std::to_string(value);
}

} // namespace

void ShowCommandPrompt(CMainFrame* frame, int id, const char* text)
{
    if (!frame)
        return;
    // A given text wins over the id. OnSetMessageText leaves g_lastPromptId at -1, so the next
    // prompt by id is sent whatever it is.
    if (text) {
        frame->OnSetMessageText(text);
        return;
    }
    if (id == 0 || id == -1) {
        frame->OnSetMessageString(kIdlePromptId);
        // Must follow the call: OnSetMessageString goes through OnSetMessageText, which sets the
        // id to -1. The other places in this function keep the same order.
        g_lastPromptId = kIdlePromptId;
        return;
    }
    // The ids stay unsigned and wide: a standard id + 10000 must not wrap onto a low id.
    int shown = 0;
    // The string at id + 10000 is preferred and the one at id itself is the second choice: for
    // 10370, string 20370 is tried before 10370. shown keeps the number that was found, which is
    // also what is remembered.
    std::optional<std::string> found;
    if (id > 0 && (found = LoadResString(unsigned(id) + 10000u)))
        shown = id + 10000;
    else if (id > 0 && (found = LoadResString(unsigned(id))))
        shown = id;
    // An id without a string shows the idle prompt, but does not send it again while it is already
    // there.
    if (!found) {
        if (g_lastPromptId != kIdlePromptId) {
            frame->OnSetMessageString(kIdlePromptId);
            g_lastPromptId = kIdlePromptId;
        }
        return;
    }
    // A prompt that is still in the line is not sent a second time.
    if (shown == g_lastPromptId)
        return;
    if (*found == "?" && id == 10370) // the points a program asks for: its own prompt
        frame->OnSetMessageText(frame->m_programPrompt);
    else if (*found == "?")
        frame->OnSetMessageText(CMainFrame::EmptyPromptText());
    else
        frame->OnSetMessageString(unsigned(shown));
    g_lastPromptId = shown;
}

int GetLastPromptId()
{
    return g_lastPromptId;
}
void ResetLastPromptId()
{
    // Makes the next ShowCommandPrompt send its text even when the id has not changed.
    g_lastPromptId = -1;
}

void CMainFrame::BeginProgressStatus()
{
    CTarvDoc* doc = m_activeDoc;
    CTarvView* view = m_activeView;
    EmbeddingHost& host = GetEmbeddingHost();
    // For a drawing with a server item the messages go through the embedding host, and the frame's
    // own window is left alone. The other progress methods make the same distinction.
    if (doc && doc->hasServerItem) {
        host.SendInPlaceMessageString(*doc, "");
        return;
    }
    if (!m_window)
        return;
    // The progress line takes the place of the status bar until EndProgressStatus swaps them back,
    // so each begin needs its end.
    m_window->ShowStatusBar(false);
    m_window->ShowProgressLine(true);
    m_window->RecalcLayout();
    m_window->SetProgressPaneText(0, "");
    m_window->SetProgressPaneText(1, doc ? FormatInt(doc->GetPointsEntered()) : std::string());
    if (view) {
        m_window->SetProgressPaneText(2, FormatC("%.2lfX", view->scale));
        m_window->SetProgressPaneText(3, view->projection != 0 ? "PARA" : "PERS");
    } else {
        m_window->SetProgressPaneText(2, "");
        m_window->SetProgressPaneText(3, "");
    }
    m_window->UpdateProgressLine();
}

void CMainFrame::ShowProgressBar(std::int32_t done, std::int32_t total, std::int16_t start,
                                 std::int16_t span)
{
    // start and span are percentages of the whole job, which lets one bar run through several
    // stages. A stage from 40 to 70 (start 40, span 30) that is half done gives (0.5 * 30 + 40) /
    // 100 = 0.55.
    const double p = (ProgressRatio(done, total) * span + start) / 100.0;
    EmbeddingHost& host = GetEmbeddingHost();
    CTarvDoc* doc = m_activeDoc;
    if (doc && doc->hasServerItem) {
        if (host.HasInPlaceStatusBar(*doc)) {
            // A start of -100 is no position but the signal to empty the pane.
            if (start == -100) {
                host.SetInPlaceStatusPaneText(*doc, 0, "");
                return;
            }
            DCRect client;
            if (DeviceContext* dc = host.GetInPlaceStatusDC(*doc, client)) {
                dc->FillRect(ProgressLineBar(client, p), DCBrush{false, kProgressLineColor});
                host.ReleaseInPlaceStatusDC(*doc, dc);
            }
        } else {
            // With no status bar to paint in, the bar is a row of letters: p = 0.5 gives 64 of
            // them. The limits 0 and 127 matter because a negative count would turn into a huge
            // string length.
            int letters = int(128.0 * p);
            letters = letters < 0 ? 0 : (letters > 127 ? 127 : letters);
            const std::string bar(std::size_t(letters), 'I');
            host.SendInPlaceMessageString(*doc, bar.c_str());
        }
        return;
    }
    if (!m_window)
        return;
    if (start == -100) {
        m_window->SetProgressPaneText(0, "");
        return;
    }
    m_window->FillProgressPane(ProgressLineBar(m_window->GetProgressPaneRect(0), p),
                               kProgressLineColor);
}

void CMainFrame::EndProgressStatus()
{
    EmbeddingHost& host = GetEmbeddingHost();
    CTarvDoc* doc = m_activeDoc;
    if (doc && doc->hasServerItem) {
        // The null message is sent only when InvalidateContainerStatusBar returns false.
        if (!host.InvalidateContainerStatusBar(*doc))
            host.SendInPlaceMessageString(*doc, nullptr);
        return;
    }
    if (!m_window)
        return;
    m_window->ShowProgressLine(false);
    m_window->ShowStatusBar(true);
    m_window->RecalcLayout();
}

void CMainFrame::ShowProgressPercent(std::int32_t done, std::int32_t total, std::int16_t start,
                                     std::int16_t span)
{
    if (!m_activeDoc || m_activeDoc->hasServerItem)
        return;
    ProgressFieldHost* host = GetTarvApp().ProgressDialog;
    DCRect field;
    if (!host || !host->GetFieldClientRect(kProgressPercentField, field))
        return;
    // From here on the device context has to be handed back through ReleaseFieldDC, so no return
    // may be put in between without doing so.
    DeviceContext* dc = host->GetFieldDC(kProgressPercentField);
    if (!dc)
        return;
    dc->SelectClipRegion(nullptr);
    const DCRect r = Shrunk(field, 3);
    double p = 0.0;
    // The bar starts out empty. With a total of 0 it stays so: the rest then covers the whole
    // field and the text reads "0%".
    DCRect bar = r;
    bar.right = r.left;
    if (total != 0) {
        p = ProgressRatio(done, total) * span / 100.0 + start / 100.0;
        // A count past its total must not paint outside the field.
        const int right = r.left + int(double(r.Width()) * p);
        // In a field from 10 to 110, p = 1.2 would end at 130 and is held at 110. A negative p is
        // held at the left edge, so bar and rest together cover the field exactly.
        bar.right = right < r.left ? r.left : (right > r.right ? r.right : right);
        dc->FillRect(bar, DCBrush{false, kProgressDialogBarColor});
    }
    const DCRect rest{bar.right, r.top, r.right, r.bottom};
    dc->FillRect(rest, DCBrush{false, kProgressDialogRestColor});

    const std::string text = FormatInt((long long)(100.0 * p)) + "%";
    dc->SelectFont(host->GetDialogFont());
    dc->SetBkMode(BK_TRANSPARENT);
    const DCSize extent = dc->GetTextExtent(text);
    const int x = (r.left + r.right) / 2 - extent.cx / 2;
    const int y = r.top + 2;
    // White on the bar, black beside it.
    if (total != 0) {
        // The same text is drawn twice at the same place, each time clipped to one part of the
        // field. A digit that lies across the bar's edge therefore changes colour exactly there.
        const DCRegion onBar(bar);
        dc->SelectClipRegion(&onBar);
        dc->SetTextColor(0x02ffffff);
        dc->TextOut(x, y, text);
    }
    const DCRegion beside(rest);
    dc->SelectClipRegion(&beside);
    dc->SetTextColor(0x02000000);
    dc->TextOut(x, y, text);
    // The context was given the address of a local region, so the clipping is taken off before the
    // context goes back to its host.
    dc->SelectClipRegion(nullptr);
    host->ReleaseFieldDC(kProgressPercentField, dc);
}

DCPoint CenterDialogPosition(DCSize dialog, DCSize screen, const DCRect& window)
{
    const int width = window.Width();
    const int height = window.Height();
    DCPoint at;
    // Each axis is decided on its own. A dialog 300 wide over a window from 100 to 900 starts at
    // 100 + (800 - 300) / 2 = 350. One that is not smaller than the window is centred on the
    // screen: 900 wide on 1280 starts at 190.
    at.x = dialog.cx < width ? window.left + (width - dialog.cx) / 2 : (screen.cx - dialog.cx) / 2;
    at.y = dialog.cy < height ? window.top + (height - dialog.cy) / 2 : (screen.cy - dialog.cy) / 2;
    return at;
}

bool LoadBitmapResourceByFileName(const std::string& name, DCBitmap& picture)
{
    // Cuts at the first point, so "oak.bmp" gives "oak". Without a point find gives npos and the
    // whole name is kept. A name that begins with a point leaves nothing and is refused.
    const std::string base = name.substr(0, name.find('.'));
    return !base.empty() && BuildMaterialPicture(base, picture);
}

void CMainFrame::DrawPreviewBitmap(const std::string& name, const OwnerDrawItem& item)
{
    if (!m_activeDoc || !item.dc)
        return;
    PackedDib dib;
    DCBitmap resource;
    // A bitmap file is tried first and the built picture second. If there is neither, nothing is
    // drawn and the palette of the last preview stays.
    const bool fromFile = ReadBitmapFile(name, dib);
    if (!fromFile && !LoadBitmapResourceByFileName(name, resource))
        return;
    const int width = fromFile ? DibWidth(dib) : resource.width;
    // A DIB stored from the top down has a negative height, and the placing below needs the plain
    // size.
    const int height = fromFile ? std::abs(DibHeight(dib)) : resource.height;
    // The last preview's palette goes even if the new picture brings none, so it cannot be taken
    // for this picture's.
    if (m_previewPaletteCreated) {
        m_previewPalette.clear();
        m_previewPaletteCreated = false;
    }
    std::vector<ColorRef> palette;
    if (fromFile && CreateDibPalette(dib, palette)) {
        // Kept in the frame and not in a local, so that the palette outlives this call.
        m_previewPalette = std::move(palette);
        m_previewPaletteCreated = true;
        item.dc->SelectPalette(m_previewPalette);
        item.dc->RealizePalette();
    }
    // The picture keeps its size, centred on the item.
    DCRect dest;
    dest.left = item.rect.left + (item.rect.Width() - width) / 2;
    dest.top = item.rect.top + (item.rect.Height() - height) / 2;
    dest.right = dest.left + width;
    dest.bottom = dest.top + height;
    const DCRect source{0, 0, width, height};
    if (fromFile)
        PaintDib(*item.dc, dest, dib, source);
    else
        item.dc->StretchDIBits(dest, resource, source, SRCCOPY);
}

std::string StripMaterialStars(std::string name)
{
    // At most one star goes from each end: "*oak*" gives "oak", "**oak" gives "*oak". A name of a
    // single star is empty after this step, which is why the next one tests again.
    if (!name.empty() && name.front() == '*')
        name.erase(0, 1);
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    return name;
}

int CMainFrame::SelectMaterialByName(const std::string& name)
{
    if (!m_activeDoc)
        return 0;
    // The stripped name is a temporary that lives only until the call returns, so the pointer is
    // good for the lookup alone.
    return m_activeDoc->FindMaterial(StripMaterialStars(name).c_str());
}
