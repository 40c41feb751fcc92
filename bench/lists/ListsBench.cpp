#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ConstraintSolver.h"
#include "kit/ui/FittingSizeCache.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

using namespace kit;

namespace {

// A feed cell: avatar, name, time, a wrapping body and a picture, all placed by constraints.
class FeedCell final : public TableViewCell {
public:
    explicit FeedCell(const std::string& id) : TableViewCell(TableViewCellStyle::defaultStyle, id)
    {
        avatar = View::create();
        name = Label::create();
        time = Label::create();
        body = Label::create();
        body->setNumberOfLines(0);
        body->setPreferredMaxLayoutWidth(290);
        picture = View::create();
        for (auto v : std::vector<std::shared_ptr<View>>{avatar, name, time, body, picture})
            contentView()->addSubview(v);
        auto content = contentView();
        makeConstraints(avatar, [&](ConstraintMaker& make) {
            make.left().top().equalTo(content).offset(15);
            make.size().equalTo(Size{40, 40});
        });
        makeConstraints(name, [&](ConstraintMaker& make) {
            make.left().equalTo(LayoutAnchor(avatar, LayoutAttribute::right)).offset(10);
            make.top().equalTo(LayoutAnchor(avatar, LayoutAttribute::top));
        });
        makeConstraints(time, [&](ConstraintMaker& make) {
            make.left().equalTo(LayoutAnchor(name, LayoutAttribute::left));
            make.top().equalTo(LayoutAnchor(name, LayoutAttribute::bottom)).offset(4);
        });
        makeConstraints(body, [&](ConstraintMaker& make) {
            make.left().equalTo(content).offset(15);
            make.right().equalTo(content).offset(-15);
            make.top().equalTo(LayoutAnchor(avatar, LayoutAttribute::bottom)).offset(10);
        });
        makeConstraints(picture, [&](ConstraintMaker& make) {
            make.left().equalTo(content).offset(15);
            make.top().equalTo(LayoutAnchor(body, LayoutAttribute::bottom)).offset(10);
            make.width().equalTo(LayoutAnchor(picture, LayoutAttribute::height));
            make.width().equalTo(150.0);
            make.bottom().equalTo(content).offset(-15);
        });
    }
    void fill(int row)
    {
        name->setText("member " + std::to_string(row));
        time->setText(std::to_string(row % 60) + " minutes ago");
        body->setText(row % 3 ? "Picked these up today, the colourway is even better in person" : "Short note");
    }
    std::shared_ptr<View> avatar, picture;
    std::shared_ptr<Label> name, time, body;
};

class Feed final : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<double> heights;
    int64_t numberOfRowsInSection(TableView&, int64_t) override { return 1000; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        auto cell = std::static_pointer_cast<FeedCell>(t.dequeueReusableCellWithIdentifier("feed", p));
        cell->fill(static_cast<int>(p.row));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override { return heights[p.row]; }
};

// One frame of scrolling: the offset moves, cells come and go, and every visible cell lays out.
void BM_ScrollConstraintTable(benchmark::State& state)
{
    auto feed = std::make_shared<Feed>();
    // Heights measured once from a prototype, as the list screens keep them on their rows.
    auto prototype = kit::create<FeedCell>("feed");
    for (int row = 0; row < 1000; ++row) {
        prototype->fill(row);
        feed->heights.push_back(AutoLayout::systemLayoutSizeFittingSize(*prototype->contentView(), {320, 0},
                                                                        layoutPriorityRequired,
                                                                        layoutPriorityFittingSizeLevel)
                                    .height);
    }
    auto table = TableView::create({0, 0, 320, 568});
    table->registerCell("feed", [](const std::string& id) { return kit::create<FeedCell>(id); });
    table->setDataSource(feed);
    table->setDelegate(feed);
    table->layoutIfNeeded();
    double maxY = table->contentSize().height - 568;
    double y = 0;
    for (auto _ : state) {
        y += 16;
        if (y > maxY)
            y = 0;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        for (const auto& cell : table->visibleCells())
            cell->layoutIfNeeded();
    }
    state.SetLabel("per frame");
}
BENCHMARK(BM_ScrollConstraintTable)->Unit(benchmark::kMicrosecond);

// Measuring a cell's compressed fitting height with new content each time.
void BM_SolveCellConstraints(benchmark::State& state)
{
    auto cell = kit::create<FeedCell>("feed");
    int row = 0;
    for (auto _ : state) {
        cell->fill(row++);
        benchmark::DoNotOptimize(
            AutoLayout::systemLayoutSizeFittingSize(*cell->contentView(), AutoLayout::compressedSize));
    }
}
BENCHMARK(BM_SolveCellConstraints)->Unit(benchmark::kMicrosecond);

// A row's fitting size asked again: kept by the cell's identifier, the width and the row's key, so
// only the first ask of each row measures.
void BM_CachedCellFittingSize(benchmark::State& state)
{
    auto cell = kit::create<FeedCell>("feed");
    FittingSizeCache cache;
    std::vector<std::string> keys;
    for (int row = 0; row < 100; ++row) {
        keys.push_back("trend-" + std::to_string(row));
        cache.fittingSize("feed", 320, keys.back(), [&] {
            cell->fill(row);
            return AutoLayout::systemLayoutSizeFittingSize(*cell->contentView(), {320, 0}, layoutPriorityRequired,
                                                           layoutPriorityFittingSizeLevel);
        });
    }
    size_t row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.fittingSize("feed", 320, keys[row++ % keys.size()], nullptr));
    }
}
BENCHMARK(BM_CachedCellFittingSize)->Unit(benchmark::kMicrosecond);

