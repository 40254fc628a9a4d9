#pragma once
// Test doubles for the record display tests: an image control backed by a
// plain bitmap, and small record builders.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"
#include "records/QTRFile.h"

namespace viewertest {

class FakeImage : public kvd::ImageControl {
public:
    FakeImage(int w, int h) : w_(w), h_(h) {}
    int ClientWidth() const override { return w_; }
    int ClientHeight() const override { return h_; }
    kvd::Bitmap& Picture() override { return pic_; }
    void Repaint() override { ++repaints; }
    kvd::MouseHandlers Handlers() const override { return handlers_; }
    void SetHandlers(kvd::MouseHandlers h) override { handlers_ = std::move(h); }
    void SetClientSize(int w, int h) {
        w_ = w;
        h_ = h;
    }
    int repaints = 0;

private:
    int w_, h_;
    kvd::Bitmap pic_;
    kvd::MouseHandlers handlers_;
};

// A record of nch traces of tsz samples; sample (t, s) (1-based) = f(t, s).
inline std::unique_ptr<kvd::TrcSet> MakeRecord(int nch, int tsz,
                                               const std::function<std::int32_t(int, int)>& f,
                                               float srt = 0.00025f, std::int32_t dls = 0) {
    auto rec = std::make_unique<kvd::TrcSet>(nch, tsz);
    rec->NewHdr();
    rec->Hdr->Srt = srt;
    rec->Hdr->Dls = dls;
    for (int t = 1; t <= nch; ++t)
        for (int s = 1; s <= tsz; ++s) rec->TrcpA[t - 1][s - 1] = f(t, s);
    return rec;
}

inline kvd::ColorRef Rgb(int r, int g, int b) {
    return static_cast<kvd::ColorRef>(r) | (static_cast<kvd::ColorRef>(g) << 8) |
           (static_cast<kvd::ColorRef>(b) << 16);
}

}  // namespace viewertest
