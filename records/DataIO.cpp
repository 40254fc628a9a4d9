#include "records/DataIO.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/numeric.h"
#include "platform/core/text.h"
#include "records/RecFileIO.h"

namespace kvd {

static_assert(std::endian::native == std::endian::little,
              "record files are little-endian and read straight into buffers");

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
void PutU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::int64_t Floor4(std::int64_t n) { return n / 4 * 4; }

const char* const kWrongType = "数据格式不对，不能用本处理系统！！";

// ---- SEG-2 keyword strings ----

// The raw value of the first entry holding `key`: the text after the key
// with one character skipped, cut at the string terminator.
std::string KeyRaw(const std::vector<std::uint8_t>& area, const std::string& term, const std::string& key,
                   bool& found) {
    found = false;
    const std::size_t n = area.size();
    std::size_t p = 0;
    while (p + 2 <= n) {
        const std::size_t L = U16(&area[p]);
        if (L < 2) break;  // 0 ends the list; 1 cannot be a whole entry
        const std::size_t end = (p + L < n) ? p + L : n;
        std::string_view text(reinterpret_cast<const char*>(&area[p + 2]), end - (p + 2));
        const std::size_t at = text.find(key);
        if (at != std::string_view::npos) {
            found = true;
            std::size_t start = at + key.size() + 1;
            std::string v = start < text.size() ? std::string(text.substr(start)) : std::string();
            if (!term.empty()) {
                const std::size_t t = v.find(term);
                if (t != std::string::npos) v.resize(t);
            }
            return v;
        }
        p += L;
    }
    return std::string();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as a whole: [+-] digits [. digits] (at least one digit).
bool ParseDecimal(const std::string& s, long double& v) {
    std::size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0 || i != s.size()) return false;
    v = std::strtold(s.c_str(), nullptr);
    return true;
}

bool ParseInteger(const std::string& s, long long& v) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    for (std::size_t j = i; j < s.size(); ++j)
        if (!IsDigit(s[j])) return false;
    // Anything beyond the range of a 32-bit exponent is as good as infinite.
    errno = 0;
    v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE) v = (s[0] == '-') ? -100000 : 100000;
    return true;
}

std::string Filter(const std::string& v, bool letters, bool blanks) {
    std::string r;
    for (char c : v) {
        if (letters) {
            if (c >= 'A' && c <= 'Z')
                r += c;
            else if (c == '_')
                r += ' ';
        } else if (IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e' ||
                   (blanks && (c == ' ' || c == '\t'))) {
            r += c;
        }
    }
    return r;
}

void DropLead(std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    while (i < s.size() && s[i] == '\t') ++i;
    s.erase(0, i);
}

// Key lookups on one string area; `locCnt` is raised by location values.
class KeyArea {
public:
    KeyArea(const std::vector<std::uint8_t>& a, const std::string& term, std::int32_t& locCnt)
        : a_(a), term_(term), locCnt_(locCnt) {}
    bool found = false;

    // A keyword whose value filters to nothing counts as absent.
    std::string Get(const std::string& key, bool letters, bool blanks) {
        std::string v = Filter(KeyRaw(a_, term_, key, found), letters, blanks);
        if (v.empty()) found = false;
        return v;
    }
    std::string KeyStr(const std::string& key) { return Get(key, true, false); }
    float KeyVal(const std::string& key) {
        std::string v = Get(key, false, false);
        return v.empty() ? 0.0f : Seg2NumVal(v);
    }
    void KeyVal3(const std::string& key, float out[3]) {
        out[0] = out[1] = out[2] = 0;
        std::string s = Get(key, false, true);
        if (s.empty()) return;
        DropLead(s);
        std::size_t p = s.find(' ');
        if (p == std::string::npos) p = s.find('\t');
        std::string t1 = s.substr(0, p);
        std::string rest = p == std::string::npos ? std::string() : s.substr(p);
        DropLead(rest);
        p = rest.find_first_of(" \t");
        std::string t2 = rest.substr(0, p);
        std::string t3 = p == std::string::npos ? std::string() : rest.substr(p);
        t3.erase(0, std::min(t3.find_first_not_of(" \t"), t3.size()));
        out[0] = t1.empty() ? 0.0f : Seg2NumVal(t1);
        out[1] = t2.empty() ? 0.0f : Seg2NumVal(t2);
        out[2] = t3.empty() ? 0.0f : Seg2NumVal(t3);
        if (out[0] != 0 && locCnt_ < 1) locCnt_ = 1;
        if (out[2] != 0) locCnt_ = 3;
    }

private:
    const std::vector<std::uint8_t>& a_;
    const std::string& term_;
    std::int32_t& locCnt_;
};

