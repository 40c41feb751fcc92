// The topic row, the section header and the hot topic pair: what they show for each kind of topic,
// their measured heights, and the taps they report.
#include <memory>

#include "kit/ui/Screen.h"
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Util/VexorConstants.h"
#include "View/Forum/XQForumListHeaderview.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "View/Forum/XQForumTabView.h"
#include "View/Forum/XQHotTopicCell.h"
#include "core/KQUtilImages.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/Touch.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace {

using forum_test::ForumTest;

// Two different picture keys, so a test can tell which of them a row asked for. The pictures
// themselves are put in the memory cache beforehand.
const std::string kCover = "http://127.0.0.1:9/forum-cover.jpg";
const std::string kAvatar = "http://127.0.0.1:9/forum-avatar.jpg";

// A topic with both a cover and an avatar, so that the type alone decides which one a row shows.
// Tests then overwrite the fields they are about.
ATForumModel forumRow(int32_t type, const std::string& title = "球鞋收藏")
{
    ATForumModel topic;
    topic.forumId = 4101;
    topic.title = title;
    topic.type = type;
    topic.cover = kCover;
    topic.userInfo.userId = 10002;
    topic.userInfo.icon = kAvatar;
    return topic;
}

// The red and blue of the picture's middle pixel.
struct Tint {
    // -1 stands for "no picture". It is below every threshold used here, so a missing picture
    // fails one of the two colour checks whichever colour was expected.
    int red = -1;
    int blue = -1;
};

Tint middleTint(const std::shared_ptr<kit::Image>& image)
{
    // An absent or zero-width picture has no middle pixel to read.
    if (!image || image->pixelWidth() == 0)
        return {};
    // Rows are stored one after another: in a picture of 90 by 90 pixels the middle is at 45 * 90
    // + 45 = 4095.
    uint32_t pixel = image->pixels()[(image->pixelHeight() / 2) * image->pixelWidth() + image->pixelWidth() / 2];
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>(pixel & 0xFF)};
}

// Records the taps a header, a hot pair or the new-and-hot switch reports.
struct ForumTapOwner final : XQForumListHeaderViewDelegate, XQHotTopicCellDelegate, XQForumTabViewDelegate {
    int headerTaps = 0;
    std::vector<int32_t> topics;
    std::vector<int64_t> tabs;
    void headerTaped() override { ++headerTaps; }
    void hotTopicTaped(const ATForumModel& model) override { topics.push_back(model.forumId); }
    void tabIndexDidChange(int64_t index) override { tabs.push_back(index); }
};

class ForumViewsTest : public ForumTest {
protected:
    void releaseScreens() override
    {
        // The window holds the view under test, so it goes before the base class releases its own
        // screens.
        host_.reset();
        ForumTest::releaseScreens();
    }

    // Shows a view in a window of its own, at the given frame.
    void show(const std::shared_ptr<kit::View>& view, kit::Rect frame)
    {
        // Replaces the window of an earlier call, so a test that shows a view twice starts clean.
        // The layout is run before returning because callers read frames and tap straight away.
        host_ = kit::Window::create();
        host_->makeKeyAndVisible();
        view->setFrame(frame);
        host_->addSubview(view);
        host_->layoutIfNeeded();
        settle();
    }

    // Measures a filled cell without putting it in a window: the content is given the screen's
    // width and no height, and the constraints then decide the height that fits. Fill the cell
    // first, since its text is what makes the height vary.
    static double fittedHeight(XQForumMainTableViewCell& cell)
    {
        auto content = cell.contentView();
        double width = kit::Screen::mainScreen().bounds().size.width;
        content->setFrame({0, 0, width, 0});
        return kit::AutoLayout::systemLayoutSizeFittingSize(*content, {width, 0}, kit::layoutPriorityRequired).height;
    }

    std::shared_ptr<kit::Window> host_;
};

// --- Topic row --------------------------------------------------------------------------------------

