// The news rows, the release rows of the news list, the calendar badge and the timeline rows: their
// measured heights at every width, what a fill shows and what a reused row keeps of its last one.
#include <memory>
#include <string>

#include "tests/Controller/News/NewsFixture.h"

#include "Util/XQMarginManager.h"
#include "View/News/XQCalendarView.h"
#include "View/Base/XQNews1TableViewCell.h"
#include "View/Base/XQNews2TableViewCell.h"
#include "View/News/XQNewsGoodsCell.h"
#include "View/Base/XQNewsTableViewCell.h"
#include "View/News/XQSellBanner.h"
#include "View/News/XQSellCalendarCell.h"
#include "View/News/XQSellListCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

// Checks the rows one at a time, without launching the program: a test makes a cell, fills it with
// a model built here, lays it out and reads its labels and frames back. The models come from
// article and release, whose arguments are the parts the tests vary. Sizes depend on two shared
// objects, the main screen and XQMarginManager, so a width has to be set before the cell that is
// to be measured at it is made. Several tests fill one cell twice, the second time with less
// content, to show that the first fill leaves nothing behind.
class NewsCellsTest : public news_test::NewsTest {
protected:
    // The screen is configured first because the new margin manager is built from its width.
    // Assigning through the reference replaces the shared object's contents in place.
    void useWidth(kit::Screen::Preset preset)
    {
        kit::Screen::configureMain(preset);
        XQMarginManager::sharedInstance() = XQMarginManager(kit::Screen::mainScreen().bounds().size.width);
    }

    // The cell type cannot be deduced from the arguments, so callers name it. The height of 200 is
    // only a starting frame; the height tests compare measuredHeight, not this frame.
    template <class Cell> std::shared_ptr<Cell> cell(const char* identifier = "cell")
    {
        auto made = kit::create<Cell>(kit::TableViewCellStyle::defaultStyle, identifier);
        made->setFrame({0, 0, kit::Screen::mainScreen().bounds().size.width, 200});
        return made;
    }

    // A type 2 article gets goods even when the logo is empty: article(2, "") carries goods 3001
    // without a logo, while article(0) carries no goods at all. This lets a test change the logo
    // alone.
    static ATNewsModel article(int32_t type, const std::string& logo = "", int32_t isAd = 0)
    {
        ATNewsModel news;
        news.newsId = 8001;
        news.type = type;
        news.title = "本周发售汇总";
        news.readCount = 12345;
        news.replyCount = 0;
        news.isAd = isAd;
        for (int i = 0; i < 2; ++i) {
            ATImageModel image;
            image.url = "http://127.0.0.1:9/p" + std::to_string(i) + ".jpg";
            news.images.push_back(image);
        }
        if (!logo.empty() || type == 2) {
            ATGoodsModel goods;
            goods.goodsId = 3001;
            goods.title = "AJ1 芝加哥配色";
            goods.brandName = "Air Jordan";
            goods.logo = logo;
            news.goods.push_back(goods);
        }
        return news;
    }

    // Without a picture, sell.image keeps its default value, which is the case the placeholder
    // check needs.
    static ATSellModel release(const std::string& month, const std::string& price, bool picture)
    {
        ATSellModel sell;
        sell.sellId = 9601;
        sell.title = "Air Jordan 1 芝加哥配色";
        sell.price = price;
        sell.remind = 0;
        sell.month = month;
        sell.day = "05";
        sell.week = "周一";
        sell.formatTime = "2016-07-05";
        if (picture)
            sell.image = {"http://127.0.0.1:9/s.jpg"};
        return sell;
    }
};

