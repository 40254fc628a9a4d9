#include "dispersion/engine/FKSFFT.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/parallel.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kvd {

namespace {
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Largest sizes taken: beyond them the matrix could not be held anyway and
// the 32-bit size fields would overflow.
constexpr std::int64_t kMaxVN = std::int64_t(1) << 26;
constexpr std::int64_t kMaxHN = std::int64_t(1) << 24;
constexpr std::int64_t kMaxMtxFloats = std::int64_t(1) << 29;  // 2 GiB

// Smallest share of one thread: a few columns or rows even of a small
// transform, so that it too is spread over the pool.
constexpr std::int64_t kMinShare = 1 << 12;  // complex values

// Columns of the spatial transform gathered from the staged rows at a time:
// each staged row is read a tile's width at once instead of one value per
// column 8*flm bytes apart, and the tile's columns stay in the cache for
// their transforms.
constexpr std::int32_t kTile = 16;

std::int32_t Log2Ceil(std::int64_t m, std::int64_t& n) {
    n = 1;
    std::int32_t e = 0;
    while (n < m) {
        n *= 2;
        ++e;
    }
    return e;
}
}  // namespace

std::int64_t TKVDFT2D::ColumnChunk() const { return std::max<std::int64_t>(4, kMinShare / std::max(hN, 1)); }
std::int64_t TKVDFT2D::RowChunk() const { return std::max<std::int64_t>(1, kMinShare / std::max(vN, 1)); }

void TKVDFT2D::FreeDel::operator()(float* p) const { std::free(p); }

float* TKVDFT2D::KeptBuf::Get(std::size_t n) {
    if (n > cap_ || !p_) {
        p_.reset();
        cap_ = 0;
        // Not cleared: every user writes what it reads.
        const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(float);
        float* p = nullptr;
#if defined(__linux__)
        // A large buffer in 2 MB pages: its first use then costs a few
        // page faults instead of one per 4 KB.
        constexpr std::size_t kHuge = std::size_t(2) << 20;
        if (bytes >= kHuge) {
            p = static_cast<float*>(std::aligned_alloc(kHuge, (bytes + kHuge - 1) / kHuge * kHuge));
            if (p) madvise(p, (bytes + kHuge - 1) / kHuge * kHuge, MADV_HUGEPAGE);
        }
#endif
        if (!p) p = static_cast<float*>(std::malloc(bytes));
        if (!p) throw std::bad_alloc();
        p_.reset(p);
        cap_ = n;
    }
    return p_.get();
}

void TKVDFT2D::KeptBuf::Free() {
    p_.reset();
    cap_ = 0;
}

TKVDFT2D::TKVDFT2D() {
    Kbfsz = 0;
    Fdata = false;
    Fextr = false;
    SetFAM();
}

TKVDFT2D::~TKVDFT2D() { FreeWkMem(); }

void TKVDFT2D::SetFAM() {
    const float c = 0.42f, w1 = 0.25f, w2 = 0.04f;
    const long double l1 = std::log(static_cast<long double>(w1) / c);
    const long double l2 = std::log(static_cast<long double>(w2) / c);
    const float A = static_cast<float>(l1 - 0.5L * l2);
    const float B = static_cast<float>(-l1 - A);
    float sum = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const long double d2 = (i - 2) * (i - 2) + (j - 2) * (j - 2);
            const float r = static_cast<float>(std::sqrt(d2));
            const long double e = -(static_cast<long double>(A) * r * r + static_cast<long double>(B) * r);
            FAM[i][j] = static_cast<float>(c * std::exp(e));
            sum = static_cast<float>(static_cast<long double>(sum) + FAM[i][j]);
        }
    }
    for (auto& row : FAM)
        for (float& v : row) v = static_cast<float>(static_cast<long double>(v) / sum);
}

void TKVDFT2D::FreeWkMem() {
    mtx_.Free();
    stage_.Free();
    ext_.Free();
    rows_.Free();
    Kbfsz = 0;
    mtxp_ = nullptr;
}

void TKVDFT2D::ClearData() {
    // The memory stays for the next record; only the data are forgotten.
    Kbfsz = 0;
    mtxp_ = nullptr;
    Fdata = false;
    Fextr = false;
}

