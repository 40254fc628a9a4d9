/*
 * Reads a record file in three steps. Seg2ReadDesc walks the file descriptor, the pointer table
 * and each trace descriptor, and pulls keyword values out of the string areas into a Seg2Desc.
 * Seg2DescToHdr turns that description into a header, choosing linear spacing or a per-trace
 * coordinate table from how many location components were seen. Seg2LoadTraces then reads every
 * trace's samples as 32-bit integers through ReadTrcI32 and hands the header over to the trace
 * set. The loader checks the description's pointers and sizes against the file size before it
 * allocates anything, and Seg2NumVal is the number parser the writer also uses.
 */
#include "records/Seg2File.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/core/busy.h"
#include "platform/core/le_bytes.h"
#include "platform/core/numeric.h"
#include "records/HdrParse.h"
#include "records/RecFileIO.h"
#include "records/SmpConv.h"

namespace kvd {

static_assert(std::endian::native == std::endian::little,
              "record files are little-endian and read straight into buffers");

namespace {

// Rounds a non-negative size down to a multiple of 4, so areas are read in whole 4-byte units: 14
// gives 12.
constexpr std::int64_t Floor4(std::int64_t n) { return n / 4 * 4; }

// The raw value of the first entry holding `key`: the text after the key
// with one character skipped, cut at the string terminator.
std::string KeyRaw(const std::vector<std::uint8_t>& area, const std::string& term, const std::string& key,
                   bool& found) {
    // found stays false unless some entry holds the key, so an empty return with found false means
    // absent rather than an empty value.
    found = false;
    const std::size_t n = area.size();
    std::size_t p = 0;
    // Each entry starts with a 16-bit little-endian length that counts its own two bytes, and the
    // text runs to that length or the area's end, whichever comes first. The key may appear
    // anywhere in an entry's text, and the first such entry wins. Example: 'UNIT METERS' plus a 0
    // byte has length 14; key 'UNIT' is at 0, the value starts at 5, and a one-zero-byte
    // terminator cuts it to 'METERS'.
    while (p + 2 <= n) {
        const std::size_t L = LeU16(&area[p]);
        if (L < 2) break;  // 0 ends the list; 1 cannot be a whole entry
        const std::size_t end = (p + L < n) ? p + L : n;
        std::string_view text(reinterpret_cast<const char*>(&area[p + 2]), end - (p + 2));
        const std::size_t at = text.find(key);
        if (at != std::string_view::npos) {
            found = true;
            std::size_t start = at + key.size() + 1;
            // A key at the very end of the text leaves start past it, and the value is then empty.
            std::string v = start < text.size() ? std::string(text.substr(start)) : std::string();
            // With an empty terminator the value runs to the entry's end, padding included.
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

// Letter mode keeps only capitals and turns '_' into a space, dropping everything else, blanks
// included: 'COMMON_SOURCE' gives 'COMMON SOURCE', while 'CDP GATHER' gives 'CDPGATHER'. Number
// mode keeps digits, signs, '.', 'E' and 'e', and also spaces and tabs when blanks is set.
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

// Drops one run of spaces and then one run of tabs, in that order, so ' \t 5' keeps ' 5'.
void DropLead(std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    while (i < s.size() && s[i] == '\t') ++i;
    s.erase(0, i);
}

// Key lookups on one string area; `locCnt` is raised by location values.
class KeyArea {
public:
    // Holds references only, so the area, the terminator and the counter must outlive the KeyArea;
    // Seg2ReadDesc keeps all three in its own scope.
    KeyArea(const std::vector<std::uint8_t>& a, const std::string& term, std::int32_t& locCnt)
        : a_(a), term_(term), locCnt_(locCnt) {}
    // Set by the latest Get, so it speaks only for the last key looked up.
    bool found = false;

    // A keyword whose value filters to nothing counts as absent.
    std::string Get(const std::string& key, bool letters, bool blanks) {
        std::string v = Filter(KeyRaw(a_, term_, key, found), letters, blanks);
        if (v.empty()) found = false;
        return v;
    }
    std::string KeyStr(const std::string& key) { return Get(key, true, false); }
    // An absent key, or one whose text does not parse, gives 0.
    float KeyVal(const std::string& key) {
        std::string v = Get(key, false, false);
        return v.empty() ? 0.0f : Seg2NumVal(v);
    }
    // Splits the value into three blank-separated numbers, each missing one 0; the third token is
    // everything after the second, with leading blanks removed. A non-zero first value raises the
    // shared count to at least 1, a non-zero third sets it to 3, and nothing lowers it. Example:
    // '12.5 0 3' gives {12.5, 0, 3} and count 3.
    void KeyVal3(const std::string& key, float out[3]) {
        out[0] = out[1] = out[2] = 0;
        std::string s = Get(key, false, true);
        if (s.empty()) return;
        DropLead(s);
        std::size_t p = s.find(' ');
        // With no space the first tab splits instead; with neither, t1 takes the whole string and
        // the rest is empty.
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
        // locCnt is shared by every area of one file, so a single trace with a non-zero third
        // component makes the whole record 3-D.
        if (out[0] != 0 && locCnt_ < 1) locCnt_ = 1;
        if (out[2] != 0) locCnt_ = 3;
    }

private:
    const std::vector<std::uint8_t>& a_;
    const std::string& term_;
    std::int32_t& locCnt_;
};

// Metres per unit. Any other unit or a missing one, METERS included, counts as 1.
double UnitFactor(const std::string& unit) {
    if (unit == "FEET") return 0.3048;
    if (unit == "INCHES") return 0.0254;
    if (unit == "CENTIMETERS") return 0.01;
    return 1.0;
}

// Gives the index of the sort name, which becomes the header's gather mode; an unknown or empty
// name gives 0, the same as AS ACQUIRED.
std::uint16_t SortMode(const std::string& sort) {
    static const char* const names[] = {"AS ACQUIRED",     "COMMON SOURCE", "COMMON OFFSET",
                                        "COMMON RECEIVER", "CDP GATHER",    "CDP STACK"};
    for (std::uint16_t i = 0; i < 6; ++i)
        if (sort == names[i]) return i;
    return 0;
}

// Multiplies in long double and rounds to float only once.
float MulU(float v, double u) { return static_cast<float>((long double)v * (long double)u); }

}  // namespace

// Splits at the first 'e', or failing that the first 'E', parses the two parts separately and
// scales by powers of ten in long double. Example: '1.5e3' gives 1.5 multiplied by 10 three times,
// 1500. Either part failing to parse gives 0.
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

// out is written only at the very end, so a false return leaves it as it was.
bool Seg2ReadDesc(ByteSrc& src, Seg2Desc& out) {
    const std::int64_t size = src.Size();
    std::uint8_t fd[32];
    // The file needs a full 32-byte descriptor whose first 16-bit value is 0x3A55.
    if (size < 32 || !src.Read(0, 32, fd) || LeU16(fd) != 0x3A55) return false;
    Seg2Desc d;
    // M is the pointer table's byte size and N the trace count, both 16-bit. The terminator is at
    // most 3 bytes from offset 9, and byte 8 gives its length.
    const std::uint32_t M = LeU16(fd + 4);
    d.N = LeU16(fd + 6);
    const std::size_t termSz = std::min<std::size_t>(fd[8], 3);
    d.Term.assign(reinterpret_cast<const char*>(fd + 9), termSz);
    // A record needs traces, and the pointer table must hold all of them.
    if (d.N < 1 || M < 4u * d.N) return false;
    // Because M is at least 4N, the table's Floor4 size still covers every 4-byte pointer read
    // below.
    std::vector<std::uint8_t> ptab(static_cast<std::size_t>(Floor4(M)));
    if (!src.Read(32, std::int64_t(ptab.size()), ptab.data())) return false;
    d.Trc.resize(d.N);
    for (std::size_t k = 0; k < d.N; ++k) d.Trc[k].Ptr = LeU32(&ptab[4 * k]);

    std::int32_t locCnt = 0;
    const std::int64_t p1 = d.Trc[0].Ptr;
    // A file string area exists only when the first trace starts past the pointer table; its keys
    // set the unit and the sort.
    if (p1 > 32 + std::int64_t(M)) {
        // The area must lie in the file before a buffer is sized from it.
        if (p1 > size) return false;
        // Example: with p1 = 100 and M = 8, 100 - 32 - 8 = 60 bytes are read from offset 40.
        std::vector<std::uint8_t> area(static_cast<std::size_t>(Floor4(p1 - 32 - M)));
        if (!src.Read(32 + M, std::int64_t(area.size()), area.data())) return false;
        KeyArea ka(area, d.Term, locCnt);
        d.Unit = ka.KeyStr("UNIT");
        d.Sort = ka.KeyStr("TRACE_SORT");
    }
    // One buffer is reused for every trace's string area.
    std::vector<std::uint8_t> area;
    for (Seg2Trace& t : d.Trc) {
        std::uint8_t td[32];
        // Each trace descriptor is 32 bytes at its pointer and must start with 0x4422; a pointer
        // past the file makes the read fail.
        if (!src.Read(t.Ptr, 32, td) || LeU16(td) != 0x4422) return false;
        t.BlkSz = LeU16(td + 2);
        t.DataSz = LeU32(td + 4);
        t.Nsmp = LeU32(td + 8);
        t.Fmt = td[12];
        if (t.BlkSz < 32) return false;  // the data would overlap the descriptor
        // A block of exactly 32 bytes has no string area, which leaves the trace's interval, delay
        // and locations at their defaults.
        if (t.BlkSz > 32) {
            area.assign(static_cast<std::size_t>(Floor4(t.BlkSz - 32)), 0);
            if (!src.Read(std::int64_t(t.Ptr) + 32, std::int64_t(area.size()), area.data())) return false;
            KeyArea ka(area, d.Term, locCnt);
            t.Srt = ka.KeyVal("SAMPLE_INTERVAL");
            t.Delay = ka.KeyVal("DELAY");
            ka.KeyVal3("SHOT_LOCATION", t.Src);
            // SOURCE_LOCATION is read only when SHOT_LOCATION gave nothing.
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
    // Trace 1 speaks for the whole record: its format, sample count, interval and delay fill the
    // header.
    const Seg2Trace& t1 = d.Trc[0];
    H->IdCd = 0xCC;
    H->FmCd = t1.Fmt;
    H->Nch = d.N;
    H->Tsz = t1.Nsmp > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(t1.Nsmp);
    H->Srt = t1.Srt;
    // The delay is stored in whole samples: 0.01 s at 0.00025 s per sample gives 40. Without a
    // positive interval it is 0.
    H->Dls = H->Srt > 0 ? RoundI32((long double)t1.Delay / (long double)H->Srt) : 0;
    H->GAMd = kGALinear;
    H->GatMd = SortMode(d.Sort);
    const double u = UnitFactor(d.Unit);
    const std::size_t N = d.N;

    // LocCnt picks the geometry: 0 gives none, 3 gives a 3-D table, and any other value takes the
    // x-only path below.
    if (d.LocCnt == 0) {
        H->GAMd = kGANone;
    } else if (d.LocCnt == 3) {
        // The raw pointer goes through NewCrd3DTab and back into H before ok is checked, so H also
        // owns it on the failure return.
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
        // A record whose sort gave 0 gets its mode from its x values. One source x for all traces
        // means common source and one receiver x means common receiver; when both hold, as with a
        // single trace, common receiver wins.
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
        // Only common-source and CDP-stack records can have linear spacing, and it holds when
        // StepsEqual accepts the steps between neighbouring receiver x values.
        if (H->GatMd == 1 || H->GatMd == 5) {
            std::vector<float> dk(N > 1 ? N - 1 : 0);
            for (std::size_t k = 0; k + 1 < N; ++k) dk[k] = d.Trc[k + 1].Rcv[0] - d.Trc[k].Rcv[0];
            linear = StepsEqual(dk.data(), dk.size());
            if (!dk.empty()) step = dk[0];
        }
        // Linear spacing needs only the first offset, the source x and the step; otherwise each
        // trace's source and receiver x go into a 1-D table.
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

std::unique_ptr<TrcSet> Seg2LoadTraces(ByteSrc& src, const Seg2Desc& d, HdrArea& hdr, Seg2LoadErr& err) {
    // err stays Refused on every early return except a failed allocation. hdr is released into the
    // trace set only on success, so the caller keeps it otherwise.
    err = Seg2LoadErr::Refused;
    if (d.N < 1 || d.Trc.size() != d.N) return nullptr;
    // Every trace is read with trace 1's format and sample count.
    const Seg2Trace& t1 = d.Trc[0];
    const std::uint8_t f = t1.Fmt;
    const std::int64_t S = t1.Nsmp;
    // -1 marks an unknown format and is refused below. Otherwise N (16-bit) times bytes (at most 8
    // x INT32_MAX) fits in int64. Example: 24 traces of 1000 format-4 samples need 96000 bytes of
    // file.
    const std::int64_t bytes = StoredTrcBytes(f, S);
    // Trace 1's size field may say less than its samples take (some write
    // 0): the samples count, as long as they lie inside the file.
    if (S < 1 || S > INT32_MAX || bytes < 0) return nullptr;
    // A real file holds every trace's samples in bytes of their own. Pointers
    // that share one block would make a small file a huge record; refused,
    // the samples loaded never take more than about twice the file's size.
    if (std::int64_t(d.N) * bytes > src.Size()) return nullptr;
    // Every trace's data must lie inside the file before anything is allocated.
    for (const Seg2Trace& t : d.Trc) {
        const std::int64_t start = std::int64_t(t.Ptr) + t.BlkSz;
        // Both the declared data size and the bytes the samples actually take must end inside the
        // file.
        if (start + std::int64_t(t.DataSz) > src.Size() || start + bytes > src.Size()) return nullptr;
    }
    auto P = std::make_unique<TrcSet>();
    P->Init(d.N, static_cast<std::int32_t>(S));
    // A failed allocation is the only case that reports Memory.
    if (!P->OK) {
        err = Seg2LoadErr::Memory;
        return nullptr;
    }
    // The busy cursor lasts until the function returns.
    BusyCursor busy;
    std::vector<std::uint8_t> scratch;
    for (std::size_t k = 0; k < d.N; ++k) {
        const Seg2Trace& t = d.Trc[k];
        const std::int64_t start = std::int64_t(t.Ptr) + t.BlkSz;
        // A read that fails part-way drops the whole set, and err stays Refused.
        if (!ReadTrcI32(src, start, f, static_cast<std::int32_t>(S), P->TrcpA[k], scratch)) return nullptr;
    }
    P->Hdr = hdr.release();
    err = Seg2LoadErr::None;
    return P;
}

// For callers that do not need the reason.
std::unique_ptr<TrcSet> Seg2LoadTraces(ByteSrc& src, const Seg2Desc& d, HdrArea& hdr) {
    Seg2LoadErr err;
    return Seg2LoadTraces(src, d, hdr, err);
}

}  // namespace kvd
