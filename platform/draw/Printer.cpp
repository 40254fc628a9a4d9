#include "platform/draw/Printer.h"

#include <utility>

namespace kvd {

namespace {
PrinterService* g_printer = nullptr;
int g_screenPpi = 96;
}  // namespace

PrinterService* SetPrinterService(PrinterService* service) { return std::exchange(g_printer, service); }
PrinterService* CurrentPrinter() { return g_printer; }

int ScreenPixelsPerInch() { return g_screenPpi; }
void SetScreenPixelsPerInch(int ppi) { g_screenPpi = ppi > 0 ? ppi : 96; }

FakePrinter::FakePrinter() : previous_(SetPrinterService(this)) {}
FakePrinter::~FakePrinter() { SetPrinterService(previous_); }

bool FakePrinter::SetupDialog() {
    ++setupCalls;
    return setupAnswer;
}

bool FakePrinter::BeginDoc(const std::string& title) {
    if (failBegin || inDocument) return false;
    inDocument = true;
    documents.push_back({title, {}, false});
    return true;
}

bool FakePrinter::PrintBitmap(int x, int y, const Bitmap& bmp) {
    if (!inDocument || failPrint) return false;
    documents.back().pages.push_back({x, y, bmp});
    return true;
}

bool FakePrinter::EndDoc() {
    if (!inDocument) return false;
    inDocument = false;
    documents.back().ended = true;
    return !failEnd;
}

}  // namespace kvd