TEST_F(ForumViewsTest, RowPictureFollowsTheKindOfTopic)
{
    // The loader is shared, and its cache is keyed by the address matched to a 45 by 45 size, the
    // key the row has to look up. With red stored for the cover and blue for the avatar, the
    // colour on show tells which picture was chosen, with no download.
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    cache.storeInMemory(kit::Image::withColor(kit::Color::fromRGB255(230, 20, 20), {45, 45}, 2),
                        KQUtil::matchUrl(kCover, {45, 45}));
    cache.storeInMemory(kit::Image::withColor(kit::Color::fromRGB255(20, 20, 230), {45, 45}, 2),
                        KQUtil::matchUrl(kAvatar, {45, 45}));
    struct Case {
        const char* name;
        int32_t type;
        std::string cover;
        bool cover_shown; // else the avatar, or the placeholder when `placeholder`
        bool placeholder;
    };
    // Types 1, 2 and 7 carry a cover too, so a row that showed a cover merely because there is one
    // would fail. The case without a cover comes last, right after a row with an avatar, so a
    // picture left over in the reused cell would be caught.
    const std::vector<Case> cases = {
        {"official shows its cover", 0, kCover, true, false},
        {"personal shows its author", 1, kCover, false, false},
        {"under check shows its author", 2, kCover, false, false},
        {"unknown kind shows its author", 7, kCover, false, false},
        {"official without cover keeps the placeholder", 0, "", false, true},
    };
    // One cell for all: a reused row ends with the last topic's picture.
    auto cell = XQForumMainTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQForumMainCell");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto topic = forumRow(c.type);
        topic.cover = c.cover;
        cell->fillModel(topic);
        // Loading may pass between background work and the main loop, and each side can queue more
        // for the other, so both are drained several times before the picture is read.
        for (int i = 0; i < 4; ++i) {
            kit::dispatch::drainBackground();
            runUntilIdle();
        }
        advance(1.0);
        auto image = cell->headerImageView()->image();
        // This case is settled by comparing with the placeholder itself; its colours would say
        // nothing about cover or avatar.
        if (c.placeholder) {
            EXPECT_EQ(image, kHeaderPlaceholderImage());
            continue;
        }
        Tint tint = middleTint(image);
        // Exactly one of the two checks expects a strong colour. The stored pictures use 230 and
        // 20, well to either side of 150.
        EXPECT_EQ(tint.red > 150, c.cover_shown) << tint.red;
        EXPECT_EQ(tint.blue > 150, !c.cover_shown) << tint.blue;
    }
}

TEST_F(ForumViewsTest, RowCountsAndActivityBadge)
{
    // Inputs first, then what the row must show. `badgeColour` is compared only when `badge` is
    // true, so the cases without one leave it empty.
    struct Case {
        const char* name;
        int32_t readCount, postsCount, isActivity;
        std::string activityTitle, colour;
        std::string readText, postsText;
        bool badge;
        kit::Color badgeColour;
    };
    // The colour written as 4A90E2 in the cases below, which must come out the same with and
    // without the leading #.
    const kit::Color blue = kit::Color::fromRGB255(0x4A, 0x90, 0xE2);
    const std::vector<Case> cases = {
        {"plain integers, no activity", 0, 12345, 0, "夏日活动", "#4A90E2", "0 浏览", "12345 发帖", false, {}},
        {"activity with #", 7, 1, 1, "夏日活动", "#4A90E2", "7 浏览", "1 发帖", true, blue},
        {"activity without #", 1234567, 0, 1, "夏日活动", "4A90E2", "1234567 浏览", "0 发帖", true, blue},
        {"activity 2 counts as 1", 3, 3, 2, "晒鞋大赛", "4A90E2", "3 浏览", "3 发帖", true, blue},
        {"bad colour gives white", 3, 3, 1, "晒鞋大赛", "blue", "3 浏览", "3 发帖", true, kit::Color::whiteColor()},
        {"in an activity that did not arrive", 3, 3, 1, "", "", "3 浏览", "3 发帖", false, {}},
    };
    // One cell serves the whole list, so the last case, which has an activity flag but no title,
    // must also hide the badge that the case before it showed.
    auto cell = XQForumMainTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQForumMainCell");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto topic = forumRow(1);
        topic.readCount = c.readCount;
        topic.postsCount = c.postsCount;
        topic.isActivity = c.isActivity;
        topic.activity.title = c.activityTitle;
        topic.activity.color = c.colour;
        // The fill used for measuring already sets the counts and the badge, so no picture has to
        // be loaded here.
        cell->fillModelForHeight(topic);
        EXPECT_EQ(cell->readLabel()->text(), c.readText);
        EXPECT_EQ(cell->postsLabel()->text(), c.postsText);
        EXPECT_EQ(cell->activityLabel()->isHidden(), !c.badge);
        if (c.badge) {
            EXPECT_EQ(cell->activityLabel()->text(), c.activityTitle);
            EXPECT_EQ(cell->activityLabel()->backgroundColor(), c.badgeColour);
        }
    }
}

