/*
 * Times text measuring, the drawing of a whole frame, and named icons with and without their
 * cache. The two text benchmarks share one generated set of strings, built before their timed
 * loops. The icon benchmarks share the process's named-image cache and asset scale, so each sets
 * the scale before asking for a picture and puts the cache into the state it needs.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"

using namespace kit;

namespace {

std::vector<std::string> sampleTexts()
{
    const char* pieces[] = {
        "今天入手的新鞋", "AJ1 芝加哥配色",       "求鉴定，谢谢各位", "发售日历",       "Yeezy 350 V2",
        "球鞋文化",       "这双鞋的做工真的很好", "限量 500 双",      "周末打卡 #早起", "动态"};
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        // String i joins i % 7 + 1 pieces, stepping three places through the table: i = 8 takes
        // pieces 8 and 1.
        for (int j = 0; j <= i % 7; ++j)
            text += pieces[(i + j * 3) % 10];
        // The trailing index makes all 1,000 strings different, even where their pieces repeat.
        texts.push_back(text + " " + std::to_string(i));
    }
    return texts;
}

// Measuring 1,000 different strings at a cell's width, as a feed does for its row heights.
void BM_MeasureThousandStrings(benchmark::State& state)
{
    auto texts = sampleTexts();
    Font font = *Font::fontWithName("PingFangSC-Regular", 16);
    TextAttributes attributes = TextAttributes::make(font, Color::fromHex(0x15151A));
    for (auto _ : state) {
        double total = 0;
        for (const std::string& text : texts) {
            // Built inside the timed loop, so the cost of making the string counts along with
            // measuring it.
            AttributedString s(text, attributes);
            // The huge height leaves only the width of 355 to limit the text, so wrapped lines all
            // count.
            total += s.boundingRect({355, 1e6}).height();
        }
        benchmark::DoNotOptimize(total);
    }
    // Counts strings, not passes, so the reported rate is strings per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_MeasureThousandStrings)->Unit(benchmark::kMillisecond);

// One 375 x 667 point frame at 2x (750 x 1334 pixels): background, 20 pictures (rounded avatars
// and aspect-filled photos) and 40 labels.
void BM_DrawImageHeavyFrame(benchmark::State& state)
{
    std::vector<ImagePtr> photos;
    for (int i = 0; i < 20; ++i) {
        // 240 pixels a side, drawn below at 60 points (120 pixels) or less, so each draw also
        // scales down.
        ImageContext context({120, 120}, true, 2);
        context.canvas().drawLinearGradient({{0, Color::fromHSB(i / 20.0, 0.6, 0.9)}, {1, Color::fromHex(0x15151A)}},
                                            {0, 0}, {120, 120});
        photos.push_back(context.takeImage());
    }
    Font name = *Font::fontWithName("PingFangSC-Medium", 15);
    Font body = *Font::fontWithName("PingFangSC-Regular", 14);
    auto texts = sampleTexts();
    for (auto _ : state) {
        ImageContext frame({375, 667}, true, 2);
        Canvas& c = frame.canvas();
        c.fill(Color::fromHex(0xF5F5F9));
        for (int i = 0; i < 20; ++i) {
            // Integer division gives the row: i = 5 lands in row 2, at y = 132 and x = 187.5.
            double y = (i / 2) * 66.0;
            double x = (i % 2) * 187.5;
            if (i % 4 == 0) {
                c.save();
                c.clip(Path::roundedRect({x + 10, y + 10, 38, 38}, 19));
                c.drawImage(*photos[static_cast<size_t>(i)], {x + 10, y + 10, 38, 38});
                c.restore();
            } else {
                c.save();
                // Two points shorter than the picture, so the clip really cuts its bottom edge.
                c.clipToRect({x + 10, y + 4, 60, 58});
                c.drawImage(*photos[static_cast<size_t>(i)], {x + 10, y + 4, 60, 60});
                c.restore();
            }
        }
        for (int i = 0; i < 40; ++i) {
            AttributedString label(texts[static_cast<size_t>(i)],
                                   TextAttributes::make(i % 2 ? body : name, Color::fromHex(0x15151A)));
            label.draw(c, {80 + (i % 2) * 150.0, (i / 2) * 33.0, 140, 32}, 1);
        }
        benchmark::DoNotOptimize(frame.takeImage());
    }
}
BENCHMARK(BM_DrawImageHeavyFrame)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The first picture of a name: the catalogue's recipe drawn at @2x (a heart glyph of the icon font),
// with the catalogue and the font already loaded, as for every name after the first one.
void BM_NamedIconFirstRender(benchmark::State& state)
{
    Image::setPreferredAssetScale(2);
    // Besides checking, these lookups load the catalogue and font before timing starts. The 40
    // pixels depend on the scale set above.
    if (Image::named("231_fav_un")->isPlaceholder() || Image::named("231_fav")->pixelWidth() != 40) {
        state.SkipWithError("the catalogue or the icon font is missing");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, every pass after the first would only measure a cache hit.
        Image::clearNamedCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Image::named("231_fav"));
    }
}
BENCHMARK(BM_NamedIconFirstRender)->Unit(benchmark::kMicrosecond);

// The same name asked for again: from the cache.
void BM_NamedIconFromCache(benchmark::State& state)
{
    Image::setPreferredAssetScale(2);
    // Fills the cache first, so no timed pass includes the rendering.
    benchmark::DoNotOptimize(Image::named("231_fav"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Image::named("231_fav"));
}
BENCHMARK(BM_NamedIconFromCache)->Unit(benchmark::kMicrosecond);

} // namespace
