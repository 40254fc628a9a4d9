/*
 * Wraps one QPrinter that lives as long as the service and opens a fresh QPainter on it for each
 * document. BeginDoc creates and begins the painter, PrintBitmap draws into it, and EndDoc ends
 * and drops it, so calls must come in that order. Any failed step stores the same error text,
 * which ErrorText returns. The page-size and pixels-per-inch queries read the printer directly.
 * InstallQtPrinter registers the single service and passes the screen's pixels per inch to the
 * drawing layer.
 */
#include "platform/qt/printer.h"

#include "platform/core/numeric.h"
#include "platform/qt/convert.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

namespace kvd::qt {

namespace {
const char* const kPrintError = "Printing error.";
}

// HighResolution gives the printer its device resolution, so one bitmap pixel lands on one printer
// pixel.
QtPrinterService::QtPrinterService() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QtPrinterService::~QtPrinterService() {
    // A document still open at destruction is ended first, so the painter is never destroyed while
    // it is active on the printer.
    if (painter_ && painter_->isActive()) painter_->end();
}

bool QtPrinterService::SetupDialog() {
    QPrintDialog dlg(printer_.get(), QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}

bool QtPrinterService::BeginDoc(const std::string& title) {
    // A second BeginDoc while a document is open is refused, and the open document stays as it is.
    if (painter_ && painter_->isActive()) {
        error_ = kPrintError;
        return false;
    }
    printer_->setDocName(ToQ(title));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // Dropping the painter that failed to begin makes a later EndDoc fail rather than end a
        // painter that never started.
        painter_.reset();
        error_ = kPrintError;
        return false;
    }
    return true;
}

int QtPrinterService::PixelsPerInchX() {
    const int r = printer_->logicalDpiX();
    // When the printer reports no positive logical DPI, its resolution is used instead.
    return r > 0 ? r : printer_->resolution();
}

int QtPrinterService::PixelsPerInchY() {
    const int r = printer_->logicalDpiY();
    return r > 0 ? r : printer_->resolution();
}

// The painter's origin is the printable area's top left; the device's size
// is that area's.
int QtPrinterService::PageWidth() { return std::max(printer_->width(), 0); }
int QtPrinterService::PageHeight() { return std::max(printer_->height(), 0); }

bool QtPrinterService::PrintBitmap(int x, int y, const Bitmap& bmp) {
    if (!painter_ || !painter_->isActive()) {
        error_ = kPrintError;
        return false;
    }
    // An empty bitmap has nothing to draw and counts as success.
    if (bmp.Empty()) return true;
    // The QImage only views the bitmap's memory, without a copy; it is used and dropped within
    // this call.
    const QImage view(reinterpret_cast<const uchar*>(bmp.Bits()), bmp.Width(), bmp.Height(),
                      bmp.BytesPerLine(), QImage::Format_RGB32);
    // Source mode writes the bitmap's pixels as they are, replacing what lies beneath instead of
    // blending with it.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(QPoint(x, y), view);
    return true;
}

bool QtPrinterService::EndDoc() {
    if (!painter_) {
        error_ = kPrintError;
        return false;
    }
    // Success needs both a clean end of the painter and a printer not in its error state; the
    // painter is dropped either way, so the next BeginDoc can start.
    const bool ok = painter_->end() && printer_->printerState() != QPrinter::Error;
    painter_.reset();
    if (!ok) error_ = kPrintError;
    return ok;
}

void QtPrinterService::SetOutputFile(const std::string& pdfPath) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(ToQ(pdfPath));
}

void InstallQtPrinter() {
    static QtPrinterService* service = nullptr;
    if (!service) service = new QtPrinterService;  // lives as long as the program
    SetPrinterService(service);
    // The screen's logical DPI is a real number and is turned into an integer through RoundI32;
    // with no primary screen the drawing layer's value is left unchanged.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        SetScreenPixelsPerInch(RoundI32(static_cast<long double>(s->logicalDotsPerInch())));
}

}  // namespace kvd::qt
