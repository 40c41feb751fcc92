/*
 * Pins down how objects made with kit::create come to life. The helper classes write to a shared
 * step list or hang closures on themselves in setup(), and the first test creates them and reads
 * back the order and the wiring. The remaining classes each break one rule of construction, and
 * the death test matches the message with which the process stops. What setup() wires depends on
 * weak_from_this(), which yields an empty pointer until a shared_ptr owns the object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/base/Create.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace kit {
namespace {

// Neither std::make_shared nor new reaches these constructors: kit::create is the only way in.
static_assert(!std::is_constructible_v<View, Rect>);
// These traits judge access as an unrelated class would, so a protected constructor counts as not
// constructible here.
static_assert(!std::is_default_constructible_v<Label>);
static_assert(!std::is_constructible_v<TableViewCell, TableViewCellStyle, std::string>);
static_assert(!std::is_default_constructible_v<ViewController>);
static_assert(!std::is_default_constructible_v<Layer>);

// Kept outside the classes because the constructors write to it before the test holds any object.
// A test that reads it has to clear it first.
std::vector<std::string> gSteps;

// Two levels of a view chain, each with its own constructor arguments and set-up.
class PanelView : public View {
public:
    std::shared_ptr<View> body;
    // Made during set-up; answers the panel it reaches.
    std::function<std::shared_ptr<View>()> reachOwner;
    std::string title;

protected:
    // Opens the protected constructor and setup() to kit::Creation. Friendship is not inherited,
    // so each class below repeats the line.
    friend class kit::Creation;
    explicit PanelView(std::string t) : View(Rect{0, 0, 200, 80}), title(std::move(t))
    {
        gSteps.push_back("PanelView()");
    }
    void setup() override
    {
        // Runs before this level's own work, so each level of the chain finds its base already set
        // up.
        View::setup();
        gSteps.push_back("PanelView::setup");
        body = View::create({0, 0, 200, 60});
        addSubview(body);
        // A shared_ptr captured here would make the panel own itself through reachOwner and never
        // be destroyed.
        std::weak_ptr<View> weak = weak_from_this();
        reachOwner = [weak] { return weak.lock(); };
    }
};

class ToolPanelView final : public PanelView {
public:
    std::shared_ptr<Button> tool;
    int toolCount = 0;
    int taps = 0;

protected:
    friend class kit::Creation;
    ToolPanelView(std::string t, int count) : PanelView(std::move(t)), toolCount(count)
    {
        gSteps.push_back("ToolPanelView()");
    }
    void setup() override
    {
        PanelView::setup();
        // body is null until PanelView::setup() has made it, so the recorded text shows which of
        // the two levels ran first.
        gSteps.push_back(body ? "ToolPanelView::setup after the panel's" : "ToolPanelView::setup before the panel's");
        tool = Button::buttonWithType(Button::Type::custom);
        std::weak_ptr<View> weak = weak_from_this();
        // The panel owns the button and the button holds this action, so the action refers back
        // weakly to avoid a cycle. Casting an empty pointer gives an empty pointer, so a tap after
        // the panel has gone counts nothing.
        tool->addTarget(
            [weak] {
                if (auto self = std::static_pointer_cast<ToolPanelView>(weak.lock()))
                    ++self->taps;
            },
            ControlEvents::touchUpInside);
        // Needs the body made by the base level; called before PanelView::setup() it would go
        // through a null pointer.
        body->addSubview(tool);
    }
};

class ScreenWithObserver final : public ViewController {
public:
    std::function<std::shared_ptr<ViewController>()> reachOwner;

protected:
    friend class kit::Creation;
    ScreenWithObserver() = default;
    void setup() override
    {
        ViewController::setup();
        std::weak_ptr<ViewController> weak = weak_from_this();
        reachOwner = [weak] { return weak.lock(); };
    }
};

class BadgeLayer final : public Layer {
public:
    std::shared_ptr<Layer> dot;

protected:
    friend class kit::Creation;
    BadgeLayer() = default;
    void setup() override
    {
        Layer::setup();
        dot = Layer::create();
        addSublayer(dot);
    }
};

TEST(Create, SetsUpEachLevelOnceBaseFirstAfterTheSharedPointerExists)
{
    gSteps.clear();
    auto panel = kit::create<ToolPanelView>("tools", 3);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"PanelView()", "ToolPanelView()", "PanelView::setup",
                                                "ToolPanelView::setup after the panel's"}));
    EXPECT_EQ(panel->title, "tools");
    EXPECT_EQ(panel->toolCount, 3);
    EXPECT_TRUE(panel->isSetUp());

    // What set-up wired reaches the panel: the subview's superview, a stored closure, a control's action.
    EXPECT_EQ(panel->body->superview(), panel);
    // Comparing shared pointers also proves that the weak one was taken after ownership existed;
    // otherwise lock() would return null.
    EXPECT_EQ(panel->reachOwner(), panel);
    panel->tool->sendActionsForControlEvents(ControlEvents::touchUpInside);
    EXPECT_EQ(panel->taps, 1);

    auto screen = kit::create<ScreenWithObserver>();
    EXPECT_EQ(screen->reachOwner(), screen);
    auto badge = kit::create<BadgeLayer>();
    EXPECT_EQ(badge->dot->superlayer(), badge);
}

// A class whose constructor is public still cannot be made around kit::create.
class LooseView final : public View {
public:
    // Public, so std::make_shared compiles in the death test and the refusal has to come at run
    // time.
    LooseView() = default;
};

class ForgetfulView final : public View {
protected:
    friend class kit::Creation;
    ForgetfulView() = default;
    // Leaves out the call to View::setup(), which is the omission the death test expects to be
    // reported.
    void setup() override {}
};

class EagerView final : public View {
protected:
    friend class kit::Creation;
    // Adds the subview while the constructor is still running, before any setup() call.
    EagerView() { addSubview(View::create()); }
};

class EagerScreen final : public ViewController {
protected:
    friend class kit::Creation;
    // Asking for the view is enough to load it; the cast discards the result.
    EagerScreen() { (void)view(); }
};

TEST(CreateDeathTest, RefusesObjectsMadeOrWiredAnyOtherWay)
{
    // The threadsafe style starts the test program afresh for each death check instead of
    // continuing from a bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::make_shared<LooseView>(), "made outside kit::create");
    // The expected text is a regular expression, so the parentheses are escaped to match
    // literally.
    EXPECT_DEATH(kit::create<ForgetfulView>(), "ForgetfulView: setup\\(\\) did not reach View::setup\\(\\)");
    EXPECT_DEATH(kit::create<EagerView>(), "EagerView: a subview was added before set-up");
    EXPECT_DEATH(kit::create<EagerScreen>(), "EagerScreen: the view was loaded before set-up");
}

} // namespace
} // namespace kit
