// The member rows and lists of the trends tab (the ranked members row, the super-star list, the
// recommended members screen), the tagged-pictures grid, the home's guide and camera icon, and
// the follow feed's own rules (cache, empty feed, new-content tip, refresh by age).
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Controller/Goods/GoodsFeature.h"
#include "Controller/Goods/XQFollowedGoodsUpdateViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "tests/support/PlaceholderPixels.h"
#include "tests/support/ScreenDriver.h"

#include "Tools/Compose/XQTrendsEnterWindow.h"
#include "Tools/Compose/XQUploadController.h"
#include "Controller/Trends/XQRecommendController.h"
#include "Controller/Trends/XQTagImageListViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "kit/ui/ProgressHUD.h"
#include "Controller/Trends/XQTrendsBridgePostsViewController.h"
#include "Controller/Trends/XQTrendsDetailRootViewController.h"
#include "Controller/Trends/XQTrendsHotSuperStarViewController.h"
#include "Util/XQMarginManager.h"
#include "View/Goods/XQGoodsUpdateNotifierCell.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsAttendTopicCell.h"
#include "View/Trends/XQTrendsFavCell.h"
#include "View/Trends/XQCameraAnimationView.h"
#include "View/Trends/XQTrendsHotCategoryRecommendUserCell.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "shell/KivAppDelegate.h"
#include "core/ScreenRouter.h"
#include "tests/support/NamedScreen.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/Animation.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

namespace {

using trends_test::TrendsTest;

// The member most tests here sign in as through sandbox().
// ConfirmSendsTheTickedIdsLastFirstAndLeavesOnlyOnSuccess also writes this id into a ticked row,
// so that the request holds the viewer's own id and the server refuses it.
constexpr int64_t kMember = 10001;

// Shared ground for the tests below: model builders, helpers that lay out one cell without a
// table, and the screenshot check. The window, the navigation controller and the sandbox server
// are used through window_, nav_ and sandbox_, which the base fixture provides. FollowFeedTest
// extends this class, so a change here reaches the feed tests too.
class UsersTest : public TrendsTest {
protected:
    // The main screen is global state, and many tests switch it to compact or large. It goes back
    // to standard even when a test stopped early at an ASSERT, so the next test does not inherit
    // another width.
    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        TrendsTest::TearDown();
    }

    // Sets the id and the name and leaves the other fields at their defaults, so a member built
    // here has no signature unless the caller adds one, as star() does.
    static ATUsersModel user(int32_t id, const std::string& name)
    {
        ATUsersModel model;
        model.userId = id;
        model.userName = name;
        return model;
    }

    // Builds a row model with the given mark and signature and with as many 640 by 640 pictures as
    // asked. star(10002, "", "", 2) gives a member named 鞋友10002 with pictures m10002_0 and
    // m10002_1, while a count of 0 leaves the picture list empty. isFollow and height keep their
    // defaults; a test that needs them sets them itself.
    static std::shared_ptr<ATRecommendUserModel> star(int32_t id, const std::string& mark, const std::string& idiograph,
                                                      int pictures)
    {
        auto model = std::make_shared<ATRecommendUserModel>();
        model->userInfo = user(id, "鞋友" + std::to_string(id));
        model->userInfo.idiograph = idiograph;
        model->mark = mark;
        for (int i = 0; i < pictures; ++i)
            model->images.push_back(picture("m" + std::to_string(id) + "_" + std::to_string(i), 640, 640));
        return model;
    }

    // Lays a row out at the screen's width and the given height.
    void layRow(const std::shared_ptr<kit::TableViewCell>& cell, double height)
    {
        double width = kit::Screen::mainScreen().bounds().size.width;
        // No table sizes the cell here, so the cell and its content view both get the frame by
        // hand. The cell must then be in the window and laid out before a test reads any subview's
        // frame.
        cell->setFrame({0, 0, width, height});
        cell->contentView()->setFrame({0, 0, width, height});
        window_->addSubview(cell);
        cell->layoutIfNeeded();
    }

    // Asks the constraints for the height they need: the width is held at required priority and
    // the target height is 0, so the result comes from the row's content alone. Fill the cell
    // first when its height depends on the model.
    static double fittingHeight(const std::shared_ptr<kit::TableViewCell>& cell)
    {
        double width = kit::Screen::mainScreen().bounds().size.width;
        return kit::AutoLayout::systemLayoutSizeFittingSize(*cell->contentView(), {width, 0},
                                                            kit::layoutPriorityRequired)
            .height;
    }

    // Takes the bare name, without folder or extension: "guide-320" becomes guide-320.png in the
    // folder that TRENDS_SHOTS_DIR names at build time.
    std::string shotPath(const std::string& name) { return std::string(TRENDS_SHOTS_DIR) + "/" + name + ".png"; }

    // A screenshot of everything on screen, once its pictures and video covers show, with no
    // placeholder picture in it.
    void shoot(const std::string& name)
    {
        // EXPECT rather than ASSERT, so that the placeholder count below still runs and reports
        // when a picture was late.
        EXPECT_TRUE(letPicturesArrive(window_)) << name;
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, shotPath(name)), 0) << name;
    }
};

// --- Ranked members row ------------------------------------------------------------------------------

struct PageOpener final : XQTrendsHotCategoryRecommendUserCellDelgate {
    // Ids in the order the row reported them. Tests compare the whole vector, so a call too many
    // fails just as a missing one does.
    std::vector<int32_t> opened;
    void showMyPage(int32_t userId) override { opened.push_back(userId); }
};

// Fills one cell three times, with seven, two and one members, and switches the logo and dark mode
// between the fills. Each fill therefore also has to undo what the previous one showed, hid or
// moved.
TEST_F(UsersTest, RankedRowFillsFivePlacesHidesTheRestAndFollowsLogoAndDarkMode)
{
    auto cell = XQTrendsHotCategoryRecommendUserCell::initWithStyle(
        kit::TableViewCellStyle::defaultStyle, XQTrendsHotCategoryRecommendUserCell::kReuseIdentifier);
    // Measured before any fill, so this height does not depend on the list. The separator is
    // checked further down at y 121, which leaves 0.5 for it in the 121.5.
    EXPECT_DOUBLE_EQ(fittingHeight(cell), 121.5);

    // Two members more than the row has places. The places must show members 1 to 5, and the last
    // two are dropped without an error.
    std::vector<ATUsersModel> seven;
    for (int32_t i = 1; i <= 7; ++i)
        seven.push_back(user(20000 + i, "会员" + std::to_string(i)));
    cell->fillModel(seven, "", "人气鞋友", false);
    layRow(cell, 121.5);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(cell->recommendUserView(i)->isHidden());
        EXPECT_EQ(cell->userNameLabel(i)->text(), "会员" + std::to_string(i + 1));
        // Places are 60 apart: the first starts at x 15, the fifth at 15 + 60 * 4 = 255 and ends
        // at 300, inside even the 320 wide screen.
        EXPECT_EQ(cell->recommendUserView(i)->frame(), (kit::Rect{15 + 60.0 * i, 31 + 10, 45, 45}));
        EXPECT_DOUBLE_EQ(cell->userNameLabel(i)->frame().midX(), cell->recommendUserView(i)->frame().midX());
    }
    // With an empty logo address the logo is hidden and must give up its room too, so the title
    // starts at the left margin of 15.
    EXPECT_TRUE(cell->logoImageView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().origin.x, 15);
    // The rank marks belong to the first three places; places four and five have none to check.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(cell->rankMarkView(i)->isHidden());
    EXPECT_EQ(cell->bottomLine()->frame().origin.y, 121);

    // A reused row with a shorter list hides the places it does not fill, and a logo moves the
    // title beside it.
    cell->fillModel({user(30001, "甲"), user(30002, "乙")}, "http://127.0.0.1:9/logo.png", "鉴定师", false);
    // The cell is already in the window, so the new fill takes effect on the frames at this layout
    // pass. Without it the title's x below would still be the one from the first fill.
    cell->layoutIfNeeded();
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Two members fill places 0 and 1, so places 2 to 4 must hide both the picture and the
        // name left over from the longer list.
        EXPECT_EQ(cell->recommendUserView(i)->isHidden(), i >= 2);
        EXPECT_EQ(cell->userNameLabel(i)->isHidden(), i >= 2);
    }
    EXPECT_FALSE(cell->logoImageView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().origin.x, cell->logoImageView()->frame().maxX() + 4);
    EXPECT_EQ(cell->titleLabel()->text(), "鉴定师");

    // Dark mode greys the texts and hides the marks, the arrow and the separator, whatever the list.
    cell->fillModel({user(30001, "甲")}, "", "鉴定师", true);
    // The same grey is expected for the title and for the names.
    const kit::Color grey = kit::Color::fromRGB255(170, 170, 187);
    EXPECT_EQ(cell->titleLabel()->textColor(), grey);
    EXPECT_EQ(cell->userNameLabel(0)->textColor(), grey);
    EXPECT_TRUE(cell->superStarCountArrowImageView()->isHidden());
    EXPECT_TRUE(cell->bottomLine()->isHidden());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(cell->rankMarkView(i)->isHidden());
}

