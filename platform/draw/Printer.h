#pragma once
// Printing: the printer set-up dialog and documents of bitmap pages.
//
// The GUI installs a PrinterService; tests install a FakePrinter. With none
// installed the set-up dialog is cancelled and nothing prints.
#include <string>
#include <vector>

#include "platform/draw/Bitmap.h"

namespace kvd {

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // The printer set-up dialog; true when confirmed.
    virtual bool SetupDialog() = 0;
    // Starts a document; false when the printer cannot start one.
    virtual bool BeginDoc(const std::string& title) = 0;
    // Resolution of the current printer in pixels per inch (> 0).
    virtual int PixelsPerInchX() = 0;
    virtual int PixelsPerInchY() = 0;
    // Size of the printable area of the current page in printer pixels;
    // 0 when the printer does not tell.
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;
    // Copies `bmp` pixel for pixel (one bitmap pixel per printer pixel, plain
    // source copy) with its top left at (x, y) of the printable area of the
    // current page; false on a printing error.
    virtual bool PrintBitmap(int x, int y, const Bitmap& bmp) = 0;
    // Ends the document begun (sends it); false on a printing error.
    virtual bool EndDoc() = 0;
    // The text of the last printing error, for the user.
    virtual std::string ErrorText() = 0;
};

// Installs `service` (not owned; nullptr: none) and returns the previous one.
PrinterService* SetPrinterService(PrinterService* service);
PrinterService* CurrentPrinter();  // nullptr when none is installed

// Pixels per inch of the screen the forms are laid out for (96 unless the
// GUI sets it).
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int ppi);

// Size in printer pixels of a printed picture.
struct PrintSize {
    int width = 0, height = 0;
};
// A w x h picture printed with each pixel sx x sy printer pixels; when
// that does not fit the page (pageW x pageH; a side of 0 or less is not
// known and fits anything), the largest size of the same proportions that
// does (no side below 1). Sizes may exceed what a bitmap can hold.
PrintSize PrintedSize(int w, int h, int sx, int sy, int pageW, int pageH);

// Test double: records documents and the bitmaps printed into them.
// Installs itself; the destructor restores the previous service.
class FakePrinter : public PrinterService {
public:
    struct Placed {
        int x, y;
        Bitmap bmp;
    };
    struct Document {
        std::string title;
        std::vector<Placed> pages;  // every PrintBitmap call
        bool ended = false;
    };

    FakePrinter();
    ~FakePrinter() override;
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    bool setupAnswer = true;
    int ppiX = 600, ppiY = 600;
    double pageMmW = 210, pageMmH = 297;  // printable area: A4 portrait without margins
    bool failBegin = false, failPrint = false, failEnd = false;

    bool SetupDialog() override;
    bool BeginDoc(const std::string& title) override;
    int PixelsPerInchX() override { return ppiX; }
    int PixelsPerInchY() override { return ppiY; }
    int PageWidth() override;   // pageMmW at ppiX, whole pixels
    int PageHeight() override;  // pageMmH at ppiY
    bool PrintBitmap(int x, int y, const Bitmap& bmp) override;
    bool EndDoc() override;
    std::string ErrorText() override { return "Printing error."; }

    int setupCalls = 0;
    bool inDocument = false;
    std::vector<Document> documents;

private:
    PrinterService* previous_;
};

}  // namespace kvd
