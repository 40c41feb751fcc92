/*
 * Checks layout by constraints from the bottom up: first the solver on bare variables, then the
 * frames views get from anchors, the constraint maker and intrinsic sizes, and last the sizes a
 * constrained tree answers when asked to fit. Solver tests add constraints, call updateVariables
 * and then read values; frame tests build a tree, call layoutIfNeeded on its root and then read
 * frames. Two helpers test by comparison: RefusalScript drives two solvers through the same steps,
 * and NestedTree sets a tree changed in place against one built new in the same state. The count
 * of broken constraints belongs to no single view, so tests read it first and check the
 * difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ConstraintSolver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"

namespace kit {
namespace {

// A view with a fixed natural size, standing in for labels and images with known metrics.
class SizedView final : public View {
public:
    explicit SizedView(Size intrinsic) : intrinsic_(intrinsic) {}
    Size intrinsicContentSize() const override { return intrinsic_; }
    void setIntrinsic(Size s)
    {
        // The size has to be stored before the invalidation, so that whoever measures the view
        // because of it reads the new value.
        intrinsic_ = s;
        invalidateIntrinsicContentSize();
    }
    // As a view that changes what it measures and only marks its own layout.
    void setIntrinsicQuietly(Size s)
    {
        intrinsic_ = s;
        setNeedsLayout();
    }

private:
    Size intrinsic_;
};

// Goes through kit::create with the size as the constructor's argument, so the view is held by a
// shared_ptr from the start, as addSubview and the anchors take it.
std::shared_ptr<SizedView> sized(double w, double h)
{
    return kit::create<SizedView>(Size{w, h});
}

// Compares the four parts one by one with a tolerance of 1e-6, because solved frames come out of
// floating-point elimination. The frame is in the superview's coordinates: a view inset by 5 in a
// box at x 115 is expected at x 5, not 120.
void expectFrame(const View& v, Rect expected, const std::string& what)
{
    EXPECT_NEAR(v.frame().x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(v.frame().y(), expected.y(), 1e-6) << what;
    EXPECT_NEAR(v.frame().width(), expected.width(), 1e-6) << what;
    EXPECT_NEAR(v.frame().height(), expected.height(), 1e-6) << what;
}

// --- The solver on its own ---------------------------------------------------------------------------

TEST(ConstraintSolverTest, SolvesRequiredAndWeightedConstraintsIncrementally)
{
    ConstraintSolver solver;
    SolverVariable left("left"), width("width");
    // The right edge is a sum of two variables, not a variable of its own. Pinning it to 110 while
    // left is pinned to 10 therefore leaves width no choice but 100.
    SolverExpression right = SolverExpression(left) + width;
    SolverConstraint pinLeft(left, SolverRelation::equal, 10.0);
    SolverConstraint pinRight(right, SolverRelation::equal, 110.0);
    // While nothing else sets width, this weak wish gives 300. The required right edge then forces
    // 100, but the wish stays in the solver unmet, which is why width returns to 300 once pinRight
    // is removed.
    SolverConstraint wantWide(width, SolverRelation::equal, 300.0, strength::weak);
    ASSERT_EQ(solver.addConstraint(pinLeft), ConstraintSolver::Result::ok);
    ASSERT_EQ(solver.addConstraint(wantWide), ConstraintSolver::Result::ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(width.value(), 300);

    ASSERT_EQ(solver.addConstraint(pinRight), ConstraintSolver::Result::ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(left.value(), 10);
    EXPECT_DOUBLE_EQ(width.value(), 100);

    // Constraints are recognised by identity: the same object added twice is answered with
    // duplicate, and once removed it is unknown. Callers that need to remove a constraint must
    // therefore keep the object they added.
    EXPECT_EQ(solver.addConstraint(pinRight), ConstraintSolver::Result::duplicate);
    ASSERT_EQ(solver.removeConstraint(pinRight), ConstraintSolver::Result::ok);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(width.value(), 300);
    EXPECT_EQ(solver.removeConstraint(pinRight), ConstraintSolver::Result::unknown);
}

// A required constraint that clashes with those already held is turned down, and the earlier ones
// go on deciding the values. Here x <= 20 cannot hold beside x >= 50, so the count stays at 3 and
// x keeps its medium 60, with y at twice that, 120.
TEST(ConstraintSolverTest, RefusesConflictingRequiredConstraintAndKeepsState)
{
    ConstraintSolver solver;
    SolverVariable x("x"), y("y");
    ASSERT_EQ(solver.addConstraint({x, SolverRelation::greaterOrEqual, 50.0}), ConstraintSolver::Result::ok);
    ASSERT_EQ(solver.addConstraint({y, SolverRelation::equal, SolverExpression(x) * 2.0}),
              ConstraintSolver::Result::ok);
    ASSERT_EQ(solver.addConstraint({x, SolverRelation::equal, 60.0, strength::medium}), ConstraintSolver::Result::ok);
    EXPECT_EQ(solver.addConstraint({x, SolverRelation::lessOrEqual, 20.0}), ConstraintSolver::Result::unsatisfiable);
    EXPECT_EQ(solver.constraintCount(), 3u);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 60);
    EXPECT_DOUBLE_EQ(y.value(), 120);
}

// An edit variable is pulled toward its suggested value with the strength it was added with.
// Strong is still less than required, so a suggestion outside 0 to 100 stops at the bound: 250
// gives x 100 and mid 50, and -5 gives 0 and 0.
TEST(ConstraintSolverTest, EditVariablesFollowSuggestionsWithinRequiredBounds)
{
    ConstraintSolver solver;
    SolverVariable x("x"), mid("mid");
    solver.addConstraint({x, SolverRelation::lessOrEqual, 100.0});
    solver.addConstraint({x, SolverRelation::greaterOrEqual, 0.0});
    solver.addConstraint({SolverExpression(mid) * 2.0, SolverRelation::equal, x});
    ASSERT_EQ(solver.addEditVariable(x, strength::strong), ConstraintSolver::Result::ok);
    // Being edited already is what decides the answer here, although the strength asked for is
    // different and is required.
    EXPECT_EQ(solver.addEditVariable(x, strength::required), ConstraintSolver::Result::duplicate);
    struct Case {
        double suggested, x, mid;
    };
    // One solver takes the suggestions in turn. The 70 at the end follows two that ran into the
    // bounds, so it also shows that x comes away from a bound again.
    for (Case c : {Case{40, 40, 20}, Case{250, 100, 50}, Case{-5, 0, 0}, Case{70, 70, 35}}) {
        solver.suggestValue(x, c.suggested);
        solver.updateVariables();
        EXPECT_DOUBLE_EQ(x.value(), c.x) << c.suggested;
        EXPECT_DOUBLE_EQ(mid.value(), c.mid) << c.suggested;
    }
}

// Builds a chain of 200 variables, each required to be 2 more than the one before, so the last is
// 199 * 2 = 398. The weak pulls to 0 lose to the links as long as these are there, and place the
// pieces of the chain once it is cut.
TEST(ConstraintSolverTest, AddsAndRemovesManyConstraintsInAnyOrder)
{
    ConstraintSolver solver;
    std::vector<SolverVariable> xs(200);
    std::vector<SolverConstraint> chain;
    solver.addConstraint({xs[0], SolverRelation::equal, 0.0});
    for (size_t i = 1; i < xs.size(); ++i) {
        chain.emplace_back(xs[i], SolverRelation::equal, SolverExpression(xs[i - 1]) + 2.0);
        solver.addConstraint(chain.back());
        solver.addConstraint({xs[i], SolverRelation::equal, 0.0, strength::weak});
    }
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(xs.back().value(), 398);
    // Entry k of the chain ties variable k + 1 to variable k, so removing the even entries cuts 0
    // from 1, 2 from 3 and so on. The pairs (1, 2), (3, 4) up to (197, 198) stay tied, and the
    // last variable is left on its own.
    for (size_t i = 0; i < chain.size(); i += 2)
        solver.removeConstraint(chain[i]);
    solver.updateVariables();
    // The remaining links hold; the links removed no longer tie their pairs.
    EXPECT_DOUBLE_EQ(xs[2].value() - xs[1].value(), 2);
    EXPECT_DOUBLE_EQ(xs[198].value() - xs[197].value(), 2);
    EXPECT_DOUBLE_EQ(xs[0].value(), 0);
    // A bound and not an exact value, because the weak pulls on variables 1 and 2 tie. With
    // variable 2 held at 2 more than variable 1, each value of variable 1 from -2 to 0 misses the
    // two zeros by the same total of 2.
    EXPECT_LE(std::abs(xs[1].value()), 2);
}

// A coefficient far beyond its neighbours' (1e9 against 1) makes coefficients below the solver's
// epsilon, which are dropped: once the first constraint is gone, no row of the tableau holds the
// marker of the steep one. Removing it must still work (formerly it answered "unknown" with the
// constraint forgotten and its row left pinning x) and leave a solver that holds nothing.
TEST(ConstraintSolverTest, RemovesAConstraintWhoseMarkerLeftTheTableau)
{
    for (SolverRelation relation : {SolverRelation::lessOrEqual, SolverRelation::equal, SolverRelation::greaterOrEqual}) {
        SCOPED_TRACE(static_cast<int>(relation));
        SolverVariable x("x"), y("y");
        SolverConstraint loose(x, SolverRelation::lessOrEqual, SolverExpression(y) + 10.0);
        SolverConstraint steep(SolverExpression(x) * 1e9, relation, y);
        ConstraintSolver solver;
        ASSERT_EQ(solver.addConstraint(loose), ConstraintSolver::Result::ok);
        ASSERT_EQ(solver.addConstraint(steep), ConstraintSolver::Result::ok);
        // The order matters: the loose constraint has to go first, since its removal is what
        // leaves the steep one without its marker in the tableau.
        ASSERT_EQ(solver.removeConstraint(loose), ConstraintSolver::Result::ok);
        ASSERT_EQ(solver.removeConstraint(steep), ConstraintSolver::Result::ok);
        EXPECT_FALSE(solver.hasConstraint(steep));
        EXPECT_EQ(solver.constraintCount(), 0u);

        // These two values would expose a leftover row. If 1e9 * x <= y or 1e9 * x = y still
        // applied, x = 3 and y = 4 could not both be accepted, as 3e9 is far above 4.
        EXPECT_EQ(solver.addConstraint({x, SolverRelation::equal, 3.0}), ConstraintSolver::Result::ok);
        EXPECT_EQ(solver.addConstraint({y, SolverRelation::equal, 4.0}), ConstraintSolver::Result::ok);
        solver.updateVariables();
        EXPECT_DOUBLE_EQ(x.value(), 3);
        EXPECT_DOUBLE_EQ(y.value(), 4);
        EXPECT_EQ(solver.constraintCount(), 2u);
    }
}

// Long chains make long rows in the tableau (each link substituted into the next). Removing links in
// any order and adding some back must leave every remaining required and medium constraint holding
// (the medium links never conflict with the required ones, and the weak pulls to zero never outweigh
// a medium link), and the pin only while it is there.
TEST(ConstraintSolverTest, LongChainsEditedInAnyOrderKeepTheirConstraints)
{
    // Gives 239 constraints: the pin at position 0, then for each variable i its link at position
    // 2i - 1 and its weak pull at 2i. Odd variables are required to be at least 8 above the one
    // before, even ones are asked with medium strength to be exactly 20 above it.
    constexpr size_t n = 120;
    std::vector<SolverVariable> xs(n);
    std::vector<SolverConstraint> all;
    all.emplace_back(xs[0], SolverRelation::equal, 0.0);
    for (size_t i = 1; i < n; ++i) {
        if (i % 2)
            all.emplace_back(xs[i], SolverRelation::greaterOrEqual, SolverExpression(xs[i - 1]) + 8.0);
        else
            all.emplace_back(xs[i], SolverRelation::equal, SolverExpression(xs[i - 1]) + 20.0, strength::medium);
        all.emplace_back(xs[i], SolverRelation::equal, 0.0, strength::weak);
    }
    struct Case {
        const char* name;
        std::function<std::vector<size_t>()> removals; // positions in `all`, in removal order
        size_t readded;                                // the first this many removed are added back
    };
    // From position 1 in steps of 3 it gives 1, 4, 7 up to 238, which hits links (odd positions)
    // and weak pulls (even ones) in turn and leaves out the pin at 0.
    auto stride = [&](size_t from, size_t step) {
        std::vector<size_t> out;
        for (size_t i = from; i < all.size(); i += step)
            out.push_back(i);
        return out;
    };
    const Case cases[] = {
        {"every third, oldest first", [&] { return stride(1, 3); }, 0},
        {"every third, newest first",
         [&] {
             auto r = stride(1, 3);
             return std::vector<size_t>(r.rbegin(), r.rend());
         },
         0},
        {"scattered, half added back",
         [&] {
             // Takes 119 positions from 1 to 238. As 37 and 238 share no factor, the products
             // modulo 238 do not repeat, and the added 1 keeps the pin out.
             std::vector<size_t> r;
             for (size_t k = 0; k < all.size() / 2; ++k)
                 r.push_back(1 + (k * 37) % (all.size() - 1));
             std::sort(r.begin(), r.end());
             r.erase(std::unique(r.begin(), r.end()), r.end());
             // Starts the sorted list a third of the way in: with 119 entries, the first 39 go to
             // the end. The removals then begin in the middle of the chain, wrap round to its
             // start, and the 20 added back are those from the middle.
             std::rotate(r.begin(), r.begin() + static_cast<long>(r.size() / 3), r.end());
             return r;
         },
         20},
        {"every link but the pin, newest first, then the first ten back",
         [&] {
             std::vector<size_t> r;
             for (size_t i = all.size() - 1; i > 0; --i)
                 r.push_back(i);
             return r;
         },
         10},
    };
    for (const Case& c : cases) {
        ConstraintSolver solver;
        for (const auto& constraint : all)
            ASSERT_EQ(solver.addConstraint(constraint), ConstraintSolver::Result::ok) << c.name;
        std::vector<size_t> removals = c.removals();
        for (size_t i : removals)
            ASSERT_EQ(solver.removeConstraint(all[i]), ConstraintSolver::Result::ok) << c.name;
        // Constraints come back in the order they were removed, so they enter the solver in
        // another order than at first, behind those that stayed.
        for (size_t k = 0; k < c.readded; ++k)
            ASSERT_EQ(solver.addConstraint(all[removals[k]]), ConstraintSolver::Result::ok) << c.name;
        solver.updateVariables();
        for (const auto& constraint : all) {
            // Leaves out what was removed and not added back, and the weak pulls, which the links
            // are free to overrule. What remains is the pin while present, the required links and
            // the medium ones.
            if (!solver.hasConstraint(constraint) || constraint.strength() < strength::medium)
                continue;
            // The value of a constraint's expression is its left side less its right side, to be
            // compared with 0. A link asking for x1 >= x0 + 8, with x0 at 0 and x1 at 20, gives
            // 12. The other branch can test for at least 0 since greaterOrEqual is the one
            // inequality put into the list.
            double v = constraint.expression().value();
            if (constraint.relation() == SolverRelation::equal)
                EXPECT_NEAR(v, 0, 1e-6) << c.name;
            else
                EXPECT_GE(v, -1e-6) << c.name;
        }
    }
}

// Where weights tie, which variable takes the slack depends on the order of the tableau's cells
// and rows (the order constraints came and went in): layouts that leave a size open depend on it,
// so the answers are pinned here. n variables at least 0, each pulled weakly to 0, summing to 100
// (a long row for n > 16); then some pulls removed, and an edit variable moved.
TEST(ConstraintSolverTest, TiedWeightsKeepTheirAnswers)
{
    struct Case {
        int n;
        int removeEvery; // every this many pulls removed, from the first (0: none)
        bool newestFirst;
        int edited; // the edit variable's index (-1: none), then its suggestions
        std::vector<double> suggestions;
        // Pairs of variable index and expected value; variables not named here are expected to be
        // 0.
        std::vector<std::pair<int, double>> nonZero;
    };
    // Read {40, 5, true, 7, {30, 250, 60}} as: 40 variables, the pulls on 35, 30 down to 0 removed
    // in that order, then variable 7 edited to 30, 250 and 60. It ends at 60, and the other 40 of
    // the sum falls to variable 5, whose pull is among those removed.
    const Case cases[] = {
        {3, 0, false, -1, {}, {{0, 100}}},
        {24, 0, false, -1, {}, {{0, 100}}},
        {24, 3, false, -1, {}, {{0, 100}}},
        {24, 3, true, -1, {}, {{21, 100}}},
        {40, 5, true, 7, {30, 250, 60}, {{5, 40}, {7, 60}}},
        {40, 0, false, 39, {-10, 40}, {{0, 60}, {39, 40}}},
    };
    for (const Case& c : cases) {
        ConstraintSolver solver;
        std::vector<SolverVariable> v(static_cast<size_t>(c.n));
        SolverExpression sum;
        std::vector<SolverConstraint> pulls;
        for (auto& x : v) {
            sum = sum + x;
            // For each variable the bound goes in before the pull, and the sum comes after all of
            // them. This order is part of what the expected answers depend on, so changing it may
            // move the 100 to another variable.
            ASSERT_EQ(solver.addConstraint({x, SolverRelation::greaterOrEqual, 0.0}), ConstraintSolver::Result::ok);
            pulls.emplace_back(x, SolverRelation::equal, 0.0, strength::weak);
            ASSERT_EQ(solver.addConstraint(pulls.back()), ConstraintSolver::Result::ok);
        }
        ASSERT_EQ(solver.addConstraint({sum, SolverRelation::equal, 100.0}), ConstraintSolver::Result::ok);
        std::vector<size_t> removed;
        // The test for removeEvery > 0 is needed for the cases with 0: adding 0 to i would never
        // end the loop.
        for (size_t i = 0; c.removeEvery > 0 && i < pulls.size(); i += static_cast<size_t>(c.removeEvery))
            removed.push_back(i);
        if (c.newestFirst)
            std::reverse(removed.begin(), removed.end());
        for (size_t i : removed)
            ASSERT_EQ(solver.removeConstraint(pulls[i]), ConstraintSolver::Result::ok);
        if (c.edited >= 0) {
            ASSERT_EQ(solver.addEditVariable(v[static_cast<size_t>(c.edited)], strength::strong),
                      ConstraintSolver::Result::ok);
            // The values are read after the last suggestion, but the earlier ones count too,
            // because each leaves the tableau in the state from which the next starts. In the last
            // case -10 cannot be met, as variables are at least 0, and the 40 after it can.
            for (double s : c.suggestions)
                solver.suggestValue(v[static_cast<size_t>(c.edited)], s);
        }
        solver.updateVariables();
        std::vector<double> expected(v.size(), 0.0);
        for (auto [i, value] : c.nonZero)
            expected[static_cast<size_t>(i)] = value;
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_DOUBLE_EQ(v[i].value(), expected[i])
                << "n " << c.n << ", every " << c.removeEvery << ", variable " << i;
    }
}

// Two solvers given the same steps, but the refused constraints only to the first: a refusal must
// leave the solver as it was, so after it and after every later step the first answers as the
// second and holds the same values, exactly (where weights tie, the tableau's order decides which
// variable takes the slack, and the refusal must not move it either).
class RefusalScript {
public:
    // Keeps copies of the variables. They have to stand for the same variables as those in the
    // constraints of the steps, since compare reads the results through these copies.
    explicit RefusalScript(const std::vector<SolverVariable>& vars) : vars_(vars) {}

    // Stricter than the other shared steps: besides giving the same answer, the first solver must
    // accept the constraint. A script that means to add something impossible has to use refuse,
    // and one that cannot know beforehand uses offer.
    void add(const SolverConstraint& c)
    {
        EXPECT_EQ(both("add", [&](ConstraintSolver& s) { return s.addConstraint(c); }), ConstraintSolver::Result::ok)
            << "step " << step_;
    }
    // Asks for equal answers, not for success. A script may therefore remove a constraint that is
    // already gone, as long as both solvers answer alike.
    void remove(const SolverConstraint& c)
    {
        both("remove", [&](ConstraintSolver& s) { return s.removeConstraint(c); });
    }
    void edit(const SolverVariable& v, double strength)
    {
        both("edit", [&](ConstraintSolver& s) { return s.addEditVariable(v, strength); });
    }
    void stopEditing(const SolverVariable& v)
    {
        both("stop editing", [&](ConstraintSolver& s) { return s.removeEditVariable(v); });
    }
    // The variable need not be under edit. The random steps suggest values for arbitrary
    // variables, and then it is the two answers that have to agree.
    void suggest(const SolverVariable& v, double value)
    {
        both("suggest", [&](ConstraintSolver& s) { return s.suggestValue(v, value); });
    }
    // Given to both when the first accepts it, else to the first alone; answers whether accepted.
    bool offer(const SolverConstraint& c)
    {
        ++step_;
        // The first solver goes first and its answer decides whether the second sees the
        // constraint at all. Giving it to both would let a refusal disturb both in the same way
        // and hide the difference looked for.
        ConstraintSolver::Result a = seen_.addConstraint(c);
        if (a == ConstraintSolver::Result::ok)
            EXPECT_EQ(unseen_.addConstraint(c), ConstraintSolver::Result::ok) << "offer, step " << step_;
        compare("offer");
        return a == ConstraintSolver::Result::ok;
    }
    // Asking one solver is enough, because edit variables are added and removed through both.
    bool editing(const SolverVariable& v) const { return seen_.hasEditVariable(v); }
    // Gives the constraint to the first solver alone, which must answer unsatisfiable and not hold
    // it afterwards. The comparison then checks at once that counts and values did not move; a
    // change in the order of the tableau may show only at a later step.
    void refuse(const SolverConstraint& c)
    {
        ++step_;
        EXPECT_EQ(seen_.addConstraint(c), ConstraintSolver::Result::unsatisfiable) << "step " << step_;
        EXPECT_FALSE(seen_.hasConstraint(c)) << "step " << step_;
        compare("refuse");
    }

private:
    // Applies one step to the first solver and then the second, and demands the same answer. It
    // counts the step before applying it, so messages number the steps from 1, and returns the
    // first solver's answer so that add can ask for more.
    ConstraintSolver::Result both(const char* what,
                                  const std::function<ConstraintSolver::Result(ConstraintSolver&)>& apply)
    {
        ++step_;
        ConstraintSolver::Result a = apply(seen_);
        ConstraintSolver::Result b = apply(unseen_);
        EXPECT_EQ(a, b) << what << ", step " << step_;
        compare(what);
        return a;
    }

    // Reports the first step where the two part (later steps follow from it).
    void compare(const char* what)
    {
        // After the first difference, values and counts are no longer compared, as later ones
        // would mostly repeat it. Answers are still checked by the callers.
        if (parted_)
            return;
        std::vector<double> values;
        seen_.updateVariables();
        // The values must be copied out before the second solver is updated. Both solvers write
        // into the same variables, so without the copy the second result would be compared with
        // itself.
        for (const auto& v : vars_)
            values.push_back(v.value());
        unseen_.updateVariables();
        // A difference in the count is reported on its own and sets parted_, which also keeps the
        // loop below from running.
        if (seen_.constraintCount() != unseen_.constraintCount()) {
            parted_ = true;
            ADD_FAILURE() << what << ", step " << step_ << ": " << seen_.constraintCount() << " constraints against "
                          << unseen_.constraintCount();
        }
        for (size_t i = 0; i < vars_.size() && !parted_; ++i) {
            // Exact comparison on purpose: the same accepted steps must give the same sequence of
            // arithmetic, so even a difference in the last digit shows that the refusal left
            // something behind.
            if (values[i] == vars_[i].value())
                continue;
            parted_ = true;
            ADD_FAILURE() << what << ", step " << step_ << ": variable " << i << " is " << values[i] << " against "
                          << vars_[i].value();
        }
    }

    std::vector<SolverVariable> vars_;
    ConstraintSolver seen_;   // given the refused constraints too
    ConstraintSolver unseen_; // never given them
    int step_ = 0;
    bool parted_ = false;
};

TEST(ConstraintSolverTest, RefusedConstraintsLeaveTheSolverAsItWas)
{
    using R = SolverRelation;
    // Each case gets its own variables and script. The steps follow a pattern: build a state, have
    // one or more constraints refused, then go on adding and removing, since a trace left by a
    // refusal may show only in what comes later.
    struct Case {
        const char* name;
        size_t variables;
        std::function<void(RefusalScript&, const std::vector<SolverVariable>&)> steps;
    };
    const Case cases[] = {
        {"clashing required equalities", 2,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             SolverConstraint pin(v[0], R::equal, 10.0), other(v[0], R::equal, 20.0);
             s.add(pin);
             s.add({v[1], R::equal, SolverExpression(v[0]) * 2.0});
             s.refuse(other);
             s.add({v[1], R::lessOrEqual, 100.0});
             // With the pin gone, the equality refused before can be accepted: v0 becomes 20 and
             // v1 twice that, 40, which still fits under the 100 added after the refusal.
             s.remove(pin);
             s.add(other); // accepted once the clash is gone
         }},
        {"an equality beyond inequalities", 2,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             SolverConstraint cap(v[0], R::lessOrEqual, 10.0), far(v[0], R::equal, 20.0);
             s.add({v[0], R::greaterOrEqual, 0.0});
             s.add(cap);
             s.add({v[0], R::equal, 5.0, strength::weak});
             s.add({v[1], R::equal, SolverExpression(v[0]) + 1.0, strength::medium});
             // Refused because of the cap of 10, while the -1 after it fails on the floor of 0.
             // Between them they run into both ends of the range. Once the cap is removed, the
             // same 20 is accepted and overrules the strong wish for 3.
             s.refuse(far);
             s.refuse({v[0], R::equal, -1.0});
             s.add({v[0], R::equal, 3.0, strength::strong});
             s.remove(cap);
             s.add(far);
         }},
        {"clashing inequalities", 2,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             SolverConstraint floor(v[0], R::greaterOrEqual, 50.0), low(v[0], R::lessOrEqual, 20.0);
             s.add(floor);
             s.add({v[1], R::equal, SolverExpression(v[0]) * 2.0});
             s.add({v[0], R::equal, 60.0, strength::medium});
             s.refuse(low);
             // This clash shows only through the equality: with v1 = 2 * v0, asking for v1 <= v0 +
             // 10 means v0 <= 10, against the floor of 50.
             s.refuse({SolverExpression(v[1]), R::lessOrEqual, SolverExpression(v[0]) + 10.0});
             s.add({v[1], R::lessOrEqual, 130.0});
             s.remove(floor);
             s.add(low);
         }},
        {"a clash through a chain, then removals and adds", 31,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             std::vector<SolverConstraint> apart, want;
             s.add({v[0], R::equal, 0.0});
             for (size_t i = 1; i < v.size(); ++i) {
                 apart.emplace_back(v[i], R::greaterOrEqual, SolverExpression(v[i - 1]) + 8.0);
                 want.emplace_back(v[i], R::equal, SolverExpression(v[i - 1]) + 20.0, strength::medium);
                 s.add(apart.back());
                 s.add(want.back());
             }
             // The 30 required gaps of 8 put the last variable at 240 or more, so neither 100 nor
             // 0 is possible. The clash involves the whole chain, not one neighbouring pair.
             SolverConstraint tooShort(v.back(), R::lessOrEqual, 100.0);
             s.refuse(tooShort);
             s.refuse({v.back(), R::equal, 0.0});
             s.remove(apart[9]);
             s.remove(want[19]);
             // The nine gaps below variable 9 are still in place and put it at 72 or more, even
             // though the link just above it (entry 9) has been removed.
             s.refuse({v[9], R::lessOrEqual, 50.0});
             s.add({v[15], R::equal, 500.0, strength::weak});
             s.refuse({v[1], R::lessOrEqual, SolverExpression(v[0]) + 1.0});
             for (size_t i = 0; i < apart.size(); i += 3)
                 if (i != 9)
                     s.remove(apart[i]);
             s.add(apart[9]);
             // The entries for variables 2 and 3 survive the stride, so variable 3 is at least 16
             // above variable 1 and cannot be within 7 of it.
             s.refuse({v[3], R::lessOrEqual, SolverExpression(v[1]) + 7.0});
             s.add({v.back(), R::lessOrEqual, 600.0, strength::strong});
         }},
        {"values the required constraints leave open, a removal before the refusal", 8,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             // No weights: the values are whichever the tableau's basis gives, which a tableau
             // built again from the accepted constraints would not keep after the removal.
             auto e = [&](std::initializer_list<std::pair<size_t, double>> terms) {
                 SolverExpression out;
                 for (auto [i, k] : terms)
                     out = out + SolverExpression(v[i]) * k;
                 return out;
             };
             SolverConstraint low(e({{2, 3}}), R::lessOrEqual, -44.0);
             s.add({e({{0, -2}, {1, 2}, {2, 3}}), R::greaterOrEqual, 145.0});
             s.add({e({{3, -1}, {4, 3}}), R::greaterOrEqual, 14.0});
             s.add(low);
             s.add({e({{1, 3}, {3, -2}}), R::lessOrEqual, 12.0});
             s.remove(low);
             s.add({e({{5, -1}}), R::equal, 15.0});
             s.add({e({{6, -2}}), R::equal, -37.0});
             s.add({e({{7, -1}, {6, 1}, {4, -3}}), R::equal, 122.0});
             s.add({e({{7, -2}, {5, -3}}), R::lessOrEqual, 68.0});
             // Asks for v1 = -23, which the others exclude. With v5 = -15 and v6 = 18.5, v7 is
             // -103.5 - 3 * v4, and the bound of 68 gives 3 * v4 <= -92. Then v3 <= -106, and 3 *
             // v1 <= 12 + 2 * v3 <= -200 puts v1 below -66.
             s.refuse({e({{1, -2}}), R::equal, 46.0});
             s.add({e({{1, 1}, {0, 1}}), R::lessOrEqual, 400.0});
         }},
        {"ties between equal weights", 24,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             // Every variable at least 0 and pulled weakly to 0, all summing to 100: which one
             // takes the 100 depends on the tableau's order.
             SolverExpression sum;
             std::vector<SolverConstraint> pulls;
             for (const auto& x : v) {
                 sum = sum + x;
                 s.add({x, R::greaterOrEqual, 0.0});
                 pulls.emplace_back(x, R::equal, 0.0, strength::weak);
                 s.add(pulls.back());
             }
             s.add({sum, R::equal, 100.0});
             // Each refusal here meets a full tableau with tied weights: the sum is fixed at 100,
             // so it can be neither 150 nor 50, and two variables that are at least 0 cannot add
             // up to -1.
             s.refuse({sum, R::greaterOrEqual, 150.0});
             s.refuse({SolverExpression(v[3]) + v[9], R::lessOrEqual, -1.0});
             for (size_t i = 0; i < pulls.size(); i += 3)
                 s.remove(pulls[i]);
             s.refuse({sum, R::equal, 50.0});
             // Positions 9 and 21 were already removed by the stride of 3 above, so for these both
             // solvers are asked to remove a constraint they do not hold and must answer alike.
             for (size_t i = 1; i < pulls.size(); i += 4)
                 s.remove(pulls[i]);
             s.add({SolverExpression(v[5]) + v[6], R::equal, 40.0, strength::medium});
             s.add(pulls[0]);
         }},
        {"edit variables with suggested values", 3,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             s.add({v[0], R::lessOrEqual, 100.0});
             s.add({v[0], R::greaterOrEqual, 0.0});
             s.add({SolverExpression(v[1]) * 2.0, R::equal, v[0]});
             s.add({v[2], R::greaterOrEqual, SolverExpression(v[1]) + 5.0});
             s.edit(v[0], strength::strong);
             s.suggest(v[0], 40);
             // Suggested 40 is in force when 150 is refused by the required limit of 100. The edit
             // has to survive: the next suggestion of 70 must move both solvers to v0 = 70 and v1
             // = 35.
             s.refuse({v[0], R::greaterOrEqual, 150.0});
             s.suggest(v[0], 70);
             s.refuse({v[1], R::lessOrEqual, -1.0});
             s.edit(v[2], strength::medium);
             s.suggest(v[2], 10);
             // v1 cannot be negative, so v2, which is at least 5 above it, can never be as low as
             // 4. The medium suggestion of 10 plays no part in the refusal.
             s.refuse({v[2], R::lessOrEqual, 4.0});
             s.suggest(v[0], 250);
             s.suggest(v[2], 90);
             s.stopEditing(v[0]);
             s.add({v[0], R::equal, 30.0, strength::weak});
             s.suggest(v[2], -5);
         }},
        {"constants that cannot hold, on an empty solver", 2,
         [](RefusalScript& s, const std::vector<SolverVariable>& v) {
             // No variable is involved: 0 >= 5 and 1 = 2 are false whatever the values. They come
             // first so that the refusal meets a solver holding nothing, which must then take
             // ordinary constraints as a new one would.
             s.refuse({SolverExpression(0.0), R::greaterOrEqual, 5.0});
             s.refuse({SolverExpression(1.0), R::equal, 2.0});
             s.add({v[0], R::equal, 5.0, strength::weak});
             s.add({SolverExpression(v[0]) + v[1], R::equal, 10.0});
             // The two weak wishes tie: with v0 + v1 = 10, each v0 from 5 to 10 misses v0 = 5 and
             // v1 = 0 by 5 in all. Which one gives way rests on the order in the tableau, so the
             // refusal that follows must not change it.
             s.add({v[1], R::equal, 0.0, strength::weak});
             s.refuse({SolverExpression(v[0]) + v[1], R::lessOrEqual, 9.0});
             s.add({v[0], R::greaterOrEqual, 0.0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SolverVariable> vars;
        for (size_t i = 0; i < c.variables; ++i)
            vars.emplace_back("v" + std::to_string(i));
        RefusalScript script(vars);
        c.steps(script, vars);
    }
}

// Random steps over a few variables (required and weighted equalities and inequalities with small
// coefficients, removals, edit variables and suggestions), about one add in twenty refused. In
// these scripts some refusals come between steps where weights tie: a refusal that put the rows
// back in another order of the tableau, or kept the ids its symbols took, or built the tableau
// again from the accepted constraints, moves a later tie.
TEST(ConstraintSolverTest, RefusalsAmongRandomStepsMatchASolverThatNeverSawThem)
{
    // Required and weak stand twice, so each is drawn in two of six cases. Required ones can cause
    // refusals, and weak ones bring about the ties in which a trace of a refusal would show.
    const double strengths[] = {strength::required, strength::required, strength::strong,
                                strength::medium,   strength::weak,     strength::weak};
    for (unsigned seed = 0; seed < 18; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // The remainder is taken by hand because the output of mt19937 is fixed by the standard,
        // while that of the standard distributions is not. Each seed thus gives the same script
        // everywhere. Adding or reordering a draw changes all steps after it, and with them where
        // the ties fall.
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        std::vector<SolverVariable> v(3 + pick(25));
        RefusalScript script(v);
        std::vector<SolverConstraint> accepted;
        for (int step = 0; step < 150; ++step) {
            // Of ten draws, five offer a constraint, two remove one, one starts or stops an edit
            // and two suggest a value. When nothing is accepted yet, a draw for removal falls
            // through to the edit branch.
            size_t kind = pick(10);
            if (kind < 5) {
                SolverExpression e;
                for (size_t t = 0, terms = 1 + pick(3); t < terms; ++t) {
                    // The same variable can be drawn more than once in a sum. Its coefficients
                    // then add up and may cancel, as 2x - 2x does, which leaves a constraint on
                    // constants alone that is either met or impossible.
                    const SolverVariable& x = v[pick(v.size())];
                    double k = double(1 + pick(3));
                    e = e + SolverExpression(x) * (pick(2) ? k : -k);
                }
                double constant = double(pick(200)) - 50;
                auto relation = static_cast<SolverRelation>(pick(3));
                SolverConstraint c(e, relation, constant, strengths[pick(6)]);
                // Remembers accepted constraints only, so that the removals below pick from what
                // both solvers hold.
                if (script.offer(c))
                    accepted.push_back(c);
            } else if (kind < 7 && !accepted.empty()) {
                size_t i = pick(accepted.size());
                script.remove(accepted[i]);
                // Forgotten at once, otherwise a later draw could spend its step on a constraint
                // no longer held.
                accepted.erase(accepted.begin() + static_cast<long>(i));
            } else if (kind < 8) {
                const SolverVariable& x = v[pick(v.size())];
                if (script.editing(x))
                    script.stopEditing(x);
                else
                    script.edit(x, strength::strong);
            } else {
                const SolverVariable& x = v[pick(v.size())];
                script.suggest(x, double(pick(300)) - 100);
            }
        }
    }
}

// --- Classic layouts ---------------------------------------------------------------------------------

struct LayoutCase {
    // Shown in the failure message, since all cases share one loop. The expected frames are in the
    // coordinates of each view's own superview.
    const char* name;
    // Builds subviews of a 320 x 480 container; answers the views and their expected frames.
    std::function<std::vector<std::pair<std::shared_ptr<View>, Rect>>(const std::shared_ptr<View>&)> build;
};

TEST(AutoLayoutTest, ClassicLayoutsSolveToExpectedFrames)
{
    std::vector<LayoutCase> cases = {
        {"pinned edges with insets",
         [](const std::shared_ptr<View>& root) {
             auto v = View::create();
             root->addSubview(v);
             // The insets are top, left, bottom, right: x is 20, y is 10, the width 320 - 20 - 40
             // = 260 and the height 480 - 10 - 30 = 440.
             makeConstraints(v, [&](ConstraintMaker& make) { make.edges().equalTo(root).insets({10, 20, 30, 40}); });
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{v, {20, 10, 260, 440}}};
         }},
        {"centred fixed size",
         [](const std::shared_ptr<View>& root) {
             auto v = View::create();
             root->addSubview(v);
             makeConstraints(v, [&](ConstraintMaker& make) {
                 make.center().equalTo(root);
                 make.size().equalTo(Size{100, 50});
             });
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{v, {110, 215, 100, 50}}};
         }},
        {"aspect ratio and half width by anchors",
         [](const std::shared_ptr<View>& root) {
             auto v = View::create();
             root->addSubview(v);
             // Constraints made from anchors leave this switch to the caller, and it has to be off
             // here, or the view's empty frame would be turned into constraints that compete with
             // those below.
             AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*v, false);
             // The second ratio builds on the first: the width is 320 * 0.5 = 160, and the height
             // follows the view's own width, 160 * 0.75 = 120.
             LayoutConstraint::activateConstraints({
                 leadingAnchor(v).constraintEqualToAnchor(leadingAnchor(root)),
                 topAnchor(v).constraintEqualToAnchor(topAnchor(root), 8),
                 widthAnchor(v).constraintEqualToAnchorMultiplier(widthAnchor(root), 0.5),
                 heightAnchor(v).constraintEqualToAnchorMultiplier(widthAnchor(v), 0.75),
             });
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{v, {0, 8, 160, 120}}};
         }},
        {"two views side by side with a gap and equal widths",
         [](const std::shared_ptr<View>& root) {
             auto a = View::create(), b = View::create();
             root->addSubview(a);
             root->addSubview(b);
             makeConstraints(a, [&](ConstraintMaker& make) {
                 make.top().equalTo(root);
                 make.left().equalTo(10.0);
                 make.height().equalTo(44.0);
             });
             // Across the container, 10 + w + 20 + w + 10 must make 320, so both widths are 140
             // and b starts at 10 + 140 + 20 = 170. Neither width is given anywhere; they follow
             // from the right edge and the equality.
             makeConstraints(b, [&](ConstraintMaker& make) {
                 make.left().equalTo(LayoutAnchor(a, LayoutAttribute::right)).offset(20);
                 make.right().equalTo(root).offset(-10);
                 make.top().height().equalTo(a);
                 make.width().equalTo(a);
             });
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{a, {10, 0, 140, 44}}, {b, {170, 0, 140, 44}}};
         }},
        {"inequality keeps a minimum and a lower priority yields",
         [](const std::shared_ptr<View>& root) {
             auto v = View::create();
             root->addSubview(v);
             // The optional wishes yield to the required limits and end as near as these allow:
             // the width wants 120 but must be at least 200, and the height wants 400 but may be
             // at most a quarter of 480, which is 120.
             makeConstraints(v, [&](ConstraintMaker& make) {
                 make.top().left().equalTo(root);
                 make.width().greaterThanOrEqualTo(200.0);
                 make.width().equalTo(120.0).priority(500);
                 make.height().lessThanOrEqualTo(root).multipliedBy(0.25);
                 make.height().equalTo(400.0).priorityLow();
             });
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{v, {0, 0, 200, 120}}};
         }},
        {"hugging against compression with two sized views in a row",
         [](const std::shared_ptr<View>& root) {
             auto a = sized(200, 20), b = sized(200, 20);
             root->addSubview(a);
             root->addSubview(b);
             // The two views and the gap need 408 points and have 320. One step of priority below
             // its neighbour is enough for b to take the whole loss of 88 and for a to lose
             // nothing.
             AutoLayout::setContentCompressionResistancePriority(*b, 749, LayoutAxis::horizontal);
             AutoLayout::setContentHuggingPriority(*a, 251, LayoutAxis::horizontal);
             makeConstraints(a, [&](ConstraintMaker& make) { make.left().top().equalTo(root); });
             makeConstraints(b, [&](ConstraintMaker& make) {
                 make.left().equalTo(LayoutAnchor(a, LayoutAttribute::right)).offset(8);
                 make.right().lessThanOrEqualTo(root);
                 make.top().equalTo(root);
             });
             // a keeps its 200, b is compressed into the remaining 112.
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{a, {0, 0, 200, 20}}, {b, {208, 0, 112, 20}}};
         }},
        {"hugging decides which view stretches",
         [](const std::shared_ptr<View>& root) {
             auto a = sized(50, 20), b = sized(60, 20);
             root->addSubview(a);
             root->addSubview(b);
             // The row is pinned at both ends, so the views, 110 wide together, must fill 320. The
             // one that hugs its content more strongly, b, keeps 60, and a stretches to 260.
             AutoLayout::setContentHuggingPriority(*b, 251, LayoutAxis::horizontal);
             makeConstraints(a, [&](ConstraintMaker& make) { make.left().top().equalTo(root); });
             makeConstraints(b, [&](ConstraintMaker& make) {
                 make.left().equalTo(LayoutAnchor(a, LayoutAttribute::right));
                 make.right().top().equalTo(root);
             });
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{a, {0, 0, 260, 20}}, {b, {260, 0, 60, 20}}};
         }},
        {"nested container sized by its content",
         [](const std::shared_ptr<View>& root) {
             auto box = View::create();
             auto inner = sized(80, 30);
             root->addSubview(box);
             box->addSubview(inner);
             makeConstraints(box, [&](ConstraintMaker& make) {
                 make.centerX().equalTo(root);
                 make.top().equalTo(100.0);
             });
             // The box has no size of its own. Its edges lie 5 outside an 80 by 30 view, which
             // makes it 90 by 40, and centring then puts it at (320 - 90) / 2 = 115.
             makeConstraints(inner, [&](ConstraintMaker& make) { make.edges().equalTo(box).inset(5); });
             return std::vector<std::pair<std::shared_ptr<View>, Rect>>{{box, {115, 100, 90, 40}},
                                                                        {inner, {5, 5, 80, 30}}};
         }},
    };
    for (const auto& c : cases) {
        auto root = View::create({0, 0, 320, 480});
        auto expected = c.build(root);
        root->layoutIfNeeded();
        for (const auto& [view, frame] : expected)
            expectFrame(*view, frame, c.name);
    }
}

TEST(AutoLayoutTest, ChangesToConstantsRootSizeAndIntrinsicSizesRelayout)
{
    auto root = View::create({0, 0, 320, 480});
    auto v = sized(40, 40);
    root->addSubview(v);
    // The handles come in the order of the statements, so handles[0] is the right edge and
    // handles[1] the top. The changes below rely on this.
    auto handles = makeConstraints(v, [&](ConstraintMaker& make) {
        make.right().equalTo(root).offset(-10);
        make.top().equalTo(root).offset(20);
    });
    root->layoutIfNeeded();
    expectFrame(*v, {270, 20, 40, 40}, "first");

    // Three kinds of change are gathered before one layout: a constant, the root's width and the
    // intrinsic size. The new x needs two of them, 400 - 10 - 60 = 330, and the y comes from the
    // changed offset.
    handles[1]->offset(30);
    root->setFrame({0, 0, 400, 480});
    v->setIntrinsic({60, 10});
    root->layoutIfNeeded();
    expectFrame(*v, {330, 30, 60, 10}, "after changes");

    handles[0]->uninstall();
    // With the right edge uninstalled, only the top is left. Updating finds it by what it ties and
    // changes its constant; a second top constraint would make the count 2 and clash with the
    // first.
    updateConstraints(v, [&](ConstraintMaker& make) { make.top().equalTo(root).offset(5); });
    EXPECT_EQ(AutoLayout::constraints(*root).size(), 1u) << "update changes the matching constraint in place";
    // Remaking drops the earlier constraints first. Had the top at 5 stayed, the bottom at 480
    // would have stretched the view; without it the view keeps its height of 10 and sits at y 470.
    remakeConstraints(v, [&](ConstraintMaker& make) { make.left().bottom().equalTo(root); });
    root->layoutIfNeeded();
    expectFrame(*v, {0, 470, 60, 10}, "remade");
}

TEST(AutoLayoutTest, UnsatisfiableRequiredConstraintIsBrokenOnceAndTheRestHolds)
{
    auto root = View::create({0, 0, 320, 480});
    auto v = View::create();
    root->addSubview(v);
    makeConstraints(v, [&](ConstraintMaker& make) {
        make.left().top().equalTo(root);
        make.width().equalTo(100.0);
        make.height().equalTo(50.0);
        // Contradicts the width of 100 above, and both are required. The one that came first is
        // kept and this one is given up, while the other constraints still place the view.
        make.width().equalTo(150.0);
    });
    uint64_t before = AutoLayout::brokenConstraintCount();
    root->layoutIfNeeded();
    expectFrame(*v, {0, 0, 100, 50}, "the later conflicting width is broken");
    EXPECT_EQ(AutoLayout::brokenConstraintCount(), before + 1);
    // Marks the tree so that the second call really lays it out again; otherwise the unchanged
    // count would prove nothing.
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(AutoLayout::brokenConstraintCount(), before + 1) << "logged once, not on every pass";
}

TEST(AutoLayoutTest, ASizeRemadeWithANewConstantReplacesTheOldOne)
{
    auto root = View::create({0, 0, 320, 480});
    auto v = View::create();
    root->addSubview(v);
    makeConstraints(v, [&](ConstraintMaker& make) { make.left().top().equalTo(root); });
    std::shared_ptr<BuiltConstraint> size;
    uint64_t before = AutoLayout::brokenConstraintCount();
    for (double side : {45.0, 30.0, 30.0, 20.0, 50.0}) {
        // The old size has to go before the new one comes. Two required sizes at once would clash,
        // one would be broken and the count would rise. The sides include a repeat and both
        // smaller and larger steps.
        if (size)
            size->uninstall();
        size = makeConstraints(v, [&](ConstraintMaker& make) { make.size().equalTo(Size{side, side}); }).front();
        root->layoutIfNeeded();
        expectFrame(*v, {0, 0, side, side}, "side " + std::to_string(side));
    }
    EXPECT_EQ(AutoLayout::brokenConstraintCount(), before);
}

TEST(AutoLayoutTest, UpdateConstraintsRunsBeforeTheNextLayout)
{
    auto root = View::create({0, 0, 320, 480});
    auto v = View::create();
    root->addSubview(v);
    double height = 10;
    std::shared_ptr<LayoutConstraint> heightConstraint;
    makeConstraints(v, [&](ConstraintMaker& make) { make.left().top().right().equalTo(root); });
    AutoLayout::setUpdateConstraintsHandler(*v, [&] {
        // Creates the constraint on the first call and afterwards changes its constant. Making a
        // new one each time would leave the required heights 10 and 64 active together.
        if (!heightConstraint) {
            heightConstraint = heightAnchor(v).constraintEqualToConstant(height);
            heightConstraint->setActive(true);
        }
        heightConstraint->setConstant(height);
    });
    AutoLayout::setNeedsUpdateConstraints(*v);
    root->layoutIfNeeded();
    expectFrame(*v, {0, 0, 320, 10}, "first");
    height = 64;
    // Changing the local variable marks nothing by itself. The handler reads it by reference, but
    // runs in the next layout only because the view is marked here.
    AutoLayout::setNeedsUpdateConstraints(*v);
    EXPECT_TRUE(AutoLayout::needsUpdateConstraints(*v));
    root->layoutIfNeeded();
    expectFrame(*v, {0, 0, 320, 64}, "updated");
}

// A tree whose solving views nest: `outer` sizes itself from what it holds, `inner` solves inside
// it, `follower` follows a view placed by its frame. Built from `Shape`, so that a tree changed step by step can be compared with
// one built afresh in the state it reached.
struct NestedTree {
    struct Shape {
        double innerLeft = 6;
        Size leafSize{30, 12};
        // An input to the layout, not a result: this view is placed by its frame and other views
        // are tied to it.
        Rect placedFrame{200, 300, 40, 40};
        double followerGap = 5;
        // True puts side's top level with inner's top, which makes it depend on a view that itself
        // solves.
        bool sideUnderInner = true; // else 30 below outer's top
        bool withExtra = false;
    };
    std::shared_ptr<View> root, outer, inner, side, placed, follower, extra;
    std::shared_ptr<SizedView> leaf;
    // The constraints that the steps change later are kept here. The others are handed over on
    // activation and not needed again.
    std::shared_ptr<LayoutConstraint> innerLeft, sideTop, followerGap;

    explicit NestedTree(const Shape& shape)
    {
        root = View::create({0, 0, 320, 480});
        auto make = [](const std::shared_ptr<View>& super, std::shared_ptr<View> v) {
            AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*v, false);
            super->addSubview(v);
            return v;
        };
        outer = make(root, View::create());
        inner = make(outer, View::create());
        leaf = kit::create<SizedView>(shape.leafSize);
        make(inner, leaf);
        side = make(outer, kit::create<SizedView>(Size{20, 20}));
        // Added without the helper, so its frame keeps deciding where it is. With the default
        // shape the follower's left edge comes out at 200 + 40 + 5 = 245.
        placed = View::create(shape.placedFrame);
        root->addSubview(placed);
        follower = make(root, kit::create<SizedView>(Size{16, 16}));
        innerLeft = leftAnchor(inner).constraintEqualToAnchor(leftAnchor(outer), shape.innerLeft);
        sideTop = shape.sideUnderInner ? topAnchor(side).constraintEqualToAnchor(topAnchor(inner))
                                       : topAnchor(side).constraintEqualToAnchor(topAnchor(outer), 30);
        followerGap = leftAnchor(follower).constraintEqualToAnchor(rightAnchor(placed), shape.followerGap);
        // Sizes travel from the inside out: the leaf's 12 gives inner 12 + 8 = 20, and outer's
        // bottom lies 10 below inner's, so outer is 5 + 20 + 10 = 35 high. A change in the leaf
        // must therefore reach outer, two levels up.
        LayoutConstraint::activateConstraints({
            leftAnchor(outer).constraintEqualToAnchor(leftAnchor(root), 10),
            topAnchor(outer).constraintEqualToAnchor(topAnchor(root), 20),
            rightAnchor(outer).constraintEqualToAnchor(rightAnchor(root), -10),
            bottomAnchor(outer).constraintEqualToAnchor(bottomAnchor(inner), 10),
            innerLeft,
            topAnchor(inner).constraintEqualToAnchor(topAnchor(outer), 5),
            widthAnchor(inner).constraintEqualToConstant(100),
            heightAnchor(inner).constraintEqualToAnchor(heightAnchor(leaf), 8),
            leftAnchor(leaf).constraintEqualToAnchor(leftAnchor(inner), 4),
            centerYAnchor(leaf).constraintEqualToAnchor(centerYAnchor(inner)),
            leftAnchor(side).constraintEqualToAnchor(rightAnchor(inner), 8),
            sideTop,
            followerGap,
            topAnchor(follower).constraintEqualToAnchor(topAnchor(placed)),
        });
        if (shape.withExtra)
            addExtra();
    }

    // Used both by the constructor and by the step that adds the view later, so the grown tree and
    // the new one get the same view and constraints and differ only in when they came.
    void addExtra()
    {
        extra = kit::create<SizedView>(Size{12, 7});
        AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*extra, false);
        inner->addSubview(extra);
        LayoutConstraint::activateConstraints({
            rightAnchor(extra).constraintEqualToAnchor(rightAnchor(inner), -2),
            bottomAnchor(extra).constraintEqualToAnchor(bottomAnchor(inner), -1),
        });
    }

    // Always seven entries in the same order, with an empty rectangle for the extra view while it
    // is not there, so that lists from two trees can be compared by index.
    std::vector<Rect> frames() const
    {
        std::vector<Rect> all;
        for (const auto& v : {outer, inner, std::shared_ptr<View>(leaf), side, placed, follower, extra})
            all.push_back(v ? v->frame() : Rect{});
        return all;
    }
};

// Each solving view of a nested tree, laid out again after each kind of change (a constant, a
// size measured anew without telling, a view moved by its frame, a constraint replaced, a view
// added), places every view where a tree built afresh in
// that state is placed.
TEST(AutoLayoutTest, NestedSolvesAfterEachChangeMatchATreeBuiltAfresh)
{
    NestedTree::Shape shape;
    NestedTree tree(shape);
    tree.root->layoutIfNeeded();
    const std::vector<Rect> before = tree.frames();
    NestedTree::Shape same;
    NestedTree fresh(same);
    fresh.root->layoutIfNeeded();
    EXPECT_EQ(before, fresh.frames());
    EXPECT_DOUBLE_EQ(tree.outer->frame().height(), 5 + 20 + 10) << "outer sized by what it holds";

    struct Step {
        const char* what;
        // Each change must be made twice, in the tree and in the shape. The shape is what the
        // comparison tree is built from, so a change left out of it would look like a layout
        // error.
        std::function<void(NestedTree&, NestedTree::Shape&)> change;
    };
    const Step steps[] = {
        {"a constant", [](NestedTree& t, NestedTree::Shape& s) { t.innerLeft->setConstant(s.innerLeft = 14); }},
        {"a constant again", [](NestedTree& t, NestedTree::Shape& s) { t.innerLeft->setConstant(s.innerLeft = 3); }},
        {"a size measured anew without telling, with a constant",
         [](NestedTree& t, NestedTree::Shape& s) {
             // As a button whose title changed: it only marks its own layout.
             s.leafSize = {44, 26};
             // The leaf grows to 26 high without announcing a new intrinsic size, so inner has to
             // become 34 and outer 49. The changed constant in the same step makes sure a solve
             // takes place around it.
             t.leaf->setIntrinsicQuietly(s.leafSize);
             t.innerLeft->setConstant(s.innerLeft = 9);
         }},
        {"a view moved by its frame",
         [](NestedTree& t, NestedTree::Shape& s) {
             // The follower is tied to the right edge of the moved view, so it must go to 150 + 40
             // + 5 = 195 although no constraint was touched.
             t.placed->setFrame(s.placedFrame = {150, 260, 40, 40});
             t.root->setNeedsLayout();
         }},
        {"a constraint between views outside the solving ones",
         [](NestedTree& t, NestedTree::Shape& s) { t.followerGap->setConstant(s.followerGap = 25); }},
        {"a constraint replaced",
         [](NestedTree& t, NestedTree::Shape& s) {
             // The old constraint is switched off before the new one is made active, since side's
             // top cannot be 5 and 30 at the same time.
             t.sideTop->setActive(false);
             s.sideUnderInner = false;
             t.sideTop = topAnchor(t.side).constraintEqualToAnchor(topAnchor(t.outer), 30);
             t.sideTop->setActive(true);
         }},
        {"a view added", [](NestedTree& t, NestedTree::Shape& s) { s.withExtra = true, t.addExtra(); }},
        {"a constant after the view came", [](NestedTree& t, NestedTree::Shape& s) { t.innerLeft->setConstant(s.innerLeft = 20); }},
    };
    // The steps run one after another with nothing else changing between them (as frames of one
    // screen), and only then are the trees built afresh.
    std::vector<std::pair<NestedTree::Shape, std::vector<Rect>>> reached;
    for (const auto& step : steps) {
        step.change(tree, shape);
        tree.root->layoutIfNeeded();
        // Stores copies of the shape and the frames, because both are overwritten by the next
        // step.
        reached.emplace_back(shape, tree.frames());
    }
    for (size_t n = 0; n < reached.size(); ++n) {
        NestedTree afresh(reached[n].first);
        afresh.root->layoutIfNeeded();
        const auto want = afresh.frames();
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(reached[n].second[i], want[i]) << steps[n].what << ", view " << i;
    }
}

// --- Fitting sizes -----------------------------------------------------------------------------------

TEST(AutoLayoutTest, CellOfLabelsAndImageMeasuresItsCompressedFittingHeight)
{
    // The frame's height of 44 takes no part in the answers below: the fitting size comes from the
    // constraints inside and the target asked for.
    auto content = View::create({0, 0, 320, 44});
    auto avatar = sized(40, 40);
    auto name = sized(120, 18);
    auto body = sized(150, 54);
    auto picture = sized(200, 100);
    for (auto v : {avatar, name, body, picture})
        content->addSubview(v);
    makeConstraints(avatar, [&](ConstraintMaker& make) { make.left().top().equalTo(content).offset(10); });
    makeConstraints(name, [&](ConstraintMaker& make) {
        make.left().equalTo(LayoutAnchor(avatar, LayoutAttribute::right)).offset(8);
        make.top().equalTo(LayoutAnchor(avatar, LayoutAttribute::top));
        // An upper limit for the name is at the same time a lower limit for the content's width.
        // Body and picture have no such tie, so their widths of 150 and 200 do not widen the cell.
        make.right().lessThanOrEqualTo(content).offset(-10);
    });
    makeConstraints(body, [&](ConstraintMaker& make) {
        make.left().equalTo(LayoutAnchor(name, LayoutAttribute::left));
        make.top().equalTo(LayoutAnchor(name, LayoutAttribute::bottom)).offset(6);
    });
    makeConstraints(picture, [&](ConstraintMaker& make) {
        make.left().equalTo(LayoutAnchor(name, LayoutAttribute::left));
        make.top().equalTo(LayoutAnchor(body, LayoutAttribute::bottom)).offset(6);
        // Closes the chain from top to bottom. Without a tie to the content's bottom edge, nothing
        // inside would determine its height.
        make.bottom().equalTo(content).offset(-10);
    });
    // 10 + 18 + 6 + 54 + 6 + 100 + 10
    Size compressed = AutoLayout::systemLayoutSizeFittingSize(*content, AutoLayout::compressedSize);
    EXPECT_DOUBLE_EQ(compressed.height, 204);
    // Only the name is tied to the right edge: 10 + 40 + 8 + 120 + 10.
    EXPECT_DOUBLE_EQ(compressed.width, 188);

    // The width is required, so 320 is taken as given. The height of 0 is asked for at the fitting
    // level, lower than what the contents demand, and so works as a pull toward the smallest
    // height that holds them.
    Size fixedWidth = AutoLayout::systemLayoutSizeFittingSize(*content, {320, 0}, layoutPriorityRequired,
                                                              layoutPriorityFittingSizeLevel);
    EXPECT_DOUBLE_EQ(fixedWidth.width, 320);
    EXPECT_DOUBLE_EQ(fixedWidth.height, 204);

    // The body becomes 36 lower, which takes 204 to 168. No layout is run in between, so measuring
    // has to notice the new intrinsic size by itself.
    body->setIntrinsic({150, 18});
    EXPECT_DOUBLE_EQ(AutoLayout::systemLayoutSizeFittingSize(*content, AutoLayout::compressedSize).height, 168);
    // The expanded target grows whatever has no upper bound; here nothing bounds the content's
    // width, so it takes the target.
    EXPECT_DOUBLE_EQ(AutoLayout::systemLayoutSizeFittingSize(*content, AutoLayout::expandedSize).height, 168);
}

TEST(AutoLayoutTest, WrappingLabelTakesTheWidthItIsGiven)
{
    auto content = View::create({0, 0, 200, 44});
    auto label = Label::create();
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::byWordWrapping);
    label->setFont(Font::systemFont(15));
    label->setText("A long line of text that has to wrap over several lines in a narrow column");
    content->addSubview(label);
    makeConstraints(label, [&](ConstraintMaker& make) { make.edges().equalTo(content).inset(10); });

    // The label has no fixed height: how high it is depends on the width it gets. 200 less an
    // inset of 10 on both sides leaves 180, so the fitted height must be the label's height at 180
    // plus 20.
    Size fitted = AutoLayout::systemLayoutSizeFittingSize(*content, {200, 0}, layoutPriorityRequired,
                                                          layoutPriorityFittingSizeLevel);
    double expected = label->sizeThatFits({180, 0}).height;
    // Guards the comparison that follows: if the text fitted on one line, the height would be the
    // same at many widths and would not show which one was used.
    EXPECT_GT(expected, Font::systemFont(15).lineHeight() * 1.5) << "the text wraps at 180";
    EXPECT_NEAR(fitted.height, expected + 20, 1e-6);

    // The compressed target brings no width to wrap at, so the preferred width of 100 decides the
    // label's height, and the insets add 20 again.
    label->setPreferredMaxLayoutWidth(100);
    Size preferred = AutoLayout::systemLayoutSizeFittingSize(*content, AutoLayout::compressedSize);
    EXPECT_NEAR(preferred.height, label->sizeThatFits({100, 0}).height + 20, 1e-6);
}

} // namespace
} // namespace kit