void TKVDFT2D::AllocMtx() {
    mtxp_ = mtx_.Get(2 * static_cast<std::size_t>(hN) * static_cast<std::size_t>(flm));
    Kbfsz = 8 * flm;
}

bool TKVDFT2D::JointoData(PTrcSet P, std::int32_t MinBins, std::int32_t FsgN, std::int32_t SpcPad) {
    // The matrix and staging memory of an earlier record is reused while
    // the new sizes fit in it.
    ClearData();
    Ptst = nullptr;
    auto refuse = [this]() {
        ClearData();
        hN = hM = flm = 0;
        Ptst = nullptr;
        return false;
    };
    // A record without two traces has no spacing to transform over.
    if (!P || !P->OK || !P->Hdr || !P->TrcpA || P->Nch < 2 || P->Nch > 65535 || P->Tsz < 1) return refuse();
    for (std::int32_t k = 0; k < P->Nch; ++k)
        if (!P->TrcpA[k]) return refuse();

    FsgN = std::clamp(FsgN, 1, 16);
    if (SpcPad < 1) SpcPad = 1;
    const std::int32_t nT = P->Tsz, nX = P->Nch;

    std::int64_t m = (32 * static_cast<std::int64_t>(MinBins)) / FsgN;
    if (2 * static_cast<std::int64_t>(nT) > m) m = 2 * static_cast<std::int64_t>(nT);
    std::int64_t nV = 0, nH = 0;
    const std::int32_t mV = Log2Ceil(m, nV);
    const std::int32_t mH = Log2Ceil(static_cast<std::int64_t>(nX) * SpcPad, nH);
    const std::int64_t nF = (nV * FsgN) / 32;
    if (nV > kMaxVN || nH > kMaxHN || 2 * nH * nF > kMaxMtxFloats) return refuse();

    const HdrRcd* H = P->Hdr;
    // The frequency step needs a sample interval, the wavenumber step a
    // spacing (its sign only tells the direction).
    const float srt = H->Srt, gspc = H->GSpc;
    if (!(std::isfinite(srt) && srt > 0) || !std::isfinite(gspc) || gspc == 0) return refuse();
    const float s0 = std::fabs(TrcXPos(H, 1));
    const float s1 = std::fabs(TrcXPos(H, static_cast<std::uint16_t>(nX)));
    const float x0 = s0 < s1 ? s0 : s1;
    // The offset weighting divides by the nearest offset.
    if (!(x0 > 0) || !std::isfinite(s0) || !std::isfinite(s1)) return refuse();
    // Steps and ranges are floats: an interval or spacing that is usable but
    // tiny (or huge) would make one of them, or the velocities of the grid,
    // overflow to infinity or vanish.
    const float fMax = static_cast<float>(0.5L / srt);
    const float fStep = static_cast<float>(2.0L * fMax / nV);
    const float kMax = static_cast<float>(1.0L / std::fabs(static_cast<long double>(gspc)));
    const float kStep = static_cast<float>(static_cast<long double>(kMax) / nH);
    auto finitePositive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!finitePositive(fMax) || !finitePositive(fStep) || !finitePositive(kMax) || !finitePositive(kStep))
        return refuse();
    // The largest velocity of the grid, one wavenumber step at the highest
    // bin kept, bounds the cursor's velocities and the curves' above the
    // lifting threshold.
    if (!(static_cast<long double>(nF - 1) * fStep / kStep <= std::numeric_limits<float>::max()))
        return refuse();

    try {
        tN = nT;
        xN = nX;
        vN = static_cast<std::int32_t>(nV);
        vM = mV;
        fN = vN / 2 + 1;
        flm = static_cast<std::int32_t>(nF);
        hN = static_cast<std::int32_t>(nH);
        hM = mH;
        Nsz = vN;
        FtM = vM;
        AllocBuf(8 * std::max(nV, nH));
        SetdW();
        AllocMtx();
        Sgd0 = s0;
        Sgd1 = s1;
        Fkdir = Sgd1 > Sgd0;
        maxF = fMax;
        dF = fStep;
        maxK = kMax;
        dK = kStep;
        Ptst = P;
        do2DFFT(P->TrcpA);
    } catch (const std::bad_alloc&) {
        FreeWkMem();  // give back all memory before the next try
        return refuse();
    }
    Fdata = true;
    Fextr = false;
    return true;
}

