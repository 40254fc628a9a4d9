// The FFT buffer against long-double reference transforms, its sizing, its
// scaling and the trace conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <vector>

#include "dispersion/engine/FFTBuf.h"
#include "tests/support/synth_records.h"

using kvd::TFFTBuf;
using CL = std::complex<long double>;

namespace {

// Reads the first n (real, imaginary) float pairs of Pbuf as long double values for Compare.
std::vector<CL> BufComplex(const TFFTBuf& b, int n) {
    std::vector<CL> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = CL(b.Pbuf[2 * k], b.Pbuf[2 * k + 1]);
    return v;
}

// A butterfly-by-butterfly transform as a plain reading of the algorithm:
// bit reversal, stages with cos/sin computed per butterfly from the float
// angle step, then the power-of-2 scaling.
void PlainComplex(float* d, int N, int M, bool fwd, int e) {
    // j is i with its M bits mirrored (N 8: 1 and 4, 3 and 6 swap); swapping only when i < j moves
    // each pair once.
    for (int i = 0; i < N; ++i) {
        int j = 0;
        for (int b = 0; b < M; ++b)
            if (i & (1 << b)) j |= 1 << (M - 1 - b);
        if (i < j) {
            std::swap(d[2 * i], d[2 * j]);
            std::swap(d[2 * i + 1], d[2 * j + 1]);
        }
    }
    // The step is rounded to float first, and only k times it is taken in long double.
    const float dW = static_cast<float>(2.0L * 3.141592653589793238462643383279502884L / N);
    int half = 1;
    for (int s = 1; s <= M; ++s) {
        const int shift = M - s;
        int i = 0;
        // i visits the top input of each of the N/2 butterflies: when i++ sets the half bit it
        // jumps a further half, so half 2 visits 0, 1, 4, 5, 8.
        for (int c = 0; c < N / 2; ++c) {
            // Shifting by M - s and masking keeps i's low s bits, so k = (i mod half) * N / (2 *
            // half); in the last stage k is i.
            const int k = (i << shift) & (N - 1);
            const long double th = k * static_cast<long double>(fwd ? -dW : dW);
            const long double cs = std::cos(th), sn = std::sin(th);
            float* a = d + 2 * i;
            float* b = d + 2 * (i + half);
            // Products and sums stay in long double and are rounded to float once, on store.
            const long double tr = b[0] * cs - b[1] * sn, ti = b[0] * sn + b[1] * cs;
            const long double ar = a[0], ai = a[1];
            a[0] = static_cast<float>(ar + tr);
            a[1] = static_cast<float>(ai + ti);
            b[0] = static_cast<float>(ar - tr);
            b[1] = static_cast<float>(ai - ti);
            ++i;
            if (i & half) i += half;
        }
        half *= 2;
    }
    for (int k = 0; k < 2 * N; ++k) d[k] = static_cast<float>(d[k] / std::ldexp(1.0L, e));
}

std::vector<float> RandomFloats(int n, unsigned seed, float lo = -1000, float hi = 1000) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> u(lo, hi);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) x = u(g);
    return v;
}

}  // namespace

// Bfsz is in bytes: 2 * vN floats of 4 bytes, so vN 2048 gives 16384.
struct SizeRow {
    const char* name;
    int tN, vN, vM, fN, Bfsz;
};

class FFTBufSizing : public ::testing::TestWithParam<SizeRow> {};

TEST_P(FFTBufSizing, PadsToLeastPowerOfTwoNotBelowTwiceTheTrace) {
    const SizeRow& r = GetParam();
    TFFTBuf b(r.tN);
    EXPECT_EQ(b.tN, r.tN);
    EXPECT_EQ(b.vN, r.vN);
    EXPECT_EQ(b.vM, r.vM);
    EXPECT_EQ(b.fN, r.fN);
    EXPECT_EQ(b.Bfsz, r.Bfsz);
    // The real view PSBuf starts where the complex Pbuf does.
    EXPECT_EQ(b.Nsz, r.vN);
    EXPECT_EQ(b.PSBuf, b.Pbuf);
}