TEST_F(UsersTest, RankedRowOpensOnlyRealMembersAndLaysOutInAShorterHostRow)
{
    auto opener = std::make_shared<PageOpener>();
    auto cell = XQTrendsHotCategoryRecommendUserCell::initWithStyle(
        kit::TableViewCellStyle::defaultStyle, XQTrendsHotCategoryRecommendUserCell::kReuseIdentifier);
    cell->setDelegate(opener);
    // Place 0 holds a member with id 0, place 1 a real one, and places 2 to 4 stay empty.
    cell->fillModel({user(0, "游客"), user(10002, "潮流小鹿")}, "", "鉴定师", true);
    // The counter runs on across tests, so what counts is the difference from here and not its
    // absolute value.
    uint64_t broken = kit::AutoLayout::brokenConstraintCount();
    layRow(cell, 122.5); // the identify home's height
    // 100 is 21.5 less than the 121.5 the row asks for. The constraints must give way without one
    // being reported as broken.
    layRow(cell, 100);
    EXPECT_EQ(kit::AutoLayout::brokenConstraintCount(), broken);
    // The tap handler is called directly, which also reaches the hidden place 2 that a finger
    // could not touch. The handler itself must ignore an id of 0 and a place without a member.
    for (size_t i : {0, 1, 2}) // no member, a member, a place the list left empty
        cell->recommendUserView(i)->iconImageViewTaped();
    EXPECT_EQ(opener->opened, (std::vector<int32_t>{10002}));
}

// --- Super-star list -----------------------------------------------------------------------------------

TEST_F(UsersTest, SuperStarRowsPlaceTheirTextsAndSeparatorByWhatTheMemberHas)
{
    struct Case {
        const char* what;
        std::string mark, idiograph;
        int pictures;
        bool centred;
        size_t shown;
    };
    // The order matters, because one cell runs through the cases: the picture count goes 6, 1, 0,
    // 2 and the mark comes and goes, so leftovers from the case before would show. No more than
    // four pictures are shown, hence 6 gives 4.
    const Case cases[] = {
        {"mark and pictures", "人气鞋友", "每周一双", 6, false, 4},
        {"signature only, one picture", "", "每周一双", 1, false, 1},
        {"name alone", "", "", 0, true, 0},
        {"mark alone", "人气鞋友", "", 2, false, 2},
    };
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double width = kit::Screen::mainScreen().bounds().size.width;
        // Two margins of 15 and three gaps of 5 take 45 from the width, and the rest is split in
        // four and rounded down. At 320 that is 275 / 4 = 68.75, so 68. pictureSide() follows the
        // current main screen, so the screen must be configured before it is called.
        double side = std::floor((width - 45) / 4);
        EXPECT_DOUBLE_EQ(XQMemberPicturesCell::pictureSide(), side);
        // One reused row through every case, so each fill must undo the previous one.
        auto cell = XQTrendsHotSuperStarCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                            XQTrendsHotSuperStarCell::kReuseIdentifier);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
            auto model = star(10002, c.mark, c.idiograph, c.pictures);
            // The height is worked out from the model alone, before the cell is filled, as a table
            // would ask for it.
            double height = XQTrendsHotSuperStarCell::rowHeight(*model);
            // With pictures the row is 65 for the head, the picture side and 10 below it: at 320
            // that is 65 + 68 + 10 = 143. Without pictures the head of 65 is the whole row.
            EXPECT_DOUBLE_EQ(height, c.pictures ? side + 75 : 65);
            uint64_t broken = kit::AutoLayout::brokenConstraintCount();
            cell->fillModel(model);
            layRow(cell, height);
            EXPECT_EQ(kit::AutoLayout::brokenConstraintCount(), broken);
            EXPECT_EQ(cell->nameCentred(), c.centred);
            auto avatar = cell->userIconView()->frame();
            EXPECT_EQ(avatar, (kit::Rect{15, 10, 45, 45}));
            auto name = cell->userNameLabel()->frame();
            // A member with neither mark nor signature has one line of text, which sits at the
            // avatar's middle, 10 + 22.5 = 32.5. With either of them the name moves up to the
            // avatar's top edge at 10.
            if (c.centred)
                EXPECT_DOUBLE_EQ(name.midY(), avatar.midY());
            else
                EXPECT_DOUBLE_EQ(name.origin.y, 10);
            double signatureX = cell->userIdiographLabel()->frame().origin.x;
            // Without a mark the signature takes the mark's place at 70, which is the avatar's
            // left edge 15 plus its width 45 plus a gap of 10. The frame is checked even when the
            // signature is empty.
            EXPECT_DOUBLE_EQ(signatureX, c.mark.empty() ? 70 : cell->userMarkLabel()->frame().maxX() + 10);
            EXPECT_DOUBLE_EQ(cell->userIdiographLabel()->frame().maxX(), width - 15);
            size_t shown = 0;
            for (size_t i = 0; i < XQMemberPicturesCell::kPictures; ++i) {
                if (cell->imageView(i)->isHidden())
                    continue;
                ++shown;
                // At 320 the fourth picture starts at 15 + 73 * 3 = 234 and ends at 302. The 3
                // points left before the right margin at 305 come from rounding the side down.
                EXPECT_EQ(cell->imageView(i)->frame(), (kit::Rect{15 + (side + 5) * i, 65, side, side}));
            }
            EXPECT_EQ(shown, c.shown);
            EXPECT_DOUBLE_EQ(cell->bottomLine()->frame().origin.y, c.pictures ? 65 + side + 10 : 65);
            EXPECT_TRUE(cell->vipImageView()->isHidden());
        }
        // The next screen size makes its own cell, so this one leaves the window first and the two
        // do not lie on each other.
        cell->removeFromSuperview();
    }
}

// One run through the list's life: two pages, the on-screen layout, stored heights, selection, the
// back event, and a second visit whose request fails. The second visit depends on the first, which
// saved the rows it shows.
TEST_F(UsersTest, SuperStarListPagesToTheEndOpensMembersAndShowsTheCacheFirst)
{
    sandbox(kMember);
    registerFeatures(); // as the program does at launch: the member page is there
    auto list = XQTrendsHotSuperStarViewController::initWithTitle("人气鞋友");
    push(list);
    // Both conditions are needed: rows can come from the cache while a request is still running,
    // as the end of this test shows, so a count alone does not prove that the answer has arrived.
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 20 && !list->isRequestFirstPage(); }));
    EXPECT_EQ(list->title(), "人气鞋友");
    list->requestNextPage();
    // The second page adds 5 rows to the 20 already there, and the list must then know that it has
    // reached the end.
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 25 && !list->isRequestNextPage(); }));
    EXPECT_FALSE(list->hasNextPage());
    auto sent = sentParams("/users/superStarList");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["limit"], "20");
    // The first page is asked for with an empty cursor; the next page must carry one, or the
    // server would send the start of the list again.
    EXPECT_EQ(sent[0]["lastId"], "");
    EXPECT_FALSE(sent[1]["lastId"].get<std::string>().empty());

    // On screen, a signature starts 10 right of the mark and runs to the right margin.
    auto& table = *list->tableView();
    // cellForRowAtIndexPath gives cells that the table has already made for visible rows, so the
    // table is laid out before the first ones are fetched.
    table.layoutIfNeeded();
    for (int64_t row = 0; row < 3; ++row) {
        auto shown = std::dynamic_pointer_cast<XQTrendsHotSuperStarCell>(
            table.cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(shown);
        shown->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(shown->userIdiographLabel()->frame().origin.x, shown->userMarkLabel()->frame().maxX() + 10);
        // The mark keeps its natural width, neither cut short nor stretched, while the signature
        // takes up the room that is left.
        EXPECT_DOUBLE_EQ(shown->userMarkLabel()->frame().size.width,
                         shown->userMarkLabel()->intrinsicContentSize().width);
    }
    // Heights come from the screen width alone and stay in the model.
    double side = XQMemberPicturesCell::pictureSide();
    for (int64_t row = 0; row < 25; ++row) {
        auto member = list->rowAt(row);
        double expected = member->images.empty() ? 65 : side + 75;
        // The height is checked twice: as returned to the table and as stored in the model. The
        // dereference relies on the list returning a height for each row.
        EXPECT_DOUBLE_EQ(*list->heightForRowAtIndexPath(table, kit::IndexPath::forRow(row, 0)), expected);
        EXPECT_DOUBLE_EQ(member->height, expected);
    }
    // Rows run from 0 to 24, so row 25 is the first one past the end. It must give 0 and not read
    // outside the list.
    EXPECT_DOUBLE_EQ(*list->heightForRowAtIndexPath(table, kit::IndexPath::forRow(25, 0)), 0);

    size_t depth = nav_->viewControllers().size();
    list->didSelectRowAtIndexPath(table, kit::IndexPath::forRow(25, 0)); // outside: nothing
    EXPECT_EQ(nav_->viewControllers().size(), depth);
    list->didSelectRowAtIndexPath(table, kit::IndexPath::forRow(1, 0));
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), depth + 1);
    // The type shows that the real member page was opened, which works here because
    // registerFeatures() ran before the list was pushed.
    EXPECT_TRUE(std::dynamic_pointer_cast<XQMyPageViewController>(nav_->topViewController()));
    EXPECT_EQ(events().back(), (kiv_test::Event{"activeUser", R"({"version_1":"cell"})"}));
    nav_->popViewControllerAnimated(false);
    settle();
    // The back item is tapped on the list itself, so the member page must be gone first; otherwise
    // the event checked below would not be the list's.
    ASSERT_EQ(nav_->topViewController(), list);
    ASSERT_TRUE(kiv_test::tapBackItem(list));
    settle();
    EXPECT_EQ(events().back(), (kiv_test::Event{"activeUser", R"({"version_1":"back"})"}));

    // The next visit shows the record's rows before its request returns; a refused page keeps them.
    sandbox_->server().setFault("/users/superStarList", sandbox::Fault{sandbox::Fault::Kind::http500});
    auto again = XQTrendsHotSuperStarViewController::initWithTitle("人气鞋友");
    push(again);
    // Read straight after the push with no wait in between. A wait here would no longer prove that
    // the rows were there before the answer.
    size_t cached = again->rowCount();
    EXPECT_GE(cached, 20u);
    EXPECT_EQ(again->rowAt(0)->userInfo.userId, list->rowAt(0)->userInfo.userId);
    ASSERT_TRUE(waitFor([&] { return !again->isRequestFirstPage(); }));
    EXPECT_EQ(again->rowCount(), cached);
}

