// Frames of a window surface that keeps its pixels: an unchanged frame, and a list of real cells
// (a picture and wrapped CJK text each) scrolled 16 points a frame at 750x1334 pixels (@2x). The
// list's figures are per frame: the median, the 99th percentile and the ratio of the 99th
// percentile to drawing the same frame whole, once, through Canvas with nothing kept from earlier
// frames (RenderSurface::renderAfresh on a fresh surface).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using namespace kit;
using Clock = std::chrono::steady_clock;

std::shared_ptr<Image> makePicture(int seed, double side)
{
    // A picture of four times the pixels it is shown at, as downloaded pictures usually are.
    ImageContext context({side, side}, true, 4);
    context.canvas().drawLinearGradient(
        {{0, Color::fromHSB((seed % 10) / 10.0, 0.6, 0.9)}, {1, Color::fromHSB(((seed + 3) % 10) / 10.0, 0.7, 0.5)}},
        {0, 0}, {side, side});
    context.canvas().fillEllipse({side / 4, side / 4, side / 2, side / 2}, Color::whiteColor().withAlpha(0.6));
    return context.image();
}

class FeedCell final : public TableViewCell {
public:
    explicit FeedCell(const std::string& id) : TableViewCell(TableViewCellStyle::defaultStyle, id)
    {
        picture = ImageView::create({10, 10, 80, 80});
        picture->setContentMode(ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        picture->layer().setCornerRadius(6);
        name = Label::create({100, 10, 265, 18});
        name->setFont(Font::boldSystemFont(14));
        body = Label::create({100, 30, 265, 60});
        body->setNumberOfLines(0);
        body->setFont(Font::named("PingFangSC-Light", 13));
        body->setTextColor(Color::fromHex(0x55555F));
        for (auto v : std::vector<std::shared_ptr<View>>{picture, name, body})
            contentView()->addSubview(v);
    }
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Label> name, body;
};

class Feed final : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Feed(int rows) : rows_(rows)
    {
        // Twenty pictures at most, as an image cache of bounded cost would hold.
        for (int i = 0; i < std::min(rows, 20); ++i)
            pictures_.push_back(makePicture(i, 80));
    }
    int64_t numberOfRowsInSection(TableView&, int64_t) override { return rows_; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        auto cell = std::static_pointer_cast<FeedCell>(t.dequeueReusableCellWithIdentifier("feed", p));
        const int row = static_cast<int>(p.row);
        cell->picture->setImage(pictures_[static_cast<size_t>(row) % pictures_.size()]);
        cell->name->setText("球鞋控 " + std::to_string(row));
        cell->body->setText("今天发售的新款你抢到了吗？配色比图片上还要好看，鞋盒也很有质感。快来晒一晒你的战利品吧 #" +
                            std::to_string(row));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 100; }

private:
    int rows_;
    std::vector<std::shared_ptr<Image>> pictures_;
};

struct ListScreen {
    std::shared_ptr<View> root = View::create({0, 0, 375, 667});
    std::shared_ptr<TableView> table = TableView::create({0, 64, 375, 603});
    std::shared_ptr<View> navigationBar = View::create({0, 0, 375, 64});
    std::shared_ptr<Feed> feed;

    explicit ListScreen(int rows) : feed(std::make_shared<Feed>(rows))
    {
        root->setBackgroundColor(Color::whiteColor());
        table->setBackgroundColor(Color::whiteColor());
        table->registerCell("feed", [](const std::string& id) { return kit::create<FeedCell>(id); });
        table->setDataSource(feed);
        table->setDelegate(feed);
        root->addSubview(table);
        navigationBar->setBackgroundColor(Color::fromHex(0xF8F8F8).withAlpha(0.95));
        root->addSubview(navigationBar);
    }

    // Down to the end and back up, 16 points a frame.
    void step(double& y, double& direction)
    {
        const double end = table->contentSize().height - table->bounds().height();
        if (y + direction * 16 > end || y + direction * 16 < 0)
            direction = -direction;
        y += direction * 16;
        table->setContentOffset({0, y});
    }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

// A frame when nothing changed: the surface keeps its pixels.
void BM_UnchangedFrame(benchmark::State& state)
{
    ListScreen screen(20);
    RenderSurface surface({375, 667}, 2);
    surface.render(*screen.root);
    for (auto _ : state) {
        surface.render(*screen.root);
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// A 20-row list scrolled 16 points a frame; the frame includes laying out the list.
void BM_ScrollListFrame(benchmark::State& state)
{
    ListScreen screen(20);
    RenderSurface surface({375, 667}, 2);
    surface.render(*screen.root);
    double y = 0, direction = 1;
    for (int i = 0; i < 200; ++i) { // every cell made and every text laid out once
        screen.step(y, direction);
        surface.render(*screen.root);
    }
    std::vector<double> frames;
    for (auto _ : state) {
        screen.step(y, direction);
        const auto start = Clock::now();
        surface.render(*screen.root);
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        benchmark::DoNotOptimize(surface.data());
    }
    // The same frame drawn whole through Canvas as the renderer drew before it kept anything
    // between frames (every delegate's drawing recorded again, every picture drawn itself, no
    // layer's kept pixels read), once per try, the best of five.
    double whole = 1e9;
    for (int i = 0; i < 5; ++i) {
        RenderSurface fresh({375, 667}, 2);
        const auto start = Clock::now();
        fresh.renderAfresh(*screen.root);
        whole = std::min(whole, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double p99 = percentile(frames, 0.99);
    state.counters["p50_ms"] = percentile(frames, 0.5);
    state.counters["p99_ms"] = p99;
    state.counters["whole_ms"] = whole;
    state.counters["p99_to_whole"] = whole > 0 ? p99 / whole : 0;
}
BENCHMARK(BM_ScrollListFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// Resident memory (from /proc) while a 500-row list with a picture a row scrolls through from top
// to bottom, drawn every frame: the peak and what stays resident at the end.
long residentKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

void BM_ScrollLongListMemory(benchmark::State& state)
{
    for (auto _ : state) {
        ListScreen screen(500);
        RenderSurface surface({375, 667}, 2);
        surface.render(*screen.root);
        double y = 0, direction = 1;
        const double end = screen.table->contentSize().height - screen.table->bounds().height();
        while (y + 16 <= end) {
            screen.step(y, direction);
            surface.render(*screen.root);
        }
        state.counters["rss_MB"] = residentKiB("VmRSS:") / 1024.0;
        state.counters["peak_rss_MB"] = residentKiB("VmHWM:") / 1024.0;
    }
}
BENCHMARK(BM_ScrollLongListMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