TEST_F(ForumViewsTest, RowHeightFollowsTheTitleLinesAtEveryWidth)
{
    kiv_test::forEachScreenWidth([&](double) {
        // Made anew for each width, so nothing measured at the previous one is kept.
        auto prototype = XQForumMainTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                                 "XQForumMainTableViewCell");
        // The same prototype is refilled for each title, as a table would do when it measures its
        // rows one by one; a height must not depend on the title before it.
        auto heightOf = [&](const std::string& title) {
            prototype->fillModelForHeight(forumRow(1, title));
            return fittedHeight(*prototype);
        };
        // The fixed parts of a row, 10 + 5 + 10 + 0.5, come to 25.5 points, so the lower limit of
        // 45 below asks for more than 19.5 from the title line and the counts together.
        double one = heightOf("球鞋");
        // 23 characters, enough to need a second line even on the widest screen tried.
        double two = heightOf("篮球实战装备交流与评测，篮球实战装备交流与评测");
        double many = heightOf(std::string(30 * 3, 'a') +
                               " 篮球实战装备交流与评测，篮球实战装备交流与评测，篮球实战装备交流与评测");
        // 10 + title + 5 + counts + 10 + 0.5, the picture taking no part.
        EXPECT_GT(one, 45);
        EXPECT_GT(two, one);
        EXPECT_DOUBLE_EQ(many, two); // cut at the second line
        // Filling the visible row after measuring gives the same height.
        auto row = XQForumMainTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQForumMainCell");
        // An official topic filled with its picture, against a personal one filled for measuring:
        // equal heights mean that neither the kind of topic nor the picture changes the measure.
        row->fillModel(forumRow(0, "篮球实战装备交流与评测，篮球实战装备交流与评测"));
        EXPECT_DOUBLE_EQ(fittedHeight(*row), two);
    });
}

// --- Section header ---------------------------------------------------------------------------------

TEST_F(ForumViewsTest, HeaderReportsOneTapWhereverItIsTouchedAndNothingWithoutOwner)
{
    auto header = XQForumListHeaderview::create();
    // Icon and title are given content first because both are among the places tapped below.
    header->iconImageView()->setImage(kit::Image::named("232_posts_hot"));
    header->titleLabel()->setText("最热");
    show(header, {0, 0, 200, 42});
    auto owner = std::make_shared<ForumTapOwner>();
    // Reporting without a delegate must do nothing; the total of 4 below also shows that this call
    // is not delivered later.
    header->taped(); // no owner yet
    header->setDelegate(owner);
    // Three inner views and the header itself make four taps and four reports. If an inner view
    // and the header both answered the same touch, the total would be higher.
    for (const auto& target : std::vector<std::shared_ptr<kit::View>>{header->iconImageView(), header->titleLabel(),
                                                                      header->arrowImageView(), header}) {
        ASSERT_TRUE(kit::testing::tap(target));
        settle();
    }
    EXPECT_EQ(owner->headerTaps, 4);
    // The hairline spans the screen, whatever the header's width.
    EXPECT_DOUBLE_EQ(header->line()->frame().size.width, kit::Screen::mainScreen().bounds().size.width);
    // The test gives up its reference and taps again: the header must not call an owner that is
    // gone.
    owner.reset();
    ASSERT_TRUE(kit::testing::tap(header));
    settle();
}

// --- Hot topic pair ---------------------------------------------------------------------------------

