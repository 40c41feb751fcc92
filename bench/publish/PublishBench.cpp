#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/KQPostReplyViewController.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/ui/TextView.h"

namespace {

// A 4032 x 3024 camera photo with detail everywhere, as the upload encodes it (JPEG 0.5).
// Target: within 150 ms.
void BM_UploadJpegOfACameraPhoto(benchmark::State& state)
{
    const int w = 4032, h = 3024;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = 0xFF000000u | (static_cast<uint32_t>((x * 7 + y) & 0xFF) << 16) |
                                                     (static_cast<uint32_t>((x ^ y) & 0xFF) << 8) |
                                                     static_cast<uint32_t>((x * y) & 0xFF);
    auto photo = kit::Image::fromPixels(w, h, std::move(pixels));
    for (auto _ : state) {
        std::string data = photo->jpegData(0.5);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_UploadJpegOfACameraPhoto)->Unit(benchmark::kMillisecond);

// One keystroke at the end of a 500-character comment: the text changes, the composer refits its
// bar and its placeholder. Target: within 4 ms.
void BM_KeystrokeInALongComment(benchmark::State& state)
{
    auto composer = KQPostReplyViewController::initWithThrendsId(2001);
    composer->loadViewIfNeeded();
    std::string text;
    for (int i = 0; i < 499; ++i)
        text += i % 40 == 39 ? "\n" : "鞋";
    auto textView = composer->inputTextView();
    bool odd = false;
    for (auto _ : state) {
        textView->setText(text + (odd ? "a" : "b"));
        composer->textViewDidChange(*textView);
        odd = !odd;
    }
    kit::RunLoop::main().runUntilIdle();
}
BENCHMARK(BM_KeystrokeInALongComment)->Unit(benchmark::kMicrosecond);

} // namespace
