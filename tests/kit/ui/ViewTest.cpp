/*
 * Tests the view and layer trees on their own, with no window or run loop: geometry, child order,
 * hooks, layout, hit testing, coordinate conversion, sizing and tint. Each test builds a small
 * tree, changes it and compares the result with literals worked out by hand, so a change of
 * behaviour means working those numbers out again. The hit-test and conversion tests share one
 * fixture tree whose offsets, scrolling and rotation feed both tables. Results that pass through a
 * rotation or a division are compared within a tolerance, while whole-number results are mostly
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {
namespace {

// The tolerance is needed because the cosine of kPi / 2 is not exactly zero in floating point, so
// rotated points come out a tiny fraction off.
void expectPointNear(Point actual, Point expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

// Takes no label, and a failure is reported at the lines in here, so a caller that loops over
// cases has to name the current one with SCOPED_TRACE.
void expectRectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

// Drops ownership so that a whole child list can be compared with a literal list in one check. The
// pointers stay valid only while the caller or the tree holds the views.
std::vector<View*> raw(const std::vector<std::shared_ptr<View>>& views)
{
    std::vector<View*> out;
    for (auto& v : views)
        out.push_back(v.get());
    return out;
}

// The layer counterpart of raw(): comparing addresses proves that these are the views' own layers,
// in the same order.
std::vector<const Layer*> rawLayers(const Layer& layer)
{
    std::vector<const Layer*> out;
    for (auto& l : layer.sublayers())
        out.push_back(l.get());
    return out;
}

TEST(ViewGeometry, FrameBoundsCenterAndTransform)
{
    auto v = View::create({10, 20, 100, 50});
    EXPECT_EQ(v->frame(), Rect(10, 20, 100, 50));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    // Half the size added to the origin: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(v->center(), Point(60, 45));

    // Setting the centre moves the frame and keeps its size: 100 - 50 = 50 and 100 - 25 = 75.
    v->setCenter({100, 100});
    EXPECT_EQ(v->frame(), Rect(50, 75, 100, 50));

    // A scale about the centre grows the frame around it, leaving bounds alone.
    v->setTransform(AffineTransform::makeScale(2, 2));
    // 200x100 around the centre (100, 100) starts at 100 - 100 = 0 and 100 - 50 = 50.
    expectRectNear(v->frame(), {0, 50, 200, 100});
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));

    // A quarter turn swaps the frame's sides.
    v->setTransform(AffineTransform::makeRotation(kPi / 2));
    // The new transform replaces the scale instead of adding to it: 50x100 around (100, 100)
    // starts at (75, 50).
    expectRectNear(v->frame(), {75, 50, 50, 100});

    // Back to identity first, so that the frame depends on bounds and centre alone. Resizing the
    // bounds then keeps the centre, giving 100 - 20 = 80 and 100 - 10 = 90; the bounds origin (5,
    // 5) moves only the content, not the frame.
    v->setTransform(AffineTransform::identity());
    v->setBounds({5, 5, 40, 20});
    EXPECT_EQ(v->center(), Point(100, 100));
    EXPECT_EQ(v->frame(), Rect(80, 90, 40, 20));
}

TEST(ViewHierarchy, OrderOperationsKeepViewsAndLayersInStep)
{
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    root->addSubview(a);
    root->addSubview(b);
    // Index 1 is the position the new view ends up at, so c lands between a and b.
    root->insertSubview(c, 1);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{a.get(), c.get(), b.get()}));

    root->insertSubviewBelowSubview(d, a);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{d.get(), a.get(), c.get(), b.get()}));
    // d is already a child here, so this must move it: it appears once in the list, not twice.
    root->insertSubviewAboveSubview(d, b);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{a.get(), c.get(), b.get(), d.get()}));
    root->sendSubviewToBack(b);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{b.get(), a.get(), c.get(), d.get()}));
    root->bringSubviewToFront(a);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{b.get(), c.get(), d.get(), a.get()}));
    // Swaps just the two ends of the range: b, c, d, a becomes d, c, b, a.
    root->exchangeSubviewAtIndex(0, 2);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{d.get(), c.get(), b.get(), a.get()}));
    // Checked after the whole run of inserts and moves, since the layers must end in the same
    // order as the views.
    EXPECT_EQ(rawLayers(root->layer()),
              (std::vector<const Layer*>{&d->layer(), &c->layer(), &b->layer(), &a->layer()}));

    // Moving a view to another superview takes it out of the first.
    auto other = View::create();
    other->addSubview(c);
    EXPECT_EQ(c->superview(), other);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{d.get(), b.get(), a.get()}));
    EXPECT_EQ(rawLayers(root->layer()), (std::vector<const Layer*>{&d->layer(), &b->layer(), &a->layer()}));

    // No cycles: a view cannot be put inside its own subtree.
    c->addSubview(other);
    EXPECT_EQ(other->superview(), nullptr);
    // A view is refused as its own child too, the shortest possible cycle.
    c->addSubview(c);
    EXPECT_TRUE(c->subviews().empty());

    // Removal has to detach the layer along with the view, or the view would still be drawn under
    // its old parent.
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->layer().superlayer(), nullptr);
    EXPECT_EQ(raw(root->subviews()), (std::vector<View*>{d.get(), a.get()}));
}

TEST(ViewHierarchy, SuperviewIsWeakAndTagsAreFound)
{
    // Declared outside the block so that it outlives its parent, which is destroyed at the closing
    // brace.
    auto child = View::create();
    {
        auto parent = View::create();
        parent->addSubview(child);
        auto grandchild = View::create();
        grandchild->setTag(7);
        child->addSubview(grandchild);
        // The tag sits two levels down, so the search has to go through the child's subtree; a tag
        // nobody has gives null.
        EXPECT_EQ(parent->viewWithTag(7), grandchild);
        EXPECT_EQ(parent->viewWithTag(8), nullptr);
        EXPECT_EQ(child->superview(), parent);
    }
    EXPECT_EQ(child->superview(), nullptr);
    // The grandchild's local pointer is gone by now, so it is the child that keeps its subview
    // alive: ownership runs downwards only.
    EXPECT_EQ(child->subviews().size(), 1u);
}

// Records the hierarchy hooks in call order and counts layout passes. Each instance keeps its own
// list, so the order between a parent's hooks and its child's is not captured.
class HookRecorder : public View {
public:
    std::vector<std::string> events;
    int layouts = 0;

protected:
    // A null superview means the view is being removed, hence the separate name; didMove is logged
    // alike for both directions.
    void willMoveToSuperview(View* v) override { events.push_back(v ? "willMove" : "willMoveNil"); }
    void didMoveToSuperview() override { events.push_back("didMove"); }
    void didAddSubview(View*) override { events.push_back("didAdd"); }
    void willRemoveSubview(View*) override { events.push_back("willRemove"); }
    void layoutSubviews() override { ++layouts; }
};

TEST(ViewLayout, LayoutRunsOnceWhenMarkedAndHooksFire)
{
    auto parent = kit::create<HookRecorder>();
    auto child = kit::create<HookRecorder>();
    parent->addSubview(child);
    child->removeFromSuperview();
    EXPECT_EQ(child->events, (std::vector<std::string>{"willMove", "didMove", "willMoveNil", "didMove"}));
    EXPECT_EQ(parent->events, (std::vector<std::string>{"didAdd", "willRemove"}));

    // Uses up whatever layout the creation and the child changes left pending, so that the count
    // taken next is a steady baseline.
    parent->layoutIfNeeded();
    int before = parent->layouts;
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, before);
    parent->setFrame({0, 0, 10, 10});
    EXPECT_TRUE(parent->needsLayout());
    // Marks a view that the resize has already marked: the two requests must merge into one pass,
    // before + 1.
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, before + 1);
    EXPECT_FALSE(parent->needsLayout());
    // Moving without resizing does not ask for layout.
    parent->setFrame({5, 5, 10, 10});
    EXPECT_FALSE(parent->needsLayout());
}

TEST(ViewLayout, AutoresizingFollowsTheSuperviewsBounds)
{
    struct Case {
        uint32_t mask;
        Rect expected;
    };
    // Superview grows from 100x100 to 200x150; the child starts at (10, 20, 30, 40).
    const Case cases[] = {
        {Autoresizing::none, {10, 20, 30, 40}},
        {Autoresizing::flexibleWidth, {10, 20, 130, 40}},
        {Autoresizing::flexibleHeight, {10, 20, 30, 90}},
        {Autoresizing::flexibleLeftMargin, {110, 20, 30, 40}},
        {Autoresizing::flexibleTopMargin, {10, 70, 30, 40}},
        {Autoresizing::flexibleWidth | Autoresizing::flexibleHeight, {10, 20, 130, 90}},
        // Margins share the growth in proportion: left 10 and right 60 take 1/7 and 6/7 of 100.
        {Autoresizing::flexibleLeftMargin | Autoresizing::flexibleRightMargin, {10 + 100.0 / 7, 20, 30, 40}},
        // All three: in proportion to 10, 30 and 60.
        {Autoresizing::flexibleLeftMargin | Autoresizing::flexibleWidth | Autoresizing::flexibleRightMargin,
         {20, 20, 60, 40}},
        {Autoresizing::flexibleBottomMargin | Autoresizing::flexibleRightMargin, {10, 20, 30, 40}},
    };
    // The child joins the parent at the old size and only then does the parent grow, by 100 across
    // and 50 down, because the mask acts on a change of the superview's size. With flexibleWidth,
    // for example, 30 + 100 = 130.
    for (const auto& c : cases) {
        auto parent = View::create({0, 0, 100, 100});
        auto child = View::create({10, 20, 30, 40});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 200, 150});
        SCOPED_TRACE(c.mask);
        expectRectNear(child->frame(), c.expected);
    }

    auto parent = View::create({0, 0, 100, 100});
    auto child = View::create({10, 20, 30, 40});
    child->setAutoresizingMask(Autoresizing::flexibleWidth);
    // Turns the mask off from the parent's side: the same growth of 100 in width gave 130 in the
    // table, but here the child stays 30 wide.
    parent->setAutoresizesSubviews(false);
    parent->addSubview(child);
    parent->setBounds({0, 0, 200, 200});
    EXPECT_EQ(child->frame(), Rect(10, 20, 30, 40));
}

// A tree used by the hit-test and conversion table:
//   root (0,0,320,480)
//   +- panel (20,40,200,200), bounds origin (0,-10) [scrolled]
//   |  +- button (10,10,50,30)
//   |  +- hiddenView (100,100,50,50) hidden
//   |  +- off (150,150,80,80) [reaches outside panel]
//   +- rotated: frame of 100x50 centred at (250,350), rotated 90 degrees
//   |  +- dot (0,0,10,10)
//   +- noTouch (0,400,320,80), user interaction off
//      +- inside (0,0,50,50)
struct Tree {
    std::shared_ptr<View> root = View::create({0, 0, 320, 480});
    std::shared_ptr<View> panel = View::create({20, 40, 200, 200});
    std::shared_ptr<View> button = View::create({10, 10, 50, 30});
    std::shared_ptr<View> hiddenView = View::create({100, 100, 50, 50});
    std::shared_ptr<View> off = View::create({150, 150, 80, 80});
    std::shared_ptr<View> rotated = View::create({0, 0, 100, 50});
    std::shared_ptr<View> dot = View::create({0, 0, 10, 10});
    std::shared_ptr<View> noTouch = View::create({0, 400, 320, 80});
    std::shared_ptr<View> inside = View::create({0, 0, 50, 50});

    // Children are added in back-to-front order. The rotated view is placed by its centre, since
    // its frame after the turn is a derived box and not the rectangle it was created with.
    Tree()
    {
        root->addSubview(panel);
        // Same size, shifted origin: content moves down by 10, so the button's top is at 40 + 10 +
        // 10 = 60 in the root.
        panel->setBounds({0, -10, 200, 200});
        panel->addSubview(button);
        panel->addSubview(hiddenView);
        hiddenView->setHidden(true);
        panel->addSubview(off);
        root->addSubview(rotated);
        rotated->setCenter({250, 350});
        rotated->setTransform(AffineTransform::makeRotation(kPi / 2));
        rotated->addSubview(dot);
        root->addSubview(noTouch);
        noTouch->setUserInteractionEnabled(false);
        // `inside` accepts touches itself; it is its parent's setting that must keep them away.
        noTouch->addSubview(inside);
    }
};

TEST(ViewHitTest, TableOfNestedTransformedAndHiddenViews)
{
    Tree t;
    struct Case {
        Point point;
        View* expected;
        const char* why;
    };
    // `off` covers x 170..250 and y 200..280 in the root, while the panel ends at x 220. So (200,
    // 210) hits it and (230, 230) falls through to the root. Left and top edges count as inside,
    // right and bottom ones do not: the button spans x 30..80, and x = 80 already misses it.
    const Case cases[] = {
        {{5, 5}, t.root.get(), "empty area hits the root"},
        // panel origin (20,40), bounds origin y -10: button's top-left is at root (30, 60).
        {{30, 60}, t.button.get(), "button top-left corner, through the scrolled bounds"},
        {{79.9, 89.9}, t.button.get(), "button bottom-right inside"},
        {{80, 60}, t.panel.get(), "just right of the button"},
        {{145, 155}, t.panel.get(), "hidden view is skipped"},
        {{200, 210}, t.off.get(), "part of `off` inside the panel"},
        {{230, 230}, t.root.get(), "part of `off` outside the panel is not hit"},
        // rotated: 100x50 bounds rotated 90 degrees about (250,350): occupies x 225..275, y 300..400.
        // Its local (0,0) maps to (275, 300); dot covers local (0..10, 0..10) -> x 265..275, y 300..310.
        {{270, 305}, t.dot.get(), "dot inside the rotated view"},
        {{230, 395}, t.rotated.get(), "rotated view's far corner"},
        {{290, 350}, t.root.get(), "beside the rotated view's frame"},
        {{10, 410}, t.root.get(), "user interaction off hides the whole subtree"},
        {{-1, 10}, nullptr, "outside the root"},
    };
    for (const auto& c : cases) {
        auto hit = t.root->hitTest(c.point);
        EXPECT_EQ(hit.get(), c.expected) << c.why;
    }

    // The button keeps its full alpha, yet the point that hit it above now reaches the root: a
    // faded parent takes its whole subtree out of hit testing.
    t.panel->setAlpha(0.005);
    EXPECT_EQ(t.root->hitTest({30, 60}).get(), t.root.get()) << "nearly transparent views take no touches";
}

TEST(ViewConversion, PointsAndRectsBetweenAnyTwoViewsAndTheWindow)
{
    Tree t;
    struct Case {
        const View* from;
        // Null stands for the window. The tree is in none here and the root starts at (0, 0), so
        // the expected values equal root coordinates.
        const View* to;
        Point point;
        Point expected;
    };
    // Pairs without a common parent go through the root. The button's (245, 240) is (275, 300)
    // there, which is the dot's origin; `inside` starts at (0, 400), which is (0 - 20, 400 - 40 -
    // 10) = (-20, 350) in the panel.
    const Case cases[] = {
        {t.button.get(), t.root.get(), {0, 0}, {30, 60}},    {t.button.get(), nullptr, {5, 5}, {35, 65}},
        {t.root.get(), t.button.get(), {30, 60}, {0, 0}},    {t.dot.get(), nullptr, {0, 0}, {275, 300}},
        {t.dot.get(), nullptr, {10, 0}, {275, 310}},         {t.dot.get(), nullptr, {0, 10}, {265, 300}},
        {t.button.get(), t.dot.get(), {245, 240}, {0, 0}},   {t.off.get(), t.button.get(), {0, 0}, {140, 140}},
        {t.inside.get(), t.panel.get(), {0, 0}, {-20, 350}},
    };
    for (const auto& c : cases) {
        Point there = c.from->convertPoint(c.point, c.to);
        expectPointNear(there, c.expected, "convertPoint");
        // And back again from the other side.
        if (c.to) {
            Point back = c.from->convertPointFromView(there, c.to);
            expectPointNear(back, c.point, "round trip");
        }
    }

    expectRectNear(t.button->convertRect({0, 0, 50, 30}, nullptr), {30, 60, 50, 30});
    // The rotated view's bounds in the window are its frame.
    expectRectNear(t.rotated->convertRect(t.rotated->bounds(), nullptr), t.rotated->frame());
    // A converted rectangle is the box around its turned corners, so its origin need not be the
    // converted origin: the dot's (0, 0) maps to (275, 300), but the box starts at x 265.
    expectRectNear(t.root->convertRectFromView({0, 0, 10, 10}, t.dot.get()), {265, 300, 10, 10});
    expectRectNear(t.dot->convertRectFromView({265, 300, 10, 10}, nullptr), {0, 0, 10, 10});
}

TEST(ViewSizing, SizeToFitUsesSizeThatFitsAndKeepsOrigin)
{
    class Fixed : public View {
    public:
        // Ignores the size it is offered, so 42x17 in the frame can only have come from this
        // override.
        Size sizeThatFits(Size) const override { return {42, 17}; }
    };
    auto v = kit::create<Fixed>();
    v->setFrame({3, 4, 100, 100});
    v->sizeToFit();
    EXPECT_EQ(v->frame(), Rect(3, 4, 42, 17));
    // A plain view has no natural size and says so with the marker constant in both directions,
    // not with zero.
    EXPECT_EQ(View::create()->intrinsicContentSize(), Size(View::kNoIntrinsicMetric, View::kNoIntrinsicMetric));
}

TEST(ViewTint, InheritedUntilSetAndChangesReachSubviews)
{
    class TintWatcher : public View {
    public:
        int changes = 0;

    protected:
        void tintColorDidChange() override { ++changes; }
    };
    auto root = View::create();
    auto child = kit::create<TintWatcher>();
    root->addSubview(child);
    EXPECT_EQ(child->tintColor(), Color::systemBlueColor());
    // Joining the tree may already have notified the child, so only the difference from here on is
    // compared.
    int before = child->changes;
    root->setTintColor(Color::redColor());
    EXPECT_EQ(child->tintColor(), Color::redColor());
    EXPECT_EQ(child->changes, before + 1);
    // A tint of its own cuts the child off from the inherited one: the root's later blue no longer
    // shows through.
    child->setTintColor(Color::greenColor());
    root->setTintColor(Color::blueColor());
    EXPECT_EQ(child->tintColor(), Color::greenColor());
}

TEST(LayerTree, RedrawFlagReachesTheRootAndZOrderHitTesting)
{
    auto root = Layer::create();
    auto a = Layer::create();
    auto b = Layer::create();
    root->addSublayer(a);
    a->addSublayer(b);
    // Building the tree may have set the flag, so it is cleared first; afterwards only the opacity
    // change two levels down can raise it.
    root->clearNeedsRedraw();
    EXPECT_FALSE(root->needsRedraw());
    b->setOpacity(0.5);
    EXPECT_TRUE(root->needsRedraw());
    root->clearNeedsRedraw();
    b->setOpacity(0.5);
    EXPECT_FALSE(root->needsRedraw()) << "an unchanged value does not dirty the tree";

    root->setBounds({0, 0, 100, 100});
    root->setPosition({50, 50});
    auto low = Layer::create(), high = Layer::create();
    low->setFrame({0, 0, 50, 50});
    high->setFrame({0, 0, 50, 50});
    // `high` goes in first, so by insertion order `low` would lie on top of it. Both have the same
    // frame, which leaves the z position of 1 to decide the hit.
    root->addSublayer(high);
    root->addSublayer(low);
    high->setZPosition(1);
    EXPECT_EQ(root->hitTest({10, 10}), high);
}

} // namespace
} // namespace kit
