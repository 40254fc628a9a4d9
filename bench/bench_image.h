#pragma once
// An image control for the display benchmarks: a bitmap of a fixed client
// size that is never shown.
#include <utility>

#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"

namespace kvdbench {

class BenchImage : public kvd::ImageControl {
public:
    BenchImage(int w, int h) : w_(w), h_(h) {}
    int ClientWidth() const override { return w_; }
    int ClientHeight() const override { return h_; }
    kvd::Bitmap& Picture() override { return pic_; }
    void Repaint() override {}
    kvd::MouseHandlers Handlers() const override { return handlers_; }
    void SetHandlers(kvd::MouseHandlers h) override { handlers_ = std::move(h); }

private:
    int w_, h_;
    kvd::Bitmap pic_;
    kvd::MouseHandlers handlers_;
};

}  // namespace kvdbench
