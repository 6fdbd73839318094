// The options dialog (4059) as a model: eight pages of settings, their tabs and handlers.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>

#include "commands/CommandPane.h"
#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
class CMainFrame;
class CPalettePopupDlg;

// What a material file holds: the page's eight numbers and the colour.
struct MaterialFileValues {
    int byte0 = 0, byte1 = 0, byte2 = 0, byte3 = 0;
    int pattern = 0, scale = 0, byte9 = 0, byte10 = 0;
    ColorRef color = 0x02000000;
};
// The nineteen CR LF lines of a material file, in the C locale.
std::string FormatMaterialFile(const MaterialFileValues& values);
// Reads a material file's text onto `values` (the page's values as they stand): false, with
// `values` unchanged, when a line is missing or a number lies outside its page range.
bool ParseMaterialFile(std::string_view text, MaterialFileValues& values);
// The material name of a file path: its base name cut at the first point.
std::string MaterialNameOfPath(const std::string& path);

class COptionsDialog : public CCommandDialog {
public:
    explicit COptionsDialog(void* parent = nullptr);
    ~COptionsDialog() override;

    enum : int {
        kFirstTab = 6213,
        kFrontMarker = 6225,
        kBackMarker = 6226,
        kNewMaterialPage = 55,
        kTabWidth = 145,
        kTabHeight = 28,
    };

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnControlNotify(int id, ControlNotify code) override;

    // Tabs: tab k (1 to 8) chosen; ids 6213 to 6220.
    void OnTab(int page);
    void ArrangeTabRows();
    void MarkActiveTab();
    int CurrentPage() const { return m_page; }
    // 0: the row 6213 to 6216 lies at the front marker, 1: the row 6217 to 6220.
    int FrontRow() const { return m_frontRow; }
    bool TabHasStop(int page) const { return m_tabStop[std::size_t(page - 1)]; }
    bool TabsEnabled() const { return !m_newMaterial; }
    std::string TabText(int page) const;
    bool PageInitialised(int page) const { return m_pageInit[std::size_t(page - 1)]; }
    // Owner drawing: a tab (6213 to 6220) into its rectangle; sizes of owner-drawn items.
    void OnDrawItem(int id, DeviceContext& dc, const DCRect& rect, bool focused);
    DCSize OnMeasureItem(int id) const;
    // The page frame below the front row; tabRects: the eight tabs' rectangles.
    void OnPaint(DeviceContext& dc, const DCRect& client, const std::array<DCRect, 8>& tabRects);

    // Pages.
    void InitPage(int page);
    void InitViewPage();
    void InitGeneralPage();
    void InitToolboxPage();
    void InitLayerPage();
    void InitMaterialPage();
    void InitLightsPage();
    void InitShadingPage();
    void InitCursorPage();
    void ApplyPage();
    void ApplyMaterialPage();
    static int PageOfControl(int id);
    void OnVScroll(int code, int spinId);

    // Layer page.
    void OnLayerSelChange();
    void OnLayerVisible();
    void OnLayerEditable();
    void OnLayerNameChange();
    void OnDeleteLayerEntities(); // 6393
    void OnSelectLayerEntities(); // 6394
    void OnMoveLayer();           // 6395
    void OnSaveLayer();           // 6396
    void OnLayersByColor();       // 6397
    void OnLayerColor();          // 6392: the palette pop-up in layer mode
    void OnGridColor();           // 6435: in grid-colour mode
    std::string LayerItemText(int layer) const;
    // Stores a layer's changed flags (the drawing then counts as modified) and redraws its line.
    void StoreLayerFlags(CTarvDoc& doc, int layer, unsigned flags, unsigned next);

