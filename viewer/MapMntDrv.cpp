/*
 * Answers the X-T driver's trace questions from the data map set: virtual trace t reads the map's
 * trace t - 1, and a null trace pointer is a gap. SetData fills the driver state from the map, and
 * FreeData drops the map after the base's cleanup. Cursor clamping, stepping and clicks each move
 * off gaps. Labels and cursor texts get file and trace through VtnToFnmTn.
 */
#include "viewer/MapMntDrv.h"

#include "platform/core/numeric.h"

namespace kvd {

TMapMntDrv::TMapMntDrv(ImageControl* Simg) : TXTMntDrv(Simg, kMapTitle) {}

void TMapMntDrv::SetCsrDsc(TextSink Cnm, TextSink Trn, TextSink Tim, TextSink Smp) {
    Ccnm = std::move(Cnm);
    TXTMntDrv::SetCsrDsc(std::move(Trn), std::move(Tim), std::move(Smp));
}

void TMapMntDrv::SetData(const TDataMapSet* SrcMap) {
    // A null map, or one whose Fcmp is false, leaves the display as it was.
    if (!SrcMap || !SrcMap->Fcmp()) return;
    Mmap = SrcMap;
    Ptst = nullptr;
    PMTrc = nullptr;
    St.Fdata = true;
    St.Gnch = SrcMap->VNtrc();
    St.Gtsz = SrcMap->Gtsz();
    St.DlsN = SrcMap->GDls();
    SrtUnit(St.Tmul, St.Tunt, St.Tdc, SrcMap->GSrt());
    StartView(5);
}

void TMapMntDrv::FreeData() {
    TXTMntDrv::FreeData();
    Mmap = nullptr;
}

bool TMapMntDrv::IsGap(std::int32_t t) const { return Mmap && t >= 1 && t <= St.Gnch && !Mmap->VTrcP(t - 1); }

const std::int32_t* TMapMntDrv::TrcData(std::int32_t t) const {
    if (!Mmap || t < 1 || t > St.Gnch) return nullptr;
    return Mmap->VTrcP(t - 1);
}

void TMapMntDrv::TrcLabel(std::int32_t t, std::int32_t step, std::string& name, std::string& label) const {
    std::int32_t tn = -1;
    // When the lookup leaves tn below 0, the neighbour t + step is asked instead. The label shows
    // tn + 1.
    Mmap->VtnToFnmTn(t - 1, name, tn);
    if (tn < 0) Mmap->VtnToFnmTn(t - 1 + step, name, tn);
    label = "/Trace " + FmtI(static_cast<long long>(tn) + 1);
}

TMapMntDrv::TrcLabels TMapMntDrv::LabelTexts() const {
    TrcLabels r;
    if (!Mmap || !St.Fdata) return r;
    std::string name, name2, tail;
    TrcLabel(St.Stt, 1, name, tail);
    r.left = name + tail;
    // This is the last trace shown. With Stt 1, Mtr 10 and Gnch 30, v is 10 and inside. Otherwise
    // the right label names trace Gnch.
    const long long v = static_cast<long long>(St.Stt) + St.Mtr - 1;
    r.inside = v < St.Gnch;
    TrcLabel(r.inside ? static_cast<std::int32_t>(v) : St.Gnch, -1, name2, tail);
    r.right = name2 == name ? tail : name2 + tail;
    return r;
}

void TMapMntDrv::DrawTrcLabels(Canvas& h) {
    const TrcLabels l = LabelTexts();
    if (l.left.empty()) return;
    ScaleTextStyle(h);
    h.TextOut(0, St.Pstsz, l.left);
    const int w = h.TextWidth(l.right);
    const int x = l.inside ? St.Hmw - w : LastTrcLabelX(St, h.TextWidth(l.left) + 8, w);
    h.TextOut(x, St.Pstsz, l.right);
}

void TMapMntDrv::ClampCsr() {
    // The cursor before the base clamp tells which side it came from. From the left it moves one
    // further right off a gap. From the right it goes to Gnch or one left off a gap.
    const std::int32_t c0 = St.CcN;
    TXTMntDrv::ClampCsr();
    if (c0 < St.Stt) {
        if (IsGap(St.CcN)) ++St.CcN;
    } else if (c0 >= St.Stt + St.Mtr) {
        if (St.CcN >= St.Gnch)
            St.CcN = St.Gnch;
        else if (IsGap(St.CcN))
            --St.CcN;
    }
}

void TMapMntDrv::PutCsrDsc() {
    CsrToXY();
    Mcsr.Put(St.CsX, St.CsY);
    if (!Mmap) return;
    std::string name;
    std::int32_t tn = -1;
    Mmap->VtnToFnmTn(St.CcN - 1, name, tn);
    if (Ccnm) Ccnm(name);
    if (Ctrn) Ctrn(FmtI(static_cast<long long>(tn) + 1));
    if (Ctim) Ctim(St.TimeText(static_cast<long long>(St.CtN) + St.DlsN) + St.Tunt);
    if (Csmp) Csmp(FmtI(Mmap->VTSmpVal(St.CcN - 1, St.CtN)));
}

void TMapMntDrv::CsrStep(std::int32_t d) {
    if (!St.Fdata || (d < 0 ? St.CcN <= 1 : St.CcN >= St.Gnch)) {
        Fnew = false;
        return;
    }
    St.CcN += d;
    // One more step clears a gap: CcN 10, d +1 and a gap at 11 give 12.
    if (IsGap(St.CcN)) St.CcN += d;  // a gap is never first nor last
    // Outside the view, the view shifts by the overshoot: Stt 1, Mtr 10 and CcN 12 shift it left
    // by 2.
    if (St.CcN < St.Stt || St.CcN > St.Stt + St.Mtr - 1) {
        Mcsr.Clear();
        if (St.CcN < St.Stt)
            SftRight(St.Stt - St.CcN);
        else
            SftLeft(St.CcN - St.Stt - St.Mtr + 1);
        ShowImg();
    }
    PutCsrDsc();
    Fnew = true;
}

void TMapMntDrv::CsrLeft() { CsrStep(-1); }

void TMapMntDrv::CsrRight() { CsrStep(1); }

// With gpT 8, Cx 21 gives 21 % 8 = 5 > 4, so trace t - 1 is chosen. Cx 19 gives 3, so trace t + 1.
int TMapMntDrv::CsrTrcAt(int Cx) const {
    const int t = St.TrcN(Cx);
    if (!IsGap(t)) return t;
    // Rounded up onto the gap: the trace before; else the one after.
    return Cx % St.gpT > St.gpT / 2 ? t - 1 : t + 1;
}

}  // namespace kvd