void TKVDFT2D::WeightedPos(const PInt32Set Trcs, std::int32_t r, float* out) const {
    const std::int32_t* s = Trcs[TraceOfPos(r) - 1];
    for (std::int32_t k = 0; k < tN; ++k) out[k] = static_cast<float>(s[k]);
    if (r > 0) {
        const long double X0 = Sgd0 < Sgd1 ? Sgd0 : Sgd1;
        const long double dx = std::fabs(static_cast<long double>(Sgd1) - Sgd0) / (xN - 1);
        const long double g = (r * dx + X0) / X0;
        for (std::int32_t k = 0; k < tN; ++k) out[k] = static_cast<float>(out[k] * g);
    }
}

void TKVDFT2D::do2DFFT(const PInt32Set Trcs) {
    if (Kbfsz <= 0 || !Trcs) return;
    const std::int32_t half = (hN + xN) / 2;
    const std::int32_t farEnd = std::min(half, xN + 8);   // positions 0..farEnd-1 carry data
    const std::int32_t nearBeg = std::max(half, hN - 7);  // and nearBeg..hN-1
    const std::int32_t nStage = farEnd + (hN - nearBeg);
    const std::size_t T = static_cast<std::size_t>(tN);

    // Extrapolated traces: smoothed continuations of the two outermost
    // traces at each end, each made from the two before it.
    float* ext = ext_.Get(static_cast<std::size_t>(nStage - xN + 4) * T);
    {
        float* w = ext + static_cast<std::size_t>(nStage - xN) * T;  // four work rows
        float* row[5] = {w, w + T, nullptr, w + 2 * T, w + 3 * T};
        WeightedPos(Trcs, 0, row[3]);
        WeightedPos(Trcs, 1, row[4]);
        WeightedPos(Trcs, xN - 2, row[0]);
        WeightedPos(Trcs, xN - 1, row[1]);
        auto extend = [&](int ka, int kb, float* out) {
            // out[s] := sum over t of FAM[ka][t+2]*a[s+t] + FAM[kb][t+2]*b[s+t]
            const float* a = row[ka];
            const float* b = row[kb];
            for (std::int32_t s = 0; s < tN; ++s) {
                long double acc = 0;
                for (int t = -2; t <= 2; ++t) {
                    const std::int32_t q = s + t;
                    if (q < 0 || q > tN - 1) continue;
                    acc += static_cast<long double>(FAM[ka][t + 2]) * a[q] +
                           static_cast<long double>(FAM[kb][t + 2]) * b[q];
                }
                out[s] = static_cast<float>(acc);
            }
        };
        // The far end (work rows 0 and 1) and the near end (rows 3 and 4)
        // are two independent chains.
        ParallelFor(2, [&](int end, int) {
            if (end == 0) {
                for (std::int32_t r = xN; r < farEnd; ++r) {
                    float* out = &ext[static_cast<std::size_t>(r - xN) * T];
                    extend(0, 1, out);
                    std::copy(row[1], row[1] + T, row[0]);
                    std::copy(out, out + T, row[1]);
                }
            } else {
                for (std::int32_t r = hN - 1; r >= nearBeg; --r) {
                    float* out = &ext[static_cast<std::size_t>(farEnd - xN + (r - nearBeg)) * T];
                    extend(4, 3, out);
                    std::copy(row[3], row[3] + T, row[4]);
                    std::copy(out, out + T, row[3]);
                }
            }
        });
    }

    // Time transform of every carrying position into a staging row of flm
    // bins, two rows per work item side by side, in buffers of each
    // worker's own.
    const std::size_t rowF = 2 * static_cast<std::size_t>(flm);
    float* stage = stage_.Get(static_cast<std::size_t>(nStage) * rowF);
    const std::size_t bufLen = static_cast<std::size_t>(vN) + 2;
    float* bufs = rows_.Get(2 * static_cast<std::size_t>(ParallelThreads()) * bufLen);
    const fft::Tables& tabV = fft::TablesFor(vN / 2);
    auto load = [&](std::int32_t q, float* buf) {
        if (q < xN)
            WeightedPos(Trcs, q, buf);
        else
            std::copy_n(&ext[static_cast<std::size_t>(q - xN) * T], T, buf);
        std::fill(buf + T, buf + bufLen, 0.0f);  // the zero padding
    };
    ParallelFor((nStage + 1) / 2, [&](int p, int worker) {
        float* b0 = bufs + 2 * static_cast<std::size_t>(worker) * bufLen;
        float* b1 = b0 + bufLen;
        const std::int32_t q = 2 * p;
        load(q, b0);
        if (q + 1 < nStage) {
            load(q + 1, b1);
            fft::RFFT2(b0, b1, vN, vM, tabV);
            std::copy_n(b1, rowF, &stage[static_cast<std::size_t>(q + 1) * rowF]);
        } else {
            fft::RFFT(b0, vN, vM, tabV);
        }
        std::copy_n(b0, rowF, &stage[static_cast<std::size_t>(q) * rowF]);
    });

    // Spatial transform of every frequency column, in place, a tile of
    // columns at a time (smaller tiles when there are few columns, so that
    // every thread gets some).
    const fft::Tables& tabH = fft::TablesFor(hN);
    const std::int32_t tile = std::clamp<std::int32_t>(flm / std::max(1, 4 * ParallelThreads()), 4, kTile);
    const std::int32_t nTiles = (flm + tile - 1) / tile;
    ParallelFor(nTiles, [&](int t, int) {
        const std::int32_t f0 = t * tile, f1 = std::min(flm, f0 + tile);
        for (std::int32_t f = f0; f < f1; ++f) {
            float* col = Col(f);
            std::fill(col + 2 * static_cast<std::size_t>(farEnd), col + 2 * static_cast<std::size_t>(nearBeg),
                      0.0f);
        }
        for (std::int32_t q = 0; q < nStage; ++q) {
            const std::size_t r = static_cast<std::size_t>(q < farEnd ? q : nearBeg + (q - farEnd));
            const float* s = &stage[static_cast<std::size_t>(q) * rowF + 2 * static_cast<std::size_t>(f0)];
            for (std::int32_t f = f0; f < f1; ++f, s += 2) {
                float* col = Col(f);
                col[2 * r] = s[0];
                col[2 * r + 1] = s[1];
            }
        }
        std::int32_t f = f0;
        for (; f + 1 < f1; f += 2) fft::CIFFT2(Col(f), Col(f + 1), hN, hM, tabH);
        if (f < f1) fft::CIFFT(Col(f), hN, hM, tabH);
    });
    Nsz = hN;
    FtM = hM;
    SetdW();
    Flg = false;
}

