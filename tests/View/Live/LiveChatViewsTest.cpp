// The group chat's resting input bar and its gift lines: placeholder and content colours, where a
// tap lands, the mirrored layouts, what a line without avatar or name shows, and the avatar tap of
// a reused cell.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Util/VexorConstants.h"
#include "View/Live/XQLiveFakeReplyView.h"
#include "View/Live/XQLiveGroupChatGiftRightCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace {

// Checks the chat's resting input bar and its gift line cells inside a real window, by setting
// content, laying out and tapping. The fixture owns the window, place gives a view its frame and
// lays it out there, and giftLine builds the message a cell is filled with. Avatar taps travel
// from the cell to its delegate, here a recorder of user ids, so a test can tell which member a
// reused cell would open.
class Pages final : public XQChatDialogBaseCellDelegate {
public:
    void chatDialogCellEnterUserPage(int32_t userId) override { opened.push_back(userId); }
    std::vector<int32_t> opened;
};

class LiveChatViewsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "live-chat-views"; }
    void SetUp() override
    {
        AppTest::SetUp();
        window_ = kit::Window::create();
        window_->makeKeyAndVisible();
    }
    void releaseScreens() override { window_.reset(); }
    // An empty icon stands for a member without an avatar address, an empty name for one without a
    // name; the cell has to cope with both.
    static std::shared_ptr<XQChatMessageModel> giftLine(int32_t userId, std::string name, std::string icon,
                                                        std::string content)
    {
        auto line = std::make_shared<XQChatMessageModel>();
        line->isGiftMsg = true;
        line->userInfo.userId = userId;
        line->userInfo.userName = std::move(name);
        line->userInfo.icon = std::move(icon);
        line->content = std::move(content);
        return line;
    }
    // Layout runs after the view has joined the window, so the frames of its inner views can be
    // read as soon as this returns.
    void place(const std::shared_ptr<kit::View>& view, const kit::Rect& frame)
    {
        view->setFrame(frame);
        window_->addSubview(view);
        window_->layoutIfNeeded();
    }

    std::shared_ptr<kit::Window> window_;
};

TEST_F(LiveChatViewsTest, TheFakeBarShowsItsPlaceholderInGreyAndTakesEveryTap)
{
    auto bar = XQLiveFakeReplyView::initWithRightOffset(140, "和大家说点什么");
    EXPECT_EQ(bar->frame(), (kit::Rect{0, 0, kScreenSize().width, 135}));
    place(bar, {0, 400, 375, 60});
    int taps = 0;
    bar->addTarget([&] { ++taps; }, kit::ControlEvents::touchUpInside);

    const kit::Color grey = kit::Color::fromRGB255(127, 127, 142);
    const kit::Color dark = kit::Color::fromRGB255(21, 21, 26);
    // The last step repeats the first, to show that clearing the content brings back both the
    // placeholder and its grey after real text was shown.
    const std::pair<std::string, std::pair<std::string, kit::Color>> steps[] = {
        {"", {"和大家说点什么", grey}}, {"好鞋", {"好鞋", dark}}, {"", {"和大家说点什么", grey}}};
    for (const auto& [content, shown] : steps) {
        bar->setContent(content);
        EXPECT_EQ(bar->contentLabel()->text(), shown.first);
        EXPECT_EQ(bar->contentLabel()->textColor(), shown.second);
    }
    // The right offset of 140 and a left margin of 10 leave the box 225 of the bar's 375 points.
    EXPECT_EQ(bar->replyField()->frame(), (kit::Rect{10, 10, 375 - 140 - 10, 40}));
    EXPECT_FALSE(kiv_test::tapView(bar->replyField())) << "the box takes no touch of its own";
    EXPECT_EQ(taps, 1) << "the tap on the box reaches the bar";
    EXPECT_TRUE(kiv_test::tapView(bar));
    EXPECT_EQ(taps, 2);
}

TEST_F(LiveChatViewsTest, GiftLinesMirrorForOwnGiftsAndShowWhatTheLineHas)
{
    struct Case {
        bool own;
        kit::Rect avatar;
    };
    // The avatar keeps 15 points from its side: x runs from 15 to 53 for others' gifts and from
    // 322 to 360 for own ones. The text therefore starts at 63 or ends at 312.
    for (Case c : {Case{false, {15, 0, 38, 38}}, Case{true, {375 - 15 - 38, 0, 38, 38}}}) {
        SCOPED_TRACE(c.own);
        // The right cell is held through the left cell's type, so one set of checks serves both
        // layouts.
        std::shared_ptr<XQLiveGroupChatGiftLeftCell> cell =
            c.own ? XQLiveGroupChatGiftRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "right")
                  : XQLiveGroupChatGiftLeftCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "left");
        place(cell, {0, 100, 375, 50});
        cell->fillModel(giftLine(10002, "", "", "送给了主播 " + std::string(60, 'X')));
        // The new texts change the label sizes, so the frames are read only after another layout
        // pass.
        window_->layoutIfNeeded();
        EXPECT_EQ(cell->avatarImageView()->frame(), c.avatar);
        EXPECT_EQ(cell->avatarImageView()->image(), kDefaultAvatarImage()) << "no avatar address";
        EXPECT_EQ(cell->usernameLabel()->text(), "");
        EXPECT_EQ(cell->messageLabel()->numberOfLines(), 1);
        const kit::Rect name = cell->usernameLabel()->frame(), line = cell->messageLabel()->frame();
        EXPECT_EQ(name.y(), 1);
        EXPECT_EQ(line.maxY(), 37);
        if (c.own)
            EXPECT_EQ(line.maxX(), c.avatar.x() - 10);
        else
            EXPECT_EQ(line.x(), c.avatar.maxX() + 10);
        EXPECT_LE(line.maxX(), 375) << "a long line is cut, not wrapped";
        // The window outlives the loop, so the cell is taken out before the next one is placed on
        // the same spot.
        cell->removeFromSuperview();
    }
}

TEST_F(LiveChatViewsTest, TheAvatarOfAReusedCellOpensTheMemberItShowsNow)
{
    auto pages = std::make_shared<Pages>();
    auto cell = XQLiveGroupChatGiftLeftCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "left");
    place(cell, {0, 100, 375, 50});
    EXPECT_TRUE(kiv_test::tapView(cell->avatarImageView()));
    EXPECT_TRUE(pages->opened.empty()) << "no line, no delegate: nothing";
    cell->setDelegate(pages);
    cell->fillModel(giftLine(10002, "潮流小鹿", "http://127.0.0.1/a.jpg", "送给了主播 鞋盒"));
    // An object that holds a string instead of a message model is ignored, and the cell keeps the
    // line it had.
    cell->fillModel(kit::Object(std::string("不是一行"))); // left as it was
    EXPECT_EQ(cell->messageLabel()->text(), "送给了主播 鞋盒");
    cell->fillModel(giftLine(10003, "篮球场上的AJ", "", "送给了主播 球鞋"));
    EXPECT_EQ(cell->usernameLabel()->text(), "篮球场上的AJ");
    EXPECT_TRUE(kiv_test::tapView(cell->avatarImageView()));
    // The whole list is compared: the user id is taken from the line shown at the tap, so 10002
    // from the earlier fill must not appear.
    EXPECT_EQ(pages->opened, std::vector<int32_t>{10003});
}

} // namespace
