#pragma once
// The program's radix-2 FFT buffer (TFFTBuf) and the transform kernels it is
// built from.
//
// Data: complex values are held as 32-bit float pairs, complex k at floats
// 2k (real) and 2k+1 (imaginary). Every butterfly and split step computes in
// long double (x87 extended, 64-bit mantissa) and stores its results as
// floats. Twiddle factors come from cached long double tables built with the
// angles k * dW (dW = 2*pi/Nsz rounded to a float), which gives exactly the
// numbers of computing cos/sin per butterfly.
//
// Sign and scaling (vN = 2^vM real length):
//   doCFFT : X[k] = 2^-(vM div 2)        * sum x[n] e^(-2 pi i kn/vN)
//   doCIFFT: x[n] = 2^-(vM - vM div 2)   * sum X[k] e^(+2 pi i kn/vN)
//   doRFFT : X[k] = 2^-((vM-1) div 2)    * sum x[n] e^(-2 pi i kn/vN),
//            bins 0..vN/2 in complex slots 0..vN/2 (slots 0 and vN/2 real)
//   doRIFFT: the exact inverse of doRFFT (uses slots 0..vN/2).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvd {

using SingleArr = float;  // element of a real buffer
using PSglArr = float*;   // real buffer: float k
using CplxArr = float;    // element of a complex buffer
using PCplxArr = float*;  // complex buffer: value k at floats 2k, 2k+1

namespace fft {

// Complex value k of an interleaved buffer: its real part, the imaginary
// part after it (the index widened before it is doubled).
inline float* Cx(float* d, std::ptrdiff_t k) { return d + 2 * k; }
inline const float* Cx(const float* d, std::ptrdiff_t k) { return d + 2 * k; }

// A twiddle factor: its long double cosine and sine, each held as the sum
// of two doubles (exact: the low double takes the 11 bits below the high
// one, and carries the sign of a zero). Two double loads and one extended
// addition rebuild the value faster than an 80-bit load.
struct Twiddle {
    double ch, cl;  // cos = ch + cl
    double sh, sl;  // sin = sh + sl
    long double c() const { return static_cast<long double>(ch) + cl; }
    long double s() const { return static_cast<long double>(sh) + sl; }
};

// Twiddle tables of one complex length Nsz (a power of 2).
struct Tables {
    std::int32_t Nsz = 0;
    float dW = 0;                     // 2*pi/Nsz as a float
    float dW2 = 0;                    // dW/2
    std::vector<Twiddle> fwd;         // k = 0..Nsz/2-1, angle -k*dW
    std::vector<Twiddle> inv;         // k = 0..Nsz/2-1, angle +k*dW
    std::vector<Twiddle> split;       // k = 0..Nsz/2-1, angle +k*dW2
    std::vector<std::int32_t> swaps;  // bit-reversal pairs (i, j), i < j, flattened
};

// The tables for Nsz (>= 1), built once and kept for the program's life.
// Safe to call from several threads.
const Tables& TablesFor(std::int32_t Nsz);

// 2*pi/Nsz rounded to a float.
float AngleStep(std::int32_t Nsz);

// Steps of one transform on d (Nsz complex values, Nsz = 2^FtM).
void BitRvs(float* d, std::int32_t Nsz, std::int32_t FtM);
void BitRvs(float* d, const Tables& t);  // the same through the cached pairs
void Stages(float* d, std::int32_t Nsz, std::int32_t FtM, const Twiddle* tw);
// The stages of two transforms of one length at once (the same floats as
// two Stages calls).
void Stages2(float* d, float* e, std::int32_t Nsz, std::int32_t FtM, const Twiddle* tw);
void ScalBuf(float* d, std::int32_t Nsz, std::int32_t e);  // divides by 2^e
// N = half the real length; d holds N+1 complex slots.
void RSplit(float* d, std::int32_t N, const Tables& t);
void RUnSplit(float* d, std::int32_t N, const Tables& t);

// Whole transforms. t must be TablesFor(Nsz) (for the real ones
// TablesFor(vN/2)).
void CFFT(float* d, std::int32_t Nsz, std::int32_t FtM, const Tables& t);
void CIFFT(float* d, std::int32_t Nsz, std::int32_t FtM, const Tables& t);
// Two transforms of one length at once: the same floats as two calls.
void CFFT2(float* d, float* e, std::int32_t Nsz, std::int32_t FtM, const Tables& t);
void CIFFT2(float* d, float* e, std::int32_t Nsz, std::int32_t FtM, const Tables& t);
// Real transforms of vN = 2^vM floats (vN >= 2); d holds vN + 2 floats.
void RFFT(float* d, std::int32_t vN, std::int32_t vM, const Tables& t);
void RIFFT(float* d, std::int32_t vN, std::int32_t vM, const Tables& t);
// Two real transforms of one length at once: the same floats as two calls.
void RFFT2(float* d, float* e, std::int32_t vN, std::int32_t vM, const Tables& t);

}  // namespace fft

// A float converted to a 32-bit sample the way traces are written back:
// above 2147483647.0 gives 2147483647, below -2147483647.0 gives -2147483647,
// NaN gives 2147483647, anything else the nearest integer, ties to even.
std::int32_t I32ToutValue(float v);

class TFFTBuf {
public:
    // Sizes the transform for traces of tN samples: vN is the least power of
    // 2 not below 2*tN (at least 2), fN = vN/2 + 1 bins.
    explicit TFFTBuf(std::int32_t tN);
    virtual ~TFFTBuf() = default;
    TFFTBuf(const TFFTBuf&) = delete;
    TFFTBuf& operator=(const TFFTBuf&) = delete;

    std::int32_t Nsz = 0;     // complex length of the transform about to run
    std::int32_t FtM = 0;     // log2 of Nsz
    std::int32_t Bfsz = 0;    // work buffer size, bytes
    float dW = 0;             // 2*pi/Nsz, twiddle angle step, rad
    float dW2 = 0;            // dW/2, real-split angle step, rad
    bool Flg = false;         // true for forward transforms (negative exponent)
    std::int32_t tN = 0;      // samples per trace
    std::int32_t vN = 0;      // real transform length, power of 2
    std::int32_t vM = 0;      // log2 of vN
    std::int32_t fN = 0;      // bins of the real transform, vN/2 + 1
    PCplxArr Pbuf = nullptr;  // work buffer (Bfsz bytes), owned
    PSglArr PSBuf = nullptr;  // the same memory as floats

    // Zeroes all Bfsz bytes of the buffer.
    void Clear();
    // Clear, then float k := sample k for k = 0..tN-1 (P: tN samples).
    virtual void I32Tin(const std::int32_t* P);
    // Sample k := float k by I32ToutValue, k = 0..tN-1.
    virtual void I32Tout(std::int32_t* P);
    virtual void doCFFT();
    virtual void doCIFFT();
    virtual void doRFFT();
    virtual void doRIFFT();

protected:
    TFFTBuf() = default;  // no buffer; the derived class sizes it
    void SetdW();
    void AllocBuf(std::int64_t bytes);  // sizes the buffer (zeroed), keeping its memory when it fits
    // Runs a complex transform of Nsz = 2^FtM values on Pbuf.
    void RunComplex(bool forward);

private:
    std::vector<float> buf_;
};

}  // namespace kvd
