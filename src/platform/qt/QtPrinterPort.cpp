// The printer port on QPrinter: pages from the page layout, PDF written beside and renamed.
#include "platform/qt/QtPrinterPort.h"

#include "platform/qt/QtPainterDC.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

// Turns print settings into a configured QPrinter and runs one print job at a time on it. The
// dialogs and page queries use short-lived printers, while a job keeps its own from StartDoc until
// EndDoc or AbortDoc. A set m_painter marks an open job, and the other job methods test it. The
// caller starts the document, starts each page, draws through GetDC, and then ends or aborts.
QtPrinterPort::QtPrinterPort() = default;

// Defined here, where the types held by the unique_ptr members are complete. A job left open is
// aborted, not finished.
QtPrinterPort::~QtPrinterPort()
{
    if (m_painter)
        AbortDoc();
}

bool QtPrinterPort::HasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool QtPrinterPort::IsPdf(const PrintSettings& settings)
{
    return settings.toFile || !HasPrinter();
}

// Shared by the dialog, the page query and the job, so that all of them work with the same
// resolution, format and orientation.
void QtPrinterPort::Configure(QPrinter& printer, const PrintSettings& settings)
{
    printer.setResolution(kDotsPerInch);
    if (IsPdf(settings)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        // An empty name leaves the printer that QPrinter chose by itself.
        if (!settings.printerName.empty())
            printer.setPrinterName(QString::fromStdString(settings.printerName));
        printer.setCopyCount(settings.copies < 1 ? 1 : settings.copies);
    }
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool QtPrinterPort::ShowPrintDialog(PrintSettings& settings, int pageCount)
{
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, settings);
    QPrintDialog dialog(&printer);
    // A count of 0, as the page setup passes, leaves the dialog without a page range.
    if (pageCount > 0)
        dialog.setMinMax(1, pageCount);
    // Settings are written only after acceptance, so a cancel leaves them untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.printerName = printer.printerName().toStdString();
    settings.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    settings.copies = printer.copyCount();
    return true;
}

bool QtPrinterPort::ShowPageSetupDialog(PrintSettings& settings)
{
    return ShowPrintDialog(settings, 0);
}

std::optional<PrinterPage> QtPrinterPort::GetPage(const PrintSettings& settings)
{
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, settings);
    const QPageLayout layout = printer.pageLayout();
    const QRect paint = layout.paintRectPixels(kDotsPerInch);
    const QRect full = layout.fullRectPixels(kDotsPerInch);
    if (paint.isEmpty() || full.isEmpty())
        return std::nullopt;
    PrinterPage page;
    // For a Letter sheet with quarter-inch margins, physical is 5100 x 6600, printable 4800 x 6300
    // and offset (150, 150).
    page.printable = {paint.width(), paint.height()};
    page.physical = {full.width(), full.height()};
    page.offset = {paint.left(), paint.top()};
    page.pixelsPerInch = {kDotsPerInch, kDotsPerInch};
    const QRectF mm = layout.fullRect(QPageLayout::Millimeter);
    // The conversion drops fractions: Letter's 215.9 x 279.4 becomes 215 x 279.
    page.sizeMillimetres = {int(mm.width()), int(mm.height())};
    page.paperCode = layout.pageSize().windowsId();
    const bool pdf = IsPdf(settings);
    page.driverName = pdf ? "PDF" : "CUPS";
    page.deviceName = pdf ? "PDF" : printer.printerName().toStdString();
    page.portName = pdf ? (settings.fileName.empty() ? "FILE:" : settings.fileName)
                        : printer.printerName().toStdString();
    return page;
}

int QtPrinterPort::GetMaxCopies(const PrintSettings& settings)
{
    if (IsPdf(settings))
        return 1;
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, settings);
    return printer.supportsMultipleCopies() ? 32767 : 1;
}

bool QtPrinterPort::StartDoc(const std::string& documentName, const PrintSettings& settings)
{
    // A second job is refused while one is open. The failure paths below reset the printer and
    // painter, so a new StartDoc can follow.
    if (m_painter)
        return false;
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Configure(*m_printer, settings);
    m_printer->setDocName(QString::fromStdString(documentName));
    // EndDoc and AbortDoc tell a PDF job from a printer job by m_partName, so a name left from an
    // earlier job must not survive.
    m_finalName.clear();
    m_partName.clear();
    if (IsPdf(settings)) {
        if (settings.fileName.empty()) {
            m_printer.reset();
            return false;
        }
        // Written beside the file and put in its place at the end: an aborted job leaves
        // the older file as it was.
        m_finalName = settings.fileName;
        // The process id keeps two processes writing the same PDF apart, and the shared directory
        // lets the final rename stay within one file system.
        m_partName = settings.fileName + ".part" + std::to_string(::getpid());
        m_printer->setOutputFileName(QString::fromStdString(m_partName));
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        m_printer.reset();
        if (!m_partName.empty())
            std::remove(m_partName.c_str());
        return false;
    }
    // The DC is as large as the printable area, not the whole sheet.
    const QRect paint = m_printer->pageLayout().paintRectPixels(kDotsPerInch);
    m_dc = std::make_unique<QtPainterDC>(*m_painter, DCSize{paint.width(), paint.height()},
                                         DCSize{kDotsPerInch, kDotsPerInch}, true);
    m_firstPage = true;
    return true;
}

bool QtPrinterPort::StartPage()
{
    if (!m_painter)
        return false;
    // Beginning the painter has already opened the first page, so newPage is needed from the
    // second one on; calling it earlier would put a blank page in front.
    if (!m_firstPage && !m_printer->newPage())
        return false;
    m_firstPage = false;
    // Clip and origin start afresh on each page. The selected pen, brush and font are not reset
    // here.
    m_dc->SelectClipRegion(nullptr);
    m_dc->SetViewportOrg(0, 0);
    return true;
}

// Null outside a job. The port keeps ownership, and the pointer dies with Finish.
DeviceContext* QtPrinterPort::GetDC()
{
    return m_dc.get();
}

// Nothing is closed here: the page ends when StartPage asks for the next one or the painter ends.
bool QtPrinterPort::EndPage()
{
    return m_painter != nullptr;
}

void QtPrinterPort::Finish()
{
    // The order matters: the DC refers to the painter, and the painter paints on the printer, so
    // each goes before what it depends on.
    m_dc.reset();
    m_painter.reset();
    m_printer.reset();
}

bool QtPrinterPort::EndDoc()
{
    if (!m_painter)
        return false;
    // Ending the painter completes the output, so this must come before the part file is renamed.
    const bool ok = m_painter->end();
    Finish();
    if (m_partName.empty())
        return ok;
    std::error_code error;
    if (ok)
        std::filesystem::rename(m_partName, m_finalName, error);
    // After a failed write or rename the part file is removed and the error reported as false. The
    // error_code overloads keep file system failures from throwing.
    if (!ok || error) {
        std::filesystem::remove(m_partName, error);
        return false;
    }
    return true;
}

void QtPrinterPort::AbortDoc()
{
    // Abort comes before the painter ends, so that a printer job is dropped and not submitted. A
    // PDF job skips it, because its part file is deleted below.
    if (m_printer && m_partName.empty())
        m_printer->abort();
    if (m_painter && m_painter->isActive())
        m_painter->end();
    Finish();
    // Finish leaves m_partName alone, so the name is still there, and the file is closed by now.
    if (!m_partName.empty()) {
        std::error_code error;
        std::filesystem::remove(m_partName, error);
    }
}
