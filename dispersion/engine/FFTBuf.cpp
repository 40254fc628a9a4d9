#include "dispersion/engine/FFTBuf.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/core/numeric.h"

namespace kvd {
namespace fft {

namespace {
constexpr long double kPi = 3.141592653589793238462643383279502884L;

std::mutex g_tabMutex;
std::map<std::int32_t, std::unique_ptr<Tables>> g_tables;

// x as a high and a low double whose extended sum is x exactly.
void Split(long double x, double& hi, double& lo) {
    hi = static_cast<double>(x);
    lo = static_cast<double>(x - hi);
    if (lo == 0) lo = std::copysign(0.0, hi);  // so that hi + lo keeps the sign of a zero
}

void FillTable(std::vector<Twiddle>& v, std::int32_t n, long double step) {
    v.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        // The angle is the float step times the integer, in extended
        // precision, exactly as a butterfly would form it.
        const long double th = static_cast<long double>(k) * step;
        Twiddle& w = v[static_cast<std::size_t>(k)];
        Split(std::cos(th), w.ch, w.cl);
        Split(std::sin(th), w.sh, w.sl);
    }
}
}  // namespace

float AngleStep(std::int32_t Nsz) { return static_cast<float>(2.0L * kPi / static_cast<long double>(Nsz)); }

const Tables& TablesFor(std::int32_t Nsz) {
    std::lock_guard<std::mutex> lock(g_tabMutex);
    auto& slot = g_tables[Nsz];
    if (!slot) {
        auto t = std::make_unique<Tables>();
        t->Nsz = Nsz;
        t->dW = AngleStep(Nsz);
        t->dW2 = t->dW / 2;
        const std::int32_t h = Nsz / 2;
        FillTable(t->fwd, h, -static_cast<long double>(t->dW));
        FillTable(t->inv, h, static_cast<long double>(t->dW));
        FillTable(t->split, h, static_cast<long double>(t->dW2));
        std::int32_t M = 0;
        while ((std::int32_t(1) << M) < Nsz) ++M;
        for (std::int32_t i = 0; i < Nsz; ++i) {
            std::uint32_t j = 0, v = static_cast<std::uint32_t>(i);
            for (std::int32_t b = 0; b < M; ++b) {
                j = (j << 1) | (v & 1u);
                v >>= 1;
            }
            if (static_cast<std::uint32_t>(i) < j) {
                t->swaps.push_back(i);
                t->swaps.push_back(static_cast<std::int32_t>(j));
            }
        }
        slot = std::move(t);
    }
    return *slot;
}

void BitRvs(float* d, std::int32_t Nsz, std::int32_t FtM) {
    for (std::int32_t i = 0; i < Nsz; ++i) {
        std::uint32_t j = 0, v = static_cast<std::uint32_t>(i);
        for (std::int32_t b = 0; b < FtM; ++b) {
            j = (j << 1) | (v & 1u);
            v >>= 1;
        }
        if (static_cast<std::uint32_t>(i) < j) {
            std::swap(Cx(d, i)[0], Cx(d, j)[0]);
            std::swap(Cx(d, i)[1], Cx(d, j)[1]);
        }
    }
}

// Pairing the two float stores into one vector store routes every result
// through the stack; storing each straight from the x87 register is faster.
#if defined(__GNUC__) && !defined(__clang__)
#define KVD_NO_SLP __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define KVD_NO_SLP
#endif

void BitRvs(float* d, const Tables& t) {
    const std::int32_t* p = t.swaps.data();
    const std::size_t n = t.swaps.size();
    for (std::size_t k = 0; k < n; k += 2) {
        const std::int32_t i = p[k], j = p[k + 1];
        std::swap(Cx(d, i)[0], Cx(d, j)[0]);
        std::swap(Cx(d, i)[1], Cx(d, j)[1]);
    }
}

namespace {

// The butterflies of twiddle 0 of a stage. That twiddle is exactly (1, +-0),
// so t = b * w is b itself (or a signed zero, by the same rules in either
// precision) and a +- t is one rounding of a sum of two floats; the long
// double sum rounded again to a float gives the same float (64 >= 2*24 + 2
// bits), so float arithmetic computes exactly the extended butterfly.
inline void FirstTwiddle(float* d, std::int32_t Nsz, std::int32_t half, const Twiddle& w0) {
    const float c = static_cast<float>(w0.c()), sn = static_cast<float>(w0.s());
    for (std::int32_t i = 0; i < Nsz; i += 2 * half) {
        float* a = Cx(d, i);
        float* b = Cx(d, i + half);
        const float br = b[0], bi = b[1];
        const float tr = br * c - bi * sn;
        const float ti = br * sn + bi * c;
        const float ar = a[0], ai = a[1];
        a[0] = ar + tr;
        a[1] = ai + ti;
        b[0] = ar - tr;
        b[1] = ai - ti;
    }
}

// One butterfly in extended precision, the results stored as floats.
inline void Bfly(float* a, float* b, long double c, long double sn) {
    const long double br = b[0], bi = b[1];
    const long double tr = br * c - bi * sn;
    const long double ti = br * sn + bi * c;
    const long double ar = a[0], ai = a[1];
    a[0] = static_cast<float>(ar + tr);
    a[1] = static_cast<float>(ai + ti);
    b[0] = static_cast<float>(ar - tr);
    b[1] = static_cast<float>(ai - ti);
}

}  // namespace

KVD_NO_SLP void Stages(float* d, std::int32_t Nsz, std::int32_t FtM, const Twiddle* tw) {
    // Decimation in time. Within a stage the butterflies are independent, so
    // they are run twiddle by twiddle to keep the factor in registers.
    std::int32_t half = 1;
    for (std::int32_t s = 1; s <= FtM; ++s) {
        const std::int32_t shift = FtM - s;
        const std::int32_t span = 2 * half;
        FirstTwiddle(d, Nsz, half, tw[0]);
        for (std::int32_t j = 1; j < half; ++j) {
            const long double c = tw[j << shift].c();
            const long double sn = tw[j << shift].s();
            for (std::int32_t i = j; i < Nsz; i += span) Bfly(Cx(d, i), Cx(d, i + half), c, sn);
        }
        half = span;
    }
}

KVD_NO_SLP void Stages2(float* d, float* e, std::int32_t Nsz, std::int32_t FtM, const Twiddle* tw) {
    // Both transforms share each twiddle load, and their butterflies are
    // independent work side by side.
    std::int32_t half = 1;
    for (std::int32_t s = 1; s <= FtM; ++s) {
        const std::int32_t shift = FtM - s;
        const std::int32_t span = 2 * half;
        FirstTwiddle(d, Nsz, half, tw[0]);
        FirstTwiddle(e, Nsz, half, tw[0]);
        for (std::int32_t j = 1; j < half; ++j) {
            const long double c = tw[j << shift].c();
            const long double sn = tw[j << shift].s();
            for (std::int32_t i = j; i < Nsz; i += span) {
                Bfly(Cx(d, i), Cx(d, i + half), c, sn);
                Bfly(Cx(e, i), Cx(e, i + half), c, sn);
            }
        }
        half = span;
    }
}

void ScalBuf(float* d, std::int32_t Nsz, std::int32_t e) {
    if (e <= 0) return;
    // Division by a power of 2: one rounding, the same as multiplying by
    // its exact reciprocal.
    const float f = std::ldexp(1.0f, -e);
    for (std::int32_t k = 0; k < 2 * Nsz; ++k) d[k] = d[k] * f;
}

KVD_NO_SLP void RSplit(float* d, std::int32_t N, const Tables& t) {
    const long double z0r = d[0], z0i = d[1];
    Cx(d, N)[0] = static_cast<float>(z0r - z0i);
    Cx(d, N)[1] = 0.0f;
    d[0] = static_cast<float>(z0r + z0i);
    d[1] = 0.0f;
    for (std::int32_t k = 1; k <= N / 2 - 1; ++k) {
        float* x = Cx(d, k);
        float* y = Cx(d, N - k);
        const long double c = t.split[k].c(), s = t.split[k].s();
        const long double A = ((long double)x[0] + y[0]) / 2;
        const long double B = ((long double)x[1] - y[1]) / 2;
        const long double C = ((long double)x[1] + y[1]) / 2;
        const long double D = ((long double)y[0] - x[0]) / 2;
        x[0] = static_cast<float>(A + C * c + D * s);
        x[1] = static_cast<float>(B + D * c - C * s);
        y[0] = static_cast<float>(A - C * c - D * s);
        y[1] = static_cast<float>(D * c - C * s - B);
    }
    // The middle bin's conjugation; with N = 1 there is no middle bin (slot
    // 0 is not one), and negating it would spoil the two-point transform.
    if (N >= 2) Cx(d, N / 2)[1] = -Cx(d, N / 2)[1];
}

KVD_NO_SLP void RUnSplit(float* d, std::int32_t N, const Tables& t) {
    const long double a = d[0], b = Cx(d, N)[0];
    d[0] = static_cast<float>((a + b) / 2);
    d[1] = static_cast<float>((a - b) / 2);
    for (std::int32_t k = 1; k <= N / 2 - 1; ++k) {
        float* x = Cx(d, k);
        float* y = Cx(d, N - k);
        const long double c = t.split[k].c(), s = t.split[k].s();
        const long double P = (long double)x[0] - y[0];
        const long double Q = (long double)x[1] + y[1];
        const long double U = (long double)x[0] + y[0];
        const long double V = (long double)x[1] - y[1];
        const long double R = P * c - Q * s;
        const long double S = P * s + Q * c;
        x[0] = static_cast<float>((U - S) / 2);
        x[1] = static_cast<float>((V + R) / 2);
        y[0] = static_cast<float>((U + S) / 2);
        y[1] = static_cast<float>((R - V) / 2);
    }
    // The middle bin's conjugation; with N = 1 there is no middle bin (slot
    // 0 is not one), and negating it would spoil the two-point transform.
    if (N >= 2) Cx(d, N / 2)[1] = -Cx(d, N / 2)[1];
}

void CFFT(float* d, std::int32_t Nsz, std::int32_t FtM, const Tables& t) {
    BitRvs(d, t);
    Stages(d, Nsz, FtM, t.fwd.data());
    ScalBuf(d, Nsz, FtM / 2);
}

void CIFFT(float* d, std::int32_t Nsz, std::int32_t FtM, const Tables& t) {
    BitRvs(d, t);
    Stages(d, Nsz, FtM, t.inv.data());
    ScalBuf(d, Nsz, FtM - FtM / 2);
}

void CFFT2(float* d, float* e, std::int32_t Nsz, std::int32_t FtM, const Tables& t) {
    BitRvs(d, t);
    BitRvs(e, t);
    Stages2(d, e, Nsz, FtM, t.fwd.data());
    ScalBuf(d, Nsz, FtM / 2);
    ScalBuf(e, Nsz, FtM / 2);
}

void CIFFT2(float* d, float* e, std::int32_t Nsz, std::int32_t FtM, const Tables& t) {
    BitRvs(d, t);
    BitRvs(e, t);
    Stages2(d, e, Nsz, FtM, t.inv.data());
    ScalBuf(d, Nsz, FtM - FtM / 2);
    ScalBuf(e, Nsz, FtM - FtM / 2);
}

void RFFT(float* d, std::int32_t vN, std::int32_t vM, const Tables& t) {
    const std::int32_t N = vN / 2, M = vM - 1;
    CFFT(d, N, M, t);
    RSplit(d, N, t);
}

void RFFT2(float* d, float* e, std::int32_t vN, std::int32_t vM, const Tables& t) {
    const std::int32_t N = vN / 2, M = vM - 1;
    CFFT2(d, e, N, M, t);
    RSplit(d, N, t);
    RSplit(e, N, t);
}

void RIFFT(float* d, std::int32_t vN, std::int32_t vM, const Tables& t) {
    const std::int32_t N = vN / 2, M = vM - 1;
    RUnSplit(d, N, t);
    CIFFT(d, N, M, t);
}

}  // namespace fft