// vN is the least power of two not below 2 * tN, at least 2: 1000 gives 2048, 1025 gives 4096, 3
// gives 8; fN is vN / 2 + 1.
INSTANTIATE_TEST_SUITE_P(Table, FFTBufSizing,
                         ::testing::Values(SizeRow{"t1000", 1000, 2048, 11, 1025, 16384},
                                           SizeRow{"t1024", 1024, 2048, 11, 1025, 16384},
                                           SizeRow{"t1025", 1025, 4096, 12, 2049, 32768},
                                           SizeRow{"t1", 1, 2, 1, 2, 16},
                                           SizeRow{"t0guarded", 0, 2, 1, 2, 16},
                                           SizeRow{"t3", 3, 8, 3, 5, 64}),
                         [](const auto& i) { return std::string(i.param.name); });

// A trace too long for any buffer is out of memory, not a size that wraps.
TEST(FFTBuf, TraceTooLongForABufferIsOutOfMemory) {
    // From 2^29 + 1 samples on, the padded length would be 2^31 or more, past the int32 range.
    for (const std::int32_t tN : {(1 << 29) + 1, (1 << 30) + 1, std::numeric_limits<std::int32_t>::max()})
        EXPECT_THROW(TFFTBuf b(tN), std::bad_alloc) << tN;
}

class FFTBufAccuracy : public ::testing::TestWithParam<int> {};

TEST_P(FFTBufAccuracy, ComplexForwardAndInverseMatchLongDoubleDFT) {
    const int tN = GetParam();
    TFFTBuf b(tN);
    const int N = b.vN;
    const std::vector<float> in = RandomFloats(2 * N, 11u + tN);
    std::vector<CL> x(static_cast<std::size_t>(N));
    for (int k = 0; k < N; ++k) x[static_cast<std::size_t>(k)] = CL(in[2 * k], in[2 * k + 1]);
    // Forward divides by 2^(vM div 2), inverse by the rest of 2^vM, so a round trip divides by vN:
    // vM 11 gives 2^-5 then 2^-6.
    const long double sf = std::ldexp(1.0L, -(b.vM / 2));
    const long double si = std::ldexp(1.0L, -(b.vM - b.vM / 2));
    // The direct DFT, whose cost grows as N squared, is used only up to 1024 points.
    const auto ref = N <= 1024 ? kvdtest::NaiveDFT(x, -1, sf) : kvdtest::RefFFT(x, -1, sf);
    std::memcpy(b.Pbuf, in.data(), in.size() * sizeof(float));
    b.doCFFT();
    // Flg is set by the forward transform and cleared by the inverse.
    EXPECT_TRUE(b.Flg);
    const auto e = kvdtest::Compare(BufComplex(b, N), ref);
    EXPECT_LT(e.rms, 1e-6);
    EXPECT_LT(e.max, 2e-6);

    const auto iref = kvdtest::RefFFT(x, +1, si);
    // The inverse starts from the same input, so each direction is checked on its own.
    std::memcpy(b.Pbuf, in.data(), in.size() * sizeof(float));
    b.doCIFFT();
    EXPECT_FALSE(b.Flg);
    const auto ei = kvdtest::Compare(BufComplex(b, N), iref);
    EXPECT_LT(ei.rms, 1e-6);
    EXPECT_LT(ei.max, 2e-6);
}