// The follow button is tapped on a real visible cell, and the outcome is read from the model,
// since a reused cell is filled from the model and would otherwise lose the follow on scrolling.
TEST_F(UsersTest, SuperStarFollowButtonKeepsAnAcceptedFollowInTheModel)
{
    sandbox(kMember);
    auto list = XQTrendsHotSuperStarViewController::initWithTitle("人气鞋友");
    push(list);
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 20 && !list->isRequestFirstPage(); }));
    // A member the viewer does not follow.
    int64_t row = -1;
    for (int64_t i = 0; i < 20 && row < 0; ++i)
        if (list->rowAt(i)->isFollow == 0)
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->rowAt(row)->isFollow, 0);
    // The row found may lie below the screen. It is scrolled to the middle and laid out so that
    // the table has a cell for it and the tap can land.
    list->tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::middle,
                                              false);
    list->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<XQTrendsHotSuperStarCell>(
        list->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    // The cell must know the list's own view as its container, not the cell or the table.
    EXPECT_EQ(cell->containerView(), list->view());
    ASSERT_TRUE(kiv_test::tapView(cell->followButtonController()->followButtonView()));
    // Waits on the model instead of the button's look. The change has to arrive in the same row
    // object that rowAt() returns.
    ASSERT_TRUE(waitFor([&] { return list->rowAt(row)->isFollow != 0; }));
    EXPECT_EQ(events().back().name, "hotTrend");
}

// --- Recommended members screen -------------------------------------------------------------------------

TEST_F(UsersTest, RecommendedRowsArriveTickedAndTicksFollowTheBoxes)
{
    sandbox(kMember);
    auto screen = XQRecommendController::init();
    push(screen);
    ASSERT_TRUE(waitFor([&] { return screen->rowCount() == 4 && !screen->isRequestFirstPage(); }));
    EXPECT_EQ(screen->title(), "关注感兴趣的人");
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    // On this screen isFollow stands for the tick and not for an existing follow: it arrives as 1,
    // and the confirm button sends the rows that still have it.
    for (int64_t i = 0; i < 4; ++i)
        EXPECT_EQ(screen->rowAt(i)->isFollow, 1);

    auto& table = *screen->tableView();
    // Asked from the screen's own data source method, not from the table, so the cell does not
    // depend on what is visible. The same cell is refilled with another row further down.
    auto cell = std::dynamic_pointer_cast<XQRecommendCell>(
        screen->cellForRowAtIndexPath(table, kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->checkbox()->isSelected());
    cell->checkbox()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    // Two taps take the row from 1 to 0 and back to 1. The model and the box are checked together
    // because confirming reads the model while the member sees the box.
    EXPECT_EQ(screen->rowAt(0)->isFollow, 0);
    EXPECT_FALSE(cell->checkbox()->isSelected());
    cell->checkbox()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(screen->rowAt(0)->isFollow, 1);
    auto recorded = events();
    ASSERT_GE(recorded.size(), 2u);
    // Unticking and ticking both record the same event with the same value, so the last two events
    // are equal.
    EXPECT_EQ(recorded[recorded.size() - 1], (kiv_test::Event{"interested", R"({"version_1":"follow"})"}));
    EXPECT_EQ(recorded[recorded.size() - 2], (kiv_test::Event{"interested", R"({"version_1":"follow"})"}));

    // A locked row keeps its state and shows the locked box in both states.
    screen->rowAt(1)->selected = 1;
    screen->rowAt(1)->isFollow = 0;
    cell->fillModel(screen->rowAt(1));
    cell->checkbox()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(screen->rowAt(1)->isFollow, 0);
    auto locked = kit::Image::named("recommendOut");
    for (auto state : {kit::ControlState::normal, kit::ControlState::selected}) {
        auto shown = cell->checkbox()->imageForState(state);
        ASSERT_TRUE(shown);
        // Compared by pixels, since two lookups of one named picture need not give the same
        // object.
        EXPECT_EQ(shown->pixelVector(), locked->pixelVector());
    }

    // Heights: the measured picture row, or the avatar row with the separator 15 below it.
    double side = XQMemberPicturesCell::pictureSide();
    for (int64_t i = 0; i < 4; ++i) {
        auto member = screen->rowAt(i);
        // Pictures count from two upwards here, unlike on the super-star list, where one is
        // enough. The extra 0.5 is the room under the separator's top edge: 65 + side + 10 + 0.5
        // with pictures, 70 + 0.5 without.
        double expected = member->images.size() >= 2 ? side + 75.5 : 70.5;
        EXPECT_DOUBLE_EQ(*screen->heightForRowAtIndexPath(table, kit::IndexPath::forRow(i, 0)), expected);
    }
    EXPECT_DOUBLE_EQ(*screen->heightForHeaderInSection(table, 0), 37);
}

TEST_F(UsersTest, RecommendedRowsShowPicturesFromTwoAndTheCheckBoxAtTheRight)
{
    kit::Screen::configureMain(kit::Screen::Preset::compact);
    auto cell = XQRecommendCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                               XQRecommendCell::kReuseIdentifier);
    struct Case {
        std::string mark;
        int pictures;
        size_t shown;
        double separatorY;
        bool markHidden;
    };
    double side = XQMemberPicturesCell::pictureSide();
    // A single picture is treated like none: nothing is shown and the separator stays at 70. With
    // three the separator moves down to 65 + 68 + 10 = 143 at this width. Going 1, 3, 0 on one
    // cell also checks that the picture row opens and closes again.
    for (Case c : {Case{"", 1, 0, 70, true}, Case{"收藏家", 3, 3, 65 + side + 10, false}, Case{"", 0, 0, 70, true}}) {
        SCOPED_TRACE(c.pictures);
        auto model = star(10006, c.mark, "鉴定达人", c.pictures);
        model->isFollow = 1;
        cell->fillModel(model);
        // Filled first, measured second: the fitting height depends on whether the picture row is
        // open.
        layRow(cell, fittingHeight(cell));
        size_t shown = 0;
        for (size_t i = 0; i < XQMemberPicturesCell::kPictures; ++i)
            shown += !cell->imageView(i)->isHidden();
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(cell->bottomLine()->frame().origin.y, c.separatorY);
        EXPECT_EQ(cell->userMarkLabel()->isHidden(), c.markHidden);
        // The signature has a fixed share of the width, 120 at 320, whether or not a mark stands
        // before it. That keeps it clear of the check box, which starts at 285.
        EXPECT_DOUBLE_EQ(cell->userIdiographLabel()->frame().size.width, 320 - 200);
        EXPECT_DOUBLE_EQ(cell->checkbox()->frame().origin.x, 320 - 35);
        EXPECT_DOUBLE_EQ(cell->checkbox()->frame().midY(), cell->userIconView()->frame().midY());
    }
}

// Three confirms on one screen: refused by the server, failed in transport, accepted. The first
// two must leave the screen and its ticks usable, as the third reuses them.
TEST_F(UsersTest, ConfirmSendsTheTickedIdsLastFirstAndLeavesOnlyOnSuccess)
{
    sandbox(kMember);
    auto screen = XQRecommendController::init();
    push(screen);
    ASSERT_TRUE(waitFor([&] { return screen->rowCount() == 4 && !screen->isRequestFirstPage(); }));
    size_t depth = nav_->viewControllers().size();

    // The viewer among the ticked members: the server refuses, the message shows, nothing leaves.
    screen->rowAt(2)->isFollow = 0;
    // Kept so that the row's real id can be put back once the refusal has been seen; the last
    // confirm expects it first in the list.
    int32_t saved = screen->rowAt(3)->userInfo.userId;
    screen->rowAt(3)->userInfo.userId = static_cast<int32_t>(kMember);
    screen->confirmButtonTaped();
    // Checked in the same step as the tap: the flag must be up as soon as the request starts, and
    // the waits below rely on it falling when the answer is in, whatever the answer.
    EXPECT_TRUE(screen->isConfirming());
    ASSERT_TRUE(waitFor([&] { return !screen->isConfirming(); }));
    settle();
    EXPECT_EQ(KQUtil::recentToasts().back(), "不能对自己进行此操作");
    EXPECT_EQ(nav_->viewControllers().size(), depth);
    EXPECT_EQ(nav_->topViewController(), screen);

    // A failed request keeps the screen too.
    screen->rowAt(3)->userInfo.userId = saved;
    sandbox_->server().setFault("/users/addFollows", sandbox::Fault{sandbox::Fault::Kind::http500});
    screen->confirmButtonTaped();
    ASSERT_TRUE(waitFor([&] { return !screen->isConfirming(); }));
    settle();
    EXPECT_EQ(nav_->topViewController(), screen);

    sandbox_->server().clearFaults();
    screen->confirmButtonTaped();
    // Rows 3, 1 and 0 in that order: the ids are gathered from the last row to the first, and the
    // unticked row 2 is left out.
    std::vector<std::string> expected = {std::to_string(saved), std::to_string(screen->rowAt(1)->userInfo.userId),
                                         std::to_string(screen->rowAt(0)->userInfo.userId)};
    EXPECT_EQ(screen->userIdArray(), expected);
    ASSERT_TRUE(waitFor([&] { return !screen->isConfirming(); }));
    settle();
    // One less than before, as the screen takes itself off the stack after a success.
    EXPECT_EQ(nav_->viewControllers().size(), depth - 1);
    auto sent = sentParams("/users/addFollows");
    ASSERT_FALSE(sent.empty());
    // The ids travel as a JSON array of strings, in the same order as userIdArray().
    EXPECT_EQ(sent.back()["userIds"], kit::Json(expected));
    EXPECT_EQ(events().back(), (kiv_test::Event{"interested", R"({"version_1":"complete"})"}));
}

