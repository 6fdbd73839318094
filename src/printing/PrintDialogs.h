// The print dialogs' models: print options, the print job question, and their data exchange.
#pragma once

#include "commands/DataExchange.h"
#include "doc/ProgressFieldHost.h"
#include "platform/DialogControls.h"
#include "platform/PrinterPort.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Unit factors per unit index: inch, metre, centimetre, millimetre.
double PrintUnitFactor(int unit);
// The unit index of a units-per-inch setting (0 for anything unknown).
int PrintUnitIndex(double unitsPerInch);
// The device mode's print quality code of a quality setting.
int PrintQualityCode(int quality);

// What the printer answers when it is measured: pixels, pixels per inch, paper and offsets.
struct PrinterMeasure {
    double horzRes = 0.0;
    double vertRes = 0.0;
    double ppiX = 1.0;
    double ppiY = 1.0;
    double paperHeight = 0.0; // inches
    double paperWidth = 0.0;
    bool hasOffset = false;
    double offsetX = 0.0; // inches
    double offsetY = 0.0;
    bool landscape = false;
};

class CPrintOptionsDlg {
public:
    explicit CPrintOptionsDlg(void* parent = nullptr);

    enum : int {
        kDrawingSizeText = 6086,
        kUnitList = 6087,
        kScaleEdit = 6088,
        kPrintedHeightEdit = 6089,
        kPrintedWidthEdit = 6090,
        kCentreCheck = 6091,
        kFitCheck = 6092,
        kPanelsText = 6093,
        kPanelNumbersCheck = 6094,
        kPanelMarksList = 6095,
        kPaperSizeText = 6097,
        kTopMarginEdit = 6098,
        kBottomMarginEdit = 6099,
        kLeftMarginEdit = 6100,
        kRightMarginEdit = 6101,
        kOrientationList = 6102,
        kMarkedOnlyCheck = 6103,
        kPreviewButton = 6105,
        kPrinterSetupButton = 6106,
        kQualityList = 6110,
    };

    // Members in the dialog's current unit.
    std::int16_t centreOnPaper = 0;
    std::int16_t orientation = 0;
    std::int16_t unit = 0;
    std::int16_t previousUnit = 0;
    std::int16_t panelMarks = 0;
    std::int16_t result = 0;
    float bottomEdge = 0, leftEdge = 0, rightEdge = 0, topEdge = 0;
    float bottomMargin = 0, leftMargin = 0, rightMargin = 0, topMargin = 0;
    std::int16_t fitToPage = 0;
    float printedHeight = 0, printedWidth = 0;
    std::int16_t printPanelNumbers = 0;
    float scale = 0;
    std::int16_t printMarkedOnly = 0;
    float devicePrintableHeight = 0, devicePrintableWidth = 0;
    float printableHeight = 0, printableWidth = 0;
    float paperHeight = 0, paperWidth = 0;
    float drawingHeight = 0, drawingWidth = 0;
    float acrossRatio = 0, downRatio = 0;
    std::int16_t printQuality = -1;
    float printingOffsetX = 0, printingOffsetY = 0;

    // Set by the caller before the run: the drawing has marked entities.
    bool hasMarkedEntities = false;

    // The controls the dialog is shown in (the shell keeps its widgets equal to them);
    // null: exchange does nothing. Lists without entries get the dialog's own.
    void Attach(ControlSet* controls);

    void DoDataExchange(CDataExchange& dx);
    // save: controls into members ("read"), else members into controls ("show").
    void Exchange(bool save);
    void OnInitDialog();
    void OnCancel();
    // True once the dialog closed; accepted tells OK from Cancel.
    bool IsClosed() const { return m_closed; }
    bool IsAccepted() const { return m_accepted; }

