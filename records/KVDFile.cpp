/*
 * Reads, writes, describes and exports ZVF (KVD) records. A record is stored as a fixed image
 * starting at IdCd (kZVFImageSize bytes, of which the first kZVFPlainSize carry fields and the
 * rest are written as zeros), followed by FVlm Fq floats and then FVlm Vr floats. Each ZVFModule
 * chooses one of two text tables by its language. Each file operation first clears ZvfOk and sets
 * it again only once it has succeeded. Reading checks the whole file into a scratch record before
 * it touches the caller's record. Writing stores exactly FVlm points, padding short arrays with
 * zeros.
 */
#include "records/KVDFile.h"

#include <algorithm>
#include <cstring>

#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/numeric.h"
#include "platform/core/text.h"
#include "records/RecFileIO.h"

namespace kvd {

// ---------------------------------------------------------------- records

std::string ZVFName::str() const {
    // A length byte above kCap reads as kCap, so a damaged length never reads past Chr.
    std::size_t n = Len > kCap ? kCap : Len;
    return std::string(Chr, n);
}

void ZVFName::set(std::string_view text) {
    // Utf8Tail keeps the end of the text that fits in kCap bytes. The rest of Chr is zeroed, so
    // the written image holds no bytes from an earlier name.
    std::string t = Utf8Tail(text, kCap);
    std::memset(Chr, 0, sizeof Chr);
    std::memcpy(Chr, t.data(), t.size());
    Len = static_cast<std::uint8_t>(t.size());
}

// The file image begins at IdCd. Both reads and writes copy raw bytes of the record from this
// address.
std::uint8_t* ZVFilRcd::Image() { return reinterpret_cast<std::uint8_t*>(this) + offsetof(ZVFilRcd, IdCd); }
const std::uint8_t* ZVFilRcd::Image() const {
    return reinterpret_cast<const std::uint8_t*>(this) + offsetof(ZVFilRcd, IdCd);
}

static void ReleasePoints(ZVFilRcd& R) {
    // Swapping with an empty vector also frees the capacity, which clear() would keep.
    std::vector<float>().swap(R.Fq);
    std::vector<float>().swap(R.Vr);
}

void ClrZVF(ZVFilRcd& R) {
    // Only the plain part is zeroed; the reserved bytes of the image are not touched.
    std::memset(R.Image(), 0, kZVFPlainSize);
    ReleasePoints(R);
}

void InitZVF(ZVFilRcd& R) {
    ClrZVF(R);
    // A new record gets the ZVF id and placeholder file names, and everything else is zero.
    R.IdCd = kZVFId;
    R.XTFlnm.set("NODATA0.DAT");
    R.ZVFlnm.set("NONAME0.ZVF");
}

// Point i of an array that may be shorter than FVlm (a record built in
// memory that broke the invariant) reads as 0.
static float PointAt(const std::vector<float>& a, std::size_t i) { return i < a.size() ? a[i] : 0.0f; }

void CopyZVF(const ZVFilRcd& Src, ZVFilRcd& Dst) {
    // A self-copy returns at once; otherwise the plain part would be overwritten in place and the
    // arrays rebuilt from themselves.
    if (&Src == &Dst) return;
    std::memcpy(Dst.Image(), Src.Image(), kZVFPlainSize);
    // The copy's arrays are exactly FVlm long, and points missing in Src become 0. With FVlm zero
    // or negative, Dst's arrays are released.
    if (Src.FVlm > 0) {
        auto n = static_cast<std::size_t>(Src.FVlm);
        std::vector<float> fq(n), vr(n);
        for (std::size_t i = 0; i < n; ++i) {
            fq[i] = PointAt(Src.Fq, i);
            vr[i] = PointAt(Src.Vr, i);
        }
        Dst.Fq = std::move(fq);
        Dst.Vr = std::move(vr);
    } else {
        ReleasePoints(Dst);
    }
}

// ---------------------------------------------------------------- modules

ZVFModule KVDFile(ZVFLang::Chinese);
// KVDFile above uses the Chinese texts; this one and CBKVDFile use the English texts, and each
// instance has its own members, ZvfOk included.
ZVFModule BKVDFile(ZVFLang::English);
ZVFModule CBKVDFile(ZVFLang::English);

namespace {

// The literal texts of one language; numbers and their formats are shared.
struct ZVFTexts {
    const char* overwrite;  // overwrite question, followed by the file name
    const char* failed;     // "File " + Name + this, when a file cannot be used
    // description lines
    const char* noFile;
    const char *iFile, *iPath, *iSource, *iTraces, *iUsed, *iOffset, *iOffsetTo;
    const char *iStack, *iStackTr, *iBy, *iFixed, *iVariant, *iFBand, *iVBand;
    const char *iTotal, *iPoints;
    const char* noModel;
    // text export
    const char *tFile, *tSource, *tTraces, *tUsed, *tTo, *tOffset, *tStack, *tStackTr;
    const char *tBy, *tFixed, *tVariant, *tFBand, *tVBand, *tTotal, *tPoints;
};

// The initialisers fill ZVFTexts by position, so a field added to the struct has to be added at
// the same place in both tables.
const ZVFTexts kEnglish = {
    "Overwrite ",
    " access error",
    "No ZVF file.",
    "File: ",
    "Path: ",
    "Source: ",
    "Number of Traces ",
    "Traces Used ",
    "Offset ",
    " to ",
    "Stack of ",
    " traces",
    "   by ",
    "Fixed X(F)",
    "Variant X(F)",
    "Frequecy Band :",
    "Velocity Band :",
    "Total ",
    " data points :",
    "No Layer Model.",
    "KVD File : ",
    "Source File : ",
    "Number of Traces ",
    "Traces Used ",
    " to ",
    "Offset ",
    "Stack of ",
    " traces",
    "   by ",
    "Fixed X(F)",
    "Variant X(F)",
    "Frequecy Band :",
    "Velocity Band :",
    "Total ",
    " Depth - V data points :",
};

const ZVFTexts kChinese = {
    "覆盖吗？ ",
    " 失败",
    "没有 ZVF 文件.",
    "文件: ",
    "路径: ",
    "原文件: ",
    "道数 ",
    "使用道数 ",
    "偏移距 ",
    " 到 ",
    "叠加 ",
    " 道",
    "   由 ",
    "恒定偏移(F)",
    "变化偏移(F)",
    "频率范围 :",
    "速度范围 :",
    "总计 ",
    " 数据点 :",
    "没有地层模型.",
    "面波测深文件 : ",
    "原始文件 : ",
    "总道数 ",
    "使用道数 ",
    " 至 ",
    "偏移距 ",
    "叠加 ",
    " 道",
    "   由 ",
    "恒定偏移(F)",
    "变化偏移(F)",
    "频率范围 :",
    "速度范围 :",
    "总计 ",
    " 深度 - 速度 数据点数 :",
};

const ZVFTexts& TextsOf(ZVFLang lang) { return lang == ZVFLang::Chinese ? kChinese : kEnglish; }

// Number of points that can be listed: FVlm, never more than the arrays hold.
std::size_t ListedPoints(const ZVFilRcd& R) {
    if (R.FVlm <= 0) return 0;
    // Example: FVlm 50 with arrays of 40 gives 40, so listing never indexes past either array.
    return std::min({static_cast<std::size_t>(R.FVlm), R.Fq.size(), R.Vr.size()});
}

// Layers that can be listed: Lyrlm within the 32 entries of the arrays.
int ListedLayers(const ZVFilRcd& R) { return std::clamp(R.Lyrlm, 0, kZVFMaxLayers); }

// Offset of trace `tr` from the source, m.
long double TraceOffset(const ZVFilRcd& R, std::int32_t tr) {
    // Example: trace 5 with Gsp 2 and Ofs 10 gives 18 m; trace 1 gives Ofs itself.
    return (static_cast<long double>(tr) - 1) * static_cast<long double>(R.Gsp) +
           static_cast<long double>(R.Ofs);
}

// The folder part of a stored path, ending with its separator ("" when none).
std::string FolderPart(const std::string& path) {
    return path.substr(0, path.size() - FileNamePart(path).size());
}

// Integers in plain decimal.
std::string Dec(long long v) { return FmtI(v); }

}  // namespace

// ---------------------------------------------------------------- ZVF file

void ZVFModule::ReadZVF(ZVFilRcd& R, const std::string& Name) {
    // Cleared first, so each early return leaves ZvfOk false.
    ZvfOk = false;
    const ZVFTexts& tx = TextsOf(lang_);
    const std::string accessError = "File " + Name + tx.failed;

    FileSrc src(Name);
    if (!src.IsOpen()) {  // missing, unreadable or a folder
        ShowWarning(accessError);
        return;
    }
    const std::int64_t size = src.Size();
    // A file shorter than the fixed image cannot hold a header.
    if (size < static_cast<std::int64_t>(kZVFImageSize)) {
        ShowMessage(Name + " not KVD(ZVF) file !");
        return;
    }

    // Everything is read into a scratch record; the caller's one is filled
    // only once the whole file has been checked and read.
    ZVFilRcd scratch;
    if (!src.Read(0, kZVFImageSize, scratch.Image())) {
        ShowWarning(accessError);
        return;
    }
    if (scratch.IdCd != kZVFId) {
        ShowMessage(Name + " not KVD(ZVF) Format !");
        return;
    }
    const std::int64_t n = scratch.FVlm;
    // Each point takes 8 bytes, a 4-byte Fq and a 4-byte Vr. FVlm 50 therefore needs exactly the
    // image plus 400 bytes, and any other size is refused.
    if (n < 0 || size != static_cast<std::int64_t>(kZVFImageSize) + 8 * n) {
        ShowMessage(Name + " size error !");
        return;
    }
    // The layer arrays hold 32 entries; a larger count is a damaged file.
    if (scratch.Lyrlm < 0 || scratch.Lyrlm > kZVFMaxLayers) {
        ShowMessage(Name + " not KVD(ZVF) Format !");
        return;
    }

    BusyCursor busy;
    const auto count = static_cast<std::size_t>(n);
    std::vector<float> fq(count), vr(count);
    const std::int64_t bytes = 4 * n;
    // The Fq block starts right after the image, and the Vr block starts 4n bytes later.
    const auto at = static_cast<std::int64_t>(kZVFImageSize);  // Fq, then Vr
    if (!src.Read(at, bytes, fq.data()) || !src.Read(at + bytes, bytes, vr.data())) {
        ShowWarning(accessError);
        return;
    }

    // ClrZVF releases the old arrays before the plain part of scratch is copied in.
    ClrZVF(R);
    std::memcpy(R.Image(), scratch.Image(), kZVFPlainSize);
    // A length byte above the capacity reads as the capacity.
    R.XTFlnm.Len = std::min<std::uint8_t>(R.XTFlnm.Len, ZVFName::kCap);
    R.ZVFlnm.Len = std::min<std::uint8_t>(R.ZVFlnm.Len, ZVFName::kCap);
    R.Fq = std::move(fq);
    R.Vr = std::move(vr);
    // The stored ZVF name is replaced by the path the file was actually read from.
    R.ZVFlnm.set(Name);
    ZvfOk = true;
}

void ZVFModule::WriteZVF(ZVFilRcd& R, const std::string& Name) {
    ZvfOk = false;
    const ZVFTexts& tx = TextsOf(lang_);
    // If MayOverwrite refuses, the function returns with ZvfOk false and the file untouched.
    if (!MayOverwrite(Name, OvrAll, tx.overwrite)) return;

    FileSink out(Name);
    if (!out.IsOpen()) {
        ShowWarning("File " + Name + tx.failed);
        return;
    }
    BusyCursor busy;
    R.ZVFlnm.set(Name);

    // The image as stored: reserved bytes zero, and exactly as many points
    // as follow it.
    const std::size_t n = R.FVlm > 0 ? static_cast<std::size_t>(R.FVlm) : 0;
    // The header is built from a copy of the image, so R itself keeps its reserved bytes and its
    // FVlm.
    std::string bytes(reinterpret_cast<const char*>(R.Image()), kZVFImageSize);
    std::memset(bytes.data() + kZVFPlainSize, 0, kZVFImageSize - kZVFPlainSize);
    const auto fvlm = static_cast<std::int32_t>(n);
    // The FVlm written to the file is the count of points that follow it; a negative FVlm is
    // written as 0, which keeps the file size rule of ReadZVF.
    std::memcpy(bytes.data() + (offsetof(ZVFilRcd, FVlm) - offsetof(ZVFilRcd, IdCd)), &fvlm, sizeof fvlm);
    bytes.reserve(kZVFImageSize + 8 * n);
    // All of Fq is written first, then all of Vr, n values each, with missing values written as 0.
    for (const std::vector<float>* a : {&R.Fq, &R.Vr})
        for (std::size_t i = 0; i < n; ++i) {
            float v = PointAt(*a, i);
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        }

    out.Write(bytes.data(), bytes.size());
    // The result of Write is not checked here; only a failing Close is reported.
    if (!out.Close()) {  // a failed write or close
        ShowWarning("File " + Name + tx.failed);
        return;
    }
    ZvfOk = true;
}

// ---------------------------------------------------------------- text

void ZVFModule::ZVFInfo(const ZVFilRcd& R, std::vector<std::string>& Lines) const {
    const ZVFTexts& tx = TextsOf(lang_);
    Lines.clear();
    const std::string zvf = R.ZVFlnm.str();
    // An empty ZVF name means no file, and the description is that single line.
    if (zvf.empty()) {
        Lines.emplace_back(tx.noFile);
        return;
    }
    const std::string xt = R.XTFlnm.str();
    Lines.push_back(tx.iFile + FileNamePart(zvf));
    // A Path line is added only when the stored name has a folder part.
    if (std::string dir = FolderPart(zvf); !dir.empty()) Lines.push_back(tx.iPath + dir);
    Lines.push_back(tx.iSource + FileNamePart(xt));
    if (std::string dir = FolderPart(xt); !dir.empty()) Lines.push_back(tx.iPath + dir);
    Lines.push_back(tx.iTraces + Dec(R.Trlm));
    Lines.push_back(tx.iUsed + Dec(R.Tr1) + " to " + Dec(R.Tr2));
    Lines.push_back(tx.iOffset + FmtF(TraceOffset(R, R.Tr1), 5, 1) + tx.iOffsetTo +
                    FmtF(TraceOffset(R, R.Tr2), 5, 1) + "m");
    Lines.push_back(tx.iStack + Dec(R.StkNTr) + tx.iStackTr);
    // Stack modes other than 0 and 1 leave the text after the label empty.
    Lines.push_back(std::string(tx.iBy) + (R.StkMd == 0 ? tx.iFixed : R.StkMd == 1 ? tx.iVariant : ""));
    Lines.emplace_back(tx.iFBand);
    Lines.push_back("  " + FmtF(R.minF, 8, 2) + " to " + FmtF(R.maxF, 8, 2) + "Hz");
    Lines.emplace_back(tx.iVBand);
    Lines.push_back("  " + FmtF(R.minV, 8, 1) + " to " + FmtF(R.maxV, 8, 1) + "m/s");
    // The total shows FVlm as stored, while the rows below stop at ListedPoints.
    Lines.push_back(tx.iTotal + Dec(R.FVlm) + tx.iPoints);
    const std::size_t n = ListedPoints(R);
    for (std::size_t i = 0; i < n; ++i)
        Lines.push_back("F " + FmtF(R.Fq[i], 8, 2) + "Hz V " + FmtF(R.Vr[i], 8, 1) + "m/s");
}

void ZVFModule::MdlInfo(const ZVFilRcd& R, std::vector<std::string>& Lines) const {
    Lines.clear();
    const int layers = ListedLayers(R);
    // Lyrlm is clamped to 0 to 32 first, so an out-of-range count either reports no model or lists
    // at most 32 layers.
    if (layers == 0) {
        Lines.emplace_back(TextsOf(lang_).noModel);
        return;
    }
    Lines.push_back("File :" + FileNamePart(R.ZVFlnm.str()));
    Lines.push_back("Model of " + Dec(layers) + " Layers :");
    // Layers are numbered from 1 and read from index i - 1.
    for (int i = 1; i <= layers; ++i)
        Lines.push_back(FmtI(i, 3) + " H " + FmtF(R.Th[i - 1], 7, 2) + "m Vs " + FmtF(R.Vb[i - 1], 7, 1) +
                        "m/s");
}

// Depth of half a wavelength, negative downwards; a point without a
// positive frequency has none and shows "-".
static std::string DepthText(float fq, float vr) {
    // The negated test also catches 0, negative and NaN frequencies. Example: fq 10 Hz and vr 200
    // m/s give -10.000.
    if (!(fq > 0.0f)) return PadLeft("-", 8);
    long double d = -static_cast<long double>(vr) / (2.0L * static_cast<long double>(fq));
    return FmtF(d, 8, 3);
}

void ZVFModule::ZVFToText(ZVFilRcd& R, const std::string& Name) {
    ZvfOk = false;
    const ZVFTexts& tx = TextsOf(lang_);
    if (!MayOverwrite(Name, OvrAll, tx.overwrite)) return;

    FileSink sink(Name);
    if (!sink.IsOpen()) {
        ShowWarning("File " + Name + tx.failed);
        return;
    }
    R.ZVFlnm.set(Name);

    // Our texts are UTF-8 already (kZVFTextEncoding): written as they stand.
    std::string out;
    // Each line gets kZVFLineEnd, and the whole text is written in one call at the end.
    auto line = [&out](const std::string& s) {
        out += s;
        out += kZVFLineEnd;
    };
    line(tx.tFile + R.ZVFlnm.str());
    line(tx.tSource + R.XTFlnm.str());
    line(tx.tTraces + Dec(R.Trlm));
    line(tx.tUsed + Dec(R.Tr1) + tx.tTo + Dec(R.Tr2));
    line(tx.tOffset + FmtF(TraceOffset(R, R.Tr1), 5, 1) + tx.tTo + FmtF(TraceOffset(R, R.Tr2), 5, 1) + "m");
    line(tx.tStack + Dec(R.StkNTr) + tx.tStackTr);
    line(std::string(tx.tBy) + (R.StkMd == 0 ? tx.tFixed : R.StkMd == 1 ? tx.tVariant : ""));
    line(tx.tFBand);
    line("  " + FmtF(R.minF, 8, 2) + tx.tTo + FmtF(R.maxF, 8, 2) + "Hz");
    line(tx.tVBand);
    line("  " + FmtF(R.minV, 8, 1) + tx.tTo + FmtF(R.maxV, 8, 1) + "m/s");
    line(tx.tTotal + Dec(R.FVlm) + tx.tPoints);
    line("    X-Loc   Depth(m)    V(m/s)");
    // The middle of the spread, the same on every row.
    const long double x = (static_cast<long double>(R.Trlm) - 1) * static_cast<long double>(R.Gsp) / 2 +
                          (static_cast<long double>(R.Slc) + static_cast<long double>(R.Ofs));
    const std::string xText = FmtF(x, 8, 1);
    // Rows run from the last point to the first. The i-- > 0 form ends at index 0 without unsigned
    // wrap, and with no points it lists no rows.
    for (std::size_t i = ListedPoints(R); i-- > 0;)
        line(" " + xText + "  " + DepthText(R.Fq[i], R.Vr[i]) + "  " + FmtF(R.Vr[i], 8, 1));
    // The inversion model table is added only when the clamped layer count is positive.
    if (const int layers = ListedLayers(R); layers > 0) {
        line("Inversion Model of " + Dec(layers) + " layers :");
        line("   Vp(m/s)   Vs(m/s) D(T/cub.m)     H(m)");
        for (int i = 0; i < layers; ++i)
            line("  " + FmtF(R.Va[i], 8, 1) + "  " + FmtF(R.Vb[i], 8, 1) + "  " + FmtF(R.Ro[i], 8, 2) + "  " +
                 FmtF(R.Th[i], 8, 2));
    }

    sink.Write(out.data(), out.size());
    // As in WriteZVF, only Close is checked, and it reports a failed write or close.
    if (!sink.Close()) {  // a failed write or close
        ShowWarning("File " + Name + tx.failed);
        return;
    }
    ZvfOk = true;
}

}  // namespace kvd