void TKVDFT2D::do2DIFFT(PInt32Set Trcs) {
    if (Kbfsz <= 0 || !Trcs) return;
    const fft::Tables& tabH = fft::TablesFor(hN);
    ParallelRanges(flm, ColumnChunk(), [&](std::int64_t b, std::int64_t e) {
        std::int64_t f = b;
        for (; f + 1 < e; f += 2)
            fft::CFFT2(Col(static_cast<std::int32_t>(f)), Col(static_cast<std::int32_t>(f + 1)), hN, hM,
                       tabH);
        if (f < e) fft::CFFT(Col(static_cast<std::int32_t>(f)), hN, hM, tabH);
    });
    const fft::Tables& tabV = fft::TablesFor(vN / 2);
    ParallelRanges(xN, RowChunk(), [&](std::int64_t b, std::int64_t e) {
        std::vector<float> buf(static_cast<std::size_t>(vN) + 2);
        for (std::int64_t r = b; r < e; ++r) {
            std::fill(buf.begin(), buf.end(), 0.0f);
            for (std::int32_t f = 0; f < flm; ++f) {
                float* v = fft::Cx(buf.data(), f);
                v[0] = Re(static_cast<std::int32_t>(r), f);
                v[1] = Im(static_cast<std::int32_t>(r), f);
            }
            fft::RIFFT(buf.data(), vN, vM, tabV);
            std::int32_t* out = Trcs[TraceOfPos(static_cast<std::int32_t>(r)) - 1];
            for (std::int32_t k = 0; k < tN; ++k) out[k] = I32ToutValue(buf[k]);
        }
    });
}