double UnitFactor(const std::string& unit) {
    if (unit == "FEET") return 0.3048;
    if (unit == "INCHES") return 0.0254;
    if (unit == "CENTIMETERS") return 0.01;
    return 1.0;
}

std::uint16_t SortMode(const std::string& sort) {
    static const char* const names[] = {"AS ACQUIRED",     "COMMON SOURCE", "COMMON OFFSET",
                                        "COMMON RECEIVER", "CDP GATHER",    "CDP STACK"};
    for (std::uint16_t i = 0; i < 6; ++i)
        if (sort == names[i]) return i;
    return 0;
}

// Steps of a spread count as equal within 1e-4 of the first step: positions
// written as text (1.22 m) differ in their last float bits.
bool StepsEqual(const float* d, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i) {
        const long double tol = 1e-4L * std::fabs((long double)d[0]);
        const long double diff = std::fabs((long double)d[i] - d[0]);
        if (!(diff <= tol)) return false;
    }
    return true;
}

float MulU(float v, double u) { return static_cast<float>((long double)v * (long double)u); }

// Bytes of trace data read for format f and count S (0 for unknown codes).
std::int64_t TrcBytes(std::uint8_t f, std::int64_t S) {
    switch (f) {
        case 1: return S * 2;
        case 2: return S * 4;
        case 3: return (S / 4) * 10;
        case 4: return S * 4;
        case 5: return S * 8;
        default: return -1;
    }
}

enum class LoadErr { None, Refused, Memory };

std::unique_ptr<TrcSet> LoadTraces(ByteSrc& src, const Seg2Desc& d, HdrArea& hdr, LoadErr& err) {
    err = LoadErr::Refused;
    if (d.N < 1 || d.Trc.size() != d.N) return nullptr;
    const Seg2Trace& t1 = d.Trc[0];
    const std::uint8_t f = t1.Fmt;
    const std::int64_t S = t1.Nsmp;
    const std::int64_t bytes = TrcBytes(f, S);
    if (S < 1 || S > INT32_MAX || bytes < 0 || bytes > t1.DataSz) return nullptr;
    // Every trace's data must lie inside the file before anything is allocated.
    for (const Seg2Trace& t : d.Trc) {
        const std::int64_t start = std::int64_t(t.Ptr) + t.BlkSz;
        if (start + std::int64_t(t.DataSz) > src.Size() || start + bytes > src.Size()) return nullptr;
    }
    auto P = std::make_unique<TrcSet>();
    P->Init(d.N, static_cast<std::int32_t>(S));
    if (!P->OK) {
        err = LoadErr::Memory;
        return nullptr;
    }
    BusyCursor busy;
    std::vector<std::uint8_t> tmp;
    if (f == 5) tmp.resize(static_cast<std::size_t>(bytes));
    for (std::size_t k = 0; k < d.N; ++k) {
        const Seg2Trace& t = d.Trc[k];
        const std::int64_t start = std::int64_t(t.Ptr) + t.BlkSz;
        std::int32_t* buf = P->TrcpA[k];
        void* dst = (f == 5) ? static_cast<void*>(tmp.data()) : static_cast<void*>(buf);
        if (!src.Read(start, bytes, dst)) return nullptr;
        switch (f) {
            case 1: I16ToI32(buf, static_cast<std::int32_t>(S)); break;
            case 3: SegDToI32(buf, static_cast<std::int32_t>(S / 4)); break;
            case 4: F32ToI32(buf, static_cast<std::int32_t>(S)); break;
            case 5:
                F64ToI32(tmp.data(), static_cast<std::int32_t>(S));
                std::memcpy(buf, tmp.data(), static_cast<std::size_t>(S) * 4);
                break;
            default: break;
        }
    }
    P->Hdr = hdr.release();
    err = LoadErr::None;
    return P;
}

// ---- SEG-2 writer texts ----

