#pragma once
// The F-K transform of one shot record (TKVDFT2D), its mode filter, the
// extraction of mode-filtered traces and the phase-velocity estimators.
//
// Matrix: hN positions/wavenumbers by flm frequency bins of complex 32-bit
// floats. Element (r, f) is row r, column f: after the transform row K is
// wavenumber K*dK (1/m; K > hN/2 are the negative wavenumbers) and column f
// frequency f*dF (Hz). Before the spatial transform, and after the mode
// filter, row r is spatial position r: r trace spacings beyond the nearest
// trace; rows 0..xN-1 are the recorded traces in order of increasing offset
// whatever the record's numbering (Fkdir tells it), rows xN.. up to eight
// extrapolated positions beyond the far end, rows hN-7..hN-1 up to seven
// before the near end, all other rows zero. In memory each column is
// contiguous (column f at Col(f), position r at floats 2r, 2r+1), since the
// spatial transforms, the filter and the estimators all walk columns.
//
// Transform signs: time, negative exponent (doRFFT); space, positive
// exponent (doCIFFT over hN points, scaled by 2^-(hM - hM div 2)), so waves
// travelling away from the source lie at positive wavenumbers. The mode
// filter returns to positions with the negative exponent (doCFFT, scaled by
// 2^-(hM div 2)), which undoes the spatial transform exactly.
//
// Trace numbers (Tr1, Tr2) are 1-based record trace numbers; they keep their
// meaning for records numbered far-to-near.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dispersion/engine/FFTBuf.h"
#include "records/KVDFile.h"
#include "records/QTRFile.h"

namespace kvd {

// The ridge picks of the F-K display, one entry per frequency row 0..flm-1.
// A row f is picked when MFK0[f] >= 0; its band is MFK1[f]..MFK2[f], which
// wraps through the end of the wavenumber axis (MFK1[f]..hN-1 and
// 0..MFK2[f]) when MFK1[f] >= MFK2[f]. -255 marks a row without a pick.
// The mode filter reads MFK1 and MFK2 (MFK1 < 0: no pick) over MFmin..MFmax.
struct FKPicks {
    std::vector<std::int32_t> MFK0;  // ridge column per row
    std::vector<std::int32_t> MFK1;  // first band column per row
    std::vector<std::int32_t> MFK2;  // last band column per row
    std::int32_t MFmin = 8192;       // lowest picked row (8192 when none)
    std::int32_t MFmax = -255;       // highest picked row (-255 when none)
};

class TKVDFT2D : public TFFTBuf {
public:
    TKVDFT2D();
    ~TKVDFT2D() override;

    std::int32_t Kbfsz = 0;  // bytes of one matrix row (8*flm); 0 without a matrix
    float FAM[5][5] = {};    // 5 x 5 smoothing kernel, sum 1
    PTrcSet Ptst = nullptr;  // the record transformed (not owned)
    float dF = 0;            // frequency step, Hz
    float dK = 0;            // wavenumber step, 1/m
    float maxF = 0;          // Nyquist frequency 0.5/Srt, Hz
    float maxK = 0;          // 1/|trace spacing|, 1/m
    float Sgd0 = 0;          // |offset| of trace 1, m
    float Sgd1 = 0;          // |offset| of the last trace, m
    std::int32_t xN = 0;     // number of traces
    std::int32_t hN = 0;     // spatial transform length, power of 2
    std::int32_t hM = 0;     // log2 of hN
    std::int32_t flm = 0;    // frequency bins kept, 0..flm-1
    std::int32_t Fmin = 0;   // lowest frequency bin of the last filter run
    std::int32_t Fmax = 0;   // highest frequency bin of the last filter run
    bool Fkdir = false;      // offsets grow with the trace number
    bool Fdata = false;      // a spectrum (or filtered data) is present
    bool Fextr = false;      // the matrix holds mode-filtered X-F data

    // The matrix: element (r, f) real part at Col(f)[2r], imaginary at
    // Col(f)[2r+1]. Valid only while Kbfsz > 0.
    float* Col(std::int32_t f) { return mtxp_ + 2 * static_cast<std::size_t>(hN) * f; }
    const float* Col(std::int32_t f) const { return mtxp_ + 2 * static_cast<std::size_t>(hN) * f; }
    float Re(std::int32_t r, std::int32_t f) const { return fft::Cx(Col(f), r)[0]; }
    float Im(std::int32_t r, std::int32_t f) const { return fft::Cx(Col(f), r)[1]; }

    // Sizes, allocates and transforms record P: vN the least power of 2 not
    // below max(32*MinBins/FsgN, 2*Tsz), flm = vN*FsgN/32 bins, hN the least
    // power of 2 not below Nch*SpcPad, dF = 1/(vN*Srt), dK = 1/(hN*|GSpc|).
    // MinBins 256 and SpcPad 8 from the F-K display, FsgN the band in
    // sixteenths of the Nyquist frequency (1..16). A record that cannot be
    // transformed (no traces or header, fewer than two traces, a sample
    // interval that is not finite and > 0, a spacing that is not finite or
    // is 0, a nearest offset that is not above 0, an interval or spacing
    // that leaves dF, dK, maxF or maxK not finite and > 0 as a float, or
    // the grid's largest velocity (flm - 1) * dF / dK beyond a float, sizes
    // out of reach, memory) leaves no matrix: Fdata false, hN and flm 0,
    // and the result is false. The memory of the previous transform is
    // reused while the new sizes fit in it (a new band, a new record no
    // larger).
    bool JointoData(PTrcSet P, std::int32_t MinBins, std::int32_t FsgN, std::int32_t SpcPad);
    // Forgets the spectrum (no matrix, Fdata and Fextr false) but keeps the
    // memory for the next record.
    void ClearData();
    // Gives back the matrix and staging memory as well (the owner's close).
    void FreeWkMem();

