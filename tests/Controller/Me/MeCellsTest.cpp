// The counters header's texts and metrics, and the member page's trend thumbnail.
#include <memory>
#include <string>

#include "tests/support/AppFixture.h"

#include "View/Me/XQMyHeaderView.h"
#include "View/Me/XQMyTopicCell.h"
#include "api/forum/ATForumModel.h"
#include "kit/ui/LayoutConstraint.h"
#include "View/Me/XQMyTrendsCollectionView.h"
#include "View/Base/XQClockInTextView.h"
#include "api/trend/ATTrendModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

// Checks single views of the member screens without launching the program: each test builds a
// view, fills it from models made by hand and reads back texts, metrics, hidden flags or heights.
// Views are filled more than once on purpose, so that anything left over from the earlier fill
// shows up. The metrics test changes the main screen, which is shared, before it builds each
// header and puts it back at the end. The topic row's height comes from auto layout at the main
// screen's width.
class MeCellsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "me-cells"; }
};

std::string titleOf(const std::shared_ptr<kit::Button>& button)
{
    // A button with no title for the normal state gives an empty string, so a missing title fails
    // the comparison instead of throwing.
    return button->titleForState(kit::ControlState::normal).value_or("");
}

TEST_F(MeCellsTest, TheHeaderShowsItsCountersOnceFilled)
{
    auto header = XQMyHeaderView::initWithIsOthers(false);
    // Before the first fill the counter label is empty while the three buttons already carry a 0.
    // The goods button also changes its word: "标识 0" here, "物品 2" once filled.
    EXPECT_EQ(header->followLabel()->text(), "");
    EXPECT_EQ(titleOf(header->trendsButton()), "动态 0");
    EXPECT_EQ(titleOf(header->goodsButton()), "标识 0");
    EXPECT_EQ(titleOf(header->forumButton()), "话题 0");
    ATMyTotalModel total;
    total.followNum = 12;
    // A zero among real counters has to read "0" and not stay empty as it was before the fill.
    total.fansNum = 0;
    total.clockInNum = 3;
    total.favNum = 7;
    total.trendsNum = 45;
    total.goodsNum = 2;
    total.forumNum = 1;
    header->fillModel(total);
    EXPECT_EQ(header->followLabel()->text(), "12");
    EXPECT_EQ(header->fansLabel()->text(), "0");
    // The tag label takes clockInNum and the like label favNum. All seven counters differ, so two
    // swapped fields would be noticed.
    EXPECT_EQ(header->tagLabel()->text(), "3");
    EXPECT_EQ(header->likeLabel()->text(), "7");
    EXPECT_EQ(titleOf(header->trendsButton()), "动态 45");
    EXPECT_EQ(titleOf(header->goodsButton()), "物品 2");
    EXPECT_EQ(titleOf(header->forumButton()), "话题 1");
    // Without counters every number reads 0.
    header->fillModel(std::nullopt);
    // The label read "7" just before, so this shows that a missing model resets the number.
    EXPECT_EQ(header->likeLabel()->text(), "0");
}

TEST_F(MeCellsTest, OnlyTheOwnHeaderTakesTheDeviceMetricsAndTheTopicsDot)
{
    struct Case {
        kit::Size size;
        double scale;
        bool others;
        // band is expected for both the top and the lower container; the other numbers each belong
        // to one metric.
        double band, topMargin, lowerMargin, font, topTitle, lowerTitle;
    };
    // The own header expects the same numbers at 320 wide for both heights. The member page
    // expects one fixed set, equal to the own header's at 375, even on the 414 screen with scale
    // 3.
    const Case cases[] = {
        {{320, 568}, 2, false, 60, 8, 10, 24, 22, 41},  {{320, 480}, 2, false, 60, 8, 10, 24, 22, 41},
        {{414, 736}, 3, false, 90, 18, 18, 26, 25, 47}, {{375, 667}, 2, false, 80, 16, 18, 24, 22, 47},
        {{320, 568}, 2, true, 80, 16, 18, 24, 22, 47},  {{414, 736}, 3, true, 80, 16, 18, 24, 22, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + (c.others ? " member page" : " me tab"));
        // initWithIsOthers takes no size, so the screen has to be set before the header is built
        // for its metrics to follow it.
        kit::Screen::configureMain(c.size, c.scale);
        auto header = c.others ? XQMyHeaderView::initWithFrame({0, 0, c.size.width, 175})
                               : XQMyHeaderView::initWithIsOthers(false);
        EXPECT_EQ(header->topContainerHeight, c.band);
        EXPECT_EQ(header->lowerContainerHeight, c.band);
        EXPECT_EQ(header->topPartTopMargin, c.topMargin);
        EXPECT_EQ(header->lowerPartTopMargin, c.lowerMargin);
        EXPECT_EQ(header->topLabelFont, c.font);
        EXPECT_EQ(header->topTitleTopInset, c.topTitle);
        EXPECT_EQ(header->lowerTitleTopInset, c.lowerTitle);
        header->placeForumDot(kit::View::create());
        // The same call is made on both kinds of header; the member page's must ignore it and keep
        // a null dot.
        EXPECT_EQ(header->forumDot() != nullptr, !c.others);
    }
    // The main screen outlives this test, and later ones expect the program's own size.
    kiv_test::restoreProgramScreen();
}