// --- Tagged pictures --------------------------------------------------------------------------------------

TEST_F(UsersTest, TaggedPicturesPageUnderTheTitleAndADeletedTrendLeavesTheGrid)
{
    sandbox(kMember);
    kit::Screen::configureMain(kit::Screen::Preset::compact);
    // The host window is opened after the screen size is set, so that it is made 320 wide.
    openHostWindow();
    auto grid = XQTagImageListViewController::initWithTagId(1, "Air Jordan 1", 0);
    // The tag and the member are both part of the cache name, here 1 and 0, so grids of different
    // tags or members do not show each other's saved pictures.
    EXPECT_EQ(grid->cacheFileName(), "XQTagImageListViewController_1_0");
    push(grid);
    // The title needs the total from the server, so it stays empty until the first page is in.
    EXPECT_EQ(grid->title(), "");
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 20 && !grid->isRequestFirstPage(); }));
    int64_t total = grid->total();
    // The paging step below needs pictures beyond the first 20, so the sample data must hold
    // enough for this tag.
    EXPECT_GE(total, 25);
    EXPECT_EQ(grid->title(), "Air Jordan 1(" + std::to_string(total) + ")");
    auto sent = sentParams("/tag/imagesList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["userId"], "0");
    EXPECT_EQ(sent[0]["tagId"], "1");
    EXPECT_EQ(sent[0]["limit"], "20");

    // Three to a row, 15 from the edges and 5 apart, the first row below the bar.
    auto collection = grid->collectionView();
    // The content starts 64 above the zero offset, which leaves room for the bar over the first
    // row.
    EXPECT_DOUBLE_EQ(collection->contentOffset().y, -64);
    collection->layoutIfNeeded();
    // Two margins of 15 and two gaps of 5 leave 280 for three cells, 93.33 each. The side is not
    // rounded, so the frames are compared with a small tolerance.
    double side = (320.0 - 40) / 3;
    for (int64_t item = 0; item < 3; ++item) {
        auto cell = collection->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0));
        ASSERT_TRUE(cell);
        EXPECT_NEAR(cell->frame().origin.x, 15 + (side + 5) * static_cast<double>(item), 1e-9);
        EXPECT_NEAR(cell->frame().size.width, side, 1e-9);
        EXPECT_NEAR(cell->frame().origin.y, 10, 1e-9);
        // The picture is asked for at the cell's size.
        auto picture = std::static_pointer_cast<XQTagImageListCollectionCell>(cell)->imageView();
        EXPECT_NEAR(picture->frame().size.width, side, 1e-9);
    }

    // A refused or failed first page keeps the pictures and the paging cursor, so the next page
    // still follows the pictures on show (page 1 again would replace them).
    const int32_t pageShown = grid->currentPage();
    const std::string cursorShown = grid->lastId();
    ASSERT_FALSE(cursorShown.empty());
    // An error status, a lost connection and an unreadable answer may take different paths through
    // the client, yet each must end with the request flag down and nothing else changed.
    for (auto kind : {sandbox::Fault::Kind::http500, sandbox::Fault::Kind::drop, sandbox::Fault::Kind::malformedJson}) {
        SCOPED_TRACE(static_cast<int>(kind));
        sandbox_->server().setFault("/tag/imagesList", sandbox::Fault{kind});
        grid->requestFirstPage();
        ASSERT_TRUE(waitFor([&] { return !grid->isRequestFirstPage(); }));
        EXPECT_EQ(grid->itemCount(), 20u);
        EXPECT_EQ(grid->currentPage(), pageShown);
        EXPECT_EQ(grid->lastId(), cursorShown);
        sandbox_->server().clearFaults();
    }

    grid->requestNextPage();
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() > 20 && !grid->isRequestNextPage(); }));
    // The cursor sent is the one from before the three failures, so the new page joins on to the
    // pictures still on show.
    EXPECT_EQ(sentParams("/tag/imagesList").back()["lastId"], cursorShown);
    size_t shown = grid->itemCount();
    EXPECT_EQ(sentParams("/tag/imagesList").back()["lastId"].get<std::string>().empty(), false);

    // The trend of the second picture is deleted from its detail page: its first picture goes.
    auto victim = grid->itemAt(1);
    // A separate model with nothing but the id set, as the detail page would pass its own object:
    // the grid has to match by trendId and not by pointer.
    auto trend = std::make_shared<ATTrendModel>();
    trend->trendId = victim->trendId;
    // One trend can have several pictures in the grid, so they are counted before the deletion.
    // Exactly one may go, not the whole group.
    size_t sameTrend = 0;
    for (size_t i = 0; i < shown; ++i)
        sameTrend += grid->itemAt(static_cast<int64_t>(i))->trendId == victim->trendId;
    grid->deleteSuccessTrends(trend);
    EXPECT_EQ(grid->itemCount(), shown - 1);
    // The total goes down with the picture, and the title is built from it, so the three must stay
    // in step.
    EXPECT_EQ(grid->total(), total - 1);
    EXPECT_EQ(grid->title(), "Air Jordan 1(" + std::to_string(total - 1) + ")");
    size_t left = 0;
    for (size_t i = 0; i < grid->itemCount(); ++i)
        left += grid->itemAt(static_cast<int64_t>(i))->trendId == victim->trendId;
    EXPECT_EQ(left, sameTrend - 1);
    // For an unknown trend the grid's count stays as it is.
    trend->trendId = 999999; // none of the grid's: only a reload
    grid->deleteSuccessTrends(trend);
    EXPECT_EQ(grid->itemCount(), shown - 1);

    // A refused first page keeps the pictures and the title. The earlier refusals' toasts are gone
    // by then (each hides after 1.5 s; two shown within that time are both on screen).
    advance(2.0);
    sandbox_->server().setFault("/tag/imagesList", sandbox::Fault{sandbox::Fault::Kind::http500});
    grid->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return !grid->isRequestFirstPage(); }));
    EXPECT_EQ(grid->itemCount(), shown - 1);
    EXPECT_EQ(grid->title(), "Air Jordan 1(" + std::to_string(total - 1) + ")");
    sandbox_->server().clearFaults();
    // Only the last refusal's toast shows.
    auto toasts = kit::testing::findViewsOfClass<kit::ProgressHUD>(window_);
    // Stops here unless there is exactly one toast, which also guards the index 0 used below.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->labelText(), KQUtil::recentToasts().back());
    shoot("tag-images-320");

    // A picture opens its trend's detail page.
    size_t depth = nav_->viewControllers().size();
    grid->didSelectItemAtIndexPath(*collection, kit::IndexPath::forItem(0, 0));
    settle();
    ASSERT_EQ(nav_->viewControllers().size(), depth + 1);
    auto detail = std::dynamic_pointer_cast<XQTrendsDetailViewController>(nav_->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->trendsId(), grid->itemAt(0)->trendId);
    // The grid is cast to the delegate interface before comparing, as a class with several bases
    // can have a different address for each. The detail page holds its delegate weakly, hence the
    // lock().
    EXPECT_EQ(detail->delegate().lock().get(), static_cast<XQTrendsDetailViewControllerDelegate*>(grid.get()));
}

TEST_F(UsersTest, ATagTappedInTheFollowFeedOpensItsPictures)
{
    sandbox(kMember);
    // The grid's screen is registered before the tag is tapped, so that the feed can open it.
    XQTagImageListViewController::registerScreens();
    auto home = XQThredsViewController::init();
    push(home);
    auto feed = home->followListController();
    ASSERT_TRUE(waitFor([&] { return feed->rowCount() > 0 && !feed->isRequestFirstPage(); }));
    ATTagModel tagged;
    tagged.tagId = 1;
    tagged.tagName = "Air Jordan 1";
    feed->enterTagsPage(tagged);
    settle();
    auto grid = std::dynamic_pointer_cast<XQTagImageListViewController>(nav_->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->tagId(), 1);
    // A tag tapped in the feed asks for the pictures of no particular member, which is user id 0,
    // as in the grid built by hand in the test above.
    EXPECT_EQ(grid->userId(), 0);
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsHome", R"({"version_1":"tag"})"}));
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() > 0 && !grid->isRequestFirstPage(); }));
    // The 320 wide shot is taken by the test before; the width in the name keeps the three
    // pictures apart.
    for (auto preset : {kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        openHostWindow();
        auto again = XQTagImageListViewController::initWithTagId(1, "Air Jordan 1", 0);
        push(again);
        ASSERT_TRUE(waitFor([&] { return !again->isRequestFirstPage(); }));
        shoot("tag-images-" + std::to_string(static_cast<int>(kit::Screen::mainScreen().bounds().size.width)));
    }
}

// --- The home's guide and camera icon ------------------------------------------------------------------------