TEST_F(ForumViewsTest, HotPairShowsAndReportsOnlyItsOwnTopics)
{
    auto cell = XQHotTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "hotTopicIdent");
    show(cell, {0, 0, kit::Screen::mainScreen().bounds().size.width, XQHotTopicCell::kRowHeight});
    auto owner = std::make_shared<ForumTapOwner>();
    cell->setDelegate(owner);

    // The two topics differ in forumId, 1 on the left and 2 on the right, because the owner
    // records ids. The counts 0 and 12345 check that zero is still shown and that a large number
    // is not shortened.
    auto left = forumRow(1, "左边的话题");
    left.forumId = 1;
    left.readCount = 0;
    left.postsCount = 12345;
    auto right = forumRow(1, "右边的话题");
    right.forumId = 2;
    cell->fillLeftModel(left, right);
    host_->layoutIfNeeded();
    EXPECT_EQ(cell->leftView()->seeLabel()->text(), "0");
    EXPECT_EQ(cell->leftView()->replyLabel()->text(), "12345");
    EXPECT_FALSE(cell->rightView()->titleLabel()->isHidden());
    // Right icon, left title, then the left half itself, which is why the ids come back as 2, 1,
    // 1. A touch on an inner view counts for the half it lies in.
    for (const auto& part : std::vector<std::shared_ptr<kit::View>>{cell->rightView()->seeImageView(),
                                                                    cell->leftView()->titleLabel(), cell->leftView()}) {
        ASSERT_TRUE(kit::testing::tap(part));
        settle();
    }
    EXPECT_EQ(owner->topics, (std::vector<int32_t>{2, 1, 1}));

    // Refilled with one topic: the right half is blank and reports nothing.
    owner->topics.clear();
    // The former right topic moves to the left, so text that was not refreshed would show the old
    // title, and a right half that kept its model would still report id 2.
    cell->fillLeftModel(right, std::nullopt);
    EXPECT_EQ(cell->leftView()->titleLabel()->text(), "右边的话题");
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{
             cell->rightView()->titleLabel(), cell->rightView()->seeLabel(), cell->rightView()->replyLabel(),
             cell->rightView()->seeImageView(), cell->rightView()->replyImageView()})
        EXPECT_TRUE(view->isHidden());
    // The dividing line belongs to the pair, not to the right topic, so it stays.
    EXPECT_FALSE(cell->verLine()->isHidden());
    ASSERT_TRUE(kit::testing::tap(cell->rightView()));
    settle();
    EXPECT_TRUE(owner->topics.empty());

    // The owner has gone: a tap does nothing.
    owner.reset();
    ASSERT_TRUE(kit::testing::tap(cell->leftView()));
    settle();
}

// --- New and hot switch -----------------------------------------------------------------------------

TEST_F(ForumViewsTest, NewAndHotSwitchSelectsTheTappedSegmentAndReportsIt)
{
    // The screen is set before the switch is made, because the switch takes its frame from init()
    // and the checks below compare that frame with the screen's width.
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        auto tabs = XQForumTabView::init();
        show(tabs, tabs->frame());
        double width = kit::Screen::mainScreen().bounds().size.width;
        EXPECT_DOUBLE_EQ(tabs->frame().size.height, 42);
        EXPECT_DOUBLE_EQ(tabs->hotButton()->frame().maxX(), width / 2); // the pair stays centred
        EXPECT_DOUBLE_EQ(tabs->newButton()->frame().minX(), width / 2);
        EXPECT_DOUBLE_EQ(tabs->line()->frame().size.width, width);
        // A new switch starts on "new", although that segment has index 1 and stands to the right
        // of "hot".
        EXPECT_TRUE(tabs->newButton()->isSelected());
        EXPECT_FALSE(tabs->hotButton()->isSelected());

        // Made inside the loop, so the list of reported tabs starts empty for each screen size.
        auto owner = std::make_shared<ForumTapOwner>();
        tabs->buttonTaped(tabs->hotButton()); // no owner yet: the selection still moves
        EXPECT_TRUE(tabs->hotButton()->isSelected());
        tabs->setDelegate(owner);
        struct Tap {
            std::shared_ptr<kit::Button> button;
            bool hotSelected;
        };
        // From "hot", selected by the direct call above, the taps go to new, hot and hot again.
        // The reports are 1, 0, 0: tapping the segment already selected leaves the selection alone
        // but is still reported.
        for (const auto& tap :
             std::vector<Tap>{{tabs->newButton(), false}, {tabs->hotButton(), true}, {tabs->hotButton(), true}}) {
            ASSERT_TRUE(kit::testing::tap(tap.button));
            settle();
            EXPECT_EQ(tabs->hotButton()->isSelected(), tap.hotSelected);
            EXPECT_EQ(tabs->newButton()->isSelected(), !tap.hotSelected);
        }
        EXPECT_EQ(owner->tabs, (std::vector<int64_t>{1, 0, 0}));
    }
    // The main screen is shared, so the standard size is put back for the tests that run later in
    // the same process.
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

} // namespace