std::int32_t I32ToutValue(float v) {
    if (v != v) return 2147483647;
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483647.0) return -2147483647;
#if defined(__x86_64__) || defined(__SSE__)
    // The SSE conversion rounds to nearest, ties to even (the default mode
    // the program never changes): the same integer as the general rule, at a
    // fraction of its cost on every sample written back.
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return RoundI32(v);
#endif
}

TFFTBuf::TFFTBuf(std::int32_t n) {
    tN = n;
    // A trace of no samples still gets a well-defined two-point transform.
    // The length is doubled in 64 bits: a trace beyond 2^29 samples would
    // wrap the 32-bit field, and its buffer could not be had anyway.
    std::int64_t len = 1;
    vM = 0;
    while (len < 2 * static_cast<std::int64_t>(tN) || len < 2) {
        len *= 2;
        ++vM;
    }
    if (len > (std::int64_t(1) << 28)) throw std::bad_alloc();
    vN = static_cast<std::int32_t>(len);
    fN = vN / 2 + 1;
    Nsz = vN;
    FtM = vM;
    AllocBuf(8 * static_cast<std::int64_t>(vN));
    SetdW();
}

void TFFTBuf::AllocBuf(std::int64_t bytes) {
    // Bfsz is a 32-bit field; a buffer that large is out of memory anyway.
    if (bytes < 0 || bytes > 0x7FFFFFF8) throw std::bad_alloc();
    Bfsz = static_cast<std::int32_t>(bytes);
    buf_.assign(static_cast<std::size_t>(bytes / 4), 0.0f);  // keeps its memory when it fits
    Pbuf = buf_.data();
    PSBuf = Pbuf;
}