    // Out[K] := |element (K, f)| for K = 0..n (n clamped to hN-1).
    void AFRowOut(float* Out, std::int32_t n, std::int32_t f);

    // The 2-D transform of trace table Trcs (xN traces of tN samples, record
    // numbering) into the matrix.
    void do2DFFT(const PInt32Set Trcs);
    // The plain inverse of both transforms (no offset weighting) into Trcs.
    void do2DIFFT(PInt32Set Trcs);

    // Spatial transforms over hN points on the work buffer.
    void doCFFT() override;
    void doCIFFT() override;

    // Buffer <-> matrix moves.
    void StoreRow(std::int32_t r);
    void LoadRow(std::int32_t r);
    void StoreCol(std::int32_t f);
    void LoadCol(std::int32_t f);

    // Mode filter: keeps at every frequency of F1-2..F2+2 the picked
    // wavenumber band K1[g]..K2[g] (wrapping when K1[g] >= K2[g]; K1[g] < 0
    // inherits the band below through the five mask rows, which are carried
    // from column to column from column max(F1-2, 0) on and start empty),
    // its edges smoothed by FAM over neighbouring
    // frequencies and wavenumbers (the wavenumber axis is circular, so the
    // smoothing wraps through its ends), and returns every column to
    // positions; all other columns become zero. F1, F2 and the band ends are
    // clamped to the matrix and to the pick arrays.
    // Does nothing without a spectrum. Runs again from the record when an
    // earlier filter run replaced the spectrum.
    void KBndIFFT(std::span<const std::int32_t> K1, std::span<const std::int32_t> K2, std::int32_t F1,
                  std::int32_t F2);
    void KBndIFFT(const FKPicks& picks) { KBndIFFT(picks.MFK1, picks.MFK2, picks.MFmin, picks.MFmax); }

    // Writes the mode-filtered traces into P (a record of xN traces of tN
    // samples, record numbering) and returns true. Does nothing (false)
    // without a filter run, or when P is missing or of another size.
    bool ExtractData(PTrcSet P);

    // Phase velocities (m/s) over traces Tr1..Tr2: Out[f] for f = 0..flm-1,
    // 0 outside Fmin..Fmax.
    void VDataOut(std::span<float> Out, std::int32_t Tr1, std::int32_t Tr2);
    // Acquisition and band fields of a result record.
    void SetFilBas(ZVFilRcd& Rec);
    // Constant-offset curve over traces Tr1..Tr2 (clamped to 1..xN).
    void CFVFilOut(ZVFilRcd& Rec, std::int32_t Tr1, std::int32_t Tr2);
    // Variable-offset curve, Ns trace pairs per window.
    void XFVFilOut(ZVFilRcd& Rec, std::int32_t Ns);
    // Velocity of every neighbouring pair (rows, in order of increasing
    // offset) at every bin of the band (columns).
    void MFVFilOut(FVMtxRcd& M);

    // Start pairs of the variable-offset windows, one per bin of Fmin..Fmax.
    static std::vector<std::int32_t> XFWindowStarts(std::int32_t Fmin, std::int32_t Fmax, std::int32_t xN,
                                                    std::int32_t Ns);

private:
    void SetFAM();
    std::int64_t ColumnChunk() const;  // least columns per thread
    std::int64_t RowChunk() const;     // least rows per thread
    void AllocMtx();
    // The record's samples of position r (nearest = 0), weighted by offset.
    void WeightedPos(const PInt32Set Trcs, std::int32_t r, float* out) const;
    std::int32_t TraceOfPos(std::int32_t r) const { return Fkdir ? r + 1 : xN - r; }
    // Pair-summed velocities of bins Fmin..Fmax; window(i, p) tells whether
    // pair p enters bin i; upperHalf(i) picks the lifting threshold.
    template <class Use, class Upper>
    void PairVelocities(std::vector<float>& V, Use use, Upper upperHalf);

    struct FreeDel {
        void operator()(float* p) const;
    };
    // Memory kept from one transform to the next; it grows when a new size
    // does not fit and is never cleared (each use writes before it reads).
    class KeptBuf {
    public:
        float* Get(std::size_t n);  // room for n floats
        void Free();

    private:
        std::unique_ptr<float[], FreeDel> p_;
        std::size_t cap_ = 0;
    };
    KeptBuf mtx_;            // the matrix
    KeptBuf stage_;          // time-transformed rows before the spatial transform
    KeptBuf ext_;            // extrapolated traces and the four work rows
    KeptBuf rows_;           // one time-transform buffer per worker
    float* mtxp_ = nullptr;  // the matrix in use (null without one)
};

}  // namespace kvd
