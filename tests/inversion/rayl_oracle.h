#pragma once
// Independent reference values for the Rayleigh-wave tests, written without
// the engine: the classical Rayleigh equation of a half-space, and Knopoff's
// layered secular function in std::complex<long double>, normalised in every
// layer (so it never overflows), with roots by a fine scan and bisection.
#include <cmath>
#include <complex>
#include <vector>

namespace invtest {

using C = std::complex<long double>;

struct Layer {
    long double vp, vs, rho, h;  // m/s, m/s, t/m^3, m (h unused for the half-space)
};

// Root of (2 - x)^2 = 4 sqrt(1 - x vs^2/vp^2) sqrt(1 - x), x = (c/vs)^2, for
// 0 < x < 1, by bisection; returns c / vs.
inline long double RayleighRatio(long double vp, long double vs) {
    const long double g = (vs * vs) / (vp * vp);
    auto f = [&](long double x) { return (2 - x) * (2 - x) - 4 * std::sqrt(1 - g * x) * std::sqrt(1 - x); };
    long double lo = 0.5L, hi = 1.0L - 1e-15L;  // f(lo) > 0 > f(near 1)? check signs
    long double flo = f(lo);
    for (int i = 0; i < 200; ++i) {
        long double mid = 0.5L * (lo + hi);
        long double fm = f(mid);
        if ((fm > 0) == (flo > 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return std::sqrt(0.5L * (lo + hi));
}

// Vertical term sqrt(1 - c^2/v^2) with the branch i sqrt(c^2/v^2 - 1).
inline C Vert(long double c, long double v) {
    long double t = 1 - (c * c) / (v * v);
    return t >= 0 ? C(std::sqrt(t), 0) : C(0, std::sqrt(-t));
}

// Sign-carrying secular value of a stack (last layer = half-space): the real
// part of the fifth component, up to a positive factor.
inline long double Secular(const std::vector<Layer>& L, long double c, long double omega) {
    const int n = static_cast<int>(L.size());
    const Layer& H = L[n - 1];
    C ra = Vert(c, H.vp), rb = Vert(c, H.vs);
    long double gm = 2 * H.vs * H.vs / (c * c), r = H.rho;
    C rab = ra * rb;
    C Y[5] = {(C(1) - C(1) / rab) / (r * r), C(1) / (r * ra), C(gm / r) - (gm - 1) / (r * rab),
              C(-1) / (r * rb), C(gm * gm) - (gm - 1) * (gm - 1) / rab};
    const long double k = omega / c;
    for (int m = n - 2; m >= 0; --m) {
        const Layer& Ly = L[m];
        ra = Vert(c, Ly.vp);
        rb = Vert(c, Ly.vs);
        gm = 2 * Ly.vs * Ly.vs / (c * c);
        r = Ly.rho;
        const long double kd = k * Ly.h;
        const long double g = gm * (gm - 1), h = (gm - 1) / r, mm = gm / r, mn = 1 / (r * r), pp = 2 * gm - 1,
                          s = r * gm * (gm - 1) * (gm - 1), t = r * gm * gm * (gm - 1);
        const long double Kc[5][5] = {{-8 * g, 0, 8 * (h + mm), 0, -8 * mn},
                                      {0, 0, 0, 0, 0},
                                      {-4 * (s + t), 0, 4 * pp * pp, 0, -4 * (h + mm)},
                                      {0, 0, 0, 0, 0},
                                      {-8 * g * g / mn, 0, 8 * (s + t), 0, -8 * g}};
        // Everything is multiplied by exp(-Re(ra + rb) k d) <= 1.
        const long double sre = (ra.real() + rb.real()) * kd;
        const C a1 = (gm - 1) / ra, a2 = (gm - 1) / rb, b1 = gm * ra, b2 = gm * rb, c1 = ra / r, c2 = rb / r,
                d1 = C(1) / (r * ra), d2 = C(1) / (r * rb), e1 = gm * gm * r * ra, e2 = gm * gm * r * rb,
                f1 = (gm - 1) * (gm - 1) * r / ra, f2 = (gm - 1) * (gm - 1) * r / rb;
        C out[5];
        for (int i = 0; i < 5; ++i) {
            out[i] = 0;
            for (int j = 0; j < 5; ++j) out[i] += Kc[i][j] * Y[j];
            out[i] *= std::exp(-sre);
        }
        for (int sa = 1; sa >= -1; sa -= 2)
            for (int sb = 1; sb >= -1; sb -= 2) {
                const long double fa = sa, fb = sb;
                C A = fb * b2 - fa * a1, B = fa * b1 - fb * a2, Cc = fb * d2 - fa * c1, D = fa * d1 - fb * c2,
                  E = fa * e1 - fb * f2, F = fb * e2 - fa * f1;
                C T[5][5] = {{C(1) - A * B, Cc, -(B * D + A * Cc), -D, -Cc * D},
                             {F, C(1), C(-2) * A, -(A * A + F * D), -D},
                             {-E * A, -B, C(1) - E * D + A * B, A, B * D},
                             {-E, -(B * B + E * Cc), C(2) * B, C(1), Cc},
                             {-E * F, -E, E * A + F * B, F, C(1) - A * B}};
                C w = std::exp(-(fa * ra + fb * rb) * kd - sre);
                for (int i = 0; i < 5; ++i) {
                    C acc = 0;
                    for (int j = 0; j < 5; ++j) acc += T[i][j] * Y[j];
                    out[i] += w * acc;
                }
            }
        long double mx = 0;
        for (int i = 0; i < 5; ++i) mx = std::max(mx, std::abs(out[i]));
        for (int i = 0; i < 5; ++i) Y[i] = out[i] / (mx > 0 ? mx : 1);
    }
    return Y[4].real();
}

// Roots (modes) of a stack at frequency f: scan upward from c0 in steps of
// dc while c < cmax, bisect each sign change to 1e-7 m/s. At most `modes`.
inline std::vector<long double> Roots(const std::vector<Layer>& L, long double f, long double c0,
                                      long double dc, long double cmax, int modes) {
    const long double om = 2 * 3.141592653589793238462643383279502884L * f;
    std::vector<long double> out;
    long double a = c0, fa = Secular(L, a, om);
    while (static_cast<int>(out.size()) < modes) {
        long double b = a + dc;
        if (b > cmax) break;
        long double fb = Secular(L, b, om);
        if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0)) {
            long double lo = a, hi = b, flo = fa;
            while (hi - lo > 1e-7L) {
                long double mid = 0.5L * (lo + hi), fm = Secular(L, mid, om);
                if ((fm > 0) == (flo > 0)) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            out.push_back(0.5L * (lo + hi));
        }
        a = b;
        fa = fb;
    }
    return out;
}

// P velocity and density derived from Vs the way the program derives them.
inline Layer Derived(long double vs, long double h) {
    long double vp = vs * 1.9L / std::pow(vs / 2000.0L, 1.0L / 3.5L);
    long double rho = 0.31L * std::pow(vp, 0.25L);
    return {vp, vs, rho, h};
}

}  // namespace invtest