// 500 constraints added one at a time, then removed one at a time.
void BM_AddRemove500Constraints(benchmark::State& state)
{
    std::vector<SolverVariable> xs(501);
    std::vector<SolverConstraint> constraints;
    constraints.emplace_back(xs[0], SolverRelation::equal, 0.0);
    for (size_t i = 1; i < xs.size(); ++i) {
        if (i % 2)
            constraints.emplace_back(xs[i], SolverRelation::greaterOrEqual, SolverExpression(xs[i - 1]) + 8.0);
        else
            constraints.emplace_back(xs[i], SolverRelation::equal, SolverExpression(xs[i - 1]) + 20.0,
                                     strength::medium);
    }
    for (auto _ : state) {
        ConstraintSolver solver;
        for (const auto& c : constraints)
            solver.addConstraint(c);
        solver.updateVariables();
        for (const auto& c : constraints)
            solver.removeConstraint(c);
    }
}
BENCHMARK(BM_AddRemove500Constraints)->Unit(benchmark::kMillisecond);

// A required constraint refused while 501 others are in place: 250 variables in a chain, each at
// least 8 past the one before (required) and wanting to be 20 past it (medium). The solver answers
// unsatisfiable and keeps the chain as it was, so the same solver refuses the same constraint in
// every iteration. Arguments: 0, the chain's end held below the chain's reach (the test pivots
// through every link); 1, the same as an equality; 2, the first link contradicted (x1 <= x0 + 1).
void BM_Refuse1Of500Constraints(benchmark::State& state)
{
    std::vector<SolverVariable> xs(251);
    ConstraintSolver solver;
    solver.addConstraint({xs[0], SolverRelation::equal, 0.0});
    for (size_t i = 1; i < xs.size(); ++i) {
        solver.addConstraint({xs[i], SolverRelation::greaterOrEqual, SolverExpression(xs[i - 1]) + 8.0});
        solver.addConstraint({xs[i], SolverRelation::equal, SolverExpression(xs[i - 1]) + 20.0, strength::medium});
    }
    const SolverConstraint clashes[] = {
        {xs.back(), SolverRelation::lessOrEqual, 10.0},
        {xs.back(), SolverRelation::equal, 10.0},
        {xs[1], SolverRelation::lessOrEqual, SolverExpression(xs[0]) + 1.0},
    };
    const SolverConstraint& clash = clashes[state.range(0)];
    for (auto _ : state) {
        if (solver.addConstraint(clash) != ConstraintSolver::Result::unsatisfiable) {
            state.SkipWithError("the clashing constraint was accepted");
            break;
        }
    }
    solver.updateVariables();
    if (xs.back().value() != 5000)
        state.SkipWithError("the chain moved");
}
BENCHMARK(BM_Refuse1Of500Constraints)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
