#include "viewer/XFSpc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dispersion/engine/FFTBuf.h"
#include "platform/core/busy.h"
#include "platform/core/image_control.h"
#include "platform/core/numeric.h"
#include "platform/core/parallel.h"
#include "platform/draw/Canvas.h"
#include "viewer/XTMntUtl.h"

namespace kvd {

namespace {

// Brings the view fields into the ranges of the spectra held; a cursor or
// band that had to move takes the frequency it now shows.
void ClampView(XFSpcState& S) {
    S.TrcI = std::clamp(S.TrcI, 1, std::max(S.Gnch, 1));
    const std::int32_t bstp = std::clamp(S.Bstp, 1, std::max(S.Bndlm, 1));
    const std::int32_t csr = std::clamp(S.CsrI, 0, std::max(S.Gwd - 1, 0));
    if (bstp != S.Bstp || csr != S.CsrI) S.CsrB = csr * bstp;
    S.Bstp = bstp;
    S.CsrI = csr;
}

}  // namespace

void FqUnit(XFSpcState& S, float d) {
    S.Fdc = 2;
    if (d > 49999.0f) {
        S.Funt = "mHz";
        S.Fmul = 1e-6f;
    } else if (d > 49.0f) {
        S.Funt = "kHz";
        S.Fmul = 0.001f;
    } else {
        S.Funt = "Hz";
        S.Fmul = 1.0f;
    }
}

void TakeSpectra(XFSpcState& S, const TrcSet& P) {
    S.Gnch = P.Nch;
    const TFFTBuf probe(P.Tsz);
    const std::int32_t vN = probe.vN;
    S.Fqlm = probe.fN - 1;
    const float srt = P.Hdr ? static_cast<float>(P.Hdr->Srt) : 0.0f;
    S.maxF = static_cast<float>(0.5L / srt);
    S.dF = static_cast<float>(2.0L * S.maxF / vN);
    FqUnit(S, S.dF);

    const std::size_t fq = static_cast<std::size_t>(S.Fqlm);
    S.Mspc.assign(static_cast<std::size_t>(S.Gnch) * fq, 0.0f);
    {
        BusyCursor busy;
        // Traces are independent: each range of traces has a transform
        // buffer of its own, and every spectrum is what one thread would
        // compute. Small records are not worth the threads' start.
        const std::int64_t minChunk = std::max<std::int64_t>(1, (std::int64_t{1} << 18) / vN);
        ParallelRanges(S.Gnch, minChunk, [&](std::int64_t t0, std::int64_t t1) {
            TFFTBuf buf(P.Tsz);
            for (std::int64_t t = t0; t < t1; ++t) {
                buf.I32Tin(P.TrcpA[t]);
                buf.doRFFT();
                const float* c = buf.PSBuf;
                float* row = S.Mspc.data() + static_cast<std::size_t>(t) * fq;
                for (std::size_t k = 0; k < fq; ++k) {
                    const long double re = c[2 * k], im = c[2 * k + 1];
                    row[k] = static_cast<float>(std::sqrt(re * re + im * im));
                }
            }
        });
    }
    S.maxA = 0;
    for (const float a : S.Mspc)
        if (S.maxA < a) S.maxA = a;

    // A record of 128 samples or fewer has fewer bins than the graph has
    // columns: the band step still starts at 1.
    S.Bndlm = std::max(S.Fqlm / std::max(S.Gwd, 1), 1);
    S.Fdata = true;
    ClampView(S);
}

void ClearSpectra(XFSpcState& S) {
    S.Mspc.clear();
    S.Mspc.shrink_to_fit();
    S.Gnch = 0;
    S.Fqlm = 0;
    S.Fdata = false;
}

void DrawSpc(const XFSpcState& S, Bitmap& b) {
    if (!S.Fdata) return;
    Canvas c(b);
    c.brush.color = kBlack;
    c.brush.style = BrushStyle::Solid;
    c.FillRect({0, 0, S.Gwd, S.Ght});
    c.pen.color = kWhite;
    c.pen.width = 1;
    c.pen.mode = PenMode::Copy;
    const int base = S.Ght - 1;
    c.MoveTo(0, base);
    c.LineTo(S.Fqlm, base);
    // No amplitude at all: every bar is 0 (0 x infinity would be a NaN,
    // which rounds to 0 as well).
    const long double scale = S.maxA > 0 ? static_cast<long double>(S.Ght - 2) / S.maxA
                                         : std::numeric_limits<long double>::quiet_NaN();
    const float* row =
        S.Mspc.data() + static_cast<std::size_t>(S.TrcI - 1) * static_cast<std::size_t>(S.Fqlm);
    for (int x = 0; x < S.Gwd; ++x) {
        const long long bin = static_cast<long long>(S.Bstp) * x;
        if (bin >= S.Fqlm) break;  // past the spectrum: nothing to draw
        const int h = std::clamp(RoundI32(row[bin] * scale), 0, std::max(S.Ght - 1, 0));
        c.MoveTo(x, base - h);
        c.LineTo(x, base);
    }
}

void DrawCsrLine(const XFSpcState& S, Bitmap& b) {
    Canvas c(b);
    c.pen.color = kYellow;
    c.pen.width = 1;
    c.pen.mode = PenMode::Xor;
    c.MoveTo(S.CsrI, 0);
    c.LineTo(S.CsrI, S.Ght);
}

std::string CsrTxt(const XFSpcState& S) {
    const long double f = static_cast<long double>(S.dF) * S.Fmul * S.CsrI * S.Bstp;
    std::string t = " ";
    t += FmtF(f, 8, S.Fdc);
    return t + S.Funt;
}

std::string BndTxt(const XFSpcState& S) {
    const long double f = static_cast<long double>(S.dF) * S.Fmul * S.Gwd * S.Bstp;
    std::string t = " 0 to ";
    t += FmtF(f, 6, 1);
    return t + S.Funt;
}

// ---- the panel -------------------------------------------------------------------

TXFSpc::TXFSpc(ImageControl* Gimg, TextSink Cedt, TextSink Bedt)
    : Gimg(Gimg), Cedt(std::move(Cedt)), Bedt(std::move(Bedt)) {
    S.Gwd = Gimg ? std::max(Gimg->ClientWidth(), 0) : 0;
    S.Ght = Gimg ? std::max(Gimg->ClientHeight(), 0) : 0;
    if (Gimg) Gimg->Picture().SetSize(S.Gwd, S.Ght);
    ClearData();
    S.Fcsr = false;
}

void TXFSpc::JointoData(const TrcSet* P) {
    if (!P || P->Nch < 1 || P->Tsz < 1 || !P->TrcpA) return;
    const bool had = S.Fdata;
    TakeSpectra(S, *P);
    if (!had) {
        S.TrcI = 1;
        S.CsrI = 32;
        S.CsrB = 32;
        S.Bstp = 1;
        ClampView(S);
    }
    if (Gimg) DrawSpc(S, Gimg->Picture());
    S.Fcsr = false;
    ShowCsr();
    if (Cedt) Cedt(CsrTxt(S));
    if (Bedt) Bedt(BndTxt(S));
    Show();
}

void TXFSpc::ClearData() {
    HideCsr();
    ClearSpectra(S);
    Show();
}

void TXFSpc::Cursor(int v) {
    if (!S.Fdata) return;
    v = std::clamp(v, 0, std::max(S.Gwd - 1, 0));
    if (v == S.CsrI) return;
    HideCsr();
    S.CsrI = v;
    S.CsrB = v * S.Bstp;
    ShowCsr();
    if (Cedt) Cedt(CsrTxt(S));
    Show();
}

void TXFSpc::Band(int v) {
    if (!S.Fdata) return;
    v = std::clamp(v, 1, S.Bndlm);
    if (v == S.Bstp) return;
    HideCsr();
    S.Bstp = v;
    // From the frequency last placed, not from the column shown: rounding
    // at each step would let the cursor drift.
    S.CsrI = std::clamp(RoundI32(static_cast<long double>(S.CsrB) / S.Bstp), 0, std::max(S.Gwd - 1, 0));
    if (Gimg) DrawSpc(S, Gimg->Picture());
    ShowCsr();
    if (Cedt) Cedt(CsrTxt(S));
    if (Bedt) Bedt(BndTxt(S));
    Show();
}

void TXFSpc::Trace(int v) {
    if (!S.Fdata) return;
    v = std::clamp(v, 1, S.Gnch);
    if (v == S.TrcI) return;
    HideCsr();
    S.TrcI = v;
    if (Gimg) DrawSpc(S, Gimg->Picture());
    ShowCsr();
    Show();
}

void TXFSpc::ShowCsr() {
    if (!S.Fdata) return;
    if (Gimg) DrawCsrLine(S, Gimg->Picture());
    S.Fcsr = !S.Fcsr;
}

void TXFSpc::HideCsr() {
    if (S.Fcsr) ShowCsr();
}

void TXFSpc::Show() {
    if (Gimg) Gimg->Repaint();
}

}  // namespace kvd