TEST_F(UsersTest, GuideShowsItsBoxFadesInAndItsButtonsLeaveAsTheyShould)
{
    sandbox(kMember);
    // The guide is built anew for each screen size. The compact and standard passes leave through
    // the close button, the large one through the try button, so both ways out are covered in one
    // test.
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        openHostWindow();
        kit::Rect screen = kit::Screen::mainScreen().bounds();
        auto home = XQThredsViewController::init();
        push(home);
        home->showFirstRegistGuide();
        auto background = home->guideBackground();
        ASSERT_TRUE(background);
        // While the fade runs, the value on screen is in the presentation layer; without one the
        // view's own alpha is read. It is sampled before the clock moves, so it must still be
        // close to 0.
        auto fading = background->layer().presentationLayer();
        EXPECT_LT(fading ? fading->opacity() : background->alpha(), 0.1) << "it fades in";
        advance(0.25);
        settle();
        EXPECT_DOUBLE_EQ(background->alpha(), 1);
        ASSERT_EQ(background->subviews().size(), 1u);
        auto box = background->subviews()[0];
        // Centred on the screen: at 320 wide the left edge is (320 - 270) / 2 = 25.
        EXPECT_EQ(box->frame(), (kit::Rect{(screen.size.width - 270) / 2, (screen.size.height - 340) / 2, 270, 340}));
        auto texts = kit::testing::findViewsOfClass<kit::Label>(box);
        bool title = std::any_of(texts.begin(), texts.end(),
                                 [](const auto& l) { return l->text() == "球星贴纸赞不赞"; });
        EXPECT_TRUE(title);
        auto buttons = kit::testing::findViewsOfClass<kit::Button>(box);
        auto tryButton = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) {
            return b->titleForState(kit::ControlState::normal) == "我要试试";
        });
        ASSERT_NE(tryButton, buttons.end());
        // The button spans the box's full width and closes it at the bottom: 293 + 47 = 340.
        EXPECT_EQ((*tryButton)->frame(), (kit::Rect{0, 293, 270, 47}));
        std::string name = "guide-" + std::to_string(static_cast<int>(screen.size.width));
        // The guide lives in its own window, so that window is shot and not window_.
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(home->guideWindow(), shotPath(name)), 0);

        if (preset == kit::Screen::Preset::large) {
            // The try button records its event, marks the sticker entry and opens the album.
            (*tryButton)->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
            EXPECT_EQ(events().back(), (kiv_test::Event{"login", R"({"version_2":"emptyMoblie"})"}));
            EXPECT_TRUE(XQDefaultModel::sharedInstance().publishFromTrySticker());
        } else {
            // The close button is found by its place, the top right corner: 230 + 40 = 270, the
            // width of the box. Moving it means changing the frame here.
            auto close = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) {
                return b->frame() == kit::Rect{230, 0, 40, 40};
            });
            ASSERT_NE(close, buttons.end());
            (*close)->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        }
        // The guide fades out as it faded in, so the clock moves on before anything is checked as
        // gone.
        advance(0.25);
        settle();
        // The home must let go of both the window and the background. The background object itself
        // is still held by this test, so its superview shows that it was really taken down.
        EXPECT_EQ(home->guideWindow(), nullptr);
        EXPECT_EQ(home->guideBackground(), nullptr);
        EXPECT_EQ(background->superview(), nullptr);
    }
}