void TKVDFT2D::doCFFT() {
    Nsz = hN;
    FtM = hM;
    RunComplex(true);
}

void TKVDFT2D::doCIFFT() {
    Nsz = hN;
    FtM = hM;
    RunComplex(false);
}

void TKVDFT2D::StoreRow(std::int32_t r) {
    if (Kbfsz <= 0 || r < 0 || r >= hN) return;
    for (std::int32_t f = 0; f < flm; ++f) {
        float* m = fft::Cx(Col(f), r);
        const float* v = fft::Cx(Pbuf, f);
        m[0] = v[0];
        m[1] = v[1];
    }
}

void TKVDFT2D::LoadRow(std::int32_t r) {
    Clear();
    if (Kbfsz <= 0 || r < 0 || r >= hN) return;
    for (std::int32_t f = 0; f < flm; ++f) {
        float* v = fft::Cx(Pbuf, f);
        v[0] = Re(r, f);
        v[1] = Im(r, f);
    }
}

void TKVDFT2D::StoreCol(std::int32_t f) {
    if (Kbfsz <= 0 || f < 0 || f >= flm) return;
    std::copy_n(Pbuf, 2 * static_cast<std::size_t>(hN), Col(f));
}

void TKVDFT2D::LoadCol(std::int32_t f) {
    Clear();
    if (Kbfsz <= 0 || f < 0 || f >= flm) return;
    std::copy_n(Col(f), 2 * static_cast<std::size_t>(hN), Pbuf);
}

void TKVDFT2D::AFRowOut(float* Out, std::int32_t n, std::int32_t f) {
    if (!Out || Kbfsz <= 0 || f < 0 || f >= flm) return;
    LoadCol(f);
    n = std::min(n, Bfsz / 8 - 1);
    for (std::int32_t K = 0; K <= n; ++K) {
        const long double re = fft::Cx(Pbuf, K)[0], im = fft::Cx(Pbuf, K)[1];
        Out[K] = static_cast<float>(std::sqrt(re * re + im * im));
    }
}

