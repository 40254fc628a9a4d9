/*
 * Turns a record header into the display lines listed in HdrStrs.h. HdrLabels only picks the label
 * texts. Values are padded on the left so they end in the same column, and the numbers are
 * formatted the same way for both label sets. The geometry block is chosen by GAMd and the gather
 * block by GatMd. The filter block depends on FltMd and the gain block on PGCMd, and each block is
 * skipped when its code matches no case.
 */
#include "records/HdrStrs.h"

#include "platform/core/numeric.h"
#include "platform/core/text.h"

namespace kvd {

namespace {

constexpr std::size_t kCols = 28;

// Label, then the value padded on the left to at least 28 - k characters,
// k being the English label's length in both label sets.
std::string Labelled(const std::string& label, std::size_t k, const std::string& value) {
    // Example: "Record No. " has k = 11, so the value is padded to 17 characters, which gives 28
    // in all. The Chinese label is passed the same k, so its value keeps the English width. If k
    // is 28 or more, the value is not padded.
    return label + PadLeft(value, kCols > k ? kCols - k : 0);
}
std::string Title(const std::string& s) { return PadRight(s, kCols); }
std::string Right(const std::string& s) { return PadLeft(s, kCols); }

// Only codes 2 to 4 have a Chinese name; the other codes give the English text in both label sets.
const char* FormatName(unsigned code, bool zh) {
    switch (code) {
        case 0: return "8 bit fixed point";
        case 1: return "16 bit fixed point";
        case 2: return zh ? "32 位定点数" : "32 bit fixed point";
        case 3: return zh ? "SEG-D 浮点数" : "SEG-D floating point";
        case 4: return zh ? "32 位浮点数" : "32 bit floating point";
        case 5: return "64 bit floating point";
        case 6: return "80 bit floating point";
        default: return "unknown format";  // codes 7..15 have no name
    }
}

const char* GainName(unsigned mode) {
    switch (mode) {
        case 2: return "X-Gain balance";
        case 3: return "AGC in time";
        case 4: return "AGC with X-balance";
        case 5: return "PGC/Time";
        case 6: return "PGC/Time with X-balance";
        case 7: return "PGC/(Time*Time)";
        case 8: return "PGC/(T*T) with X-balance";
        default: return nullptr;
    }
}

// Distances are printed 9 wide with two decimals, followed by " m ".
std::string Metres(float v) { return FmtF(v, 9, 2) + " m "; }

}  // namespace

void HdrtoStrs(const HdrRcd* H, std::vector<std::string>& lines, HdrLabels labels) {
    lines.clear();
    const bool zh = labels == HdrLabels::Chinese;
    auto L = [&](const char* en, const char* cn) { return std::string(zh ? cn : en); };
    if (!H) {
        lines.push_back(L("No data file.", "没有数据文件."));
        return;
    }
    // The path is whatever comes before the file name, so it keeps its trailing separator. A bare
    // file name leaves the path empty, and then no Path line is added.
    const std::string flnm = H->Flnm.Str();
    const std::string file = FileNamePart(flnm);
    const std::string path = flnm.substr(0, flnm.size() - file.size());
    lines.push_back("File: " + file);
    if (!path.empty()) lines.push_back("Path: " + path);

    lines.push_back(Labelled(L("Record No. ", "记录号."), 11, FmtI(H->RcdNbr, 5) + "   "));
    lines.push_back(Labelled(L("Number of traces ", "道数 "), 17, FmtI(H->Nch, 5) + "   "));
    lines.push_back(Labelled(L("Samples per Trace ", "每道采样数 "), 18, FmtI(H->Tsz, 7) + "   "));
    // The low nibble of FmCd picks the format name. A high nibble of 2 adds a prefix, so FmCd 0x21
    // reads "2 x 16 bit fixed point".
    std::string fmt = FormatName(H->FmCd & 0x0F, zh);
    if ((H->FmCd & 0xF0) == 0x20) fmt = "2 x " + fmt;
    lines.push_back(Right(fmt));

    float val;
    std::string unit;
    std::int32_t dec;
    // SrtUnit turns Srt into a value, a unit text and a decimal count. The delay reuses them, so
    // Dls counts samples: Dls 100 with val 0.25 prints 25.00 followed by the unit.
    SrtUnit(val, unit, dec, H->Srt);
    lines.push_back(Labelled(L("Sample interval ", "采样率(间隔)"), 16, FmtF(val, 8, dec) + unit));
    lines.push_back(Labelled(L("Delay time ", "延时 "), 11, FmtF((long double)H->Dls * val, 8, dec) + unit));

    const unsigned ga = H->GAMd, gat = H->GatMd;
    // A linear spread shows the offset and spacing for gather modes 1 and 2 even when GSpc is 0.
    // The 1D and 2D blocks below show them only for mode 1 and a nonzero GSpc.
    if (ga == kGALinear) {
        lines.push_back(Title(L("Linear isometric data", "        线性排列数据")));
        if (gat == 1 || gat == 2) {
            lines.push_back(Labelled(L("  Shot offset ", "偏移距(炮至1道)"), 14, Metres(H->XSOf)));
            lines.push_back(Labelled(L("  Trace spacing ", "道间距 "), 16, Metres(H->GSpc)));
        }
    } else if (ga == kGA1D) {
        lines.push_back(Title(L("1D data", "一维数据")));
        if (gat == 1 && H->GSpc != 0) {
            lines.push_back(Labelled(L("  Shot offset ", "偏移距(炮-第1道)"), 14, Metres(H->XSOf)));
            lines.push_back(Labelled(L("  Trace spacing ", "道间距 "), 16, Metres(H->GSpc)));
        }
    } else if (ga == kGA2D) {
        // The 2D and 3D texts have English labels only, whatever `labels` asks for.
        lines.push_back(Title("2D data"));
        if (gat == 1 && H->GSpc != 0) {
            lines.push_back(Labelled("  Shot offset ", 14, Metres(H->XSOf)));
            lines.push_back(Labelled("  Shot offset Y ", 16, Metres(H->YSOf)));
            lines.push_back(Labelled("  Trace spacing ", 16, Metres(H->GSpc)));
        }
    } else if (ga == kGA3D) {
        lines.push_back(Title("3D data"));
    }

    // Gather mode 4 reuses XSLc, the field printed as the shot location in mode 1, as the CDP
    // location.
    switch (gat) {
        case 1:
            lines.push_back(Title(L("Common Source", "        共激发点记录")));
            lines.push_back(Labelled(L("  Shot location", "激发点位置"), 15, Metres(H->XSLc)));
            break;
        case 2: lines.push_back(Title(L("Common Offset", "共偏移记录"))); break;
        case 3: lines.push_back(Title(L("Common Receiver", "共接收点记录"))); break;
        case 4:
            lines.push_back(Title(zh ? "CDP 道集 " + std::to_string(H->Ncdp) + " 每个文件CDP点数"
                                     : "CDP Gather " + std::to_string(H->Ncdp) + " CDP per file"));
            lines.push_back(Labelled(L("  CDP location ", "  CDP 位置 "), 15, Metres(H->XSLc)));
            lines.push_back(Labelled(L("  Fold N ", "  覆盖次数 "), 9, FmtI(H->Nfld, 3) + "   "));
            break;
        case 5:
            lines.push_back(Title(L("CDP Stack", "CDP 叠加")));
            lines.push_back(Labelled(L("  CDP spacing ", "  CDP点间距 "), 14, Metres(H->XStp)));
            break;
        case 6: lines.push_back(Title("2D CDP Stack")); break;
        default: break;
    }

    // Only the low nibble of FltMd is read. Band pass and band balance differ in title and
    // separator width and share the same four values.
    const unsigned flt = H->FltMd & 0x0F;
    if (flt == 1 || flt == 2) {
        const char* sep = flt == 1 ? " -- " : "  -- ";
        lines.push_back(Title(flt == 1 ? "Band pass filter" : "Band balance filter"));
        lines.push_back(Right(FmtF(H->LPF, 10, 2) + sep + FmtF(H->HPF, 10, 2) + " Hz"));
        lines.push_back(Right(FmtI(H->LSlp, 6) + sep + FmtI(H->HSlp, 6) + " dB/oct"));
    }

    if (H->PGCMd == 1) {
        lines.push_back(Title("Programmable gain control"));
        lines.push_back(Title("  Gain balance time window"));
        // Both window bounds are sample counts measured from Dls. The sum is made in unsigned
        // arithmetic and then cast back, so a large sum wraps instead of overflowing a signed int.
        // Example: Dls 100 and LBW 20 give sample 120, which is multiplied by the interval value.
        const std::int32_t a = static_cast<std::int32_t>(static_cast<std::uint32_t>(H->Dls) +
                                                         static_cast<std::uint32_t>(H->LBW));
        const std::int32_t b = static_cast<std::int32_t>(static_cast<std::uint32_t>(H->Dls) +
                                                         static_cast<std::uint32_t>(H->HBW));
        lines.push_back(Right(FmtF((long double)a * val, 10, dec) + "  -- " +
                              FmtF((long double)b * val, 10, dec) + unit));
        // A negative BlG is printed with 6 decimals, anything else with 1.
        lines.push_back(Labelled("  Common factor", 15, FmtF(H->BlG, 8, H->BlG < 0 ? 6 : 1)));
        lines.push_back(Labelled("  Exponential factor", 20, FmtF(H->ExG, 6, 4)));
        lines.push_back(Labelled("  Linear factor", 15, FmtF(H->LnG, 6, 4)));
    } else if (const char* g = GainName(H->PGCMd)) {
        lines.push_back(Title(g));
    }
}

}  // namespace kvd
