#pragma once
// Checks on printed plots.
#include <gtest/gtest.h>

#include <vector>

#include "platform/draw/Bitmap.h"
#include "platform/draw/Printer.h"

namespace zvtest {

// The one page of the one document printed, ended, with the picture at the
// printable area's top left; nullptr when the printer got anything else.
inline const kvd::FakePrinter::Placed* OnlyPage(const kvd::FakePrinter& prn) {
    if (prn.documents.size() != 1 || !prn.documents[0].ended || prn.documents[0].pages.size() != 1)
        return nullptr;
    const kvd::FakePrinter::Placed& p = prn.documents[0].pages[0];
    return p.x == 0 && p.y == 0 ? &p : nullptr;
}

// Whether `printed` is the whole of `pic` stretched over it: each printed
// pixel holds the picture pixel under its centre. Checked on every
// `step`-th row and column and on the last row and column.
inline ::testing::AssertionResult ShowsWholePicture(const kvd::Bitmap& printed, const kvd::Bitmap& pic,
                                                    int step = 5) {
    const long long W = printed.Width(), H = printed.Height(), w = pic.Width(), h = pic.Height();
    if (W == 0 || H == 0 || w == 0 || h == 0) return ::testing::AssertionFailure() << "an empty bitmap";
    auto check = [&](long long x, long long y) {
        const auto sx = static_cast<int>((2 * x + 1) * w / (2 * W));
        const auto sy = static_cast<int>((2 * y + 1) * h / (2 * H));
        return printed.GetPixel(static_cast<int>(x), static_cast<int>(y)) == pic.GetPixel(sx, sy);
    };
    auto lines = [step](long long n) {
        std::vector<long long> v;
        for (long long i = 0; i < n - 1; i += step) v.push_back(i);
        v.push_back(n - 1);
        return v;
    };
    for (const long long y : lines(H))
        for (const long long x : lines(W))
            if (!check(x, y))
                return ::testing::AssertionFailure() << "printed pixel " << x << "," << y << " of " << W
                                                     << " x " << H << " is not the picture's under it";
    return ::testing::AssertionSuccess();
}

}  // namespace zvtest