void TKVDFT2D::KBndIFFT(std::span<const std::int32_t> K1, std::span<const std::int32_t> K2, std::int32_t F1,
                        std::int32_t F2) {
    if (!Fdata || Kbfsz <= 0) return;
    if (Fextr) {
        // An earlier run replaced the spectrum: rebuild it from the record.
        if (!Ptst || !Ptst->TrcpA || Ptst->Nch != xN || Ptst->Tsz != tN) return;
        do2DFFT(Ptst->TrcpA);
    }
    // The picks cover rows the caller has; rows beyond them count as absent.
    const std::int32_t have = static_cast<std::int32_t>(std::min(K1.size(), K2.size()));
    F1 = std::max(F1, 0);
    F2 = std::min({F2, flm - 1, have - 1});

    // The band in force at each picked-range frequency: a row without a pick
    // keeps the mask of the row below it (none below F1).
    // Mask row r is carried from frequency to frequency from the first
    // filtered column f0 on, where it held frequency f0 + r - 2; a row
    // without a pick back to there has no band yet (only when picks start
    // at row 0 or 1).
    const std::int32_t f0 = std::max(F1 - 2, 0);
    std::vector<std::int32_t> src;
    if (F2 >= F1) {
        src.assign(static_cast<std::size_t>(F2) - static_cast<std::size_t>(F1) + 1, -1);
        std::int32_t last = -1;
        for (std::int32_t g = F1; g <= F2; ++g) {
            if (K1[g] >= 0) last = g;
            src[static_cast<std::size_t>(g - F1)] = last;
        }
    }
    auto maskRow = [&](std::int32_t g, std::int32_t r, float* row) {
        std::fill(row, row + hN, 0.0f);
        if (g < F1 || g > F2) return;
        const std::int32_t s = src[static_cast<std::size_t>(g - F1)];
        if (s < 0 || s < f0 + r - 2) return;
        const std::int32_t k1 = std::min(K1[s], hN - 1);
        const std::int32_t k2 = std::clamp(K2[s], -1, hN - 1);
        if (k1 < k2) {
            std::fill(row + k1, row + k2 + 1, 1.0f);
        } else {
            std::fill(row, row + k2 + 1, 1.0f);
            std::fill(row + k1, row + hN, 1.0f);
        }
    };

    const fft::Tables& tabH = fft::TablesFor(hN);
    const std::int32_t n = hN;
    ParallelRanges(flm, ColumnChunk(), [&](std::int64_t b, std::int64_t e) {
        // Mask rows padded by two on each side: the wavenumber axis is
        // circular, so the smoothing wraps through its ends.
        std::vector<float> mp(5 * static_cast<std::size_t>(n + 4));
        std::vector<float> S(static_cast<std::size_t>(n));
        std::vector<float> tmp(static_cast<std::size_t>(n));
        for (std::int64_t ff = b; ff < e; ++ff) {
            const std::int32_t f = static_cast<std::int32_t>(ff);
            float* col = Col(f);
            if (f < F1 - 2 || f > F2 + 2) {
                std::fill(col, col + 2 * static_cast<std::size_t>(n), 0.0f);
                continue;
            }
            for (int r = 0; r < 5; ++r) {
                float* p = &mp[static_cast<std::size_t>(r) * (n + 4)];
                maskRow(f + r - 2, r, tmp.data());
                std::copy_n(tmp.data(), n, p + 2);
                for (std::int32_t i = 0; i < 2; ++i) {
                    p[i] = tmp[static_cast<std::size_t>(((i - 2) % n + n) % n)];
                    p[n + 2 + i] = tmp[static_cast<std::size_t>(i % n)];
                }
            }
            std::fill(S.begin(), S.end(), 0.0f);
            for (int r = 0; r < 5; ++r) {
                const float* p = &mp[static_cast<std::size_t>(r) * (n + 4)];
                for (int t = 0; t < 5; ++t) {
                    const float w = FAM[r][t];
                    const float* pt = p + t;
                    for (std::int32_t j = 0; j < n; ++j) S[j] = S[j] + w * pt[j];
                }
            }
            for (std::int32_t j = 0; j < n; ++j) {
                float* v = fft::Cx(col, j);
                v[0] = v[0] * S[j];
                v[1] = v[1] * S[j];
            }
            fft::CFFT(col, n, hM, tabH);
        }
    });
    Nsz = hN;
    FtM = hM;
    SetdW();
    Flg = true;
    Fmin = F1;
    Fmax = F2;
    Fextr = true;
}

bool TKVDFT2D::ExtractData(PTrcSet P) {
    if (!Fdata || !Fextr || Kbfsz <= 0) return false;
    if (!P || !P->TrcpA || P->Nch != xN || P->Tsz != tN) return false;
    for (std::int32_t k = 0; k < xN; ++k)
        if (!P->TrcpA[k]) return false;
    const long double X0 = Sgd0 < Sgd1 ? Sgd0 : Sgd1;
    const long double dx = std::fabs(static_cast<long double>(Sgd1) - Sgd0) / (xN - 1);
    const fft::Tables& tabV = fft::TablesFor(vN / 2);
    ParallelRanges(xN, RowChunk(), [&](std::int64_t b, std::int64_t e) {
        std::vector<float> buf(static_cast<std::size_t>(vN) + 2);
        for (std::int64_t rr = b; rr < e; ++rr) {
            const std::int32_t r = static_cast<std::int32_t>(rr);
            std::fill(buf.begin(), buf.end(), 0.0f);
            for (std::int32_t f = 0; f < flm; ++f) {
                float* v = fft::Cx(buf.data(), f);
                v[0] = Re(r, f);
                v[1] = Im(r, f);
            }
            fft::RIFFT(buf.data(), vN, vM, tabV);
            if (r > 0) {
                // Undo the offset weighting of the transform.
                const long double w = X0 / (r * dx + X0);
                for (std::int32_t k = 0; k < tN; ++k) buf[k] = static_cast<float>(buf[k] * w);
            }
            std::int32_t* out = P->TrcpA[TraceOfPos(r) - 1];
            for (std::int32_t k = 0; k < tN; ++k) out[k] = I32ToutValue(buf[k]);
        }
    });
    return true;
}

}  // namespace kvd
