// Printing: the printer's pages and device context, documents and pages, abort.
#pragma once

#include "platform/DeviceContext.h"

#include <optional>
#include <string>

// What the page setup and print dialogs choose.
struct PrintSettings {
    std::string printerName; // empty: the default printer
    bool landscape = false;
    int copies = 1;
    bool collate = true;
    int fromPage = 1; // 1-based, inclusive; 0 0: every page
    int toPage = 0;
    bool toFile = false;
    std::string fileName; // PDF file when printing to a file
    int quality = -4;     // device mode print quality code; kept, changes nothing
};

// The printer's page as the drawing code measures it.
struct PrinterPage {
    DCSize printable;       // pixels the device context covers (HORZRES, VERTRES)
    DCSize physical;        // the whole sheet in pixels (GETPHYSPAGESIZE)
    DCPoint offset;         // where the printable area starts on the sheet (GETPRINTINGOFFSET)
    DCSize pixelsPerInch;   // LOGPIXELSX, LOGPIXELSY
    DCSize sizeMillimetres; // HORZSIZE, VERTSIZE
    int paperCode = 0;      // the device mode's paper code; 0: the device's own size
    std::string driverName;
    std::string deviceName;
    std::string portName;
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    virtual bool HasPrinter() = 0;
    // Modal dialogs; false when cancelled. `pageCount` limits the page range (0: unknown).
    virtual bool ShowPrintDialog(PrintSettings& settings, int pageCount) = 0;
    virtual bool ShowPageSetupDialog(PrintSettings& settings) = 0;
    virtual std::optional<PrinterPage> GetPage(const PrintSettings& settings) = 0;
    // The most copies the printer makes itself (1 when it cannot).
    virtual int GetMaxCopies(const PrintSettings& settings) = 0;

    // A print job: StartDoc, then per page StartPage, draw on GetDC(), EndPage; EndDoc.
    // Each returns false on failure (the job is then over). The device context lives from
    // StartDoc to EndDoc or AbortDoc.
    virtual bool StartDoc(const std::string& documentName, const PrintSettings& settings) = 0;
    virtual bool StartPage() = 0;
    virtual DeviceContext* GetDC() = 0; // null outside a job
    virtual bool EndPage() = 0;
    virtual bool EndDoc() = 0;
    virtual void AbortDoc() = 0;
    // True once the user asked to stop the job (the abort dialog's button).
    virtual bool IsAbortRequested() = 0;
};

// The default: no printer, every job fails.
class NoPrinterPort : public PrinterPort {
public:
    bool HasPrinter() override { return false; }
    bool ShowPrintDialog(PrintSettings&, int) override { return false; }
    bool ShowPageSetupDialog(PrintSettings&) override { return false; }
    std::optional<PrinterPage> GetPage(const PrintSettings&) override { return std::nullopt; }
    int GetMaxCopies(const PrintSettings&) override { return 1; }
    bool StartDoc(const std::string&, const PrintSettings&) override { return false; }
    bool StartPage() override { return false; }
    DeviceContext* GetDC() override { return nullptr; }
    bool EndPage() override { return false; }
    bool EndDoc() override { return false; }
    void AbortDoc() override {}
    bool IsAbortRequested() override { return false; }
};

inline PrinterPort*& PrinterPortSlot()
{
    static PrinterPort* installed = nullptr;
    return installed;
}

inline PrinterPort& GetPrinterPort()
{
    static NoPrinterPort fallback;
    return PrinterPortSlot() ? *PrinterPortSlot() : fallback;
}

// Null restores the default.
inline void SetPrinterPort(PrinterPort* printer)
{
    PrinterPortSlot() = printer;
}