    // Material page.
    void OnMaterialSelChange();
    void OnMaterialPreview();
    void OnNewMaterial();
    void FinishNewMaterial();
    void LeaveNewMaterial();
    void OnDeleteMaterial();
    void OnMaterialColor();
    void SaveMaterialFile();
    void OpenMaterialFile();
    bool InNewMaterialMode() const { return m_newMaterial; }
    // The preview sphere's entities (state 0xFE), as the page built them.
    int32_t PreviewFirst() const { return m_previewFirst; }
    int32_t PreviewCount() const { return m_previewCount; }
    // Where the owner-drawn preview (6354) and colour button (6359) get their pictures.
    std::string PreviewFileOfMaterial() const;
    // The preview control's size (the shell sets it from its layout) and a counter that
    // grows with every rendered preview (the shell repaints the picture).
    DCSize previewSize{96, 96};
    int previewGeneration = 0;

    // Picks of the palette pop-up (modes 1 to 3) come back here.
    void OnPalettePick(int mode, ColorRef color);

    // Transfer fields, page by page.
    // 1 View
    std::array<std::int16_t, 10> viewChecks{}; // 6237 to 6246
    // 2 General
    std::int16_t bitmapDisplay = 0, crosshair = 0, cursorGridOn = 0, screenGridOn = 0;
    float cursorGridSize = 0.0f, screenGridSize = 0.0f;
    std::int16_t screenGridLines = 0, screenGridPlane = 0;
    ColorRef screenGridColor = 0;
    // 3 Toolbox
    std::int16_t commandColumns = 0, viewColumns = 0, colorColumns = 0, snapColumns = 0;
    // Command, view, colour and snap tool box whose count the last apply changed: the shell
    // re-sizes a visible floating box at once.
    std::array<bool, 4> columnsChanged{};
    // 4 Layer
    std::int16_t layerIndex = 0, layerVisible = 0, layerEditable = 0, allLayers = 0;
    std::string layerName;
    // 5 Material
    std::int16_t materialIndex = 0;
    std::string materialName;
    std::int16_t matByte0 = 0, matByte1 = 0, matByte2 = 0, matByte3 = 0;
    std::int16_t matByte9 = 0, matByte10 = 0, matPattern = 0, matScale = 0;
    ColorRef materialColor = 0x02000000;
    // 6 Lights
    std::array<std::int16_t, 8> lightOn{};
    std::array<float, 8> lightIntensity{}, lightHorizontal{}, lightVertical{};
    // 7 Shading
    std::int16_t standardPalette = 0, smoothing = 0;
    // 8 Cursor
    float cursorStep = 0.0f, fineCursorStep = 0.0f, cursorSize = 0.0f;

private:
    CTarvDoc* Doc() const;
    // The drawing with the window's controls read into the dialog first; null when none.
    CTarvDoc* DocWithControls();
    // The palette pop-up in one of its modes, opened at a control.
    void OpenPalettePopup(int mode, int control);
    void ShowPageRange(int page, bool show);
    void LoadMaterialFields(int index);
    void StoreMaterialFields(int index);
    void EnableMaterialControls(bool enable);
    void ShowMaterialButtons(bool show);
    void FillMaterialList();
    void FillLayerList();
    void BuildPreviewSphere();
    void RemovePreviewSphere();
    void CleanUp();
    void Refresh() { RefreshWindow(); }
    std::int16_t m_page = 1;
    int m_frontRow = 0;
    std::array<bool, 8> m_tabStop{};
    std::array<bool, 8> m_pageInit{};
    int m_firstControl = 0, m_lastControl = 0;
    // Material page state.
    bool m_newMaterial = false;
    bool m_noPreview = false;
    int m_startMaterial = 0;
    int m_rememberedMaterial = 0;
    std::uint16_t m_savedRunning = 0;
    int32_t m_previewFirst = -1;
    int32_t m_previewCount = 0;
    CTarvDoc* m_previewDoc = nullptr;
    std::unique_ptr<CPalettePopupDlg> m_popup; // the pop-up last opened
};

// Runs the options dialog on the frame's options-page word (command 10300); the material
// box's buttons 6346 and 6150 set the word to 5 and 55 first.
void OnOptionsCommand(CTarvDoc& doc, std::uint16_t id);
// The frame palette's entry nearest to a colour (0 to 255).
int NearestPaletteEntry(ColorRef color);
