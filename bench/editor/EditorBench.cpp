#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Controller/Editor/XQCamera360.h"
#include "Controller/Editor/XQPhotoEditorContentController.h"
#include "kit/graphics/Image.h"

namespace {

// A picture with detail everywhere, so that no effect meets a flat colour.
kit::ImagePtr benchPicture(int w, int h)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = 0xFF000000u | (static_cast<uint32_t>((x * 5 + y) & 0xFF) << 16) |
                                                     (static_cast<uint32_t>((x ^ y) & 0xFF) << 8) |
                                                     static_cast<uint32_t>((x + y * 3) & 0xFF);
    return kit::Image::fromPixels(w, h, std::move(pixels));
}

// The effect strip: the eight effects on a 150-pixel thumbnail. Target: within 50 ms.
void BM_EditorEffectStrip(benchmark::State& state)
{
    auto thumbnail = benchPicture(150, 150);
    for (auto _ : state)
        for (uint32_t i = 0; i < 8; ++i)
            benchmark::DoNotOptimize(XQCamera360::sharedInstance().processWithEffect(i, thumbnail));
}
BENCHMARK(BM_EditorEffectStrip)->Unit(benchmark::kMillisecond);

// One effect on a full-screen picture (1080 x 1440). Target: within 150 ms.
void BM_EditorFullScreenEffect(benchmark::State& state)
{
    auto picture = benchPicture(1080, 1440);
    for (auto _ : state)
        benchmark::DoNotOptimize(XQCamera360::sharedInstance().processWithEffect(6, picture));
}
BENCHMARK(BM_EditorFullScreenEffect)->Unit(benchmark::kMillisecond);

// The bake of six full-screen pictures with two tags and a sticker layer each, at 2x. Target:
// within 1.5 s.
void BM_EditorBakeSixPictures(benchmark::State& state)
{
    std::vector<XQPhotoEditorContentController::BakeInput> inputs;
    for (int i = 0; i < 6; ++i) {
        XQPhotoEditorContentController::BakeInput input;
        input.image = benchPicture(1440, 1080);
        input.selectedArea = {180, 0, 1080, 1080};
        ATTagModel tag;
        tag.tagId = 1;
        tag.x = 0.3;
        tag.y = 0.4;
        input.tags = {tag, tag};
        input.tags[1].tagId = 2;
        input.stickerLayer = benchPicture(710, 710)->withScale(2);
        input.viewSize = {355, 355};
        inputs.push_back(input);
    }
    for (auto _ : state)
        for (const auto& input : inputs)
            benchmark::DoNotOptimize(XQPhotoEditorContentController::bake(input, {}, 2));
}
BENCHMARK(BM_EditorBakeSixPictures)->Unit(benchmark::kMillisecond);

} // namespace
