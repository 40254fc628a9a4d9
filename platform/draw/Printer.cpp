/*
 * Keeps the installed printer service and the screen resolution in file-level globals and sizes
 * printed pictures to fit a page. FakePrinter installs itself when built and puts the previous
 * service back when destroyed, so fakes nest like a stack. It records each document it is given.
 * Its calls are expected in the order BeginDoc, any number of PrintBitmap, then EndDoc; calls
 * outside that order return false.
 */
#include "platform/draw/Printer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kvd {

namespace {
PrinterService* g_printer = nullptr;
int g_screenPpi = 96;
}  // namespace

PrinterService* SetPrinterService(PrinterService* service) { return std::exchange(g_printer, service); }
PrinterService* CurrentPrinter() { return g_printer; }

int ScreenPixelsPerInch() { return g_screenPpi; }
// A zero or negative resolution falls back to the 96 default instead of being stored.
void SetScreenPixelsPerInch(int ppi) { g_screenPpi = ppi > 0 ? ppi : 96; }

PrintSize PrintedSize(int w, int h, int sx, int sy, int pageW, int pageH) {
    using i128 = __int128;
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    const long long W = static_cast<long long>(std::max(w, 0)) * std::max(sx, 1);
    const long long H = static_cast<long long>(std::max(h, 0)) * std::max(sy, 1);
    const bool wide = pageW > 0 && W > pageW, tall = pageH > 0 && H > pageH;
    // An empty picture, or one that fits on both known sides, keeps its plain scaled size, capped
    // at INT_MAX.
    if (W == 0 || H == 0 || (!wide && !tall))
        return {static_cast<int>(std::min(W, kIntMax)), static_cast<int>(std::min(H, kIntMax))};
    // The side that needs the smaller factor takes the page's; the other
    // follows in proportion, rounded down so that it fits as well.
    auto follow = [](long long side, int page, long long by) {
        return static_cast<int>(std::clamp<i128>(i128{side} * page / by, 1, kIntMax));
    };
    // Comparing pageH*W with pageW*H in 128 bits tells which side's factor is smaller without
    // dividing. Example: W=1000, H=500 on an 800 x 1000 page is only too wide, giving {800,
    // 500*800/1000 = 400}.
    if (tall && (!wide || i128{pageH} * W < i128{pageW} * H)) return {follow(W, pageH, H), pageH};
    return {pageW, follow(H, pageW, W)};
}

FakePrinter::FakePrinter() : previous_(SetPrinterService(this)) {}
FakePrinter::~FakePrinter() { SetPrinterService(previous_); }

// Millimetres to pixels, truncated: 210 mm at 600 ppi gives 4960.
int FakePrinter::PageWidth() { return static_cast<int>(pageMmW * ppiX / 25.4); }
int FakePrinter::PageHeight() { return static_cast<int>(pageMmH * ppiY / 25.4); }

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
    // The document counts as ended even when failEnd reports an error.
    return !failEnd;
}

}  // namespace kvd