// Fixed text of v with at least `dec` decimals, more when needed for the
// text to read back as the same 32-bit float; then trimmed.
std::string ExactText(float v, int width, int dec) {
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

std::string IntervalText(float srt) { return srt < 1e-6f ? ExactText(srt, 14, 12) : ExactText(srt, 8, 6); }

std::string DelayText(const HdrRcd& h) {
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
    const std::size_t L = 2 + text.size() + 1;
    const std::size_t at = out.size();
    out.resize(at + L);
    PutU16(&out[at], static_cast<std::uint32_t>(L));
    std::memcpy(&out[at + 2], text.data(), text.size());
    out[at + L - 1] = 0;
}

std::size_t EntryLen(const std::string& text) { return 2 + text.size() + 1; }
std::size_t Pad4(std::size_t n) { return (n + 3) / 4 * 4; }

// Source and receiver location texts of trace k (1-based).
void LocTexts(const HdrRcd* H, std::uint16_t k, std::string& src, std::string& rcv) {
    src.clear();
    rcv.clear();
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

// ---- converters ----

void I16ToI32(void* buf, std::int32_t n) {
    auto* b = static_cast<std::uint8_t*>(buf);
    for (std::int32_t i = n - 1; i >= 0; --i) {
        std::int16_t s;
        std::memcpy(&s, b + 2 * i, 2);
        const std::int32_t v = s;
        std::memcpy(b + 4 * i, &v, 4);
    }
}

void SegDToI32(void* buf, std::int32_t g) {
    auto* b = static_cast<std::uint8_t*>(buf);
    for (std::int32_t j = g - 1; j >= 0; --j) {
        std::uint8_t in[10];
        std::memcpy(in, b + 10 * std::int64_t(j), 10);  // the output overlaps this group's input
        std::int32_t out[4];
        for (int i = 0; i < 4; ++i) {
            const int e = (in[i / 2] >> ((i % 2) * 4)) & 0x0F;
            std::int32_t m = static_cast<std::int16_t>(U16(in + 2 + 2 * i));
            if (m < 0) ++m;  // one's complement mantissa
            out[i] = static_cast<std::int32_t>(std::int64_t(m) * (std::int64_t(1) << e));
        }
        std::memcpy(b + 16 * std::int64_t(j), out, 16);
    }
}

void F32ToI32(void* buf, std::int32_t n) {
    auto* b = static_cast<std::uint8_t*>(buf);
    for (std::int32_t i = 0; i < n; ++i) {
        float f;
        std::memcpy(&f, b + 4 * std::int64_t(i), 4);
        const std::int32_t v = RoundI32(f);  // saturates; NaN gives 0
        std::memcpy(b + 4 * std::int64_t(i), &v, 4);
    }
}

void F64ToI32(void* buf, std::int32_t n) {
    auto* b = static_cast<std::uint8_t*>(buf);
    for (std::int32_t i = 0; i < n; ++i) {
        double d;
        std::memcpy(&d, b + 8 * std::int64_t(i), 8);
        float f = static_cast<float>(d);
        f = f * 8388608.0f;
        if (f > 2147483647.0f) f = 2147483647.0f;
        if (f < -2147483648.0f) f = -2147483648.0f;
        const std::int32_t v = RoundI32(f);
        std::memcpy(b + 4 * std::int64_t(i), &v, 4);
    }
}

// ---- SEG-2 reading ----

float Seg2NumVal(const std::string& text) {
    std::size_t e = text.find('e');
    if (e == std::string::npos) e = text.find('E');
    long double m;
    if (e == std::string::npos) return ParseDecimal(text, m) ? static_cast<float>(m) : 0.0f;
    long long x;
    if (!ParseDecimal(text.substr(0, e), m) || !ParseInteger(text.substr(e + 1), x)) return 0.0f;
    // Past +-5000 an extended value is 0 or infinite anyway; the loop stops there.
    if (x > 5000) x = 5000;
    if (x < -5000) x = -5000;
    for (long long i = 0; i < x; ++i) m *= 10;
    for (long long i = 0; i < -x; ++i) m /= 10;
    return static_cast<float>(m);
}

bool Seg2ReadDesc(ByteSrc& src, Seg2Desc& out) {
    const std::int64_t size = src.Size();
    std::uint8_t fd[32];
    if (size < 32 || !src.Read(0, 32, fd) || U16(fd) != 0x3A55) return false;
    Seg2Desc d;
    const std::uint32_t M = U16(fd + 4);
    d.N = U16(fd + 6);
    const std::size_t termSz = std::min<std::size_t>(fd[8], 3);
    d.Term.assign(reinterpret_cast<const char*>(fd + 9), termSz);
    // A record needs traces, and the pointer table must hold all of them.
    if (d.N < 1 || M < 4u * d.N) return false;
    std::vector<std::uint8_t> ptab(static_cast<std::size_t>(Floor4(M)));
    if (!src.Read(32, std::int64_t(ptab.size()), ptab.data())) return false;
    d.Trc.resize(d.N);
    for (std::size_t k = 0; k < d.N; ++k) d.Trc[k].Ptr = U32(&ptab[4 * k]);

    std::int32_t locCnt = 0;
    const std::int64_t p1 = d.Trc[0].Ptr;
    if (p1 > 32 + std::int64_t(M)) {
        // The area must lie in the file before a buffer is sized from it.
        if (p1 > size) return false;
        std::vector<std::uint8_t> area(static_cast<std::size_t>(Floor4(p1 - 32 - M)));
        if (!src.Read(32 + M, std::int64_t(area.size()), area.data())) return false;
        KeyArea ka(area, d.Term, locCnt);
        d.Unit = ka.KeyStr("UNIT");
        d.Sort = ka.KeyStr("TRACE_SORT");
    }
    std::vector<std::uint8_t> area;
    for (Seg2Trace& t : d.Trc) {
        std::uint8_t td[32];
        if (!src.Read(t.Ptr, 32, td) || U16(td) != 0x4422) return false;
        t.BlkSz = U16(td + 2);
        t.DataSz = U32(td + 4);
        t.Nsmp = U32(td + 8);
        t.Fmt = td[12];
        if (t.BlkSz < 32) return false;  // the data would overlap the descriptor
        if (t.BlkSz > 32) {
            area.assign(static_cast<std::size_t>(Floor4(t.BlkSz - 32)), 0);
            if (!src.Read(std::int64_t(t.Ptr) + 32, std::int64_t(area.size()), area.data())) return false;
            KeyArea ka(area, d.Term, locCnt);
            t.Srt = ka.KeyVal("SAMPLE_INTERVAL");
            t.Delay = ka.KeyVal("DELAY");
            ka.KeyVal3("SHOT_LOCATION", t.Src);
            if (!ka.found) ka.KeyVal3("SOURCE_LOCATION", t.Src);
            ka.KeyVal3("RECEIVER_LOCATION", t.Rcv);
        }
    }
    d.LocCnt = locCnt;
    out = std::move(d);
    return true;
}

HdrArea Seg2DescToHdr(const Seg2Desc& d, const std::string& name) {
    HdrArea H(NewHdrArea(kHdrBlock));
    if (!H || d.Trc.empty()) return nullptr;
    const Seg2Trace& t1 = d.Trc[0];
    H->IdCd = 0xCC;
    H->FmCd = t1.Fmt;
    H->Nch = d.N;
    H->Tsz = t1.Nsmp > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(t1.Nsmp);
    H->Srt = t1.Srt;
    H->Dls = H->Srt > 0 ? RoundI32((long double)t1.Delay / (long double)H->Srt) : 0;
    H->GAMd = kGALinear;
    H->GatMd = SortMode(d.Sort);
    const double u = UnitFactor(d.Unit);
    const std::size_t N = d.N;

    if (d.LocCnt == 0) {
        H->GAMd = kGANone;
    } else if (d.LocCnt == 3) {
        PHdrRcd p = H.release();
        const bool ok = NewCrd3DTab(p);
        H.reset(p);
        if (!ok) return nullptr;
        Crd3DRcd* tab = Crd3DTabP(H.get());
        for (std::size_t k = 0; k < N; ++k) {
            const Seg2Trace& t = d.Trc[k];
            Crd3DRcd e{MulU(t.Src[0], u), MulU(t.Src[1], u), MulU(t.Src[2], u),
                       MulU(t.Rcv[0], u), MulU(t.Rcv[1], u), MulU(t.Rcv[2], u)};
            std::memcpy(tab + k, &e, sizeof e);
        }
    } else {
        if (H->GatMd == 0) {
            bool sameSrc = true, sameRcv = true;
            for (std::size_t k = 1; k < N; ++k) {
                if (d.Trc[k].Src[0] != t1.Src[0]) sameSrc = false;
                if (d.Trc[k].Rcv[0] != t1.Rcv[0]) sameRcv = false;
            }
            if (sameSrc) H->GatMd = 1;
            if (sameRcv) H->GatMd = 3;
        }
        bool linear = false;
        float step = 0;  // a single trace has no step: spacing 0
        if (H->GatMd == 1 || H->GatMd == 5) {
            std::vector<float> dk(N > 1 ? N - 1 : 0);
            for (std::size_t k = 0; k + 1 < N; ++k) dk[k] = d.Trc[k + 1].Rcv[0] - d.Trc[k].Rcv[0];
            linear = StepsEqual(dk.data(), dk.size());
            if (!dk.empty()) step = dk[0];
        }
        if (linear) {
            H->XSOf = MulU(t1.Rcv[0] - t1.Src[0], u);
            H->XSLc = MulU(t1.Src[0], u);
            H->GSpc = MulU(step, u);
            H->XStp = H->GSpc;
        } else {
            PHdrRcd p = H.release();
            const bool ok = NewCrd1DTab(p);
            H.reset(p);
            if (!ok) return nullptr;
            Crd1DRcd* tab = Crd1DTabP(H.get());
            for (std::size_t k = 0; k < N; ++k) {
                Crd1DRcd e{MulU(d.Trc[k].Src[0], u), MulU(d.Trc[k].Rcv[0], u)};
                std::memcpy(tab + k, &e, sizeof e);
            }
        }
    }
    H->Flnm.SetTail(name);
    return H;
}

std::unique_ptr<TrcSet> Seg2LoadTraces(ByteSrc& src, const Seg2Desc& d, HdrArea& hdr) {
    LoadErr err;
    return LoadTraces(src, d, hdr, err);
}

// ---- SEG-2 writing ----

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
    if (!H || P.Nch < 1 || P.Nch > 16383 || P.Tsz < 1 || !P.TrcpA) return out;
    const std::uint32_t nch = static_cast<std::uint32_t>(P.Nch);
    const std::uint32_t tsz = static_cast<std::uint32_t>(P.Tsz);

    // File descriptor strings.
    static const char* const sorts[] = {"AS ACQUIRED",     "COMMON SOURCE", "COMMON OFFSET",
                                        "COMMON RECEIVER", "CDP GATHER",    "CDP STACK"};
    std::vector<std::uint8_t> fstr;
    AddEntry(fstr, std::string("TRACE_SORT ") + (H->GatMd <= 5 ? sorts[H->GatMd] : ""));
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
    std::size_t T = Pad4(setLen("12345", tpl, tpl)) + 8;
    std::vector<std::string> srcT(nch), rcvT(nch);
    for (std::uint32_t k = 0; k < nch; ++k) {
        LocTexts(H, static_cast<std::uint16_t>(k + 1), srcT[k], rcvT[k]);
        T = std::max(T, Pad4(setLen(std::to_string(k + 1), srcT[k], rcvT[k])));
    }
    if (32 + T > 65535 || std::uint64_t(tsz) * 4 > UINT32_MAX) return out;
    const std::uint64_t stride = 32 + T + std::uint64_t(tsz) * 4;
    const std::uint64_t first = 32 + 4 * std::uint64_t(nch) + F;
    const std::uint64_t total = first + nch * stride;
    if (first + (nch - 1) * stride > UINT32_MAX) return out;

    out.reserve(static_cast<std::size_t>(total));
    out.resize(32, 0);
    PutU16(&out[0], 0x3A55);
    PutU16(&out[2], 1);
    PutU16(&out[4], 4 * nch);
    PutU16(&out[6], nch);
    out[8] = 1;   // string terminator: one 0 byte
    out[11] = 2;  // line terminator CR LF
    out[12] = 13;
    out[13] = 10;
    for (std::uint32_t k = 0; k < nch; ++k) {
        std::uint8_t p[4];
        PutU32(p, static_cast<std::uint32_t>(first + k * stride));
        out.insert(out.end(), p, p + 4);
    }
    out.insert(out.end(), fstr.begin(), fstr.end());
    for (std::uint32_t k = 0; k < nch; ++k) {
        std::uint8_t td[32] = {};
        PutU16(td, 0x4422);
        PutU16(td + 2, static_cast<std::uint32_t>(32 + T));
        PutU32(td + 4, tsz * 4);
        PutU32(td + 8, tsz);
        td[12] = 2;
        out.insert(out.end(), td, td + 32);
        std::vector<std::uint8_t> ts;
        AddEntry(ts, "CHANNEL_NUMBER " + std::to_string(k + 1));
        AddEntry(ts, "SAMPLE_INTERVAL " + itv);
        AddEntry(ts, "DELAY " + dly);
        AddEntry(ts, "SOURCE_LOCATION " + srcT[k]);
        AddEntry(ts, "RECEIVER_LOCATION " + rcvT[k]);
        ts.resize(T, 0);
        out.insert(out.end(), ts.begin(), ts.end());
        const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(P.TrcpA[k]);
        if (s)
            out.insert(out.end(), s, s + std::size_t(tsz) * 4);
        else
            out.resize(out.size() + std::size_t(tsz) * 4, 0);
    }
    return out;
}

// ---- McSEIS-170f ----

namespace {

std::string Field(const std::uint8_t* h, std::size_t from, std::size_t to) {
    std::string s(reinterpret_cast<const char*>(h + from), to - from + 1);
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

long long IntField(const std::uint8_t* h, std::size_t from, std::size_t to, bool& ok) {
    long long v = 0;
    ok = ParseInteger(Field(h, from, to), v);
    return ok ? v : 0;
}

float RealField(const std::uint8_t* h, std::size_t from, std::size_t to) {
    long double v = 0;
    return ParseDecimal(Field(h, from, to), v) ? static_cast<float>(v) : 0.0f;
}

}  // namespace

HdrArea McSParseHdr(const std::uint8_t* h, const std::string& name, std::string& err) {
    err.clear();
    bool ok = false;
    const long long nch = IntField(h, 2867, 2868, ok);
    // The field holds two digits; anything else would index past the header.
    if (!ok || nch < 1 || nch > 99) {
        err = "No McSEIS-170f format. Loading failure !";
        return nullptr;
    }
    HdrArea H(NewHdrArea(kHdrBlock));
    if (!H) {
        err = "Memory error !";
        return nullptr;
    }
    H->IdCd = 0xCC;
    H->FmCd = 2;
    H->GAMd = kGALinear;
    H->GatMd = 1;
    H->Flnm.SetTail(name);
    H->RcdNbr = static_cast<std::uint16_t>(IntField(h, 2816, 2819, ok));
    H->Nch = static_cast<std::uint16_t>(nch);
    const long long tsz = IntField(h, 2870, 2873, ok);
    H->Tsz = static_cast<std::int32_t>(tsz);
    const float itv = RealField(h, 2875, 2879);
    H->Srt = static_cast<float>((long double)itv / 1000.0L);
    const float delay = RealField(h, 2881, 2889);
    H->Dls = RoundI32((long double)delay / (long double)itv);

    float shot[3] = {RealField(h, 2906, 2911), RealField(h, 2913, 2918), RealField(h, 2920, 2925)};
    std::vector<float> rx(nch), ry(nch), rz(nch);
    int dim = 0;
    if (shot[0] != 0) dim = 1;
    for (long long k = 0; k < nch; ++k) {
        const std::size_t b = 2927 + 32 * std::size_t(k);
        rx[k] = RealField(h, b + 1, b + 5);
        ry[k] = RealField(h, b + 7, b + 11);
        rz[k] = RealField(h, b + 13, b + 17);
        if (rx[k] != 0 && dim < 1) dim = 1;
    }
    for (long long k = 0; k < nch; ++k) {
        if (ry[k] != 0 && dim < 2) dim = 2;
        if (rz[k] != 0) dim = 3;
    }
    if (shot[1] != 0 && dim < 2) dim = 2;
    if (shot[2] != 0) dim = 3;

    auto grow = [&](bool (*add)(PHdrRcd&)) {
        PHdrRcd p = H.release();
        const bool r = add(p);
        H.reset(p);
        return r;
    };
    if (dim == 0) {
        H->GAMd = kGANone;
    } else if (dim == 1) {
        std::vector<float> dk(nch > 1 ? nch - 1 : 0);
        for (std::size_t k = 0; k < dk.size(); ++k) dk[k] = rx[k + 1] - rx[k];
        if (StepsEqual(dk.data(), dk.size())) {
            H->XSLc = shot[0];
            H->XSOf = rx[0];
            H->GSpc = dk.empty() ? 0.0f : dk[0];
        } else {
            if (!grow(&NewCrd1DTab)) return nullptr;
            Crd1DRcd* t = Crd1DTabP(H.get());
            for (long long k = 0; k < nch; ++k) {
                Crd1DRcd e{shot[0], shot[0] + rx[k]};
                std::memcpy(t + k, &e, sizeof e);
            }
        }
    } else if (dim == 2) {
        if (!grow(&NewCrd2DTab)) return nullptr;
        Crd2DRcd* t = Crd2DTabP(H.get());
        for (long long k = 0; k < nch; ++k) {
            Crd2DRcd e{shot[0], shot[1], shot[0] + rx[k], shot[1] + ry[k]};
            std::memcpy(t + k, &e, sizeof e);
        }
    } else {
        if (!grow(&NewCrd3DTab)) return nullptr;
        Crd3DRcd* t = Crd3DTabP(H.get());
        for (long long k = 0; k < nch; ++k) {
            Crd3DRcd e{shot[0], shot[1], shot[2], shot[0] + rx[k], shot[1] + ry[k], shot[2] + rz[k]};
            std::memcpy(t + k, &e, sizeof e);
        }
    }
    return H;
}

bool McSReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags) {
    flags.FileOk = false;
    FileSrc src(name);
    if (!src.IsOpen()) return false;
    std::vector<std::uint8_t> h(6144);
    if (src.Size() < 6144 || !src.Read(0, 6144, h.data())) {
        ShowMessage("No McSEIS-170f file. Loading failure ! ");
        return false;
    }
    if (h[0] != '0' || h[1] != '4') {
        ShowMessage("No McSEIS-170f format. Loading failure !");
        return false;
    }
    std::string err;
    HdrArea n = McSParseHdr(h.data(), name, err);
    if (!n) {
        if (!err.empty()) ShowMessage(err);
        return false;
    }
    FreeHdr(H);
    H = n.release();
    flags.FileOk = true;
    return true;
}

// ---- SIR-10 ----

bool SIRReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags) {
    flags.FileOk = false;
    FileSrc src(name);
    if (!src.IsOpen()) return false;
    const char* const bad = "Data format not readable. Loading failure ! ";
    std::uint8_t b[512];
    if (src.Size() < 512 || !src.Read(0, 512, b)) {
        ShowMessage(bad);
        return false;
    }
    if (U16(b) != 0x00FF) {
        ShowMessage("No SIR-10 file. Loading failure ! ");
        return false;
    }
    const std::int64_t hdrSize = U16(b + 2), sps = U16(b + 4), bits = U16(b + 6);
    float w0, w1;
    std::memcpy(&w0, b + 22, 4);
    std::memcpy(&w1, b + 26, 4);
    if (sps < 1) {
        ShowMessage(bad);
        return false;
    }
    std::int64_t scans = (src.Size() / 512 * 512 - hdrSize) / sps;
    if (bits == 16) scans /= 2;
    if (scans < 0 || scans > 65535) {
        ShowMessage(bad);
        return false;
    }
    HdrArea n(NewHdrArea(kHdrBlock));
    if (!n) {
        ShowMessage("Memory error !");
        return false;
    }
    n->IdCd = 0xCC;
    n->FmCd = 2;
    n->Nch = static_cast<std::uint16_t>(scans);
    n->Tsz = static_cast<std::int32_t>(sps);
    n->Srt = static_cast<float>(((long double)w1 - (long double)w0) * 1e-9L / (long double)sps);
    n->Flnm.SetTail(name);
    FreeHdr(H);
    H = n.release();
    flags.FileOk = true;
    return true;
}

