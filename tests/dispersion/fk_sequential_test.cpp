// The fast paths of the transform, the mode filter and the extraction
// (staged rows, columns in place and in parallel, masks looked up per
// frequency, float smoothing sums) against the same steps run one at a time
// through the object's single work buffer: every float must be identical.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dispersion/engine/FKSFFT.h"
#include "platform/core/parallel.h"
#include "tests/support/synth_records.h"

using kvd::TKVDFT2D;

namespace {

// Concatenates the first 2*hN floats of every column below flm in column order, so comparing two
// snapshots checks every stored spectrum float exactly.
std::vector<float> Snapshot(const TKVDFT2D& T) {
    std::vector<float> v;
    for (int f = 0; f < T.flm; ++f) v.insert(v.end(), T.Col(f), T.Col(f) + 2 * T.hN);
    return v;
}

long double X0of(const TKVDFT2D& T) { return T.Sgd0 < T.Sgd1 ? T.Sgd0 : T.Sgd1; }
// Spacing of xN evenly spaced positions across the Sgd0–Sgd1 span, e.g. Sgd0=100, Sgd1=220, xN=13
// gives dx=10.
long double DXof(const TKVDFT2D& T) {
    return std::fabs(static_cast<long double>(T.Sgd1) - T.Sgd0) / (T.xN - 1);
}

// The 2-D transform step by step on T's own buffer and matrix.
void SequentialTransform(TKVDFT2D& T, const kvd::TrcSet& P) {
    const int xN = T.xN, tN = T.tN, hN = T.hN;
    // w[3] and w[4] receive input rows 0 and 1 and w[0], w[1] rows xN-2 and xN-1, all after
    // scaling; w[2] is scratch for each extrapolated row.
    std::vector<std::vector<float>> w(5, std::vector<float>(static_cast<std::size_t>(tN), 0.0f));
    // Padding rows xN..half-1 continue from the last data rows, and rows hN-1 down to half
    // continue from the first ones.
    const int half = (hN + xN) / 2;
    const long double X0 = X0of(T), dx = DXof(T);
    for (int r = 0; r < xN; ++r) {
        T.I32Tin(P.TrcpA[T.Fkdir ? r : xN - 1 - r]);
        if (r > 0) {
            // Gain grows with position: X0=100, dx=10, r=3 gives g=1.3; SequentialExtract divides
            // by the same factor.
            const long double g = (r * dx + X0) / X0;
            for (int k = 0; k < tN; ++k) T.PSBuf[k] = static_cast<float>(T.PSBuf[k] * g);
        }
        if (r < 2) std::copy_n(T.PSBuf, tN, w[r + 3].begin());
        if (r >= xN - 2) std::copy_n(T.PSBuf, tN, w[r - xN + 2].begin());
        T.doRFFT();
        T.StoreRow(r);
    }
    // Each output sample is two five-tap filters, FAM[ra] over w[ra] and FAM[rb] over w[rb], at
    // samples s-2..s+2, skipping taps off either end, summed in long double and rounded to float
    // once.
    auto sum = [&](int ra, int rb) {
        for (int s = 0; s < tN; ++s) {
            long double acc = 0;
            for (int t = -2; t <= 2; ++t) {
                if (s + t < 0 || s + t > tN - 1) continue;
                acc += static_cast<long double>(T.FAM[ra][t + 2]) * w[ra][s + t] +
                       static_cast<long double>(T.FAM[rb][t + 2]) * w[rb][s + t];
            }
            w[2][s] = static_cast<float>(acc);
        }
    };
    // Only the first 8 padding rows are extrapolated; after each one the window shifts so the next
    // row is built from the two rows just before it, and later rows store the cleared buffer.
    for (int r = xN; r < half; ++r) {
        T.Clear();
        if (r < xN + 8) {
            sum(0, 1);
            std::copy(w[2].begin(), w[2].end(), T.PSBuf);
            T.doRFFT();
            T.StoreRow(r);
            w[0] = w[1];
            w[1] = w[2];
        } else {
            T.StoreRow(r);
        }
    }
    // Counts down from hN-1, so rows hN-1..hN-7 are built from rows 1 and 0 and then from their
    // own predecessors.
    for (int r = hN - 1; r >= half; --r) {
        T.Clear();
        if (r > hN - 8) {
            sum(4, 3);
            std::copy(w[2].begin(), w[2].end(), T.PSBuf);
            T.doRFFT();
            T.StoreRow(r);
            w[4] = w[3];
            w[3] = w[2];
        } else {
            T.StoreRow(r);
        }
    }
    // Column transforms run only after every row, data and padding, is stored.
    for (int f = 0; f < T.flm; ++f) {
        T.LoadCol(f);
        T.doCIFFT();
        T.StoreCol(f);
    }
}

// The mode filter with its mask rows carried from frequency to frequency and
// the smoothing sum rounded to a float after every term.
void SequentialFilter(TKVDFT2D& T, const kvd::FKPicks& p) {
    const int hN = T.hN, F1 = p.MFmin, F2 = p.MFmax;
    std::vector<std::vector<float>> M(5, std::vector<float>(static_cast<std::size_t>(hN), 0.0f));
    std::vector<float> S(static_cast<std::size_t>(hN));
    for (int f = 0; f < T.flm; ++f) {
        // Columns more than two rows outside the picked span are cleared without a transform.
        if (f < F1 - 2 || f > F2 + 2) {
            T.Clear();
            T.StoreCol(f);
            continue;
        }
        // M[r] is the mask for frequency f+r-2; before the first filtered column all five are
        // zero.
        for (int r = 0; r < 5; ++r) {
            const int g = f + r - 2;
            if (g < F1 || g > F2) {
                std::fill(M[r].begin(), M[r].end(), 0.0f);
            } else if (p.MFK1[g] < 0) {
                // keeps the row of the previous frequency
            } else if (p.MFK1[g] < p.MFK2[g]) {
                for (int j = 0; j < hN; ++j) M[r][j] = (j >= p.MFK1[g] && j <= p.MFK2[g]) ? 1.0f : 0.0f;
            } else {
                // A band with MFK1 >= MFK2 wraps through wavenumber 0; with equal ends every j
                // passes, giving the whole axis.
                for (int j = 0; j < hN; ++j) M[r][j] = (j <= p.MFK2[g] || j >= p.MFK1[g]) ? 1.0f : 0.0f;
            }
        }
        // Wavenumbers wrap modulo hN: for j=0 the tap q=-2 reads column hN-2.
        for (int j = 0; j < hN; ++j) {
            float s = 0;
            for (int r = 0; r < 5; ++r)
                for (int q = j - 2; q <= j + 2; ++q)
                    s = static_cast<float>(s + static_cast<long double>(T.FAM[r][q - j + 2]) *
                                                   M[r][((q % hN) + hN) % hN]);
            S[j] = s;
        }
        T.LoadCol(f);
        // Both parts of each complex pair are scaled by the same smoothed mask value.
        for (int j = 0; j < hN; ++j) {
            T.Pbuf[2 * j] = T.Pbuf[2 * j] * S[j];
            T.Pbuf[2 * j + 1] = T.Pbuf[2 * j + 1] * S[j];
        }
        T.doCFFT();
        T.StoreCol(f);
    }
}

void SequentialExtract(TKVDFT2D& T, kvd::TrcSet& E) {
    const long double X0 = X0of(T), dx = DXof(T);
    for (int r = 0; r < T.xN; ++r) {
        T.LoadRow(r);
        T.doRIFFT();
        // Row 0 is left unscaled, as in the transform, since its gain is 1.
        if (r > 0)
            for (int k = 0; k < T.tN; ++k) T.PSBuf[k] = static_cast<float>(T.PSBuf[k] * (X0 / (r * dx + X0)));
        T.I32Tout(E.TrcpA[T.Fkdir ? r : T.xN - 1 - r]);
    }
}

// -255 marks an unpicked row; rows with f%7==3 and 41..46 stay unpicked so the carried mask is
// exercised, and k1 = k-9-f%4 wraps below 0 when 3f mod hN is small.
kvd::FKPicks MixedPicks(const TKVDFT2D& T) {
    kvd::FKPicks p;
    p.MFK0.assign(static_cast<std::size_t>(T.flm), -255);
    p.MFK1.assign(static_cast<std::size_t>(T.flm), -255);
    p.MFK2.assign(static_cast<std::size_t>(T.flm), 0);
    p.MFmin = 9;
    p.MFmax = 70;
    for (int f = p.MFmin; f <= p.MFmax; ++f) {
        if (f % 7 == 3 || (f > 40 && f < 47)) continue;  // gaps inherit the band below
        const int k = (3 * f) % T.hN;
        p.MFK0[f] = k;
        p.MFK1[f] = (k + T.hN - 9 - f % 4) % T.hN;  // wraps near wavenumber 0
        p.MFK2[f] = (k + 6) % T.hN;
    }
    p.MFK1[20] = p.MFK2[20] = 40;  // equal ends: the whole axis
    p.MFK0[20] = 40;
    return p;
}

// Picks from the lowest row on, the two rows above it unpicked: at the first
// filtered columns the carried mask rows have nothing below them yet.
kvd::FKPicks LowPicks(const TKVDFT2D& T) {
    kvd::FKPicks p = MixedPicks(T);
    p.MFmin = 0;
    for (int f = 0; f < 9; ++f) {
        // Rows 1 and 2 stay unpicked, so at the lowest filtered columns they inherit row 0's mask.
        const bool picked = f == 0 || f > 2;
        p.MFK0[f] = picked ? 5 + f : -255;
        p.MFK1[f] = picked ? 2 + f : -255;
        p.MFK2[f] = picked ? 9 + f : 0;
    }
    return p;
}

// The parameter reverses the record's channel order.
class Sequential : public ::testing::TestWithParam<bool> {};

void ExpectSameFloats(bool reversed, kvd::FKPicks (*picks)(const TKVDFT2D&)) {
    kvdtest::SynthLayout L;
    L.Nch = 13;
    L.Tsz = 700;
    kvdtest::SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto P0 = kvdtest::MakeRecord(L, {w});
    auto P = reversed ? kvdtest::Reversed(*P0) : std::move(P0);
    // Four threads so the fast paths run in parallel; reset to 0 after extraction.
    kvd::SetParallelThreads(4);
    TKVDFT2D fast, seq;
    // Both objects get the same sizes, so their buffers and snapshots line up.
    ASSERT_TRUE(fast.JointoData(P.get(), 128, 6, 8));
    ASSERT_TRUE(seq.JointoData(P.get(), 128, 6, 8));
    SequentialTransform(seq, *P);
    EXPECT_EQ(Snapshot(fast), Snapshot(seq));

    const kvd::FKPicks p = picks(fast);
    fast.KBndIFFT(p);
    SequentialFilter(seq, p);
    EXPECT_EQ(Snapshot(fast), Snapshot(seq));

    kvd::TrcSet Ef(P->Nch, P->Tsz), Es(P->Nch, P->Tsz);
    fast.ExtractData(&Ef);
    seq.Fextr = true;
    SequentialExtract(seq, Es);
    kvd::SetParallelThreads(0);
    // Compares Tsz four-byte samples per trace bitwise, so any rounding difference fails.
    for (int k = 0; k < P->Nch; ++k) ASSERT_EQ(std::memcmp(Ef.TrcpA[k], Es.TrcpA[k], 4 * P->Tsz), 0) << k;
}

}  // namespace

TEST_P(Sequential, FastPathsGiveTheSameFloats) { ExpectSameFloats(GetParam(), MixedPicks); }

TEST_P(Sequential, PicksFromTheLowestRowGiveTheSameFloats) { ExpectSameFloats(GetParam(), LowPicks); }

INSTANTIATE_TEST_SUITE_P(Numbering, Sequential, ::testing::Values(false, true), [](const auto& i) {
    return i.param ? std::string("far_to_near") : std::string("near_to_far");
});
