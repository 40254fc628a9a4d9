// Knopoff's secular function for Rayleigh waves in a layered half-space.
//
// The vector of five subdeterminants starts at the half-space and is carried
// up one layer at a time: Y' = 1/4 (K Y + sum over the sign pairs of
// w(sa, sb) T(sa, sb) Y). Each of the five partial products is a matrix-
// vector product accumulated in extended precision and stored as a double;
// the layer terms and matrices are doubles.
//
// Below the half-space's S velocity the vector is real, and in every layer
// the sign pairs come in complex-conjugate couples (the imaginary vertical
// term flips sign with its sign factor), so the real path forms one member
// of each couple and takes twice its real part. Above that velocity the whole
// complex formula runs.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "inversion/engine/RaylKernel.h"

namespace kvd {
namespace {

struct Cx {
    double r, i;
};
inline Cx operator+(Cx a, Cx b) { return {a.r + b.r, a.i + b.i}; }
inline Cx operator-(Cx a, Cx b) { return {a.r - b.r, a.i - b.i}; }
inline Cx operator-(Cx a) { return {-a.r, -a.i}; }
inline Cx operator*(Cx a, Cx b) { return {a.r * b.r - a.i * b.i, a.r * b.i + a.i * b.r}; }
inline Cx operator*(double s, Cx a) { return {s * a.r, s * a.i}; }
inline Cx Inv(Cx z) {
    // Vertical terms and their products are either real or imaginary.
    if (z.i == 0) return {1.0 / z.r, 0.0};
    if (z.r == 0) return {0.0, -1.0 / z.i};
    double d = z.r * z.r + z.i * z.i;
    return {z.r / d, -z.i / d};
}
inline double One(double) { return 1.0; }
inline Cx One(Cx) { return {1.0, 0.0}; }
inline double Sg(int s, double x) { return s > 0 ? x : -x; }
inline Cx Sg(int s, Cx x) { return s > 0 ? x : -x; }

// The six terms of one side (ra or rb) of a layer.
template <class N>
struct Side {
    N a, b, c, d, e, f;  // (g-1)/r, g r, r/rho, 1/(rho r), g^2 rho r, (g-1)^2 rho / r
};

// The combinations A..F of one sign pair and the matrix T(sa, sb), row-major.
template <class N>
void BuildT(const Side<N>& s1, const Side<N>& s2, int sa, int sb, N* T) {
    const N A = Sg(sb, s2.b) - Sg(sa, s1.a);
    const N B = Sg(sa, s1.b) - Sg(sb, s2.a);
    const N C = Sg(sb, s2.d) - Sg(sa, s1.c);
    const N D = Sg(sa, s1.d) - Sg(sb, s2.c);
    const N E = Sg(sa, s1.e) - Sg(sb, s2.f);
    const N F = Sg(sb, s2.e) - Sg(sa, s1.f);
    const N one = One(A);
    const N AB = A * B;
    T[0] = one - AB;
    T[1] = C;
    T[2] = -(B * D + A * C);
    T[3] = -D;
    T[4] = -(C * D);
    T[5] = F;
    T[6] = one;
    T[7] = -(2.0 * A);
    T[8] = -(A * A + F * D);
    T[9] = -D;
    T[10] = -(E * A);
    T[11] = -B;
    T[12] = one - E * D + AB;
    T[13] = A;
    T[14] = B * D;
    T[15] = -E;
    T[16] = -(B * B + E * C);
    T[17] = 2.0 * B;
    T[18] = one;
    T[19] = C;
    T[20] = -(E * F);
    T[21] = -E;
    T[22] = E * A + F * B;
    T[23] = F;
    T[24] = one - AB;
}

// Row r of a row-major 5 x 5 matrix, and matrix p of a run of them.
template <class T>
inline T* Row5(T* m, std::ptrdiff_t r) {
    return m + 5 * r;
}
template <class T>
inline T* Mat5(T* m, std::ptrdiff_t p) {
    return m + 25 * p;
}

// One row of a matrix-vector product, accumulated in extended precision
// and stored as a double.
inline double Dot5(const double* m, const double* y) {
    using LD = long double;
    return static_cast<double>(LD(m[0]) * y[0] + LD(m[1]) * y[1] + LD(m[2]) * y[2] + LD(m[3]) * y[3] +
                               LD(m[4]) * y[4]);
}
inline double Dot5r(const Cx* m, const double* y) {
    using LD = long double;
    return static_cast<double>(LD(m[0].r) * y[0] + LD(m[1].r) * y[1] + LD(m[2].r) * y[2] + LD(m[3].r) * y[3] +
                               LD(m[4].r) * y[4]);
}
inline double Dot5i(const Cx* m, const double* y) {
    using LD = long double;
    return static_cast<double>(LD(m[0].i) * y[0] + LD(m[1].i) * y[1] + LD(m[2].i) * y[2] + LD(m[3].i) * y[3] +
                               LD(m[4].i) * y[4]);
}

// Real and imaginary parts of a complex matrix times a real vector. Each
// component is one short extended-precision sum: nothing extended outlives
// its statement (spilling 80-bit values costs more than the products).
inline void MulCMYr(const Cx* M, const double* y, double* re, double* im) {
    using LD = long double;
#pragma GCC unroll 1
    for (int r = 0; r < 5; ++r) {
        const Cx* m = Row5(M, r);
        re[r] = static_cast<double>(LD(m[0].r) * y[0] + LD(m[1].r) * y[1] + LD(m[2].r) * y[2] +
                                    LD(m[3].r) * y[3] + LD(m[4].r) * y[4]);
    }
#pragma GCC unroll 1
    for (int r = 0; r < 5; ++r) {
        const Cx* m = Row5(M, r);
        im[r] = static_cast<double>(LD(m[0].i) * y[0] + LD(m[1].i) * y[1] + LD(m[2].i) * y[2] +
                                    LD(m[3].i) * y[3] + LD(m[4].i) * y[4]);
    }
}

// The constant matrix K (rows 2 and 4 and columns 2 and 4 are zero) times y.
struct KMat {
    double k11, k13, k15, k31, k33, k35, k51, k53, k55;
    void Mul(const double* y, double* out) const {
        long double s;
        s = static_cast<long double>(k11) * y[0];
        s += static_cast<long double>(k13) * y[2];
        s += static_cast<long double>(k15) * y[4];
        out[0] = static_cast<double>(s);
        out[1] = 0;
        s = static_cast<long double>(k31) * y[0];
        s += static_cast<long double>(k33) * y[2];
        s += static_cast<long double>(k35) * y[4];
        out[2] = static_cast<double>(s);
        out[3] = 0;
        s = static_cast<long double>(k51) * y[0];
        s += static_cast<long double>(k53) * y[2];
        s += static_cast<long double>(k55) * y[4];
        out[4] = static_cast<double>(s);
    }
};

// Vertical term sqrt(1 - c^2/v^2): real (im = false) or i times a real.
struct Vert {
    double v;  // |r|
    bool im;   // r = i v
};
inline Vert VertTerm(double csq, double vsq) {
    long double t = 1.0L - static_cast<long double>(csq) / vsq;
    if (t >= 0) return {static_cast<double>(std::sqrt(t)), false};
    return {static_cast<double>(std::sqrt(-t)), true};
}
inline Cx AsCx(Vert r) { return r.im ? Cx{0.0, r.v} : Cx{r.v, 0.0}; }

// The terms of one side in real form (r real).
inline Side<double> SideReal(double r, double gma, double rho) {
    const double g1 = gma - 1.0;
    return {g1 / r, gma * r, r / rho, 1.0 / (rho * r), gma * gma * rho * r, g1 * g1 * rho / r};
}
// The same terms in complex form; for r = i v the 1/r terms get -i, the r terms +i.
inline Side<Cx> SideCx(Vert r, double gma, double rho) {
    Side<double> s = SideReal(r.v, gma, rho);
    if (!r.im) return {{s.a, 0}, {s.b, 0}, {s.c, 0}, {s.d, 0}, {s.e, 0}, {s.f, 0}};
    return {{0, -s.a}, {0, s.b}, {0, s.c}, {0, -s.d}, {0, s.e}, {0, -s.f}};
}

// exp(-s r kt) for s = +1 ([0]) and s = -1 ([1]); with `scaled` every
// weight is multiplied by exp(-Re(r) kt), which `fac` returns.
inline void SideWeights(Vert r, double kt, bool scaled, Cx* w, double& fac) {
    const double x = r.v * kt;
    if (r.im) {
        const double cs = std::cos(x), sn = std::sin(x);
        w[0] = {cs, -sn};
        w[1] = {cs, sn};
        fac = 1.0;
    } else if (scaled) {
        const double e = std::exp(-x);
        w[0] = {e * e, 0.0};
        w[1] = {1.0, 0.0};
        fac = e;
    } else {
        const double e = std::exp(x);
        w[0] = {static_cast<double>(1.0L / e), 0.0};
        w[1] = {e, 0.0};
        fac = 1.0;
    }
}

}  // namespace

namespace rayl {

long double Value(const TFRaylCal& C, const struct CPrep& P, float omega, long double& im);

// Everything of one trial velocity that does not depend on the frequency.
struct LyrPrep {
    KMat K;
    Vert ra, rb;
    int kind;  // 0: all real, four real products; 1: conjugate couples; 2: complex
    int sa[4], sb[4];
    int npair;
    double M[200];  // kind 0: 4 real matrices; 1: 2 complex; 2: 4 complex (Cx pairs)
};

struct CPrep {
    int N = 0;
    double c = 0;
    bool realY = false;
    double y0r[5] = {}, y0i[5] = {};
    LyrPrep L[kLyrMax + 1];
};

void PrepDeleter::operator()(CPrep* p) const { delete p; }

PrepPtr NewPrep() { return PrepPtr(new CPrep); }

CPrep& ThreadPrep() {
    thread_local CPrep p;
    return p;
}

float Nudge(const TFRaylCal& C, float c) {
    for (int guard = 0; guard <= 2 * kLyrMax + 1; ++guard) {
        bool hit = false;
        for (int k = 1; k <= C.Nlm; ++k)
            if (c == C.Alpha[k] || c == C.Beta[k]) hit = true;
        if (!hit) break;
        c = std::nextafter(c, HUGE_VALF);
    }
    return c;
}

void Prep(const TFRaylCal& C, float cf, CPrep& P) {
    const int N = C.Nlm;
    P.N = N;
    if (N < 1) return;
    const double c = cf;
    const double csq = c * c;
    P.c = c;
    for (int i = 0; i < 5; ++i) P.y0i[i] = 0;

    // Start vector of the half-space.
    {
        const double an = static_cast<double>(C.Alpha[N]) * C.Alpha[N];
        const double bn = static_cast<double>(C.Beta[N]) * C.Beta[N];
        const double rho = C.Rho[N];
        const double gma = static_cast<double>(2.0L * bn / csq);
        const Vert ra = VertTerm(csq, an), rb = VertTerm(csq, bn);
        P.realY = !ra.im && !rb.im && !C.ForceComplex;
        if (!ra.im && !rb.im) {
            const long double rab = static_cast<long double>(ra.v) * rb.v;
            const long double g1 = gma - 1.0L;
            P.y0r[0] = static_cast<double>((1.0L - 1.0L / rab) / (static_cast<long double>(rho) * rho));
            P.y0r[1] = static_cast<double>(1.0L / (rho * static_cast<long double>(ra.v)));
            P.y0r[2] = static_cast<double>(gma / static_cast<long double>(rho) - g1 / (rho * rab));
            P.y0r[3] = static_cast<double>(-1.0L / (rho * static_cast<long double>(rb.v)));
            P.y0r[4] = static_cast<double>(static_cast<long double>(gma) * gma - g1 * g1 / rab);
        } else {
            const Cx cra = AsCx(ra), crb = AsCx(rb);
            const Cx irab = Inv(cra * crb);
            const double g1 = gma - 1.0;
            const Cx ys[5] = {(1.0 / (rho * rho)) * (Cx{1.0, 0.0} - irab), Inv(rho * cra),
                              Cx{gma / rho, 0.0} - (g1 / rho) * irab, -Inv(rho * crb),
                              Cx{gma * gma, 0.0} - (g1 * g1) * irab};
            for (int i = 0; i < 5; ++i) {
                P.y0r[i] = ys[i].r;
                P.y0i[i] = ys[i].i;
            }
        }
    }

    static const int kSa[4] = {1, 1, -1, -1}, kSb[4] = {1, -1, 1, -1};
    for (int m = N - 1; m >= 1; --m) {
        LyrPrep& L = P.L[m];
        const double asq = static_cast<double>(C.Alpha[m]) * C.Alpha[m];
        const double bsq = static_cast<double>(C.Beta[m]) * C.Beta[m];
        const double rho = C.Rho[m];
        const double gma = static_cast<double>(2.0L * bsq / csq);
        L.ra = VertTerm(csq, asq);
        L.rb = VertTerm(csq, bsq);

        // Constant part.
        const double g = gma * (gma - 1.0), h = (gma - 1.0) / rho, mm = gma / rho, mn = 1.0 / (rho * rho),
                     pp = 2.0 * gma - 1.0, s = rho * gma * (gma - 1.0) * (gma - 1.0),
                     t = rho * gma * gma * (gma - 1.0);
        L.K = KMat{-8.0 * g,        8.0 * (h + mm),    -8.0 * mn,     -4.0 * (s + t), 4.0 * pp * pp,
                   -4.0 * (h + mm), -8.0 * g * g / mn, 8.0 * (s + t), -8.0 * g};

        if (P.realY && !L.ra.im && !L.rb.im) {
            L.kind = 0;
            L.npair = 4;
            const Side<double> s1 = SideReal(L.ra.v, gma, rho), s2 = SideReal(L.rb.v, gma, rho);
            for (int p = 0; p < 4; ++p) {
                L.sa[p] = kSa[p];
                L.sb[p] = kSb[p];
                BuildT(s1, s2, kSa[p], kSb[p], Mat5(L.M, p));
            }
        } else {
            const Side<Cx> s1 = SideCx(L.ra, gma, rho), s2 = SideCx(L.rb, gma, rho);
            Cx* T = reinterpret_cast<Cx*>(L.M);
            if (P.realY) {
                // One member of each conjugate couple: the imaginary side's
                // sign is fixed at +1 (both vary together when both are
                // imaginary).
                L.kind = 1;
                L.npair = 2;
                L.sa[0] = 1;
                L.sb[0] = 1;
                L.sa[1] = L.ra.im ? 1 : -1;
                L.sb[1] = L.ra.im ? -1 : 1;
            } else {
                L.kind = 2;
                L.npair = 4;
                for (int p = 0; p < 4; ++p) {
                    L.sa[p] = kSa[p];
                    L.sb[p] = kSb[p];
                }
            }
            for (int p = 0; p < L.npair; ++p) BuildT(s1, s2, L.sa[p], L.sb[p], Mat5(T, p));
        }
    }
}

// The two flags are template arguments so that the common case (real
// vector, plain weights) compiles without the others' branches.
template <bool scaled, bool realY>
long double EvalT(const TFRaylCal& C, const CPrep& P, float omega, long double& imOut) {
    const int N = P.N;
    if (N < 1) {
        imOut = 0;
        return 0;
    }
    const double kk = static_cast<double>(static_cast<long double>(omega) / P.c);
    double yr[5], yi[5];
    for (int i = 0; i < 5; ++i) {
        yr[i] = P.y0r[i];
        yi[i] = P.y0i[i];
    }
    // In the scaled form the vector is kept within the range of doubles by
    // powers of 2, counted in sexp and put back at the end. Such a scaling
    // is exact and every later step is linear in the vector, so the value
    // is the plain one times the layers' growth factors, whether and where
    // it was scaled: continuous in c, which the root refinement needs.
    int sexp = 0;
    auto rescale = [&] {
        double mx = 0;
        for (int i = 0; i < 5; ++i) mx = std::max(mx, std::fabs(yr[i]));
        if (!realY)
            for (int i = 0; i < 5; ++i) mx = std::max(mx, std::fabs(yi[i]));
        if (mx > 0x1p-256 && mx < 0x1p256) return;  // far from either end
        if (!(mx > 0 && std::isfinite(mx))) return;
        int e = 0;
        std::frexp(mx, &e);
        for (int i = 0; i < 5; ++i) {
            yr[i] = std::ldexp(yr[i], -e);
            if (!realY) yi[i] = std::ldexp(yi[i], -e);
        }
        sexp += e;
    };
    if (scaled) rescale();

    for (int m = N - 1; m >= 1; --m) {
        const LyrPrep& L = P.L[m];
        const double kt = static_cast<double>(static_cast<long double>(kk) * C.Thknes[m]);
        Cx wa[2], wb[2];
        double fa, fb;
        if (L.kind == 0 && !scaled) {
            // Only exp(ra kt) and exp(rb kt) are needed here.
            wa[1] = {std::exp(L.ra.v * kt), 0.0};
            wb[1] = {std::exp(L.rb.v * kt), 0.0};
            fa = fb = 1.0;
        } else {
            SideWeights(L.ra, kt, scaled, wa, fa);
            SideWeights(L.rb, kt, scaled, wb, fb);
        }
        const double kfac = fa * fb;

        double kr[5], ki[5] = {0, 0, 0, 0, 0};
        L.K.Mul(yr, kr);
        if (!realY) L.K.Mul(yi, ki);
        if (scaled)
            for (int i = 0; i < 5; ++i) {
                kr[i] = static_cast<double>(static_cast<long double>(kfac) * kr[i]);
                if (!realY) ki[i] = static_cast<double>(static_cast<long double>(kfac) * ki[i]);
            }

        double rel[5], iel[5] = {0, 0, 0, 0, 0};
        if (L.kind == 0) {
            // Everything real: four real partial products.
            double w[4];
            if (scaled) {
                w[0] = wa[0].r * wb[0].r;
                w[1] = wa[0].r;
                w[2] = wb[0].r;
                w[3] = 1.0;
            } else {
                const double p = wa[1].r, q = wb[1].r;
                const double pxq = static_cast<double>(static_cast<long double>(p) * q);
                w[0] = static_cast<double>(1.0L / pxq);
                w[1] = static_cast<double>(static_cast<long double>(q) / p);
                w[2] = static_cast<double>(static_cast<long double>(p) / q);
                w[3] = pxq;
            }
            // The four products row by row (independent sums side by side).
            double ty[4][5];
            for (int r = 0; r < 5; ++r) {
                const double* m0 = Row5(L.M, r);
                ty[0][r] = Dot5(m0, yr);
                ty[1][r] = Dot5(m0 + 25, yr);
                ty[2][r] = Dot5(m0 + 50, yr);
                ty[3][r] = Dot5(m0 + 75, yr);
            }
            double part[4][5];
            for (int p = 0; p < 4; ++p)
                for (int i = 0; i < 5; ++i)
                    part[p][i] = static_cast<double>(static_cast<long double>(w[p]) * ty[p][i]);
            for (int i = 0; i < 5; ++i) {
                long double sum = kr[i];
                sum += part[0][i];
                sum += part[1][i];
                sum += part[2][i];
                sum += part[3][i];
                rel[i] = static_cast<double>(sum);
            }
        } else if (L.kind == 1) {
            const Cx* T = reinterpret_cast<const Cx*>(L.M);
            double tr[2][5], ti[2][5];
            for (int r = 0; r < 5; ++r) {
                const Cx* m0 = Row5(T, r);
                tr[0][r] = Dot5r(m0, yr);
                ti[0][r] = Dot5i(m0, yr);
                tr[1][r] = Dot5r(m0 + 25, yr);
                ti[1][r] = Dot5i(m0 + 25, yr);
            }
            double part[2][5];
            for (int p = 0; p < 2; ++p) {
                const Cx w = wa[L.sa[p] > 0 ? 0 : 1] * wb[L.sb[p] > 0 ? 0 : 1];
                for (int i = 0; i < 5; ++i)
                    part[p][i] = static_cast<double>(static_cast<long double>(w.r) * tr[p][i] -
                                                     static_cast<long double>(w.i) * ti[p][i]);
            }
            for (int i = 0; i < 5; ++i) {
                long double sum = kr[i];
                sum += 2.0L * part[0][i];
                sum += 2.0L * part[1][i];
                rel[i] = static_cast<double>(sum);
            }
        } else {
            // The whole complex formula: four sign pairs, complex vector.
            const Cx* T = reinterpret_cast<const Cx*>(L.M);
            double pr[4][5], pi[4][5];
            for (int p = 0; p < 4; ++p) {
                double rmry[5], imry[5], rmiy[5], imiy[5];
                MulCMYr(Mat5(T, p), yr, rmry, imry);
                MulCMYr(Mat5(T, p), yi, rmiy, imiy);
                const Cx w = wa[L.sa[p] > 0 ? 0 : 1] * wb[L.sb[p] > 0 ? 0 : 1];
                for (int i = 0; i < 5; ++i) {
                    const double rtem = static_cast<double>(static_cast<long double>(rmry[i]) - imiy[i]);
                    const double item = static_cast<double>(static_cast<long double>(rmiy[i]) + imry[i]);
                    pr[p][i] = static_cast<double>(static_cast<long double>(rtem) * w.r -
                                                   static_cast<long double>(item) * w.i);
                    pi[p][i] = static_cast<double>(static_cast<long double>(rtem) * w.i +
                                                   static_cast<long double>(item) * w.r);
                }
            }
            for (int i = 0; i < 5; ++i) {
                long double sr = kr[i], si = ki[i];
                for (int p = 0; p < 4; ++p) {
                    sr += pr[p][i];
                    si += pi[p][i];
                }
                rel[i] = static_cast<double>(sr);
                iel[i] = static_cast<double>(si);
            }
        }
        bool finite = true;
        for (int i = 0; i < 5; ++i) {
            yr[i] = rel[i] * 0.25;
            yi[i] = iel[i] * 0.25;
            finite = finite && std::isfinite(yr[i]) && std::isfinite(yi[i]);
        }
        if (scaled) {
            rescale();
        } else if (!finite) {
            // An infinity or NaN in the vector reaches every later component
            // (the layer matrices are full): the value will not be finite,
            // so stop here; the caller evaluates again with the growth
            // divided out. (Carrying on would cost a slow overflowing
            // store per operation.)
            imOut = std::numeric_limits<long double>::quiet_NaN();
            return std::numeric_limits<long double>::quiet_NaN();
        }
    }
    if (scaled && sexp != 0) {
        imOut = std::ldexp(static_cast<long double>(yi[4]), sexp);
        return std::ldexp(static_cast<long double>(yr[4]), sexp);
    }
    imOut = yi[4];
    return yr[4];
}

void ValueMany(const TFRaylCal& C, const CPrep& P, int n, const float* omega, long double* R) {
    for (int i = 0; i < n; ++i) {
        long double im;
        R[i] = Value(C, P, omega[i], im);
    }
}

long double Eval(const TFRaylCal& C, const CPrep& P, float omega, bool scaled, long double& imOut) {
    if (P.realY)
        return scaled ? EvalT<true, true>(C, P, omega, imOut) : EvalT<false, true>(C, P, omega, imOut);
    return scaled ? EvalT<true, false>(C, P, omega, imOut) : EvalT<false, false>(C, P, omega, imOut);
}

long double Value(const TFRaylCal& C, const CPrep& P, float omega, long double& im) {
    long double r = Eval(C, P, omega, false, im);
    if (!(std::isfinite(r) && std::isfinite(im))) r = Eval(C, P, omega, true, im);
    return r;
}

long double Scaled(const TFRaylCal& C, const CPrep& P, float omega) {
    long double im = 0;
    return Eval(C, P, omega, true, im);
}

void ScaledMany(const TFRaylCal& C, const CPrep& P, int n, const float* omega, long double* R) {
    for (int i = 0; i < n; ++i) R[i] = Scaled(C, P, omega[i]);
}

long double ScaledAt(const TFRaylCal& C, float c) {
    CPrep& P = ThreadPrep();
    Prep(C, Nudge(C, c), P);
    return Scaled(C, P, C.Omega);
}

}  // namespace rayl

long double TFRaylCal::RaylFun(float c) {
    rayl::CPrep& P = rayl::ThreadPrep();
    rayl::Prep(*this, rayl::Nudge(*this, c), P);
    long double im = 0;
    const long double r = rayl::Value(*this, P, Omega, im);
    ImgFrl = static_cast<float>(im);
    return r;
}

}  // namespace kvd