    void OnCentreClicked();
    void OnPrint();
    void OnPreview();
    void OnOrientationChange();
    void OnFitClicked();
    void OnScaleKillFocus();
    void OnPrintedHeightKillFocus();
    void OnPrintedWidthKillFocus();
    void OnTopMarginKillFocus();
    void OnBottomMarginKillFocus();
    void OnLeftMarginKillFocus();
    void OnRightMarginKillFocus();
    void OnPrinterSetup();
    void OnUnitChange();

    void UpdateSizeTexts();
    void Recompute();

    // Edges from the offsets and device area, margins raised to them, printable area.
    void ComputeEdgesAndPrintable();
    // The fitted scale and printed size (only with fit to page set).
    void FitScale();
    void ComputeRatios();

    // Texts of the three size fields as they were last shown (tests read them).
    std::string paperSizeText, drawingSizeText, panelsText;

private:
    void EnableSizeEdits(bool enable);
    enum class Margin { Top, Bottom, Left, Right };
    void OnMarginKillFocus(Margin which);

    ControlSet* m_controls = nullptr;
    bool m_closed = false;
    bool m_accepted = false;
};

class CPrintJobDlg {
public:
    explicit CPrintJobDlg(void* parent = nullptr);
    enum : int { kCopiesEdit = 6096, kModeList = 6085, kToFileCheck = 6104 };

    std::int16_t copies = 0;
    std::int16_t maxCopies = 1;
    std::int16_t printMode = -1;
    std::int16_t printToFile = 0;

    void Attach(ControlSet* controls);
    // Saving refuses copies outside 1 to 32000 (the dialog stays open).
    void DoDataExchange(CDataExchange& dx);
    bool Exchange(bool save);
    // Reads the most copies the printer makes (below 1 counts as 1, above 32767 as 32767).
    void OnInitDialog();
    bool OnOK();

private:
    ControlSet* m_controls = nullptr;
};

// The lists' entries in the order of their values (Windows-1252).
inline constexpr const char* kPrintUnitNames[4] = {"Zoll", "Meter", "Zentimeter", "Millimeter"};
inline constexpr const char* kOrientationNames[2] = {"Hochformat", "Querformat"};
inline constexpr const char* kPanelMarkNames[3] = {"Keine", "Eckmarken", "Rahmen"};
inline constexpr const char* kPrintQualityNames[4] = {"Hoch", "Mittel", "Niedrig", "Entwurf"};

// The print mode list's entries (index = print mode).
inline constexpr const char* kPrintModeNames[5] = {"Wire Frame", "Quick Shading", "Smooth Shading",
                                                   "Hidden Lines Removed",
                                                   "Hidden Lines (Original)"};

// The application's current printer (device names and mode).
PrintSettings& CurrentPrintSettings();
// The current printer as the print options measure it; nullopt when its device context cannot
// be made (the four "CreateDC ERROR!" boxes are then shown).
std::optional<PrinterMeasure> MeasureCurrentPrinter();
// The printer set-up (57606): false when cancelled.
bool RunPrinterSetup();

// ---- the windows of a print, which the shell shows ----

class CTarvView;

// The modeless print progress dialog as the print fills it (fields 6107 to 6112, bar 6113).
class PrintProgressWindow : public ProgressFieldHost {
public:
    virtual void SetItemText(int id, const std::string& text) = 0;
};

// What a print or preview asks the shell for; the default shows nothing and cancels.
class PrintDialogPort {
public:
    virtual ~PrintDialogPort() = default;
    // Run a model's dialog modally; true when it closed with OK.
    virtual bool RunOptions(CPrintOptionsDlg& dlg) = 0;
    virtual bool RunJob(CPrintJobDlg& dlg) = 0;
    virtual std::unique_ptr<PrintProgressWindow> CreateProgress() = 0;
    // Shows the preview of pages 1 to pageCount, each drawn by the view's OnPrint.
    virtual void RunPreview(CTarvView& view, int pageCount) = 0;
};

PrintDialogPort& GetPrintDialogPort();
void SetPrintDialogPort(PrintDialogPort* port); // null restores the default