TEST_P(FFTBufAccuracy, RealForwardAndInverseMatchLongDoubleDFT) {
    const int tN = GetParam();
    TFFTBuf b(tN);
    const int N = b.vN;
    const std::vector<float> in = RandomFloats(N, 7u + tN);
    std::vector<CL> x(static_cast<std::size_t>(N));
    for (int k = 0; k < N; ++k) x[static_cast<std::size_t>(k)] = CL(in[static_cast<std::size_t>(k)], 0);
    // The real forward scale is 2^-((vM - 1) div 2): vM 11 gives 2^-5, vM 10 gives 2^-4.
    const long double s = std::ldexp(1.0L, -((b.vM - 1) / 2));
    auto ref = N <= 1024 ? kvdtest::NaiveDFT(x, -1, s) : kvdtest::RefFFT(x, -1, s);
    // A real input's spectrum is conjugate-symmetric, so only bins 0 .. N/2 are returned and
    // compared.
    ref.resize(static_cast<std::size_t>(N / 2 + 1));
    b.Clear();
    std::memcpy(b.PSBuf, in.data(), in.size() * sizeof(float));
    b.doRFFT();
    const auto e = kvdtest::Compare(BufComplex(b, N / 2 + 1), ref);
    EXPECT_LT(e.rms, 1e-6);
    EXPECT_LT(e.max, 2e-6);
    // The imaginary parts of bins 0 and N/2 of a real input must be exact zeros.
    EXPECT_EQ(b.Pbuf[1], 0.0f);
    EXPECT_EQ(b.Pbuf[N + 1], 0.0f);

    // The inverse from bins: x[n] = 2^((vM-1) div 2)/vN * sum X[k] e^(+...).
    std::vector<CL> full(static_cast<std::size_t>(N));
    const auto bins = BufComplex(b, N / 2 + 1);
    for (int k = 0; k <= N / 2; ++k) full[static_cast<std::size_t>(k)] = bins[static_cast<std::size_t>(k)];
    // DC and Nyquist are made real and bins above N/2 mirrored as conjugates, so the rebuilt
    // spectrum's inverse is real.
    full[0] = CL(full[0].real(), 0);
    full[static_cast<std::size_t>(N / 2)] = CL(full[static_cast<std::size_t>(N / 2)].real(), 0);
    for (int k = N / 2 + 1; k < N; ++k)
        full[static_cast<std::size_t>(k)] = std::conj(full[static_cast<std::size_t>(N - k)]);
    // The scale 2^((vM - 1) div 2) / N undoes the forward scale and the unnormalized sum, so
    // forward then inverse is the identity.
    const auto back = kvdtest::RefFFT(full, +1, std::ldexp(1.0L, (b.vM - 1) / 2) / N);
    b.doRIFFT();
    std::vector<CL> got(static_cast<std::size_t>(N));
    for (int k = 0; k < N; ++k) got[static_cast<std::size_t>(k)] = CL(b.PSBuf[k], 0);
    std::vector<CL> want(static_cast<std::size_t>(N));
    for (int k = 0; k < N; ++k)
        want[static_cast<std::size_t>(k)] = CL(back[static_cast<std::size_t>(k)].real(), 0);
    const auto ei = kvdtest::Compare(got, want);
    EXPECT_LT(ei.rms, 1e-6);
    EXPECT_LT(ei.max, 2e-6);
}

// Random values with zeros of both signs and exact opposites among them (the
// signs of zero follow their own rules in every butterfly).
std::vector<float> WithZeros(int n, unsigned seed) {
    std::vector<float> v = RandomFloats(n, seed);
    // Every 7th value becomes +0, every 11th from 3 becomes -0, and every 13th from 5 becomes the
    // negation of the value two before it.
    for (std::size_t k = 0; k < v.size(); k += 7) v[k] = 0.0f;
    for (std::size_t k = 3; k < v.size(); k += 11) v[k] = -0.0f;
    for (std::size_t k = 5; k < v.size(); k += 13) v[k] = -v[k - 2];
    return v;
}