// ---- the dispatcher ----

void ClrFileDesc(FileDesc& D) { D = FileDesc{}; }

std::int32_t FmtIO::GetFType(const std::string& name) {
    if (!FileExists(name)) return kFtMissing;
    FileSrc src(name);
    std::uint8_t b[4];
    if (!src.IsOpen() || src.Size() < 4 || !src.Read(0, 4, b)) return kFtUnknown;
    switch (U16(b)) {
        case 0x00CC:
        case 0xCCCC:
        case 0xDDDD: return kFtQTR;
        case 0x3A55: return kFtSEG2;
        case 0x3430: return kFtMcSEIS;
        case 0x00FF: return kFtSIR10;
        default: return kFtUnknown;
    }
}

bool FmtIO::TypeFile(const std::string& name, const char* unknownText) {
    flags_.FileOk = false;
    FType = GetFType(name);
    if (FType == kFtMissing) {
        ShowMessage(name + " not found !");
        return false;
    }
    if (FType == kFtUnknown) {
        ShowMessage(name + unknownText);
        return false;
    }
    return true;
}

namespace {

// Reads a SEG-2 file's descriptor blocks; a damaged file is reported.
bool ReadSeg2Desc(FileSrc& src, Seg2Desc& d, const std::string& name) {
    if (src.IsOpen() && Seg2ReadDesc(src, d)) return true;
    ShowMessage(name + " not readable !");
    return false;
}

}  // namespace

