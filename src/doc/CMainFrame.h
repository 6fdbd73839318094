// The main frame's core half: scratch blocks, palette, command source, prompts and progress.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "doc/FrameToolGroups.h"
#include "doc/ProgressFieldHost.h"
#include "platform/CommandRouting.h"
#include "platform/DeviceContext.h"
#include "platform/ToolWindowPort.h"
#include "platform/WindowPorts.h"
#include "store/StoreTypes.h"

class CInfobox;
class CInfoboxSet;
class CTarvDoc;
class CTarvView;
class ToolGroupForms;
struct DockZones;
enum class BoxKind : int;
enum class DockedSide;

// An owner-drawn control as the material lists hand it over for painting.
struct OwnerDrawItem {
    DeviceContext* dc = nullptr;
    DCRect rect;
};

// The visibility and place of one tool group (command, colour, view, snap, material, macro).
struct ToolGroupState {
    std::int16_t shown = 1;
    std::int16_t location = 1; // 1 floating, 2 top, 3 left, 4 bottom, 5 right
    std::int16_t columns = 1;
    std::int16_t left = 100;
    std::int16_t top = 100;
};

enum : int {
    kPointBufferCount = 3,
    kPointBufferSize = 202,
    kLargePointBufferCount = 2,
    kLargePointBufferSize = 1000,
    kSmallBufferCount = 11,
    kSmallBufferDoubles = 404, // 3232 bytes: 101 points or 404 doubles
    kProfileBufferBytes = 32400,
    kExtrudeVaryFactors = 200,
    kExtrudeVaryTableFloats = 404, // 1616 bytes: the factors, their backup and spare room
};

// Colours of the progress displays.
inline constexpr ColorRef kProgressLineColor = 0x02800000;
inline constexpr ColorRef kProgressDialogBarColor = 0x02ff0000;
inline constexpr ColorRef kProgressDialogRestColor = 0x02ffffff;
inline constexpr int kProgressPercentField = 6113;

// The palette colour of entry i (0 to 255) of the frame's 256-colour rule.
ColorRef PaletteEntryColor(int index);

// Which coordinate bar a window of this width shows: true for the wide one.
bool UsesWideCoordinateBar(int width, bool wideLayout);

class CMainFrame : public MessageMapTarget<CMainFrame> {
public:
    CMainFrame();
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    void AttachWindow(FrameWindow* window) { m_window = window; }
    FrameWindow* GetWindow() const { return m_window; }

    // The active drawing frame's document and view; the shell tells the frame on activation.
    void SetActiveChild(CTarvDoc* doc, CTarvView* view);
    CTarvDoc* GetActiveChildDoc() const { return m_activeDoc; }
    CTarvView* GetActiveChildView() const { return m_activeView; }

    // Window messages, forwarded by the shell.
    int OnCreate(); // 0, or -1 to refuse the window
    void OnSize(int clientWidth);
    void OnMove();
    void OnInitMenu();
    void OnDestroy();
    // A command message; the high word of lParam is the command source word.
    void OnCommand(std::uint16_t id, std::uint32_t lParam);
    // The set-message-string message: a string id (the text before a newline is shown) or a
    // text.
    void OnSetMessageString(unsigned id);
    void OnSetMessageText(const std::string& text);

    // The coordinate bar in use for the window's present width, and the other one.
    bool IsWideCoordinateBarInUse() const;
    FrameBar GetCoordinateBar() const;
    FrameBar GetOtherCoordinateBar() const;
    // The visible info box in the order plain, multi, vector, circle, plane, text, attribute,
    // dimension; None when none is visible.
    InfoboxKind GetVisibleInfobox() const;

    // The eight info boxes; building one for the marked entity (1 built, 0 a window failed);
    // the structure-info command and the box's close button; an edited field to the view.
    CInfoboxSet& Infoboxes();
    int ShowInfobox(const EntityRecord& record, int several, int sameSolid, int sameGroup);
    void DestroyInfobox();
    void OnViewStructureInfo();       // 10112
    void OnUpdateViewStructureInfo(CCmdUI& ui); // checked while the plain box is visible
    void OnCloseStructureInfo();      // 6153
    void SendInfoboxEdit(CInfobox& box, std::uint16_t control);