TEST_F(UsersTest, CameraIconRunsItsStepsOnTimeAndANewRunReplacesTheOldLayers)
{
    auto icon = XQCameraAnimationView::initWithFrame({11, 4, 22, 22});
    window_->addSubview(icon);
    // The number of layers before any run. The first run must add some, and the second must end
    // with as many as the first.
    size_t still = icon->layer().sublayers().size();
    icon->setUpAnimation();
    size_t oneRun = icon->layer().sublayers().size();
    EXPECT_GT(oneRun, still);
    // Sampled on the virtual clock: the blink is dark before 2.2 s, lit right after, dark again
    // once its second is over.
    struct Sample {
        // Seconds since setUpAnimation(), not since the sample before; the loop advances the clock
        // by the difference.
        double at;
        bool blinkLit;
    };
    double now = 0;
    for (Sample s : {Sample{2.1, false}, Sample{2.3, true}, Sample{3.3, false}}) {
        advance(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        auto shown = icon->blink()->layer().presentationLayer();
        double opacity = shown ? shown->opacity() : icon->blink()->layer().opacity();
        EXPECT_EQ(opacity > 0.5, s.blinkLit);
    }
    // Goes on to 4.5 s in total, so that the first run is over before the second one starts.
    advance(4.5 - now);
    settle();
    icon->setUpAnimation();
    // If the layers of the first run were not taken out, each run would add its own and the count
    // would grow.
    EXPECT_EQ(icon->layer().sublayers().size(), oneRun);
}

// What a layer shows now: its presentation while animations run, else the layer itself.
std::shared_ptr<kit::Layer> cameraShown(const kit::Layer& layer)
{
    auto shown = layer.presentationLayer();
    // shared_from_this() on a const layer gives a pointer to const, and the cast makes it match
    // the presentation layer's type. Callers here use the result for reading.
    return shown ? shown : std::const_pointer_cast<kit::Layer>(layer.shared_from_this());
}

// The icon sampled on the virtual clock: still before its run (glyph at 1, ring at 0.8 in its first
// outline colour); the swell to 1.2 from 1 s; the ring's outline turning 62,61,66 and the ring
// growing 0.8 -> 1 over a second; everything held until the shrink at 3.5 s; back to the still
// glyph with the ring at 0.8, keeping its new colour, also through a second run.
TEST_F(UsersTest, CameraIconSwellsColoursTheRingAndShrinksOnTheClock)
{
    const kit::Color ring = kit::Color::fromRGB255(21, 21, 26);
    const kit::Color coloured = kit::Color::fromRGB255(62, 61, 66);
    auto icon = XQCameraAnimationView::initWithFrame({11, 4, 22, 22});
    window_->addSubview(icon);
    auto bigArc = icon->bigArc();
    // Gives the clear colour when the layer shown is not a shape layer. That equals neither of the
    // two colours compared below, so the EXPECT_EQ checks fail instead of crashing.
    auto colourOf = [&] {
        auto shown = std::dynamic_pointer_cast<kit::ShapeLayer>(cameraShown(*bigArc));
        return shown ? shown->strokeColor() : kit::Color::clearColor();
    };
    // m11 is the horizontal scale of the transform, which is 1 for an unscaled layer.
    auto iconScale = [&] { return cameraShown(icon->layer())->transform().m11; };
    auto ringScale = [&] { return cameraShown(*bigArc)->transform().m11; };

    // Before the main page is entered nothing moves.
    advance(5);
    settle();
    EXPECT_TRUE(icon->runLayers().empty());
    EXPECT_TRUE(kit::animationKeys(icon->layer()).empty());
    EXPECT_TRUE(kit::animationKeys(*bigArc).empty());
    EXPECT_DOUBLE_EQ(iconScale(), 1);
    EXPECT_DOUBLE_EQ(ringScale(), 0.8);
    EXPECT_EQ(colourOf(), ring);

    struct Sample {
        double at;
        double iconLow, iconHigh;         // the icon's scale lies in [low, high]
        double ringLow, ringHigh;         // the ring's
        std::optional<kit::Color> colour; // the ring's outline, when settled
    };
    const double e = 1e-6;
    const std::vector<Sample> samples = {
        {0.5, 1, 1, 0.8, 0.8, ring},                          // waiting for the delay
        {0.99, 1, 1, 0.8, 0.8, ring},                         //
        {1.25, 1 + e, 1.2 - e, 0.8 + e, 1 - e, std::nullopt}, // swelling, growing, colour turning
        {1.6, 1.2, 1.2, 0.8 + e, 1 - e, coloured},            // swollen; the ring grows for a second
        {2.1, 1.2, 1.2, 1, 1, coloured},                      //
        {3.4, 1.2, 1.2, 1, 1, coloured},                      // held until the shrink
        {3.6, 0.8, 1.2 - e, 0.6, 1 - e, coloured},            // shrinking (springs)
        {8, 1, 1, 0.8, 0.8, coloured},                        // the still glyph again
    };
    // The second run starts with the outline already turned. Its samples before 1 s therefore
    // expect 62,61,66 where the table says 21,21,26, and at 1.25 s it need only not have gone back
    // to the first colour.
    for (int run = 0; run < 2; ++run) {
        icon->setUpAnimation();
        double now = 0;
        for (const Sample& s : samples) {
            SCOPED_TRACE("run " + std::to_string(run) + " at " + std::to_string(s.at));
            advance(s.at - now);
            now = s.at;
            // Where low and high are equal the value is settled, and the 1e-3 takes up what the
            // animation's arithmetic leaves over.
            EXPECT_GE(iconScale(), s.iconLow - 1e-3);
            EXPECT_LE(iconScale(), s.iconHigh + 1e-3);
            EXPECT_GE(ringScale(), s.ringLow - 1e-3);
            EXPECT_LE(ringScale(), s.ringHigh + 1e-3);
            // The first run turns the outline from 21,21,26; a second keeps 62,61,66 throughout.
            if (s.colour)
                EXPECT_EQ(colourOf(), run == 0 ? *s.colour : coloured);
            else
                EXPECT_NE(colourOf(), run == 0 ? coloured : ring);
        }
        settle();
    }
    // The arcs of the run are collapsed at the end.
    for (const auto& layer : icon->runLayers())
        if (auto arc = std::dynamic_pointer_cast<kit::ShapeLayer>(cameraShown(*layer)); arc && arc->path())
            EXPECT_LE(arc->path()->bounds().size.width, 0.1);

    // A view made 44 wide doubles every length.
    auto large = XQCameraAnimationView::initWithFrame({0, 0, 44, 44});
    large->setUpAnimation();
    // Lengths are laid out for a view 22 wide, so 44 gives a scale of 44 / 22 = 2.
    EXPECT_DOUBLE_EQ(large->scale(), 2);
    EXPECT_EQ(large->bigArc()->bounds().size, (kit::Size{26, 26})); // its frame also holds the 0.8 scale
    // Twice (11, 11.5). The mid arc below has the same centre: 9 + 13 = 22 and 10 + 13 = 23.
    EXPECT_EQ(large->bigArc()->position(), (kit::Point{22, 23}));
    EXPECT_EQ(large->blink()->frame(), (kit::Rect{24, -6, 18, 25}));
    // The test reads the layers by position, so the order in which a run adds them is part of what
    // is checked.
    ASSERT_EQ(large->runLayers().size(), 3u);
    EXPECT_EQ(large->runLayers()[0]->frame(), (kit::Rect{9, 10, 26, 26})); // mid arc
    EXPECT_EQ(large->runLayers()[2]->frame(), (kit::Rect{14, 6, 10, 10})); // limit arc
    auto ringPath = large->bigArc()->path();
    ASSERT_TRUE(ringPath);
    EXPECT_NEAR(ringPath->bounds().size.width, 24, 0.5); // radius 6, doubled
}

// --- Follow feed -------------------------------------------------------------------------------------------

class FollowFeedTest : public UsersTest {
protected:
    // Signs in, then pushes a new home. It returns while the feed's first page may still be on its
    // way, so a test that needs rows or a quiet feed has to wait for isRequestFirstPage() to fall.
    std::shared_ptr<XQThredsViewController> showHome(int64_t member = kMember)
    {
        sandbox(member);
        auto home = XQThredsViewController::init();
        push(home);
        return home;
    }

    // Another member publishes a trend newer than every other.
    void anotherMemberPublishes()
    {
        // Writes straight into the server's store and tells the client nothing; the feed can find
        // out only by asking.
        auto& store = sandbox_->server().store();
        kit::Json trends = kit::json::list(store.get("trend"), "trends");
        // One pass does two things: it finds the highest trend id and keeps the last trend written
        // by member 10002. That trend serves as a template, so the new one has all the fields a
        // real one has.
        int64_t newest = 0;
        kit::Json model;
        for (const auto& t : trends) {
            newest = std::max<int64_t>(newest, kit::json::integer(t, "trendId"));
            if (kit::json::integer(kit::json::dictionary(t, "userInfo"), "userId") == 10002)
                model = t;
        }
        // One above the highest id, so with 2100 as the newest the copy becomes 2101. That makes
        // it newer than any maxId the feed can have seen.
        model["trendId"] = newest + 1;
        model["content"] = "刚刚发布的新鞋";
        store.update("trend", [&](kit::Json& d) { d["trends"].push_back(model); });
    }

    // Rows of the given kinds over trends of the sample data; a followed-goods notice is unread.
    static void fillFeedRows(XQThredsListViewController& feed, const std::vector<int64_t>& kinds)
    {
        // A reference to the feed's own rows: clearing and filling it changes the feed at once,
        // and the table must be reloaded before it is used again.
        auto& rows = feed.dataSource()->modelArray();
        rows.clear();
        for (size_t i = 0; i < kinds.size(); ++i) {
            // Kinds used by the callers are 0 a trend, 1 a like, 3 a post and 4 a goods notice.
            // Each row gets its trend, post and goods parts whatever its kind, and the kind
            // decides which of them counts.
            auto row = std::make_shared<ATTrendCoterieModel>();
            row->type = kinds[i];
            row->trends = *trend(static_cast<int32_t>(2002 + i), 1);
            row->userInfo = row->trends.userInfo;
            row->posts.postsId = static_cast<int32_t>(300 + i);
            row->posts.content = "帖子内容";
            row->goods.content = "新配色";
            row->goods.unread = 1;
            rows.emplace_back(row);
        }
        // The rows also go to the list through this setter, so that the detail container finds
        // them in the list it walks. Reloading the table alone would leave that list behind.
        feed.setTrendModelArray(rows);
        feed.reloadData();
    }
};

TEST_F(FollowFeedTest, AnEmptyFeedShowsTheEmptyViewAndTurnsTheHomeToHot)
{
    auto home = showHome(10101); // follows nobody
    auto feed = home->followListController();
    // Checked before the answer: with nothing cached, the empty view is already up while the
    // request runs.
    EXPECT_FALSE(feed->emptyView()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();
    // An empty answer must not set off another request, and turning the home to the hot page must
    // not ask for the feed again.
    EXPECT_EQ(sentParams("/trend/list").size(), 1u);
    EXPECT_EQ(feed->rowCount(), 0u);
    EXPECT_FALSE(feed->emptyView()->isHidden());
    // Index 1 is the hot page, index 0 the follow feed.
    EXPECT_EQ(home->selectedIndex(), 1);
}

TEST_F(FollowFeedTest, RestartShowsTheCachedRowsFirstAndTheTipSlidesAfterANewTrend)
{
    auto home = showHome();
    auto feed = home->followListController();
    // Waits for a full first page, as these are the rows the second home must find in the cache.
    ASSERT_TRUE(waitFor([&] { return feed->rowCount() >= 20 && !feed->isRequestFirstPage(); }));
    EXPECT_TRUE(feed->emptyView()->isHidden());
    EXPECT_FALSE(feed->doingUpdateTip()) << "a first page reports no new trend";
    std::string firstContent = feed->rowAt(0)->trends.content;
    nav_->popToRootViewControllerAnimated(false);
    settle();

    // A new home (the next start) shows the cached page before any answer.
    sandbox_->server().setFault("/trend/list", sandbox::Fault{sandbox::Fault::Kind::http500});
    home = XQThredsViewController::init();
    push(home);
    feed = home->followListController();
    // No wait since the push: the cached rows must be there as soon as the screen is.
    EXPECT_GE(feed->rowCount(), 20u);
    EXPECT_EQ(feed->rowAt(0)->trends.content, firstContent);
    EXPECT_TRUE(feed->emptyView()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();
    EXPECT_FALSE(feed->doingUpdateTip()) << "a refused page shows no tip";
    sandbox_->server().clearFaults();
    // A good page is needed here, because a feed that has seen only cached rows and a refusal
    // would not be a fair start for counting new trends.
    feed->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    // Taken before the new trend is published. The next first page must send this id as maxId,
    // which is how the server can tell what is new.
    std::string newestSeen = feed->newestId();
    EXPECT_FALSE(newestSeen.empty());

    anotherMemberPublishes();
    feed->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    EXPECT_EQ(sentParams("/trend/list").back()["maxId"], newestSeen);
    EXPECT_EQ(feed->newTrendsCount(), 1);
    auto tip = feed->updateTipView();
    EXPECT_EQ(tip->titleForState(kit::ControlState::normal), "为你推荐了 1 条新内容");
    // Seconds since the page came, the tip's vertical shift and whether the tip still counts as
    // running.
    struct Sample {
        double at, y;
        bool running;
    };
    double now = 0;
    // The tip is already down at 94 after half a second, stays there through 4.5 s and is back at
    // 0 just after 5 s, when the running flag must have fallen too.
    for (Sample s : {Sample{0.5, 94, true}, Sample{2.5, 94, true}, Sample{4.5, 94, true}, Sample{5.01, 0, false}}) {
        advance(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        auto shown = tip->layer().presentationLayer();
        // Read from the presentation layer while the slide runs, because the view's own transform
        // may already hold the end value.
        EXPECT_NEAR((shown ? shown->affineTransform() : tip->transform()).ty, s.y, 0.5);
        EXPECT_EQ(feed->doingUpdateTip(), s.running);
    }
    // A later page shows no tip.
    feed->requestNextPage();
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestNextPage(); }));
    EXPECT_FALSE(feed->doingUpdateTip());
}

// Each row kind of the feed gets its cell class, reuse identifier and height; a trend row's cell
// follows the trend's type (1 a video, any other a picture); unknown kinds and rows past the end get
// an empty plain cell of no height.
TEST_F(FollowFeedTest, RowKindsPickTheirCellIdentifierAndHeight)
{
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();

    enum class Cell { trend, like, post, goods, plain };
    struct Case {
        int64_t kind;
        int32_t trendType;
        Cell cell;
        std::string identifier;
        // Negative for a row that must have a height of exactly 0, as an unknown kind has.
        double height; // 0 for a row that is measured (above 0 then)
    };
    // Kinds 0, 2, 6 and 7 are all trend rows, and among them the trend's own type picks the cell:
    // type 1 under kind 2 gives the video cell, types 0 and 2 the picture cell. Kind 5 stands for
    // the unknown ones.
    const std::vector<Case> cases{
        {0, 0, Cell::trend, "XQTrendsImageListCell", 0},      {2, 1, Cell::trend, "XQTrendsVideoListCell", 0},
        {6, 2, Cell::trend, "XQTrendsImageListCell", 0},      {7, 0, Cell::trend, "XQTrendsImageListCell", 0},
        {1, 0, Cell::like, "XQThrendsFavCell", 70},           {3, 0, Cell::post, "XQAttendTopicCell", 0},
        {4, 0, Cell::goods, "XQGoodsUpdateNotifierCell", 70}, {5, 0, Cell::plain, "", -1},
    };
    auto& rows = feed->dataSource()->modelArray();
    rows.clear();
    for (size_t i = 0; i < cases.size(); ++i) {
        auto row = std::make_shared<ATTrendCoterieModel>();
        row->type = cases[i].kind;
        row->trends = *trend(static_cast<int32_t>(100 + i), 2);
        row->trends.type = cases[i].trendType;
        if (cases[i].trendType == 1)
            row->trends.videoUrl = "http://127.0.0.1:9/v.mp4";
        row->userInfo = row->trends.userInfo;
        row->posts.postsId = static_cast<int32_t>(200 + i);
        row->posts.content = "帖子内容";
        row->posts.forum.title = "球鞋保养";
        row->goods.content = "新配色";
        rows.emplace_back(row);
    }
    feed->reloadData();
    auto& table = *feed->tableView();
    // The rows are in section 1, so each index path in the feed tests uses that section.
    EXPECT_EQ(feed->numberOfRowsInSection(table, 1), static_cast<int64_t>(cases.size()));
    // Runs one step past the end on purpose: index 8 has no row behind it and must be answered
    // like an unknown kind.
    for (size_t i = 0; i <= cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto path = kit::IndexPath::forRow(static_cast<int64_t>(i), 1);
        const Case c = i < cases.size() ? cases[i] : Case{-1, 0, Cell::plain, "", -1};
        auto cell = feed->cellForRowAtIndexPath(table, path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), c.identifier);
        // The cell types are tested apart from the identifier, so a right name on a wrong class is
        // caught. For a plain row all four are false.
        bool trendCell = std::dynamic_pointer_cast<XQThrendsCell>(cell) != nullptr;
        bool likeCell = std::dynamic_pointer_cast<XQTrendsFavCell>(cell) != nullptr;
        bool postCell = std::dynamic_pointer_cast<XQTrendsAttendTopicCell>(cell) != nullptr;
        bool goodsCell = std::dynamic_pointer_cast<XQGoodsUpdateNotifierCell>(cell) != nullptr;
        EXPECT_EQ(trendCell, c.cell == Cell::trend);
        EXPECT_EQ(likeCell, c.cell == Cell::like);
        EXPECT_EQ(postCell, c.cell == Cell::post);
        EXPECT_EQ(goodsCell, c.cell == Cell::goods);
        // -2 stands for no height given. It fails each of the three branches below, so a missing
        // height cannot pass as a 0.
        double height = feed->heightForRowAtIndexPath(table, path).value_or(-2);
        if (c.height > 0)
            EXPECT_DOUBLE_EQ(height, c.height);
        else if (c.height == 0)
            EXPECT_GT(height, 0);
        else
            EXPECT_DOUBLE_EQ(height, 0);
    }
}

