// The system's printers and PDF files through QPrinter at 600 dots per inch.
#pragma once

#include "platform/PrinterPort.h"

#include <memory>
#include <string>

class QPainter;
class QPrinter;
class QtPainterDC;

class QtPrinterPort : public PrinterPort {
public:
    QtPrinterPort();
    ~QtPrinterPort() override;

    bool HasPrinter() override;
    bool ShowPrintDialog(PrintSettings& settings, int pageCount) override;
    bool ShowPageSetupDialog(PrintSettings& settings) override;
    std::optional<PrinterPage> GetPage(const PrintSettings& settings) override;
    int GetMaxCopies(const PrintSettings& settings) override;

    bool StartDoc(const std::string& documentName, const PrintSettings& settings) override;
    bool StartPage() override;
    DeviceContext* GetDC() override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;
    bool IsAbortRequested() override { return false; }

    // A 48-inch sheet stays inside the drawing code's 16-bit device coordinates.
    static constexpr int kDotsPerInch = 600;
    // True when the settings go to a PDF file (print to file, or no printer at all).
    bool IsPdf(const PrintSettings& settings);

private:
    void Configure(QPrinter& printer, const PrintSettings& settings);
    void Finish();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<QtPainterDC> m_dc;
    std::string m_finalName; // the PDF the job puts in place at its end
    std::string m_partName;  // written beside it meanwhile
    bool m_firstPage = true;
};
