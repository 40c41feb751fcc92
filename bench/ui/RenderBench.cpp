#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"

namespace {

using namespace kit;

std::shared_ptr<Image> makePicture(int seed)
{
    ImageContext context({120, 120}, true, 2);
    Color a = Color::fromHSB((seed % 10) / 10.0, 0.6, 0.9);
    Color b = Color::fromHSB(((seed + 3) % 10) / 10.0, 0.7, 0.5);
    context.canvas().drawLinearGradient({{0, a}, {1, b}}, {0, 0}, {120, 120});
    return context.image();
}

// A 375x667 point window at 2x (750x1334 pixels) with 40 labels and 20 pictures, 10 of them round.
std::shared_ptr<View> buildScreen()
{
    auto root = View::create({0, 0, 375, 667});
    root->setBackgroundColor(Color::whiteColor());
    for (int i = 0; i < 20; ++i) {
        double y = 64 + i * 30;
        auto picture = ImageView::create({10, y, 26, 26});
        picture->setImage(makePicture(i));
        picture->setContentMode(ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        if (i % 2 == 0)
            picture->layer().setCornerRadius(13);
        root->addSubview(picture);

        auto name = Label::create({44, y, 150, 14});
        name->setFont(Font::systemFont(13));
        name->setText("球鞋控 " + std::to_string(i));
        root->addSubview(name);
        auto body = Label::create({44, y + 14, 320, 14});
        body->setFont(Font::named("PingFangSC-Light", 11));
        body->setTextColor(Color::fromHex(0x7F7F8E));
        body->setText("今天发售的新款你抢到了吗？快来晒一晒你的战利品吧 #" + std::to_string(i));
        root->addSubview(body);
    }
    return root;
}

// Everything drawn fresh: text laid out and recorded, pictures scaled, the frame composed.
void BM_RenderFrameFirstTime(benchmark::State& state)
{
    RenderSurface surface({375, 667}, 2);
    for (auto _ : state) {
        state.PauseTiming();
        auto root = buildScreen();
        state.ResumeTiming();
        surface.render(*root);
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_RenderFrameFirstTime)->Unit(benchmark::kMillisecond);

// A frame of the same tree again (kept drawings, as when something small moved).
void BM_RenderFrameAgain(benchmark::State& state)
{
    RenderSurface surface({375, 667}, 2);
    auto root = buildScreen();
    surface.render(*root);
    // Moved by a point and back in turn, so that every frame has a change to draw.
    const Point places[2] = {root->subviews()[0]->center() + Point{1, 1}, root->subviews()[0]->center()};
    size_t frame = 0;
    for (auto _ : state) {
        root->subviews()[0]->setCenter(places[frame++ % 2]);
        surface.render(*root);
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_RenderFrameAgain)->Unit(benchmark::kMillisecond);

} // namespace