TEST_P(FFTBufAccuracy, FastPathIsBitIdenticalToPlainButterflies) {
    const int tN = GetParam();
    TFFTBuf b(tN);
    const int N = b.vN;
    for (const std::vector<float>& in : {RandomFloats(2 * N, 3u + tN), WithZeros(2 * N, 5u + tN)}) {
        for (bool fwd : {true, false}) {
            std::vector<float> plain = in;
            PlainComplex(plain.data(), N, b.vM, fwd, fwd ? b.vM / 2 : b.vM - b.vM / 2);
            std::memcpy(b.Pbuf, in.data(), in.size() * sizeof(float));
            fwd ? b.doCFFT() : b.doCIFFT();
            // memcmp rather than ==, so +0 and -0 must match too.
            EXPECT_EQ(std::memcmp(plain.data(), b.Pbuf, in.size() * sizeof(float)), 0) << "fwd " << fwd;
        }
    }
}

// Two transforms run side by side give the floats of each run alone.
TEST_P(FFTBufAccuracy, PairedTransformsAreBitIdenticalToPlainButterflies) {
    TFFTBuf b(GetParam());
    const int N = b.vN, M = b.vM;
    const kvd::fft::Tables& t = kvd::fft::TablesFor(N);
    for (bool fwd : {true, false}) {
        // d holds random data and e zeros and opposites; each must equal its own plain transform,
        // so the paired runs must not mix.
        std::vector<float> d = RandomFloats(2 * N, 7u + N), e = WithZeros(2 * N, 9u + N);
        std::vector<float> pd = d, pe = e;
        const int sc = fwd ? M / 2 : M - M / 2;
        PlainComplex(pd.data(), N, M, fwd, sc);
        PlainComplex(pe.data(), N, M, fwd, sc);
        fwd ? kvd::fft::CFFT2(d.data(), e.data(), N, M, t) : kvd::fft::CIFFT2(d.data(), e.data(), N, M, t);
        EXPECT_EQ(std::memcmp(pd.data(), d.data(), d.size() * sizeof(float)), 0) << "fwd " << fwd;
        EXPECT_EQ(std::memcmp(pe.data(), e.data(), e.size() * sizeof(float)), 0) << "fwd " << fwd;
    }
}

TEST_P(FFTBufAccuracy, RoundTripsGiveTheIntegersBack) {
    const int tN = GetParam();
    TFFTBuf b(tN);
    std::mt19937 g(99u + tN);
    // Values up to 10^6 are exact floats; each round trip must stay within 0.5 of them for
    // I32Tout's rounding to give them back.
    std::uniform_int_distribution<std::int32_t> u(-1000000, 1000000);
    std::vector<std::int32_t> in(static_cast<std::size_t>(tN)), out(static_cast<std::size_t>(tN));
    for (auto& v : in) v = u(g);
    b.I32Tin(in.data());
    b.doRFFT();
    b.doRIFFT();
    b.I32Tout(out.data());
    EXPECT_EQ(in, out);

    b.I32Tin(in.data());
    // Since PSBuf and Pbuf start together, the same samples now go through the complex round trip
    // as interleaved pairs.
    b.doCFFT();
    b.doCIFFT();
    // Zeroing out keeps the first round trip's results from passing for this one's.
    std::fill(out.begin(), out.end(), 0);
    b.I32Tout(out.data());
    EXPECT_EQ(in, out);
}

// Size 1 gives the smallest buffer, 2 points; 5 and 100 are not powers of two; 4096 and 8192 go
// past 1024 points and so use the reference FFT.
INSTANTIATE_TEST_SUITE_P(Sizes, FFTBufAccuracy, ::testing::Values(1, 2, 5, 8, 100, 512, 1000, 4096, 8192),
                         [](const auto& i) { return std::string("n").append(std::to_string(i.param)); });

