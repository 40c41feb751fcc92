#include <memory>
#include <string>

#include "tests/support/AppFixture.h"

#include "Tools/Compose/XQChatImageUploadController.h"
#include "Util/IM/XQChatConversListModel.h"
#include "View/Chat/XQChatConversListCell.h"
#include "View/Chat/XQChatDialogImageCell.h"
#include "View/Chat/XQChatDialogImageRightCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "core/XQTheme.h"
#include "kit/base/Date.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

class ChatCellsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "chatcells"; }

    static std::shared_ptr<XQChatMessageModel> message(const std::string& text, kit::Date time)
    {
        auto model = std::make_shared<XQChatMessageModel>();
        model->messageId = "M-" + text;
        model->content = text;
        model->time = time;
        return model;
    }
    // Today's date at the hour and minute, in the device's zone.
    static kit::Date todayAt(const std::string& hhmm, int daysBack = 0)
    {
        const kit::Date day = kit::date::now() - daysBack * 86400.0;
        return *kit::date::parse(kit::date::format(day, "yyyy-MM-dd") + " " + hhmm, "yyyy-MM-dd HH:mm");
    }
};

// The five-minute rule: 299 s after the row above no time and the avatar at the label's top; 300 s
// or more the time and the avatar 23 lower; a first row follows showTime. Texts of today,
// yesterday and older days.
TEST_F(ChatCellsTest, TimeLabelsFollowTheFiveMinuteRuleAndTheDay)
{
    auto cell = XQChatDialogTextCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQChatDialogTextLeftCell");
    const kit::Date base = todayAt("09:05");
    struct Case {
        double gap;
        bool hasPrevious;
        bool showTime;
        bool timeHidden;
        double offset;
    };
    for (const auto& c : {Case{299, true, true, true, 0}, Case{300, true, true, false, 23}, Case{-10, true, true, true, 0},
                          Case{0, false, true, false, 23}, Case{0, false, false, true, 0}}) {
        SCOPED_TRACE(c.gap);
        auto previous = message("上一句", base);
        auto current = message("这一句", base + c.gap);
        current->showTime = c.showTime;
        cell->fillDialogForHeight(current, c.hasPrevious ? previous : nullptr);
        EXPECT_EQ(cell->timeLabel()->isHidden(), c.timeHidden);
        EXPECT_DOUBLE_EQ(cell->avatarOffset(), c.offset);
    }
    EXPECT_EQ(XQChatDialogBaseCell::timeText(base), "今天 09:05");
    EXPECT_EQ(XQChatDialogBaseCell::timeText(todayAt("23:59", 1)), "昨天 23:59");
    const kit::Date old = *kit::date::parse("2016-03-01 21:30", "yyyy-MM-dd HH:mm");
    EXPECT_EQ(XQChatDialogBaseCell::timeText(old), "2016-03-01 21:30");
}

