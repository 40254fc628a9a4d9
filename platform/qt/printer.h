#pragma once
// The printer service on QPrinter: Qt's print dialog as the set-up dialog,
// one QPainter per document; bitmaps go to the printable area in printer
// pixels (one bitmap pixel per printer pixel).
#include "platform/draw/Printer.h"

#include <memory>
#include <string>

class QPainter;
class QPrinter;

namespace kvd::qt {

class QtPrinterService : public PrinterService {
public:
    QtPrinterService();
    ~QtPrinterService() override;

    bool SetupDialog() override;
    bool BeginDoc(const std::string& title) override;
    int PixelsPerInchX() override;
    int PixelsPerInchY() override;
    int PageWidth() override;
    int PageHeight() override;
    bool PrintBitmap(int x, int y, const Bitmap& bmp) override;
    bool EndDoc() override;
    std::string ErrorText() override { return error_; }

    // Tests: print into a PDF file instead of a printer.
    void SetOutputFile(const std::string& pdfPath);

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::string error_;
};

// Installs one QtPrinterService for the whole program and tells the drawing
// layer the screen's pixels per inch.
void InstallQtPrinter();

}  // namespace kvd::qt