TEST_F(MeCellsTest, TheThumbnailShowsCoverPictureOrClockInText)
{
    // Each call gives a fresh trend with one picture and isClockIn left at its default, so
    // changing one copy does not touch another case.
    auto photo = [] {
        ATTrendModel t;
        ATImageModel image;
        image.url = "http://images.test/a.jpg";
        t.images.push_back(image);
        return t;
    };
    // A clock-in with no pictures, only a video. It must still show the image view, so an empty
    // picture list alone does not decide for the text.
    ATTrendModel video;
    video.type = 1;
    video.isClockIn = 1;
    video.videoUrl = "http://video.test/v.mp4";
    ATTrendModel clockInPhoto = photo();
    clockInPhoto.isClockIn = 1;
    ATTrendModel clockInText;
    clockInText.isClockIn = 1;
    struct Case {
        const char* name;
        ATTrendModel trend;
        bool showsText;
    };
    const Case cases[] = {
        {"video clock-in", video, false},
        {"clock-in with pictures", clockInPhoto, false},
        {"clock-in without pictures", clockInText, true},
        // The same square reused for a photo after a clock-in shows the picture again.
        {"photo after clock-in", photo(), false},
    };
    // One cell goes through all the cases, so their order matters: the last one checks a fill that
    // follows the text case.
    auto cell = XQMyTrendsCollectionView::create({0, 0, 100, 100});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->fillModel(c.trend);
        // Exactly one of the two views may be visible for each trend.
        EXPECT_EQ(cell->clockInView()->isHidden(), !c.showsText);
        EXPECT_EQ(cell->imageView()->isHidden(), c.showsText);
    }
}

} // namespace

namespace {

// The topic row's status colours, its texts for an object that is neither topic nor post, and its
// height from one or two title lines.
TEST_F(MeCellsTest, TheTopicRowColoursItsStatusAndGrowsWithItsTitle)
{
    auto cell = XQMyTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQMyTopicCell");
    // Wraps the topic in a kit::Object, because fillModel takes objects of different kinds and
    // finds out which one it got.
    auto topic = [](int32_t audit, std::string title) {
        auto model = std::make_shared<ATForumModel>();
        model->title = std::move(title);
        model->audit = audit;
        return kit::Object(model);
    };
    struct Case {
        int32_t audit;
        kit::Color colour;
    };
    for (const Case& c : {Case{0, kit::Color::fromRGB255(22, 165, 175)}, Case{2, kit::Color::fromRGB255(255, 70, 87)}}) {
        SCOPED_TRACE(c.audit);
        cell->fillModel(topic(c.audit, "球鞋"));
        EXPECT_EQ(cell->statusLabel()->textColor(), c.colour);
    }
    // The cell still holds the topic from the loop, so empty labels prove that an unknown object
    // clears them.
    cell->fillModel(kit::Object(std::string("neither")));
    for (const auto& label : {cell->titleLabel(), cell->readLabel(), cell->postsLabel(), cell->statusLabel()})
        EXPECT_TRUE(label->text().empty());
    EXPECT_DOUBLE_EQ(cell->titleRightOffset(), -40);
    // Lays the content view out at the main screen's width and asks for the height its constraints
    // need there. The 44 is only a starting height, not the expected result.
    auto heightOf = [&](const std::string& title) {
        cell->fillModelForHeight(topic(1, title));
        auto content = cell->contentView();
        content->setFrame({0, 0, kit::Screen::mainScreen().bounds().size.width, 44});
        return kit::AutoLayout::systemLayoutSizeFittingSize(*content, {content->frame().width(), 0},
                                                            kit::layoutPriorityRequired)
            .height;
    };
    double one = heightOf("一行");
    // Forty wide letters and a sentence do not fit one line at this width, so the title has to
    // wrap.
    double two = heightOf(std::string(40, 'W') + " 很长很长的话题标题会折成两行显示出来");
    // The margin of 10 asks for a real second line; a rounding difference would not pass.
    EXPECT_GT(two, one + 10);
}

} // namespace