void FmtIO::ReadHeader(PHdrRcd& H, const std::string& name) {
    RecordFlags& fl = flags_;
    if (!TypeFile(name, " not readable !")) return;
    switch (FType) {
        case kFtQTR: ReadQTRHdr(H, name, fl); return;
        case kFtMcSEIS: McSReadHdr(H, name, fl); return;
        case kFtSIR10: SIRReadHdr(H, name, fl); return;
        default: break;
    }
    FileSrc src(name);
    Seg2Desc d;
    if (!ReadSeg2Desc(src, d, name)) return;
    HdrArea n = Seg2DescToHdr(d, name);
    if (!n) return;  // the geometry table could not be had; already reported
    FreeHdr(H);
    H = n.release();
    fl.FileOk = true;
}

void FmtIO::ReadData(std::unique_ptr<TrcSet>& P, const std::string& name) {
    if (!TypeFile(name, " not readable !")) return;
    if (FType != kFtSEG2) {
        ShowMessage(kWrongType);
        return;
    }
    FileSrc src(name);
    Seg2Desc d;
    if (!ReadSeg2Desc(src, d, name)) return;
    HdrArea h = Seg2DescToHdr(d, name);
    if (!h) return;
    LoadErr err;
    std::unique_ptr<TrcSet> n = LoadTraces(src, d, h, err);
    if (!n) {
        if (err == LoadErr::Refused) ShowMessage(name + " not readable !");
        return;
    }
    P = std::move(n);
    flags_.FileOk = true;
}