// A bubble is 25 wider and 20 higher than its text (lines wrap at 210), and the row is 10 + time
// offset + name offset + text + 30; the name moves the bubble 15 down.
TEST_F(ChatCellsTest, TextBubblesAreSizedByTheirText)
{
    auto cell = XQChatDialogTextCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQChatDialogTextCellForHeight");
    const kit::Font font = XQTheme::fontRegular(16);
    // A text about 100 points wide.
    std::string text;
    while (vexorTextSize(210, font, text + "鞋").width <= 100)
        text += "鞋";
    auto model = message(text, 1'700'000'000);
    cell->fillDialogForHeight(model, nullptr);
    const kit::Size measured = vexorTextSize(210, font, text);
    EXPECT_NEAR(measured.width, 100, 16);
    EXPECT_DOUBLE_EQ(cell->bubbleSize().width, measured.width + 25);
    EXPECT_DOUBLE_EQ(cell->rowHeight(), 10 + 23 + 0 + measured.height + 30);

    auto longText = message(std::string(60, 'w') + " 还有很多很多字要换行显示出来才行", 1'700'000'000);
    longText->showUserName = true;
    cell->fillDialogForHeight(longText, model);
    EXPECT_LE(cell->bubbleSize().width, 235);
    const kit::Size wrapped = vexorTextSize(210, font, longText->content);
    EXPECT_GT(wrapped.height, measured.height);
    EXPECT_DOUBLE_EQ(cell->rowHeight(), 10 + 0 + 15 + wrapped.height + 30);
}

// Picture boxes: the longer side 140, small pictures scaled up, a side of 0 gives 140 × 140.
TEST_F(ChatCellsTest, PictureBoxesHaveTheirLongerSide140)
{
    struct Case {
        int64_t width, height;
        kit::Size box;
    };
    for (const auto& c : {Case{600, 300, {140, 70}}, Case{300, 600, {70, 140}}, Case{50, 50, {140, 140}},
                          Case{0, 300, {140, 140}}, Case{1440, 1080, {140, 105}}}) {
        XQChatImageModel image;
        image.width = c.width;
        image.height = c.height;
        EXPECT_EQ(XQChatDialogImageCell::boxSize(image), c.box) << c.width << "x" << c.height;
    }
    // A reused cell takes the new box when measured.
    auto cell = XQChatDialogImageCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQChatDialogImageCellForHeight");
    auto tall = message("https://img.example/t.jpg", 1'700'000'000);
    tall->type = 1;
    tall->imageModel.width = 300;
    tall->imageModel.height = 600;
    cell->fillDialogForHeight(tall, nullptr);
    EXPECT_DOUBLE_EQ(cell->rowHeight(), 10 + 23 + 140 + 10);
    auto wide = message("https://img.example/w.jpg", 1'700'000'000);
    wide->type = 1;
    wide->imageModel.width = 600;
    wide->imageModel.height = 300;
    wide->showUserName = true;
    cell->fillDialogForHeight(wide, nullptr);
    EXPECT_EQ(cell->currentBoxSize(), (kit::Size{140, 70}));
    EXPECT_DOUBLE_EQ(cell->rowHeight(), 10 + 23 + 15 + 70 + 10);
}

// The own picture row's ring follows the progress of its own message (0.5 shows, 1.0 hides, 0.9
// shows again) and hides on another message's; a failure of its message (upload or send) marks
// it and its model; a failure with a value that is no text, or of another message, does nothing.
TEST_F(ChatCellsTest, TheOwnPictureRowFollowsItsUploadsNotices)
{
    auto cell = XQChatDialogImageRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQChatDialogImageRightCell");
    ATUsersModel me;
    me.userId = 10001;
    auto model = XQChatMessageModel::initWithTempImage(kit::Image::withColor(kit::Color::whiteColor(), {140, 105}),
                                                       {1440, 1080}, me);
    cell->fillDialog(model, nullptr);
    EXPECT_FALSE(cell->progressView()->isHidden()); // shown while sending
    auto& center = kit::NotificationCenter::defaultCenter();
    auto progress = [&](const std::string& id, double value) {
        center.post(chatImageUploadProgressNotificationName, nullptr, kit::Json{{"UniqueId", id}, {"Progress", value}});
    };
    progress(model->messageId, 0.5);
    EXPECT_FALSE(cell->progressView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.5);
    progress(model->messageId, 1.0);
    EXPECT_TRUE(cell->progressView()->isHidden());
    progress(model->messageId, 0.9);
    EXPECT_FALSE(cell->progressView()->isHidden());
    progress("another", 0.2);
    EXPECT_TRUE(cell->progressView()->isHidden());
    progress(model->messageId, 0.3);

    center.post(chatImageUploadFailedNotificationName, nullptr, kit::Json{{"UniqueId", model->messageId}, {"x", 1}});
    EXPECT_TRUE(cell->errorButton()->isHidden());
    center.post(chatReplyFailedNotificationName, nullptr, kit::Json{{"UniqueId", "another"}});
    EXPECT_TRUE(cell->errorButton()->isHidden());
    center.post(chatReplyFailedNotificationName, nullptr, kit::Json{{"UniqueId", model->messageId}});
    EXPECT_FALSE(cell->errorButton()->isHidden());
    EXPECT_TRUE(model->error);
    EXPECT_FALSE(cell->progressView()->isHidden()); // the ring stays at its last value
    cell->fillDialog(model, nullptr);
    EXPECT_FALSE(cell->errorButton()->isHidden());

    // The own text row takes the send failure of its message only.
    auto text = XQChatDialogTextRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQChatDialogTextRightCell");
    auto line = message("在吗", 1'700'000'000);
    line->isMyself = true;
    text->fillDialog(line, nullptr);
    EXPECT_TRUE(text->errorButton()->isHidden());
    center.post(chatReplyFailedNotificationName, nullptr, kit::Json{{"UniqueId", line->messageId}});
    EXPECT_FALSE(text->errorButton()->isHidden());
    EXPECT_TRUE(line->error);
    auto next = message("下一句", 1'700'000'010);
    text->fillDialog(next, nullptr); // reused: the mark follows the new message
    EXPECT_TRUE(text->errorButton()->isHidden());
}

// A picture's address is the peer's text: only a web address is loaded or opened.
TEST_F(ChatCellsTest, OnlyWebPictureAddressesOpen)
{
    struct Opener : XQChatDialogBaseCellDelegate {
        std::vector<std::string> opened;
        void chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model) override
        {
            opened.push_back(model->content);
        }
    };
    auto opener = std::make_shared<Opener>();
    auto cell = XQChatDialogImageCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQChatDialogImageLeftCell");
    cell->setDelegate(opener);
    for (const char* address : {"file:///etc/passwd", "", "javascript:alert(1)"}) {
        auto picture = message(address, 1'700'000'000);
        picture->type = 1;
        cell->fillDialog(picture, nullptr);
        cell->contentImageViewTaped();
    }
    runUntilIdle();
    EXPECT_EQ(kit::net::ImageLoader::shared().downloadCount(), 0u); // nothing read from elsewhere
    auto stored = message("https://img.example/p.jpg", 1'700'000'000);
    stored->type = 1;
    stored->tempImage = kit::Image::withColor(kit::Color::whiteColor(), {140, 105}); // shown, not loaded
    cell->fillDialog(stored, nullptr);
    cell->contentImageViewTaped();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://img.example/p.jpg"});
}

// The list row: the badge hidden at 0, 15 wide to 9, 20 wide from 10 with the whole number; the
// last message's words by type.
TEST_F(ChatCellsTest, ListRowsShowTheirBadgeAndLastMessage)
{
    auto cell = XQChatConversListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQChatConversListCell");
    auto row = std::make_shared<XQChatConversListModel>(kit::Json{{"conversationId", "p_10001_10002"},
                                                                  {"creator", "10002"},
                                                                  {"members", kit::Json::array({"10001", "10002"})},
                                                                  {"attributes", kit::Json{{"username_from", "小白"}}}},
                                                        "10001");
    struct Badge {
        int64_t unread;
        bool hidden;
        double width;
    };
    for (const auto& b : {Badge{0, true, 15}, Badge{9, false, 15}, Badge{10, false, 20}, Badge{120, false, 20}}) {
        SCOPED_TRACE(b.unread);
        row->unread = b.unread;
        cell->fillModel(row);
        cell->setFrame({0, 0, 375, cell->rowHeight()});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->dotBackView()->isHidden(), b.hidden);
        EXPECT_EQ(cell->dotLabel()->isHidden(), b.hidden);
        EXPECT_EQ(cell->dotLabel()->text(), std::to_string(b.unread));
        EXPECT_DOUBLE_EQ(cell->dotBackView()->frame().width(), b.width);
    }
    EXPECT_EQ(cell->nameLabel()->text(), "小白");
    struct Words {
        int64_t type;
        const char* text;
    };
    EXPECT_EQ(XQChatConversListCell::messageText(nullptr), "最新消息");
    for (const auto& w : {Words{0, "在吗"}, Words{1, "[图片]"}, Words{1001, "黑名单消息"}, Words{7, "最新消息"}}) {
        auto last = message("在吗", 1'700'000'000);
        last->type = w.type;
        EXPECT_EQ(XQChatConversListCell::messageText(last), w.text);
    }
}

} // namespace
