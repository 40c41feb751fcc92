#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Tools/Pictures/XQCamera360.h"
#include "Tools/Pictures/XQPhotoEditorContentController.h"
#include "Tools/Pictures/XQPhotoEditorTopController.h"
#include "Tools/Pictures/XQPhotoEditorViewController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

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

// What "确定" costs in all: the main thread's snapshot of an open editor (six full-screen pictures,
// one sticker on each, the sticker layers drawn at 2x) and then the bake of the six from it.
// `snapshot_ms` is the main thread's part (the median), the rest runs on a background queue.
// Target for the whole: within 1.5 s.
void BM_EditorSnapshotAndBakeSixPictures(benchmark::State& state)
{
    std::string home = (std::filesystem::temp_directory_path() / "kiv-bench-editor-bake").string();
    std::filesystem::remove_all(home);
    kit::files::makeFolders(home);
    kit::files::setHome(home);
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    std::vector<XQAsset> assets;
    for (int i = 0; i < 6; ++i) {
        XQAsset asset;
        asset.fullScreenImage = benchPicture(1440, 1080);
        asset.thumbnail = benchPicture(150, 150);
        assets.push_back(asset);
    }
    auto editor = XQPhotoEditorViewController::initWithAssets(assets);
    auto picker = kit::create<ZPKImagePickerController>();
    picker->initWithRootViewController(editor);
    auto window = kit::Window::create({0, 0, 375, 667});
    window->setRootViewController(picker);
    window->makeKeyAndVisible();
    kit::RunLoop::main().runUntilIdle();
    // A sticker with transparent corners on every picture.
    kit::ImageContext sticker({160, 160}, false, 2);
    sticker.canvas().fillEllipse({10, 10, 140, 140}, kit::Color::fromRGB255(250, 60, 60));
    auto stickerImage = sticker.takeImage();
    for (int64_t i = 0; i < 6; ++i) {
        editor->setCurrentIndex(i);
        editor->topContainerController()->updateSelectedImageView(i);
        editor->photoEditorStickerControllerAddSticker(stickerImage);
    }
    kit::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    auto content = editor->contentController();
    double scale = kit::Screen::mainScreen().scale();
    std::vector<double> snapshots;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto inputs = content->bakeInputs();
        snapshots.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (inputs.size() != 6 || !inputs[0].stickerLayer) {
            state.SkipWithError("the snapshot is incomplete");
            break;
        }
        for (const auto& input : inputs)
            benchmark::DoNotOptimize(XQPhotoEditorContentController::bake(input, {}, scale));
    }
    std::sort(snapshots.begin(), snapshots.end());
    if (!snapshots.empty())
        state.counters["snapshot_ms"] = snapshots[snapshots.size() / 2];
    window->setHidden(true);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_EditorSnapshotAndBakeSixPictures)->Unit(benchmark::kMillisecond);

} // namespace