// Heights by design and width: the one-thumbnail row is the picture and 23 points whatever the
// title, the logo row adds 40 to the large picture, the release row is the picture and 20.
TEST_F(NewsCellsTest, RowHeightsFollowTheDesignAtEveryWidth)
{
    struct Case {
        kit::Screen::Preset preset;
        double thumbWidth, thumbHeight, largeHeight;
    };
    // The thumbnail widths are a third of the screen width less 35: (320 - 35) / 3 = 95, (375 -
    // 35) / 3 = 113.33 and (414 - 35) / 3 = 126.33. The fractions are why the width is compared
    // with a tolerance and the heights exactly.
    for (auto c : {Case{kit::Screen::Preset::compact, 95, 73, 155}, Case{kit::Screen::Preset::standard, 340.0 / 3, 88, 183},
                   Case{kit::Screen::Preset::large, 379.0 / 3, 98, 203}}) {
        useWidth(c.preset);
        double width = kit::Screen::mainScreen().bounds().size.width;
        SCOPED_TRACE(width);
        auto& metrics = XQMarginManager::sharedInstance();
        EXPECT_NEAR(metrics.newsNormalWidth, c.thumbWidth, 0.01);
        EXPECT_EQ(metrics.newsNormalHeight, c.thumbHeight);

        auto one = cell<XQNewsTableViewCell>();
        // This row has not been filled, so its height cannot come from a title. The static
        // rowHeight is given an article and must agree: 88 + 23 = 111 at the standard width.
        EXPECT_EQ(one->measuredHeight(), c.thumbHeight + 23);
        EXPECT_EQ(XQNewsTableViewCell::rowHeight(article(0), width), c.thumbHeight + 23);

        auto large = cell<XQNews2TableViewCell>();
        EXPECT_EQ(large->height, c.largeHeight);
        // One cell is measured twice with goods present both times, so the 40 points can only come
        // from the logo address.
        large->fillNewsForHeight(article(2, ""));
        double plain = large->measuredHeight();
        large->fillNewsForHeight(article(2, "http://127.0.0.1:9/logo.png"));
        EXPECT_EQ(large->measuredHeight(), plain + 40);

        auto three = cell<XQNews1TableViewCell>();
        three->fillNewsForHeight(article(1));
        // Only a lower bound is checked for this design: more than 111 at the standard width.
        EXPECT_GT(three->measuredHeight(), c.thumbHeight + 23);

        auto sell = cell<XQSellCalendarCell>();
        EXPECT_EQ(sell->height(), c.thumbHeight);
        sell->layoutIfNeeded();
        // The separator starts half a point above the bottom of the row: with a picture of 88 the
        // row is 108 high and the line is at 107.5.
        EXPECT_EQ(sell->line()->frame().minY(), c.thumbHeight + 19.5);
    }
}

// Texts as sent, the advertising tag and the logo row only on the large picture, and a reused
// large-picture row moving its picture with the logo row and back.
TEST_F(NewsCellsTest, FillsShowTheArticleAndAReusedRowKeepsNothingOfTheLast)
{
    auto one = cell<XQNewsTableViewCell>();
    one->fillNews(article(0));
    EXPECT_EQ(one->readNumLabel()->text(), "12345");
    EXPECT_EQ(one->replyNumLabel()->text(), "0");
    EXPECT_TRUE(one->isAd()->isHidden());
    EXPECT_TRUE(one->logoImageView()->isHidden());
    EXPECT_TRUE(one->fromTime()->isHidden());

    auto large = cell<XQNews2TableViewCell>();
    // This fill turns on both the tag and the logo row, so the next fill of the same cell has both
    // to undo.
    large->fillNews(article(2, "http://127.0.0.1:9/logo.png", 1));
    large->layoutIfNeeded();
    EXPECT_FALSE(large->isAd()->isHidden());
    EXPECT_EQ(large->isAd()->text(), " 推广 ");
    EXPECT_FALSE(large->logoLabel()->isHidden());
    // The label joins the brand name and the goods title with one space.
    EXPECT_EQ(large->logoLabel()->text(), "Air Jordan AJ1 芝加哥配色");
    // The picture starts at 10 without a logo row, as checked after the second fill, and the logo
    // row pushes it down by 40.
    EXPECT_EQ(large->focusImageView()->frame().minY(), 50);
    EXPECT_EQ(large->goodsId, 3001);

    large->fillNews(article(2, "", 0));
    large->layoutIfNeeded();
    EXPECT_TRUE(large->isAd()->isHidden());
    EXPECT_TRUE(large->logoImageView()->isHidden());
    EXPECT_EQ(large->focusImageView()->frame().minY(), 10);

    // This cell is never filled, so what is checked here is set up when it is made: the time is
    // visible and the read count is not in the view tree.
    auto goods = kit::create<XQNewsGoodsCell>(kit::TableViewCellStyle::defaultStyle, "XQNewsCellHeightIdent");
    EXPECT_FALSE(goods->fromTime()->isHidden());
    EXPECT_EQ(goods->readNumLabel()->superview(), nullptr);
    EXPECT_EQ(goods->measuredHeight(), XQMarginManager::sharedInstance().newsNormalHeight + 23);
}