// A clock-in line in a feed row opens the clock-in's page (nothing while no feature registers it); an
// entrance's button starts the publish session from the entry and opens the publish window with
// its description.
TEST_F(FollowFeedTest, AClockInLineAndAnEntranceOpenTheirScreens)
{
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();
    ScreenRouter::shared().resetForTesting(); // the clock-in screens not built: the stand-in first

    struct Case {
        bool registered;
        int64_t clockInId;
    };
    // The case without a screen has to come first, because a registration stays in the shared
    // router once it is made.
    for (const Case& c : {Case{false, 7}, Case{true, 8}}) {
        SCOPED_TRACE(c.registered);
        // The builder below writes the parameters it was given into this variable, so the test can
        // see what the feed passed on.
        kit::Json opened;
        if (c.registered) {
            ScreenRouter::shared().registerScreen("XQClockInMainViewController", [&](const kit::Json& parameters) {
                opened = parameters;
                return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>("registered"));
            });
        }
        size_t depth = nav_->viewControllers().size();
        ATClockInModel clockIn;
        clockIn.clockInId = static_cast<decltype(clockIn.clockInId)>(c.clockInId);
        feed->enterClockInMainPage(clockIn);
        settle();
        if (!c.registered) {
            // Without a registered screen the tap is silently ignored, and as nothing was pushed
            // there is nothing to pop either.
            EXPECT_EQ(nav_->viewControllers().size(), depth);
            continue;
        }
        ASSERT_EQ(nav_->viewControllers().size(), depth + 1);
        auto shown = std::dynamic_pointer_cast<NamedScreen>(nav_->topViewController());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->screenName(), "registered");
        EXPECT_EQ(kit::json::integer(opened, "clockInId"), c.clockInId);
        nav_->popViewControllerAnimated(false);
        settle();
    }
    // The registered builder refers to a variable of the loop that has ended, so it must be gone
    // before anything else opens a screen.
    ScreenRouter::shared().resetForTesting();

    feed->entryButtonTaped(12, "晒出今天的穿搭");
    settle();
    auto window = feed->enterWidow();
    // The entry's id becomes the id of the shared publish session.
    EXPECT_EQ(XQPublishSession::sharedInstance().sessionId(), 12);
    EXPECT_TRUE(window->isShowing());
    EXPECT_EQ(window->descLabel()->text(), "晒出今天的穿搭");
    window->hideWindow();
    settle();
    feed->entryButtonTaped(13, "球鞋打卡");
    settle();
    // The window is kept and refilled, so a second entrance must change its text and the session
    // and must not put another window on top.
    EXPECT_EQ(feed->enterWidow(), window) << "one window per list";
    EXPECT_EQ(XQPublishSession::sharedInstance().sessionId(), 13);
    EXPECT_EQ(window->descLabel()->text(), "球鞋打卡");
    window->hideWindow();
    settle();
    // The session is shared by the whole program, so it goes back to 0 and later tests do not
    // publish into entry 13.
    XQPublishSession::sharedInstance().setSessionId(0);
}

TEST_F(FollowFeedTest, RefreshesByAgeOnlyOnTheHomesTopAndOnATabReTap)
{
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitFor([&] { return feed->rowCount() > 0 && !feed->isRequestFirstPage(); }));
    // Choosing the follow page checks its age like coming back to it does, and a page that has
    // only just come is too young to be asked for again.
    home->titleDidSelected(0);
    settle();
    EXPECT_FALSE(feed->isRequestFirstPage()) << "a page just arrived";
    auto& centre = kit::NotificationCenter::defaultCenter();

    // The client asks at once (isRequestFirstPage) or not at all; each answer is awaited before the
    // next step, so the page's time is the step's start.
    struct Step {
        const char* what;
        // Seconds since the step before, not since the page.
        double wait;
        // Whether another screen is pushed over the home before the program becomes active.
        bool covered;
        bool asks;
    };
    // The limit lies between 299 and 301 s. The first step waits 299 and nothing is asked; the
    // second adds 2, which makes 301, and the feed asks. That answer starts the age anew, so the
    // third step waits a full 301 again, and this time the covering screen alone holds the request
    // back.
    for (Step s : {Step{"299 s after the page", 299, false, false}, Step{"301 s after", 2, false, true},
                   Step{"covered, 301 s after", 301, true, false}}) {
        SCOPED_TRACE(s.what);
        advance(s.wait);
        if (s.covered)
            push(kit::create<kit::ViewController>());
        // Becoming active is what makes the feed look at its age; the clock moving on does nothing
        // by itself.
        centre.post(kit::kApplicationDidBecomeActiveNotification);
        EXPECT_EQ(feed->isRequestFirstPage(), s.asks);
        ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
        settle();
    }
    // Uncovered again, the home's coming back checks the age.
    size_t asked = sentParams("/trend/list").size();
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(waitFor([&] { return sentParams("/trend/list").size() == asked + 1; }));
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();

    // The trends tab tapped again: a first page, and the table scrolls down to show the refresh
    // control (0.3 s on the virtual clock); on the topics page nothing.
    home->refreshData();
    EXPECT_TRUE(feed->isRequestFirstPage());
    // Just short of the scroll's 0.3 s, so the table is nearly at its end position; hence the
    // tolerance of 2.
    advance(0.29);
    EXPECT_NEAR(feed->tableView()->contentOffset().y, -145, 2);
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();
    // The table's scroll ends after the page may have come: what the refresh control starts then
    // is awaited too before the next step.
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();
    // Index 2 is the topics page. A tap on the tab there must leave the follow feed alone.
    home->titleDidSelected(2);
    settle();
    home->refreshData();
    EXPECT_FALSE(feed->isRequestFirstPage());
}

