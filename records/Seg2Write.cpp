/*
 * Builds a complete record file in memory from a loaded trace set. The file holds one file string
 * area with the sort and unit, then, for each trace, a 32-byte descriptor, a string area of one
 * shared padded size, and the samples as 32-bit integers. Numbers are written as text that
 * Seg2NumVal reads back to the same float, and TrimNum trims them. Seg2Image works out every size
 * before writing anything, and returns an empty vector whenever a size would not fit its field.
 */
#include "records/Seg2File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/le_bytes.h"
#include "platform/core/numeric.h"

namespace kvd {

namespace {

// Fixed text of v with at least `dec` decimals, more when needed for the
// text to read back as the same 32-bit float; then trimmed.
std::string ExactText(float v, int width, int dec) {
    // Tries dec, dec+1 and so on up to 60 decimals until the trimmed text parses back equal; if
    // none does, the dec text is kept. Example: 0.00025f at 6 decimals gives '0.000250', trimmed
    // to '0.00025', which reads back as the same float.
    std::string s = FmtF(v, width, dec);
    if (std::isfinite(v)) {
        for (int d = dec; d <= 60; ++d) {
            std::string t = FmtF(v, width, d);
            std::string tt = t;
            TrimNum(tt);
            const float back = Seg2NumVal(tt);
            if (back == v) {
                s = t;
                break;
            }
        }
    }
    TrimNum(s);
    return s;
}

// Values below 1e-6, negatives included, get the wider 12-decimal form.
std::string IntervalText(float srt) { return srt < 1e-6f ? ExactText(srt, 14, 12) : ExactText(srt, 8, 6); }

std::string DelayText(const HdrRcd& h) {
    // The delay is delay samples times interval: 40 x 0.00025 gives 0.01.
    const float d = static_cast<float>((long double)h.Dls * h.Srt);
    if (d == 0) return "0.0";
    if (d >= 1e-6f) return ExactText(d, 8, 6);
    return ExactText(d, 14, 12);
}

std::string LocText(float v) {
    std::string s = FmtF(v, 8, 2);
    TrimNum(s);
    return s;
}

void AddEntry(std::vector<std::uint8_t>& out, const std::string& text) {
    // The length counts its own 2 bytes, the text and a 0 terminator: 'UNIT METERS' gives 14.
    const std::size_t L = 2 + text.size() + 1;
    const std::size_t at = out.size();
    out.resize(at + L);
    PutLeU16(&out[at], static_cast<std::uint32_t>(L));
    std::memcpy(&out[at + 2], text.data(), text.size());
    out[at + L - 1] = 0;
}

// Must match AddEntry's layout, because the area size is computed from it before any entry is
// written.
std::size_t EntryLen(const std::string& text) { return 2 + text.size() + 1; }
// Rounds up to a multiple of 4: 14 gives 16.
std::size_t Pad4(std::size_t n) { return (n + 3) / 4 * 4; }

// Source and receiver location texts of trace k (1-based).
void LocTexts(const HdrRcd* H, std::uint16_t k, std::string& src, std::string& rcv) {
    src.clear();
    rcv.clear();
    // In linear mode the source is at XSLc and the receiver at its trace x plus XSLc. Table modes
    // read entry k-1 only when the table exists and k is in 1..Nch; otherwise, and in any other
    // mode, both texts stay empty. 2-D locations get a third component of 0.
    switch (H->GAMd) {
        case kGALinear: {
            src = LocText(H->XSLc);
            rcv = LocText(static_cast<float>((long double)TrcXPos(H, k) + H->XSLc));
            break;
        }
        case kGA1D:
            if (const Crd1DRcd* t = Crd1DTabP(H); t && k >= 1 && k <= H->Nch) {
                Crd1DRcd e;
                std::memcpy(&e, t + (k - 1), sizeof e);
                src = LocText(e.SX);
                rcv = LocText(e.RX);
            }
            break;
        case kGA2D:
            if (const Crd2DRcd* t = Crd2DTabP(H); t && k >= 1 && k <= H->Nch) {
                Crd2DRcd e;
                std::memcpy(&e, t + (k - 1), sizeof e);
                src = LocText(e.SX) + " " + LocText(e.SY) + " 0.0";
                rcv = LocText(e.RX) + " " + LocText(e.RY) + " 0.0";
            }
            break;
        case kGA3D:
            if (const Crd3DRcd* t = Crd3DTabP(H); t && k >= 1 && k <= H->Nch) {
                Crd3DRcd e;
                std::memcpy(&e, t + (k - 1), sizeof e);
                src = LocText(e.SX) + " " + LocText(e.SY) + " " + LocText(e.SZ);
                rcv = LocText(e.RX) + " " + LocText(e.RY) + " " + LocText(e.RZ);
            }
            break;
        default: break;
    }
}

// Sample texts used only to size the string area; modes with no locations get an empty template.
std::string LocTemplate(std::uint16_t gaMd) {
    switch (gaMd) {
        case kGALinear:
        case kGA1D: return "1234.56";
        case kGA2D: return "1234.56 1234.56 0.0";
        case kGA3D: return "1234.56 1234.56 1230.00";
        default: return std::string();
    }
}

}  // namespace

// Drops leading spaces; then, only when there is a '.', drops trailing zeros while one digit stays
// after the point: ' 12.500' gives '12.5', '3.000' gives '3.0', and '100' stays.
void TrimNum(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    text.erase(0, i);
    if (text.find('.') == std::string::npos) return;
    while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
}

std::vector<std::uint8_t> Seg2Image(const TrcSet& P) {
    std::vector<std::uint8_t> out;
    const HdrRcd* H = P.Hdr;
    // At most 16383 traces, because the pointer table's size 4 x nch must fit its 16-bit field: 4
    // x 16383 = 65532.
    if (!H || P.Nch < 1 || P.Nch > 16383 || P.Tsz < 1 || !P.TrcpA) return out;
    const std::uint32_t nch = static_cast<std::uint32_t>(P.Nch);
    const std::uint32_t tsz = static_cast<std::uint32_t>(P.Tsz);

    // File descriptor strings.
    static const char* const sorts[] = {"AS ACQUIRED",     "COMMON SOURCE", "COMMON OFFSET",
                                        "COMMON RECEIVER", "CDP GATHER",    "CDP STACK"};
    std::vector<std::uint8_t> fstr;
    // A gather mode past 5 writes the key with no name.
    AddEntry(fstr, std::string("TRACE_SORT ") + (H->GatMd <= 5 ? sorts[H->GatMd] : ""));
    // The unit is always METERS, which the reader scales by 1, so locations read back as written.
    AddEntry(fstr, "UNIT METERS");
    fstr.resize(Pad4(fstr.size()), 0);
    const std::size_t F = fstr.size();

    // The string area size T is one for all traces: the template entries plus
    // a margin, or the longest real entry set when that is longer.
    const std::string itv = IntervalText(H->Srt), dly = DelayText(*H);
    const std::string tpl = LocTemplate(H->GAMd);
    auto setLen = [&](const std::string& ch, const std::string& s, const std::string& r) {
        return EntryLen("CHANNEL_NUMBER " + ch) + EntryLen("SAMPLE_INTERVAL " + itv) +
               EntryLen("DELAY " + dly) + EntryLen("SOURCE_LOCATION " + s) +
               EntryLen("RECEIVER_LOCATION " + r);
    };
    // The template set uses a five-digit channel number, padded, plus 8 bytes of margin; any real
    // set longer than that raises T.
    std::size_t T = Pad4(setLen("12345", tpl, tpl)) + 8;
    std::vector<std::string> srcT(nch), rcvT(nch);
    for (std::uint32_t k = 0; k < nch; ++k) {
        LocTexts(H, static_cast<std::uint16_t>(k + 1), srcT[k], rcvT[k]);
        T = std::max(T, Pad4(setLen(std::to_string(k + 1), srcT[k], rcvT[k])));
    }
    // 32 + T goes into the 16-bit block size field, and 4 bytes per sample into the 32-bit data
    // size field.
    if (32 + T > 65535 || std::uint64_t(tsz) * 4 > UINT32_MAX) return out;
    const std::uint64_t stride = 32 + T + std::uint64_t(tsz) * 4;
    // first covers the descriptor, the pointer table and the file strings. Each trace then takes
    // stride bytes, and the last pointer must fit in 32 bits.
    const std::uint64_t first = 32 + 4 * std::uint64_t(nch) + F;
    const std::uint64_t total = first + nch * stride;
    if (first + (nch - 1) * stride > UINT32_MAX) return out;

    out.reserve(static_cast<std::size_t>(total));
    out.resize(32, 0);
    PutLeU16(&out[0], 0x3A55);
    PutLeU16(&out[2], 1);
    PutLeU16(&out[4], 4 * nch);
    PutLeU16(&out[6], nch);
    // Byte 9, the terminator itself, stays 0 from the resize, so the reader gets a one-zero-byte
    // terminator, the same byte AddEntry puts at the end of each entry.
    out[8] = 1;   // string terminator: one 0 byte
    out[11] = 2;  // line terminator CR LF
    out[12] = 13;
    out[13] = 10;
    for (std::uint32_t k = 0; k < nch; ++k) {
        std::uint8_t p[4];
        PutLeU32(p, static_cast<std::uint32_t>(first + k * stride));
        out.insert(out.end(), p, p + 4);
    }
    out.insert(out.end(), fstr.begin(), fstr.end());
    for (std::uint32_t k = 0; k < nch; ++k) {
        std::uint8_t td[32] = {};
        PutLeU16(td, 0x4422);
        PutLeU16(td + 2, static_cast<std::uint32_t>(32 + T));
        PutLeU32(td + 4, tsz * 4);
        PutLeU32(td + 8, tsz);
        // Format code 2 means 32-bit integers, which are read back without conversion.
        td[12] = 2;
        out.insert(out.end(), td, td + 32);
        std::vector<std::uint8_t> ts;
        AddEntry(ts, "CHANNEL_NUMBER " + std::to_string(k + 1));
        AddEntry(ts, "SAMPLE_INTERVAL " + itv);
        AddEntry(ts, "DELAY " + dly);
        AddEntry(ts, "SOURCE_LOCATION " + srcT[k]);
        AddEntry(ts, "RECEIVER_LOCATION " + rcvT[k]);
        // The zero padding up to T ends the entry list for the reader, either as a 0 length or by
        // reaching the area's end.
        ts.resize(T, 0);
        out.insert(out.end(), ts.begin(), ts.end());
        // Samples go out in native byte order; a missing trace is written as zeros.
        const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(P.TrcpA[k]);
        if (s)
            out.insert(out.end(), s, s + std::size_t(tsz) * 4);
        else
            out.resize(out.size() + std::size_t(tsz) * 4, 0);
    }
    return out;
}

}  // namespace kvd