TEST_F(NewsCellsTest, TheBadgeReadsOnlyTheMonthAsANumber)
{
    auto badge = XQCalendarView::init();
    badge->setFrame({0, 0, 65, 80});
    struct Case {
        const char* month;
        const char* shown;
    };
    // One badge takes all the cases in turn, so the empty month after "12" also shows that the old
    // text is cleared. A leading zero or plus sign is accepted, a leading space is not.
    for (auto c : {Case{"3", "3月"}, Case{"03", "3月"}, Case{"+3", "3月"}, Case{"12", "12月"}, Case{"", ""},
                   Case{" 3", ""}, Case{"三月", ""}}) {
        badge->update(c.month, "05", "周一");
        EXPECT_EQ(badge->monthLabel()->text(), c.shown) << c.month;
        EXPECT_EQ(badge->dayLabel()->text(), "05");
    }
    badge->update("7", "05", "");
    badge->layoutIfNeeded();
    EXPECT_EQ(badge->weekLabel()->text(), "");
    // An empty week still leaves its label placed below the day.
    EXPECT_GT(badge->weekLabel()->frame().minY(), badge->dayLabel()->frame().minY());
}

// A reused release row shows the placeholder and no price when the new release has none.
TEST_F(NewsCellsTest, ReleaseRowsSetPicturePriceAndMonthOnEveryFill)
{
    auto row = cell<XQSellCalendarCell>();
    row->fillSell(release("03", "¥1299", true));
    EXPECT_EQ(row->moneyLabel()->text(), "¥1299");
    EXPECT_EQ(row->clockLabel()->text(), "0");
    EXPECT_EQ(row->calendarView()->monthLabel()->text(), "3月");
    // Each value differs from the first fill: "x" is not a number, so the month goes blank, and
    // the price and picture are missing.
    row->fillSell(release("x", "", false));
    EXPECT_EQ(row->moneyLabel()->text(), "");
    EXPECT_EQ(row->calendarView()->monthLabel()->text(), "");
    ASSERT_TRUE(row->headerImageView()->image());
    EXPECT_EQ(row->headerImageView()->image()->size(), (kit::Size{1, 1}));

    useWidth(kit::Screen::Preset::compact);
    auto small = cell<XQSellCalendarCell>();
    small->layoutIfNeeded();
    // The badge is shrunk by a transform, so its bounds stay 65 by 80 while it shows at 58.5 by
    // 72.
    EXPECT_EQ(small->calendarView()->transform(), kit::AffineTransform::makeScale(0.9, 0.9));
    EXPECT_EQ(small->calendarView()->bounds().size, (kit::Size{65, 80}));
}

// The timeline: the day and dot only on the first row of a day, the line ending at the last row's
// dot and no separator under it; the reminders row writes the day as sent.
TEST_F(NewsCellsTest, TimelineRowsSwitchBetweenTheLastRowAndTheOthers)
{
    auto row = cell<XQSellListCell>();
    row->setFrame({0, 0, 375, XQSellListCell::kRowHeight});
    row->setIsDotHidden(true);
    row->fillModel(release("7", "¥999", true), true);
    row->layoutIfNeeded();
    EXPECT_TRUE(row->dateLabel()->isHidden());
    EXPECT_TRUE(row->timeLineImageView()->isHidden());
    EXPECT_TRUE(row->line()->isHidden());
    // The dot is hidden here but still has its frame, and the line stops at its top.
    EXPECT_EQ(row->verticalLine()->frame().maxY(), row->timeLineImageView()->frame().minY());
    row->setIsDotHidden(false);
    row->fillModel(release("7", "¥999", false), false);
    row->layoutIfNeeded();
    EXPECT_FALSE(row->line()->isHidden());
    EXPECT_EQ(row->verticalLine()->frame().maxY(), XQSellListCell::kRowHeight);
    EXPECT_EQ(row->hintLabel()->text(), "0");

    auto mine = cell<XQSellViewCell>();
    mine->fillSell(release("07", "¥999", true));
    // The month keeps its zero here, where the calendar badge would show "7月".
    EXPECT_EQ(mine->timeLabel()->text(), "07月05日");

    auto banner = XQSellBanner::initWithFrame({0, 0, 375, 140});
    // Before a number is set, the hint holds only the words that follow it.
    EXPECT_EQ(banner->hintLabel()->text(), "人开启提醒");
    banner->updateRemindNum(0);
    banner->layoutIfNeeded();
    EXPECT_EQ(banner->hintLabel()->text(), "0 人开启提醒");
    // The height keeps a 290 to 85 shape at a width of 345, which is 30 less than the banner:
    // about 101.12.
    EXPECT_NEAR(banner->backgroundView()->frame().size.height, 345.0 * 85 / 290, 0.01);
    EXPECT_EQ(banner->frameView()->frame().size.width, banner->titleLabel()->frame().size.width - 10);
}

} // namespace