void TFFTBuf::SetdW() {
    dW = fft::AngleStep(Nsz);
    dW2 = dW / 2;
}

void TFFTBuf::Clear() {
    if (Pbuf) std::memset(Pbuf, 0, static_cast<std::size_t>(Bfsz));
}

void TFFTBuf::I32Tin(const std::int32_t* P) {
    Clear();
    for (std::int32_t k = 0; k < tN; ++k) PSBuf[k] = static_cast<float>(P[k]);
}

void TFFTBuf::I32Tout(std::int32_t* P) {
    for (std::int32_t k = 0; k < tN; ++k) P[k] = I32ToutValue(PSBuf[k]);
}

void TFFTBuf::RunComplex(bool forward) {
    SetdW();
    Flg = forward;
    const fft::Tables& t = fft::TablesFor(Nsz);
    if (forward)
        fft::CFFT(Pbuf, Nsz, FtM, t);
    else
        fft::CIFFT(Pbuf, Nsz, FtM, t);
}

void TFFTBuf::doCFFT() {
    Nsz = vN;
    FtM = vM;
    RunComplex(true);
}

void TFFTBuf::doCIFFT() {
    Nsz = vN;
    FtM = vM;
    RunComplex(false);
}

void TFFTBuf::doRFFT() {
    Nsz = vN / 2;
    FtM = vM - 1;
    SetdW();
    Flg = true;
    fft::RFFT(Pbuf, vN, vM, fft::TablesFor(Nsz));
}

void TFFTBuf::doRIFFT() {
    Nsz = vN / 2;
    FtM = vM - 1;
    SetdW();
    Flg = false;
    fft::RIFFT(Pbuf, vN, vM, fft::TablesFor(Nsz));
}

}  // namespace kvd