    // Status and progress (the second status line and the print progress dialog).
    void BeginProgressStatus();
    void ShowProgressBar(std::int32_t done, std::int32_t total, std::int16_t start,
                         std::int16_t span);
    void EndProgressStatus();
    void ShowProgressPercent(std::int32_t done, std::int32_t total, std::int16_t start,
                             std::int16_t span);

    // The floating tool boxes take input (1) or none (0) while a long pass runs.
    void EnableToolboxes(int enable);

    // The windows of the bars and tool groups; the shell attaches them with its window.
    void SetToolGroupForms(ToolGroupForms* forms) { m_forms = forms; }
    ToolGroupForms* GetToolGroupForms() const { return m_forms; }
    // Restores every tool group from the profile; false at the first group that failed.
    bool CreateControlBars();
    // The shown groups' forms hidden when the last drawing closes, shown again for a drawing.
    void HideToolboxes();
    void ShowToolboxes();

    // The frame's own commands: the "Ansicht" show and hide items, the boxes' close buttons,
    // the check marks and the status panes 26, 25, 10115 and 28.
    static const MessageMapEntry<CMainFrame> kMessageMap[];
    void OnViewCoordinateBar();
    void OnUpdateViewCoordinateBar(CCmdUI& ui);
    void OnViewMainToolbox();
    void OnUpdateViewMainToolbox(CCmdUI& ui);
    void OnToolboxColumns();
    void OnViewViewToolbox();
    void OnUpdateViewViewToolbox(CCmdUI& ui);
    void OnViewColorPalette();
    void OnUpdateViewColorPalette(CCmdUI& ui);
    void OnViewMaterialToolbox();
    void OnUpdateViewMaterialToolbox(CCmdUI& ui);
    void OnViewSnapToolbox();
    void OnUpdateViewSnapToolbox(CCmdUI& ui);
    void OnViewCommandLine();
    void OnUpdateViewCommandLine(CCmdUI& ui);
    void OnViewStatusLine();
    void OnUpdateViewStatusLine(CCmdUI& ui);
    void OnBitmapDisplay();
    void OnUpdateBitmapDisplay(CCmdUI& ui);
    void OnUpdateViewScrollBars(CCmdUI& ui);
    void OnCloseMainToolbox();
    void OnCloseViewToolbox();
    void OnCloseColorPalette();
    void OnCloseMaterialToolbox();
    void OnCloseSnapToolbox();
    void OnCloseMacroToolbox();
    void OnUpdatePointsPane(CCmdUI& ui);
    void OnUpdateZoomPane(CCmdUI& ui);
    void OnUpdateProjectionPane(CCmdUI& ui);
    void OnUpdateBitmapPane(CCmdUI& ui);
    void OnUpdateProjectionList(CCmdUI& ui);
    // Shows a hidden group in the form its location word names, or hides a shown one.
    void ToggleToolGroup(ToolGroup group);
    // The client area less every visible docked bar, in screen coordinates (the dock zones').
    void GetFreeClientRect(DCRect& rect) const;
    // Where a drag of a box or bar of this kind docks; `side` where a vertical bar sits now.
    DockZones GetDockZones(BoxKind kind, bool verticalBar, DockedSide side) const;
    void CloseToolGroupBox(ToolGroup group);
    // The macro box shows while a recording runs (or is paused) and goes when it ends.
    void ShowMacroToolbox(bool show);

    // Material pictures.
    void DrawPreviewBitmap(const std::string& name, const OwnerDrawItem& item);
    int SelectMaterialByName(const std::string& name);

    // Scratch blocks: empty spans for an index the frame does not have.
    std::span<PointRecord> PointBuffer(int index);
    std::span<PointRecord> LargePointBuffer(int index);
    std::span<double> SmallBuffer(int index);
    std::span<std::uint8_t> ProfileBuffer();
    std::span<float> ExtrudeVaryTable();

    // The 256 RGB triples of the palette rule and the palette built from them.
    const std::array<std::uint8_t, 768>& GetColorTable() const { return m_colorTable; }
    const std::vector<ColorRef>& GetPalette() const { return m_palette; }
    const std::vector<ColorRef>& GetPreviewPalette() const { return m_previewPalette; }
    bool IsPreviewPaletteCreated() const { return m_previewPaletteCreated; }

    bool IsConstructionIncomplete() const { return m_constructionIncomplete != 0; }
    // The frame's empty prompt text, which clears the status line.
    static const char* EmptyPromptText() { return ""; }

