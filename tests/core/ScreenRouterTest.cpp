/*
 * Checks that the screen router turns a class name or a typed route into a screen, and that it
 * gives nothing when no factory is registered. Tests register a factory, ask the shared router for
 * a screen and look at what the factory received. Typed routes and names meet in one registration,
 * so a route struct and a JSON object with the same keys must open the same screen. Registrations
 * live in the shared router, so each test ends by clearing them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ScreenRouter.h"
#include "kit/ui/ViewController.h"

namespace {

// A screen that keeps what its factory was given.
class ClockInScreen : public kit::ViewController {
public:
    kit::Json parameters;

protected:
    // The constructor is protected, so screens are made through kit::create, which reaches it by
    // this friendship.
    friend class kit::Creation;
    explicit ClockInScreen(kit::Json parameters) : parameters(std::move(parameters)) {}
};

class ScreenRouterTest : public ::testing::Test {
protected:
    // The router outlives the single test; without the reset a factory registered here would still
    // answer in the next one.
    void TearDown() override { router().resetForTesting(); }
    static ScreenRouter& router() { return ScreenRouter::shared(); }
};

TEST_F(ScreenRouterTest, RegisteredFactoriesMakeTheirScreensFromTheParameters)
{
    router().registerScreen("XQClockInMainViewController",
                            [](const kit::Json& p) { return kit::create<ClockInScreen>(p); });
    EXPECT_TRUE(router().canMake("XQClockInMainViewController"));
    auto screen = std::dynamic_pointer_cast<ClockInScreen>(
        router().make("XQClockInMainViewController", kit::Json{{"clockInId", 12}}));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->parameters, (kit::Json{{"clockInId", 12}}));
    // Each call makes a new screen; parameters that are not an object arrive as an empty one.
    auto other = std::dynamic_pointer_cast<ClockInScreen>(router().make("XQClockInMainViewController", kit::Json(3)));
    ASSERT_TRUE(other);
    // Both screens are still held, so different pointers really mean two objects and not a reused
    // address.
    EXPECT_NE(other, screen);
    EXPECT_EQ(other->parameters, kit::Json::object());
}

TEST_F(ScreenRouterTest, UnknownClassesGiveNothingAndPushNothing)
{
    EXPECT_FALSE(router().canMake("XQLiveRewardRankViewController"));
    EXPECT_EQ(router().make("XQLiveRewardRankViewController"), nullptr);
    EXPECT_EQ(router().make("XQMyPageViewController", {{"userId", 10004}, {"userName", "潮流小鹿"}}), nullptr);
    // What nobody registered is not pushed anywhere.
    EXPECT_FALSE(router().push(router().make("XQMyPageViewController"), nullptr, false));
}

TEST_F(ScreenRouterTest, ALaterRegistrationReplacesAndAnEmptyOneRemoves)
{
    // The factories hand out screens made beforehand, so comparing pointers shows which
    // registration answered.
    auto first = kit::create<kit::ViewController>();
    auto second = kit::create<kit::ViewController>();
    router().registerScreen("XQMineViewController", [first](const kit::Json&) { return first; });
    router().registerScreen("XQMineViewController", [second](const kit::Json&) { return second; });
    EXPECT_EQ(router().make("XQMineViewController"), second);
    // A null factory erases the entry; canMake turns false instead of finding an empty function.
    router().registerScreen("XQMineViewController", nullptr);
    EXPECT_FALSE(router().canMake("XQMineViewController"));
    EXPECT_EQ(router().make("XQMineViewController"), nullptr);
}

} // namespace

namespace {

// className is the name the route is registered under, which is how a lookup by text finds the
// same factory.
struct ClockInRoute {
    static constexpr const char* className = "XQClockInMainViewController";
    int64_t clockInId = 0;
    std::string title;
    // Names each key beside its member, so these strings must match the keys that callers by name
    // put in their JSON.
    template <class V> void fields(V& v)
    {
        v("clockInId", clockInId);
        v("title", title);
    }
};

class RouteScreen : public kit::ViewController {
public:
    ClockInRoute route;

protected:
    friend class kit::Creation;
    explicit RouteScreen(ClockInRoute r) : route(std::move(r)) {}
};

} // namespace

TEST_F(ScreenRouterTest, TypedRoutesOpenTheSameScreenAsTheirClassName)
{
    // One registration serves both lookups below. The factory receives a filled ClockInRoute
    // whether the caller passed the struct or a name with JSON.
    router().registerRoute<ClockInRoute>([](const ClockInRoute& r) { return kit::create<RouteScreen>(r); });
    // Typed: the fields travel as they are.
    auto typed = std::dynamic_pointer_cast<RouteScreen>(router().make(ClockInRoute{12, "早起"}));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->route.clockInId, 12);
    EXPECT_EQ(typed->route.title, "早起");
    // By name (a web page's event, a push payload): the same keys, read by the models' rules.
    auto named = std::dynamic_pointer_cast<RouteScreen>(
        router().make("XQClockInMainViewController", kit::Json{{"clockInId", "34"}, {"title", "夜跑"}}));
    ASSERT_TRUE(named);
    // The id was given as the text "34" and must arrive as the number 34.
    EXPECT_EQ(named->route.clockInId, 34);
    EXPECT_EQ(named->route.title, "夜跑");
    // Nothing to push on without a navigation controller or a registration.
    EXPECT_FALSE(router().open(ClockInRoute{1, ""}));
    // Removes the route as well, so the typed lookup that worked above now finds no factory and
    // gives null.
    router().resetForTesting();
    EXPECT_EQ(router().make(ClockInRoute{1, ""}), nullptr);
}