// A followed-goods notice opens the goods updates and clears its dot; any other row opens the detail
// container over the list at the row's index in it (notices left out), each with its event.
TEST_F(FollowFeedTest, RowTapsOpenTheGoodsUpdatesOrTheContainerWithTheirEvents)
{
    registerGoodsFeature(); // the goods updates are the goods feature's
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();
    // The notice stands first, so each row after it has a container index one lower than its table
    // row.
    fillFeedRows(*feed, {4, 0, 1, 3});
    struct Case {
        int64_t row;
        int64_t index; // in the container's list; -1: the goods updates
        kiv_test::Event event;
    };
    const std::vector<Case> cases = {
        {0, -1, {"trendsHome", R"({"version_2":"followGoods"})"}},
        {1, 0, {"trendsHome", R"({"version_1":"trend"})"}},
        {2, 1, {"trendsHome", R"({"version_1":"transmit"})"}},
        {3, 2, {"trendTopic", R"({"version_1":"cell"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const size_t depth = nav_->viewControllers().size();
        feed->didSelectRowAtIndexPath(*feed->tableView(), kit::IndexPath::forRow(c.row, 1));
        settle();
        ASSERT_EQ(nav_->viewControllers().size(), depth + 1);
        if (c.index < 0) {
            EXPECT_TRUE(std::dynamic_pointer_cast<XQFollowedGoodsUpdateViewController>(nav_->topViewController()));
            // fillFeedRows() made the notice unread with 1; opening the updates must clear it in
            // the row itself, which the dot is drawn from.
            EXPECT_EQ(feed->rowAt(0)->goods.unread, 0);
        } else {
            auto container = std::dynamic_pointer_cast<XQTrendsDetailRootViewController>(nav_->topViewController());
            ASSERT_TRUE(container);
            // The feed keeps the container it opened, and the same object must be on screen.
            EXPECT_EQ(container, feed->trendsDetailRootViewController());
            EXPECT_EQ(container->row(), c.index);
            // Compares the pointers and not the contents: the container and the feed share one
            // list, so a row loaded or deleted by one is seen by the other.
            EXPECT_EQ(container->trendsModelArray(), feed->mixedArray()); // the list itself, not a copy
        }
        EXPECT_EQ(events().back(), c.event);
        nav_->popViewControllerAnimated(false);
        settle();
    }
    // The goods feature registered its screens in the shared router, so they are taken out again
    // for later tests.
    ScreenRouter::shared().resetForTesting();
}

// A firm press on a trend row previews the trend's page; pressing on shows it through the home,
// pushed on the home's navigation controller.
TEST_F(FollowFeedTest, ACommittedPreviewIsShownByTheHome)
{
    // The preview is built through the router, so a builder for the detail page must be in place
    // before the press.
    ScreenRouter::shared().registerScreen("XQTrendsDetailViewController", [](const kit::Json& parameters) {
        return std::shared_ptr<kit::ViewController>(XQTrendsDetailViewController::initWithTrendsId(
            static_cast<int32_t>(kit::json::integer(parameters, "trendId"))));
    });
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitFor([&] { return !feed->isRequestFirstPage(); }));
    settle();
    fillFeedRows(*feed, {0});
    auto cell = std::dynamic_pointer_cast<XQThrendsCell>(
        feed->cellForRowAtIndexPath(*feed->tableView(), kit::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    auto registration = kit::Previewing::registerForPreviewing(feed, cell);
    const size_t depth = nav_->viewControllers().size();
    // The true carries the press on to the commit, so this one call covers both the preview and
    // its showing.
    auto preview = std::dynamic_pointer_cast<XQTrendsDetailViewController>(
        kit::Previewing::pressForTesting(cell, true));
    settle();
    ASSERT_TRUE(preview);
    EXPECT_EQ(nav_->viewControllers().size(), depth + 1);
    // The page pushed must be the very object that was previewed, not a second one made for the
    // same trend.
    EXPECT_EQ(nav_->topViewController(), preview);
    EXPECT_EQ(preview->navgationBarStyle(), XQBarStyle::light);
    // Previewing and the router are both shared state, so both are put back for later tests.
    kit::Previewing::resetForTesting();
    ScreenRouter::shared().resetForTesting();
}

// The container walks the feed's own list: near its end it has the feed load the next page and
// shows the grown list; a deletion takes the row out of that list; the feed scrolls to the row the
// container shows, counting a goods notice above it.
TEST_F(FollowFeedTest, TheContainerWalksTheFeedsListPagesDeletesAndScrollsIt)
{
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitFor([&] { return feed->rowCount() >= 20 && !feed->isRequestFirstPage(); }));
    settle();
    // Holds the list itself and not a copy, so it grows and shrinks with the feed, and the
    // identity checks below have something to compare with.
    const auto list = feed->mixedArray();
    const size_t count = list->size();
    const size_t pagesAsked = sentParams("/trend/list").size();
    // Opens the container on the last row, where no next row is left, so the feed has to load
    // another page.
    feed->cellTaped(static_cast<int64_t>(count - 1), (*list)[count - 1]->type, false);
    settle();
    auto container = feed->trendsDetailRootViewController();
    ASSERT_TRUE(container);
    ASSERT_TRUE(waitFor([&] { return list->size() > count && !feed->isRequestNextPage(); }));
    settle();
    // Exactly one more request: the container must not ask again while the page it wants is on its
    // way.
    EXPECT_EQ(sentParams("/trend/list").size(), pagesAsked + 1);
    EXPECT_EQ(feed->mixedArray(), list);
    EXPECT_EQ(container->trendsModelArray(), list);
    // Page 2 is the one after the row on show. It had no row when the container opened, so this
    // proves that the container took up the new rows.
    ASSERT_TRUE(container->pageAt(2));
    EXPECT_EQ(container->pageAt(2)->item(), (*list)[count]); // the new page's first row is next

    // Kept as a pointer to the row, so that it can still be looked for after the feed has let go
    // of it.
    const auto gone = (*list)[1];
    const size_t before = list->size();
    // A post row (type 3) is known by its post id, the others by their trend id; the wrong one
    // would match nothing or another row.
    feed->deleteTrendCoterieType(gone->type, gone->type == 3 ? gone->posts.postsId : gone->trends.trendId);
    EXPECT_EQ(list->size(), before - 1);
    EXPECT_EQ(std::find(list->begin(), list->end(), gone), list->end());
    nav_->popViewControllerAnimated(false);
    settle();

    // A notice above the first trend: index 0 is table row 1.
    auto notice = std::make_shared<ATTrendCoterieModel>();
    notice->type = 4;
    notice->goods.content = "新配色";
    auto& rows = feed->dataSource()->modelArray();
    // Adding the notice moves each table row down by one, while the list without notices keeps its
    // indexes.
    rows.insert(rows.begin(), kit::Object(notice));
    feed->setTrendModelArray(rows);
    feed->reloadData();
    settle();
    auto table = feed->tableView();
    // The table's own scroll gives the offset to expect, so the test does not need to know how
    // high the notice is.
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(1, 1), kit::TableViewScrollPosition::top, false);
    const double second = table->contentOffset().y;
    // Back to the very top, or scrollToTrend() would pass without moving anything.
    table->setContentOffset({0, -table->contentInset().top});
    feed->scrollToTrend(0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, second);
    // The size is one past the last index. Such an index must leave the table where it is and not
    // read outside the list.
    feed->scrollToTrend(static_cast<int64_t>(list->size())); // past the list: stays
    EXPECT_DOUBLE_EQ(table->contentOffset().y, second);
}

// The member's own trends come from their own endpoint with the member's id; a sent report is told
// over every list's own view.
TEST_F(FollowFeedTest, TheOwnTrendsListAsksForTheMembersTrendsAndEveryListTellsOfAReport)
{
    sandbox(kMember);
    // Type 2 is the list of the member's own trends; type 1 further down is the hot list.
    auto own = XQThredsListViewController::initWithType(2, 0, "我的动态");
    push(own);
    ASSERT_TRUE(waitFor([&] { return !own->isRequestFirstPage(); }));
    settle();
    EXPECT_EQ(own->unionId(), kMember);
    EXPECT_EQ(own->title(), "我的动态");
    auto params = sentParams("/users/trend");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(kit::json::integer(params[0], "userId"), kMember);
    EXPECT_EQ(kit::json::integer(params[0], "limit"), 20);
    // The own list must not ask the follow feed's endpoint as well, even though both are the same
    // class.
    EXPECT_TRUE(sentParams("/trend/list").empty());
    ASSERT_GT(own->rowCount(), 0u);
    for (size_t i = 0; i < own->rowCount(); ++i)
        EXPECT_EQ(own->rowAt(i)->trends.userInfo.userId, kMember) << i;
    // Room for the bar above and the tab bar below.
    EXPECT_DOUBLE_EQ(own->tableView()->contentInset().top, 64);
    EXPECT_DOUBLE_EQ(own->tableView()->contentInset().bottom, 49);

    auto hot = XQThredsListViewController::initWithType(1, 1, "热门");
    // Asking for the view loads it. This list is never pushed, and it needs a view to show its
    // toast on.
    hot->view();
    // Cleared right before the report, so that the toasts read below come from it alone.
    KQUtil::clearRecentToasts();
    kit::NotificationCenter::defaultCenter().post("reportOK");
    // Each list living says so (the two here at least).
    auto toasts = KQUtil::recentToasts();
    EXPECT_GE(toasts.size(), 2u);
    for (const auto& toast : toasts)
        EXPECT_EQ(toast, "举报成功");
    EXPECT_FALSE(kit::testing::findViewsOfClass<kit::ProgressHUD>(own->view()).empty());
    EXPECT_FALSE(kit::testing::findViewsOfClass<kit::ProgressHUD>(hot->view()).empty());
}

TEST_F(FollowFeedTest, ScreenshotWithAnUploadRow)
{
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        // The margins depend on the screen's width and are held in a shared object, so they are
        // made anew for each size before any screen is built.
        XQMarginManager::sharedInstance() = XQMarginManager(kit::Screen::mainScreen().bounds().size.width);
        openHostWindow();
        auto home = showHome();
        auto feed = home->followListController();
        ASSERT_TRUE(waitFor([&] { return feed->rowCount() > 0 && !feed->isRequestFirstPage(); }));
        // Without an upload token the publish cannot go on, which leaves its row standing in the
        // failed state. That gives the shot an upload row that does not change while it is taken.
        sandbox_->server().setFault("/client/qiNiuToken", sandbox::Fault{sandbox::Fault::Kind::http500});
        auto picture = std::make_shared<XQTagImageModel>();
        picture->image = kit::Image::withColor(kit::Color::fromRGB255(200, 60, 60), {40, 40}, 1);
        home->publishTrends({picture}, "", "新鞋到手", {}, {});
        auto upload = home->uploadTrendsArray().at(0);
        // Shooting earlier could catch the row while it is still uploading, and the picture would
        // then differ from run to run.
        ASSERT_TRUE(waitFor([&] { return upload->cell()->state() == XQPublishCell::State::failed; }));
        sandbox_->server().clearFaults();
        // The refusal's toast ("请求失败 (500)") has gone before the shot: it would cover the feed.
        ASSERT_FALSE(KQUtil::recentToasts().empty());
        advance(2);
        shoot("trends-follow-" + std::to_string(static_cast<int>(kit::Screen::mainScreen().bounds().size.width)));
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
    // TearDown above resets the screen but not the margins, so they go back to 375 here.
    XQMarginManager::sharedInstance() = XQMarginManager(375);
}

TEST_F(UsersTest, RecommendedScreenAndSuperStarScreenshots)
{
    sandbox(kMember);
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        openHostWindow();
        std::string width = std::to_string(static_cast<int>(kit::Screen::mainScreen().bounds().size.width));
        auto screen = XQRecommendController::init();
        push(screen);
        ASSERT_TRUE(waitFor([&] { return screen->rowCount() == 4 && !screen->isRequestFirstPage(); }));
        // One row is unticked so that the shot shows both looks of the check box. The model is
        // changed directly, without a tap, so the table must be reloaded to draw it.
        screen->rowAt(1)->isFollow = 0;
        screen->tableView()->reloadData();
        shoot("recommend-users-" + width);
        auto stars = XQTrendsHotSuperStarViewController::initWithTitle("人气鞋友");
        push(stars);
        // At least 20 rather than exactly 20, because from the second size on the list may start
        // from the rows saved before. The request flag makes sure that the new page is in before
        // the shot.
        ASSERT_TRUE(waitFor([&] { return stars->rowCount() >= 20 && !stars->isRequestFirstPage(); }));
        shoot("super-stars-" + width);
    }
}

} // namespace