    // State words (public: the bars, panes, commands and renderers read and set them).
    std::int16_t m_commandSource = 0; // 0 menu or button, 1 accelerator, 4 macro runner
    std::int16_t m_abort = 0;         // set by a Cancel button; long passes stop
    std::int16_t m_paneExchange = 0;  // a command pane's data exchange is running
    std::int16_t m_flyoutHeld = 0;
    std::uint16_t m_flyoutCommand = 0;
    std::int16_t m_snapHeld = 0;
    std::int16_t m_previewDrawing = 0;
    std::int16_t m_offScreenBitmap = 1;
    std::int16_t m_toolboxColumns = 1;
    std::int16_t m_suppressLayerMarking = 0;
    std::int16_t m_wideLayout = 1;
    std::int16_t m_toolBarShown = 1;
    std::int16_t m_coordBarShown = -1; // -1: not read from the profile yet
    std::int16_t m_statusBarShown = 1;
    std::int16_t m_toolTips = 1;
    std::int16_t m_scrollBars = 1;
    std::int16_t m_optionsPage = 1; // the options dialog's page: 3 the tool-box page
    ToolGroupState m_commandTool{1, 1, 2, 0, 0};
    ToolGroupState m_colorTool{1, 1, 2, 100, 100};
    ToolGroupState m_viewTool{1, 1, 4, 0, 0};
    ToolGroupState m_snapTool{1, 1, 1, 100, 100};
    ToolGroupState m_materialTool{1, 1, 4, 0, 0};
    ToolGroupState m_macroTool{1, 1, 2, 100, 100};
    CTarvDoc* m_markingDoc = nullptr; // the document File New and File Open mark
    std::string m_programPrompt;      // the prompt SETPOINT sets for command 10370
    std::int16_t m_infoboxFlag = 0;   // cleared when a box is built, nothing marked, closed
    std::int16_t m_structureInfoShown = 0;

private:
    FrameWindow* m_window = nullptr;
    ToolGroupForms* m_forms = nullptr;
    CTarvDoc* m_activeDoc = nullptr;
    CTarvView* m_activeView = nullptr;
    std::int16_t m_constructionIncomplete = 1;

    std::array<std::uint8_t, 768> m_colorTable{};
    std::vector<ColorRef> m_palette;
    std::vector<ColorRef> m_previewPalette;
    bool m_previewPaletteCreated = false;

    std::vector<std::vector<PointRecord>> m_pointBuffers;
    std::vector<std::vector<PointRecord>> m_largePointBuffers;
    std::vector<std::vector<double>> m_smallBuffers;
    std::vector<std::uint8_t> m_profileBuffer;
    std::vector<float> m_extrudeVaryTable;
    // Made and freed beside the info boxes' models (bars/), which doc/ does not include.
    struct InfoboxSetDeleter {
        void operator()(CInfoboxSet* set) const;
    };
    std::unique_ptr<CInfoboxSet, InfoboxSetDeleter> m_infoboxes;
};

// The main frame, or null when there is none.
CMainFrame* GetMainFrame();
void SetMainFrame(CMainFrame* frame);

// After a step that changed the marked set (selection, undo, redo): the main frame's visible
// info box shows the selection anew, or goes when nothing is marked. It lives with the frame's
// info boxes (bars/CMainFrameInfobox.cpp), so the workers call it without knowing the boxes.
void ShowInfoboxForSelection(CTarvDoc& doc);

// Puts a command's prompt into the status bar: the prompt string id + 10000, else the
// command's own string, else the idle message 57345. A text (not null) is shown as given.
void ShowCommandPrompt(CMainFrame* frame, int id, const char* text = nullptr);
// The string id ShowCommandPrompt last sent (57345 idle, -1 after a text).
int GetLastPromptId();
void ResetLastPromptId();

// Where a dialog of client size `dialog` goes to sit centred over `window`; a direction in
// which the window is smaller centres it on the screen instead.
DCPoint CenterDialogPosition(DCSize dialog, DCSize screen, const DCRect& window);

// A material list's name without the one leading and one trailing star that mark it.
std::string StripMaterialStars(std::string name);

// The program's bitmap resource of a file name's base (cut at its first "."); false when none.
bool LoadBitmapResourceByFileName(const std::string& name, DCBitmap& picture);