TEST(FFTBuf, ConstantGivesOnlyTheZeroBin) {
    TFFTBuf b(1000);  // vN 2048, vM 11: forward real scale 2^-5
    b.Clear();
    for (int k = 0; k < b.vN; ++k) b.PSBuf[k] = 3.0f;
    b.doRFFT();
    // The zero bin is the sum, 3 * 2048 = 6144, over 2^5: 192.
    EXPECT_EQ(b.Pbuf[0], 3.0f * 2048 / 32);
    EXPECT_EQ(b.Pbuf[1], 0.0f);
    float worst = 0;
    for (int k = 1; k <= b.vN / 2; ++k)
        worst = std::max({worst, std::fabs(b.Pbuf[2 * k]), std::fabs(b.Pbuf[2 * k + 1])});
    EXPECT_LT(worst, 1e-3f);
}

TEST(FFTBuf, CosineOfOneBinGivesOneRealPeak) {
    TFFTBuf b(512);  // vN 1024, vM 10: scale 2^-4
    const int m = 37;
    b.Clear();
    for (int n = 0; n < b.vN; ++n)
        b.PSBuf[n] =
            static_cast<float>(std::cos(2.0L * 3.141592653589793238462643383279502884L * m * n / b.vN));
    b.doRFFT();
    // A cosine at bin m puts N/2 = 512 in bin m, over 2^4: 32.
    EXPECT_NEAR(b.Pbuf[2 * m], 1024.0 / 2 / 16, 1e-3);
    EXPECT_NEAR(b.Pbuf[2 * m + 1], 0.0, 1e-3);
    for (int k = 0; k <= b.vN / 2; ++k) {
        if (k == m) continue;
        ASSERT_LT(std::hypot(b.Pbuf[2 * k], b.Pbuf[2 * k + 1]), 1e-3) << k;
    }
}

TEST(FFTBuf, I32TinZeroFillsThePadding) {
    TFFTBuf b(5);
    // Bfsz / 4 floats is the whole buffer (16 for vN 8); the 7s show which floats I32Tin writes.
    for (int k = 0; k < b.Bfsz / 4; ++k) b.PSBuf[k] = 7.0f;
    const std::int32_t s[5] = {1, -2, 3, 16777217, -5};
    b.I32Tin(s);
    // 2^24 + 1 lies halfway between the floats 2^24 and 2^24 + 2; the tie goes to the even one.
    EXPECT_EQ(b.PSBuf[3], 16777216.0f);  // nearest float
    for (int k = 5; k < b.Bfsz / 4; ++k) ASSERT_EQ(b.PSBuf[k], 0.0f);
}

struct ToutRow {
    const char* name;
    float in;
    std::int32_t out;
};
class I32ToutTable : public ::testing::TestWithParam<ToutRow> {};
TEST_P(I32ToutTable, ClampsAndRoundsHalvesToEven) {
    TFFTBuf b(1);
    b.PSBuf[0] = GetParam().in;
    std::int32_t v = 12345;
    b.I32Tout(&v);
    EXPECT_EQ(v, GetParam().out);
}
// Halves go to even; values at or beyond +/-2^31, infinities and NaN clamp to +/-2147483647, NaN
// to the positive end; 2147483520, the largest float below 2^31, passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, I32ToutTable,
    ::testing::Values(ToutRow{"p2_5", 2.5f, 2}, ToutRow{"p3_5", 3.5f, 4}, ToutRow{"m2_5", -2.5f, -2},
                      ToutRow{"m3_5", -3.5f, -4}, ToutRow{"p3e9", 3.0e9f, 2147483647},
                      ToutRow{"m3e9", -3.0e9f, -2147483647}, ToutRow{"p2_31", 2147483648.0f, 2147483647},
                      ToutRow{"m2_31", -2147483648.0f, -2147483647},
                      ToutRow{"nan", std::numeric_limits<float>::quiet_NaN(), 2147483647},
                      ToutRow{"pinf", std::numeric_limits<float>::infinity(), 2147483647},
                      ToutRow{"minf", -std::numeric_limits<float>::infinity(), -2147483647},
                      ToutRow{"below", 2147483520.0f, 2147483520}),
    [](const auto& i) { return std::string(i.param.name); });