void FmtIO::ReadHdrDesc(PHdrRcd& H, FileDesc& D, const std::string& name) {
    if (!TypeFile(name, " format unknown !")) return;
    FileDesc nd;
    nd.DtFlnm.SetTail(name);
    nd.Path = name;
    PHdrRcd nh = nullptr;
    if (FType == kFtQTR) {
        if (!ReadQTRHdr(nh, name, flags_)) return;
        HdrArea own(nh);
        flags_.FileOk = false;
        const std::int64_t flsz = FileSize(name);
        const std::int32_t bps = SmpBytes(own->FmCd);
        // Float QTR files are described with their own trace size; a format
        // without a whole sample size cannot be mapped.
        const std::int64_t tmsz = std::int64_t(own->Tsz) * bps;
        const std::int64_t last = std::int64_t(HdrBytes(own.get())) + std::int64_t(own->Nch) * tmsz;
        if (bps == 0 || own->Tsz < 1 || flsz < 0 || flsz > UINT32_MAX || tmsz > UINT32_MAX ||
            last > UINT32_MAX) {
            ShowMessage(name + " format unknown !");
            return;
        }
        nd.STypeN = 0;
        nd.Nch = own->Nch;
        nd.FmCd = own->FmCd;
        nd.Tsz = static_cast<std::uint32_t>(own->Tsz);
        nd.Tmsz = static_cast<std::uint32_t>(tmsz);
        nd.Flsz = static_cast<std::uint32_t>(flsz);
        nd.TrcOfs.resize(nd.Nch);
        for (std::uint32_t i = 0; i < nd.Nch; ++i)
            nd.TrcOfs[i] = static_cast<std::uint32_t>(HdrBytes(own.get()) + i * tmsz);
        nh = own.release();
    } else if (FType == kFtSEG2) {
        FileSrc src(name);
        Seg2Desc d;
        if (!ReadSeg2Desc(src, d, name)) return;
        if (src.Size() > UINT32_MAX) {  // offsets of a description are 32-bit
            ShowMessage(name + " not readable !");
            return;
        }
        HdrArea h = Seg2DescToHdr(d, name);
        if (!h) return;
        nd.STypeN = 1;
        nd.Nch = d.N;
        nd.FmCd = d.Trc[0].Fmt;
        nd.Tsz = d.Trc[0].Nsmp;
        nd.Tmsz = d.Trc[0].DataSz;
        nd.Flsz = static_cast<std::uint32_t>(src.Size());
        nd.TrcOfs.resize(d.N);
        for (std::size_t k = 0; k < d.N; ++k) {
            const std::uint64_t o = std::uint64_t(d.Trc[k].Ptr) + d.Trc[k].BlkSz;
            if (o > UINT32_MAX) {
                ShowMessage(name + " not readable !");
                return;
            }
            nd.TrcOfs[k] = static_cast<std::uint32_t>(o);
        }
        nh = h.release();
    } else {
        return;  // McSEIS-170f and SIR-10 files are not mapped
    }
    FreeHdr(H);
    H = nh;
    D = std::move(nd);
    flags_.FileOk = true;
}

void FmtIO::SaveSEG2(const TrcSet* P, const std::string& name) {
    flags_.FileOk = false;
    if (!P || !P->Hdr) return;
    if (!MayOverwrite(name, flags_.OvrAll, "Overwrite ")) return;
    std::vector<std::uint8_t> img = Seg2Image(*P);
    if (img.empty()) {  // no layout of SEG-2 can hold this record
        ShowWarning("File " + name + " access error");
        return;
    }
    if (DiskFreeOf(name) < static_cast<std::int64_t>(img.size())) {
        ShowMessage("Disk memory unsufficient. ");
        return;
    }
    FileSink out(name);
    if (!out.IsOpen()) {
        ShowWarning("File " + name + " access error");
        return;
    }
    bool ok;
    {
        BusyCursor busy;
        ok = out.Write(img.data(), img.size());
        ok = out.Close() && ok;
    }
    if (!ok) {
        ShowWarning("File " + name + " access error");
        return;
    }
    flags_.FileOk = true;
}

FmtIO& DataIORQNA() {
    static FmtIO io(QTRData());
    return io;
}

FmtIO& BDataIO() {
    static FmtIO io(BQTRData());
    return io;
}

}  // namespace kvd
