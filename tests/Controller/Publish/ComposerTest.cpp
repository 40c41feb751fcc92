// The comment composer against the sandbox: the requests of every kind, the checks behind the send
// button, what a success or a refusal leaves, the picture strip and the bar's height.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/Patterns.h"
#include "tests/support/ScreenDriver.h"

#include "Tools/Compose/KQPostReplyViewController.h"
#include "Tools/Compose/XQAtViewController.h"
#include "Tools/Compose/XQChatReplyViewController.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/AttributedString.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "kit/testing/Finder.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace {

using publish_test::PublishTest;

// A content page hosting a composer, recording what the composer tells it.
class OwnerPage final : public kit::ViewController, public KQPostReplyViewControllerDelegate {
public:
    void replyFinished(const std::optional<kit::Json>& data) override { finished.push_back(data.value_or(nullptr)); }
    void replyTrendsFinished(const std::shared_ptr<ATTrendReplyModel>& reply) override
    {
        finished.push_back(reply ? kit::Json(reply->content) : kit::Json());
    }
    void replyPostsFinished(const std::shared_ptr<ATPostsReplyModel>& reply) override
    {
        finished.push_back(reply ? kit::Json(reply->content) : kit::Json());
    }
    void replyScoreFinished(const std::shared_ptr<ATGoodsScoreReplyModel>& reply) override
    {
        finished.push_back(reply ? kit::Json(reply->content) : kit::Json());
    }
    void popUp(bool up) override { popUps.push_back(up); }
    void replyViewControllerUpdateHeight(double height) override { heights.push_back(height); }
    void replyViewControllerKeyboardPopUp(bool up, double height) override { keyboards.emplace_back(up, height); }

    std::vector<std::pair<bool, double>> keyboards;
    std::vector<kit::Json> finished;
    std::vector<bool> popUps;
    std::vector<double> heights;
};

class ComposerTest : public PublishTest {
protected:
    std::shared_ptr<KQPostReplyViewController> host(std::shared_ptr<KQPostReplyViewController> composer)
    {
        storageSandbox();
        owner_ = kit::create<OwnerPage>();
        push(owner_);
        composer->setDelegate(owner_);
        composer->setTopViewController(owner_);
        owner_->view()->addSubview(composer->view());
        composer->placeInHost();
        composer->ownerWillAppear();
        settle();
        return composer;
    }

    void send(const std::shared_ptr<KQPostReplyViewController>& composer, const std::string& text)
    {
        composer->inputTextView()->setText(text);
        tapSend(composer);
    }

    // The send button tapped where the member taps it: once a toast of an earlier tap has gone
    // (unless `quick`), and behind a cover bar after a tap on the bar, which brings up the field
    // and its button.
    void tapSend(const std::shared_ptr<KQPostReplyViewController>& composer, bool quick = false)
    {
        if (!quick) {
            advance(3);
            settle();
        }
        auto cover = composer->inputContainerBottomView();
        if (cover && cover->window() && !cover->isHidden())
            EXPECT_TRUE(kiv_test::tapView(cover)) << "the cover bar is covered";
        EXPECT_TRUE(kiv_test::tapView(composer->sendButton())) << "the send button is covered or hidden";
    }

    void releaseScreens() override
    {
        owner_.reset();
        PublishTest::releaseScreens();
    }

    std::shared_ptr<OwnerPage> owner_;
};

TEST_F(ComposerTest, EveryKindSendsItsRequestWithTheTextAcceptedAtTheTap)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<KQPostReplyViewController>()> make;
        std::function<void(KQPostReplyViewController&)> replyTo; // none: a comment on the content
        const char* path;
        kit::Json params;
    };
    const std::vector<Case> cases = {
        {"news",
         [] { return KQPostReplyViewController::initWithNewsId(8001, 0); },
         nullptr,
         "/news/addReply",
         {{"newsReplyId", "0"}, {"newsId", "8001"}, {"content", "好鞋"}}},
        {"trend",
         [] { return KQPostReplyViewController::initWithThrendsId(2001); },
         nullptr,
         "/trend/addReply",
         {{"trendReplyId", "0"}, {"trendId", "2001"}, {"content", "好鞋"}}},
        {"release item",
         [] { return KQPostReplyViewController::initWithSellId(9501, 0); },
         nullptr,
         "/sell/addReply",
         {{"sellReplyId", "0"}, {"sellId", "9501"}, {"content", "好鞋"}}},
        {"identify request",
         [] { return KQPostReplyViewController::initWithIdentifyId(8101, 0); },
         nullptr,
         "/identify/reply",
         {{"question", "0"}, {"identifyReplyId", "0"}, {"identifyId", "8101"}, {"content", "好鞋"}}},
        {"post",
         [] { return KQPostReplyViewController::initWithPostsId(4101); },
         nullptr,
         "/posts/addReply",
         {{"replyId", "0"}, {"postsId", "4101"}, {"content", "好鞋"}}},
        {"goods review",
         [] { return KQPostReplyViewController::initWithScoreId(3100, 3001); },
         nullptr,
         "/goods/addReply",
         {{"scoreReplyId", "0"}, {"scoreId", "3100"}, {"goodsId", "3001"}, {"content", "好鞋"}}},
        {"reply to a review's reply",
         [] { return KQPostReplyViewController::initWithScoreId(3100, 3001); },
         [](KQPostReplyViewController& c) { c.replyScoreWithReplyId(31001, "评论者"); },
         "/goods/addReply",
         {{"scoreReplyId", "31001"}, {"scoreId", "3100"}, {"goodsId", "3001"}, {"content", " 好鞋"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = host(c.make());
        if (c.replyTo)
            c.replyTo(*composer);
        size_t before = sentParams(c.path).size();
        size_t tokens = sentParams("/client/qiNiuToken").size();
        send(composer, "好鞋");
        // What the member types after the tap is not what was sent.
        composer->inputTextView()->setText("好鞋，改了");
        ASSERT_TRUE(waitFor([&] { return !composer->doingReply(); }));
        ASSERT_EQ(sentParams(c.path).size(), before + 1);
        EXPECT_EQ(sentParams("/client/qiNiuToken").size(), tokens + 1); // also for text alone
        auto sent = sentParams(c.path).back();
        for (const auto& [key, value] : c.params.items())
            EXPECT_EQ(sent[key], value) << key;
        EXPECT_FALSE(sent.contains("images"));
        EXPECT_EQ(owner_->finished.size(), 1u);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ComposerTest, TheSendButtonChecksTheTextAndSendsOnce)
{
    auto composer = host(KQPostReplyViewController::initWithThrendsId(2001));
    struct Case {
        std::string text;
        const char* toast; // the toast shown, or none
        const char* alert; // the alert shown, or none
        bool sends;
    };
    const std::vector<Case> cases = {
        {"", "请输入内容", nullptr, false},
        {"  \n \n ", "请输入内容", nullptr, false},
        {std::string(501, 'a'), nullptr, "内容长度不能超过500", false},
        {std::string(500, 'a'), nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        KQUtil::clearRecentToasts();
        size_t before = sentParams("/trend/addReply").size();
        send(composer, c.text);
        if (c.sends)
            tapSend(composer, true); // a second quick tap sends nothing more
        if (c.toast)
            EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.toast});
        if (c.alert) {
            ASSERT_TRUE(composer->alert());
            EXPECT_EQ(composer->alert()->message(), c.alert);
            composer->alert()->tapButtonAtIndex(0);
        }
        ASSERT_TRUE(waitFor([&] { return !composer->doingReply(); }));
        settle();
        EXPECT_EQ(sentParams("/trend/addReply").size(), before + (c.sends ? 1 : 0));
    }
    EXPECT_EQ(sentParams("/client/qiNiuToken").size(), 1u);
    // 500 UTF-16 units of Chinese go too.
    std::string chinese;
    for (int i = 0; i < 500; ++i)
        chinese += "鞋";
    send(composer, chinese);
    ASSERT_TRUE(waitFor([&] { return !composer->doingReply(); }));
    EXPECT_EQ(sentParams("/trend/addReply").back()["content"], chinese);
}

TEST_F(ComposerTest, ASuccessClearsEverythingAndARefusalOrALostAnswerKeepsIt)
{
    auto composer = host(KQPostReplyViewController::initWithNewsId(8001, 0));
    composer->setReplyNum(999);
    EXPECT_EQ(composer->replyNumLabel()->text(), "999");
    composer->addTagImages({tagged(40, 30, {tag("鞋", 0.5, 0.5, 0)}), tagged(30, 40)});
    auto entry = std::make_shared<ATUsersStatusModel>();
    entry->userInfo.userId = 10002;
    entry->userInfo.userName = "潮流小鹿";
    composer->atViewController()->selectedArray().push_back(entry);
    composer->didSelectedAtList(composer->atViewController()->selectedArray());
    composer->replyNewsWithReplyId(88, "某人");
    EXPECT_EQ(composer->placeHolderLabel()->text(), "回复 某人:");

    // Refused: the text, pictures, mentions and reply-to mode stay, with the server's message.
    sandbox_->server().router().replace("POST", "/news/addReply", sandbox::Access::login,
                                        [](sandbox::Context&) { return sandbox::Reply::fail(1500, "评论太频繁"); });
    send(composer, "第一次");
    ASSERT_TRUE(waitFor([&] { return !composer->doingReply(); }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "评论太频繁");
    EXPECT_EQ(composer->inputTextView()->text(), "第一次");
    EXPECT_EQ(composer->picArray().size(), 2u);
    EXPECT_EQ(composer->atUserIds(), std::vector<std::string>{"10002"});
    EXPECT_EQ(composer->replyToId(), 88);
    std::vector<std::string> keys;
    for (const auto& call : storageCalls())
        keys.push_back(call.key);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(kiv_test::matchesPattern(keys[0], "10001[0-9]+[0-9A-F]{32}w40h30\\.png")) << keys[0];

    // A lost answer: nothing changes, and the next tap sends again (the pictures are not sent twice).
    sandbox_->server().setFault("/news/addReply", sandbox::Fault{sandbox::Fault::Kind::drop});
    send(composer, "第一次");
    ASSERT_TRUE(waitFor([&] { return !composer->doingReply(); }));
    EXPECT_EQ(composer->inputTextView()->text(), "第一次");
    sandbox_->server().clearFaults();
    sandbox_->server().router().replace("POST", "/news/addReply", sandbox::Access::login, [](sandbox::Context& c) {
        return sandbox::Reply::ok({{"newsReplyId", 1}, {"content", c.param("content")}});
    });
    send(composer, "第一次");
    ASSERT_TRUE(waitFor([&] { return !composer->doingReply(); }));
    EXPECT_EQ(storageCalls().size(), 2u);
    auto sent = sentParams("/news/addReply").back();
    EXPECT_EQ(sent["newsReplyId"], "88");
    EXPECT_EQ(sent["atUserIds"], kit::Json::parse(R"(["10002"])"));
    auto images = kit::Json::parse(sent["images"].get<std::string>());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]["url"], sandbox_->baseUrl() + "/storage/" + keys[0]);
    EXPECT_EQ(images[1]["url"], sandbox_->baseUrl() + "/storage/" + keys[1]);
    EXPECT_EQ(images[0]["tagList"][0]["tagName"], "鞋");

    // Sent: text, pictures, mentions and reply-to mode cleared; the count goes up ("999+" from 1000).
    EXPECT_EQ(composer->inputTextView()->text(), "");
    EXPECT_TRUE(composer->picArray().empty());
    EXPECT_TRUE(composer->atUserIds().empty());
    EXPECT_EQ(entry->isSelected, 0);
    EXPECT_TRUE(composer->atListBannerView()->isHidden());
    EXPECT_EQ(composer->replyToId(), 0);
    EXPECT_EQ(composer->placeHolderLabel()->text(), "优质评论将会置顶展示");
    EXPECT_EQ(composer->replyNumLabel()->text(), "999+");
    ASSERT_EQ(owner_->finished.size(), 1u);
    EXPECT_EQ(owner_->finished[0]["content"], "第一次");
}

// An expired login never answers the reply: the composer stops waiting when the session ends, keeps
// the text, and sends it once the member is back.
TEST_F(ComposerTest, AnExpiredLoginEndsTheWaitForTheReply)
{
    auto composer = host(KQPostReplyViewController::initWithThrendsId(2001));
    sandbox_->server().setFault("/trend/addReply", sandbox::Fault{sandbox::Fault::Kind::loginExpired});
    size_t before = sentParams("/trend/addReply").size();
    send(composer, "过期前的评论");
    EXPECT_TRUE(composer->doingReply());
    ASSERT_TRUE(waitFor([] { return !KQUserManager::sharedInstance().isLogin(); }));
    settle();
    EXPECT_FALSE(composer->doingReply());
    EXPECT_EQ(composer->inputTextView()->text(), "过期前的评论");

    sandbox_->server().clearFaults();
    login(10001);
    tapSend(composer);
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/addReply").size() == before + 2 && !composer->doingReply(); }));
    EXPECT_EQ(sentParams("/trend/addReply").back()["content"], "过期前的评论");
}

// The chat bar refuses with its limit text until its host lets it send (the text stays), then
// hands an accepted text to its chat screen after clearing its field and sends no request itself;
// blanks still say "请输入内容"; its picture button opens the chat picker, whose first picture
// reaches the chat screen.
TEST_F(ComposerTest, TheChatBarHandsTextsAndPicturesToItsChatScreen)
{
    struct ChatScreen : XQChatReplyViewControllerDelegate {
        std::vector<std::string> texts;
        std::vector<kit::ImagePtr> images;
        void chatReplyViewControllerDidSendText(const std::string& text) override { texts.push_back(text); }
        void chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image) override { images.push_back(image); }
    };
    auto bar = XQChatReplyViewController::init("说点什么...", true);
    EXPECT_EQ(bar->replyType(), KQPostReplyViewController::chat);
    EXPECT_EQ(bar->placeholderString(), "说点什么...");
    EXPECT_TRUE(bar->canSendImage());
    auto composer = host(bar);
    auto chat = std::make_shared<ChatScreen>();
    bar->setChatDelegate(chat);

    KQUtil::clearRecentToasts();
    send(composer, "没连上");
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"连接服务器失败，请退出重试"});
    EXPECT_EQ(composer->inputTextView()->text(), "没连上");
    EXPECT_TRUE(chat->texts.empty());
    bar->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::inList, "你已被加入黑名单");
    bar->imagePickerButtonTaped();
    settle();
    EXPECT_EQ(KQUtil::recentToasts().back(), "你已被加入黑名单");
    EXPECT_FALSE(owner_->presentedViewController());
    bar->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::outList, "");
    composer->inputTextView()->setText("");
    KQUtil::clearRecentToasts();
    send(composer, "  ");
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"请输入内容"});
    send(composer, "在吗？这双还有吗");
    EXPECT_EQ(chat->texts, std::vector<std::string>{"在吗？这双还有吗"});
    EXPECT_EQ(composer->inputTextView()->text(), "");
    EXPECT_FALSE(composer->doingReply());
    send(composer, "第二句");
    EXPECT_EQ(chat->texts.size(), 2u);
    settle();
    EXPECT_TRUE(sentParams("/client/qiNiuToken").empty());

    bar->imagePickerButtonTaped();
    settle();
    auto presented = [&] {
        return owner_->presentedViewController() ? owner_->presentedViewController() : nav_->presentedViewController();
    };
    auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(presented());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isChat);
    EXPECT_EQ(picker->imagePickerDelegate.lock(), std::static_pointer_cast<ZPKImagePickerControllerDelegate>(bar));
    auto first = kit::Image::withColor(kit::Color::whiteColor(), {30, 40});
    auto second = kit::Image::withColor(kit::Color::blackColor(), {40, 30});
    std::vector<ZPKPickedInfo> picked(2);
    picked[0].mediaType = kUTTypeImage;
    picked[0].originalImage = first;
    picked[1].mediaType = kUTTypeImage;
    picked[1].originalImage = second;
    EXPECT_TRUE(bar->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, picked));
    settle();
    EXPECT_EQ(chat->images, (std::vector<kit::ImagePtr>{first}));
    EXPECT_FALSE(presented());
}

TEST_F(ComposerTest, AFailedPictureUploadSendsNothing)
{
    auto composer = host(KQPostReplyViewController::initWithPostsId(4101));
    composer->addTagImages({tagged(20, 20), tagged(33, 33)});
    setUploadSwitches({{"refuseKeysContaining", {"w33h33."}}});
    send(composer, "有一张传不上去");
    ASSERT_TRUE(waitFor([&] { return !composer->doingReply(); }));
    EXPECT_TRUE(sentParams("/posts/addReply").empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "上传失败，请重试");
    EXPECT_EQ(composer->inputTextView()->text(), "有一张传不上去");
    EXPECT_EQ(composer->picArray().size(), 2u);
}

TEST_F(ComposerTest, TheStripKeepsPicturesAndTaggedPicturesInStep)
{
    auto composer = host(KQPostReplyViewController::initWithThrendsId(2001));
    auto addTileX = [&] { return composer->addImageButton()->frame().origin.x; };
    EXPECT_DOUBLE_EQ(addTileX(), 10);
    auto a = tagged(20, 20), b = tagged(21, 21), c = tagged(22, 22);
    composer->addTagImages({a, b, c});
    EXPECT_DOUBLE_EQ(addTileX(), 265);
    EXPECT_EQ(composer->inputBarBottom(), KQPostWriteBaseViewController::kStripHeight);
    auto badges = kit::testing::findViewsOfClass<kit::Button>(composer->imageContentView());
    // Deleting the first: the others move to 10 and 95 with badges 0 and 1, the tile to 180.
    auto first = std::find_if(badges.begin(), badges.end(), [](const auto& v) { return v->tag() == 0; });
    ASSERT_NE(first, badges.end());
    composer->deleteImage(**first);
    EXPECT_EQ(*composer->tagImageModelArray(), (std::vector<std::shared_ptr<XQTagImageModel>>{b, c}));
    std::vector<double> xs;
    for (const auto& v : composer->imageContentView()->subviews())
        if (std::dynamic_pointer_cast<kit::ImageView>(v))
            xs.push_back(v->frame().origin.x);
    EXPECT_EQ(xs, (std::vector<double>{10, 95}));
    EXPECT_DOUBLE_EQ(addTileX(), 180);
    // A stale badge removes nothing.
    auto stale = kit::Button::buttonWithType(kit::Button::Type::custom);
    stale->setTag(5);
    composer->deleteImage(*stale);
    EXPECT_EQ(composer->picArray().size(), 2u);
    // Six pictures: no add tile, a 530-point strip, and the picker refuses more.
    composer->addTagImages({tagged(23, 23), tagged(24, 24), tagged(25, 25), tagged(26, 26)});
    EXPECT_EQ(composer->picArray().size(), 6u);
    EXPECT_FALSE(composer->addImageButton()->superview());
    EXPECT_DOUBLE_EQ(composer->imagesContainerScrollView()->contentSize().width, 530);
    composer->showPhotoLibraryPicker();
    ASSERT_TRUE(composer->alert());
    EXPECT_EQ(composer->alert()->message(), "最多上传6张图片");
}

TEST_F(ComposerTest, TheBarGrowsWithTheTextBetweenFiftyAndOneHundredTen)
{
    auto composer = host(KQPostReplyViewController::initWithThrendsId(2001));
    composer->showKeyboard();
    settle();
    EXPECT_GT(composer->inputBarBottom(), 0);
    const std::vector<std::pair<std::string, double>> cases = {
        {"", 50}, {"一行", 50}, {std::string(40, 'w') + "\n二\n三", -1}, {std::string(400, 'w') + "\n\n\n\n\n\n", 110}};
    for (const auto& [text, expected] : cases) {
        composer->inputTextView()->setText(text);
        composer->updateHeight();
        if (expected > 0)
            EXPECT_DOUBLE_EQ(composer->inputBarHeight(), expected) << text.size();
        else
            EXPECT_GT(composer->inputBarHeight(), 50) << text.size();
        EXPECT_LE(composer->inputBarHeight(), 110);
    }
    EXPECT_DOUBLE_EQ(owner_->heights.back(), 110);
}

TEST_F(ComposerTest, TypingAtOpensThePickerToPickOneAndBackingOutAppendsIt)
{
    auto composer = host(KQPostReplyViewController::initWithThrendsId(2001));
    composer->showKeyboard();
    composer->inputTextView()->setText("你好");
    EXPECT_FALSE(composer->shouldChangeTextInRange(*composer->inputTextView(), {0, 0}, "@"));
    settle();
    auto picker = composer->atViewController();
    EXPECT_TRUE(picker->selectOneAndReturn());
    EXPECT_EQ(nav_->topViewController(), picker);
    ASSERT_TRUE(kiv_test::tapBackItem(picker));
    settle();
    EXPECT_EQ(composer->inputTextView()->text(), "你好@");
    EXPECT_FALSE(picker->selectOneAndReturn());
}

// A keyboard raised by another field of the page leaves the bar where it is, records nothing and
// tells the page nothing; its hiding is still told (the bar, already down, stays down). The
// composer's own keyboard raises the bar and tells all of it.
TEST_F(ComposerTest, AnotherFieldsKeyboardLeavesTheBarAndTellsOnlyItsHiding)
{
    auto composer = host(KQPostReplyViewController::initWithThrendsId(2001));
    auto field = kit::TextField::create({20, 100, 200, 30});
    owner_->view()->addSubview(field);
    const size_t recorded = events().size();
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    EXPECT_DOUBLE_EQ(composer->inputBarBottom(), 0);
    EXPECT_TRUE(owner_->popUps.empty());
    EXPECT_TRUE(owner_->keyboards.empty());
    EXPECT_EQ(events().size(), recorded);
    field->resignFirstResponder();
    settle();
    EXPECT_EQ(owner_->keyboards, (std::vector<std::pair<bool, double>>{{false, 0}}));
    EXPECT_DOUBLE_EQ(composer->inputBarBottom(), 0);

    composer->showKeyboard();
    settle();
    EXPECT_GT(composer->inputBarBottom(), 0);
    EXPECT_EQ(owner_->popUps, std::vector<bool>{true});
    ASSERT_EQ(owner_->keyboards.size(), 2u);
    EXPECT_EQ(owner_->keyboards.back(), (std::pair<bool, double>{true, composer->inputBarBottom()}));
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsDetail", R"({"version_2":"comment"})"}));
}

// The chat bar: "@" is text like any other, and the Send key sends instead of breaking the line.
TEST_F(ComposerTest, TheChatBarTakesAtAsTextAndSendsOnItsReturnKey)
{
    struct ChatScreen : XQChatReplyViewControllerDelegate {
        std::vector<std::string> texts;
        void chatReplyViewControllerDidSendText(const std::string& text) override { texts.push_back(text); }
    };
    auto bar = XQChatReplyViewController::init("说点什么...", true);
    auto composer = host(bar);
    auto chat = std::make_shared<ChatScreen>();
    bar->setChatDelegate(chat);
    bar->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::outList, "");
    EXPECT_TRUE(composer->atButton()->isHidden());
    composer->showKeyboard();
    settle();
    ASSERT_TRUE(kit::testing::typeText("还有@货吗"));
    settle();
    EXPECT_EQ(composer->inputTextView()->text(), "还有@货吗");
    EXPECT_EQ(nav_->topViewController(), owner_); // no picker
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    EXPECT_EQ(chat->texts, std::vector<std::string>{"还有@货吗"});
    EXPECT_EQ(composer->inputTextView()->text(), "");
}

// A touch on the page reaches it while the member is not editing and no picture panel is open, and
// the page hears nothing; while editing, the touch is kept, editing ends 0.1 s later and the page
// hears the composer go down 0.5 s after the touch.
TEST_F(ComposerTest, TouchesReachThePageUnlessTheMemberIsEditing)
{
    auto composer = host(KQPostReplyViewController::initWithThrendsId(2001));
    EXPECT_DOUBLE_EQ(composer->view()->backgroundColor().alpha, 0); // the page shows through
    int pageTaps = 0;
    auto pageButton = kit::Button::buttonWithType(kit::Button::Type::custom);
    pageButton->setFrame({20, 200, 120, 40});
    pageButton->addTarget([&] { ++pageTaps; }, kit::ControlEvents::touchUpInside);
    owner_->view()->insertSubviewBelowSubview(pageButton, composer->view());
    ASSERT_TRUE(kit::testing::tap(pageButton));
    advance(0.6);
    settle();
    EXPECT_EQ(pageTaps, 1);
    EXPECT_TRUE(owner_->popUps.empty());

    composer->showKeyboard();
    settle();
    owner_->popUps.clear();
    ASSERT_TRUE(kit::testing::tap(pageButton));
    EXPECT_EQ(pageTaps, 1);
    advance(0.1);
    settle();
    EXPECT_FALSE(composer->inputTextIsFirstResponder());
    EXPECT_TRUE(owner_->popUps.empty());
    advance(0.4);
    settle();
    EXPECT_EQ(owner_->popUps, std::vector<bool>{false});
}

// Goods reviews take no pictures: no picture button on either bar, the text 15 from the left.
TEST_F(ComposerTest, AGoodsReviewOffersNoPictures)
{
    auto composer = host(KQPostReplyViewController::initWithScoreId(31, 41));
    EXPECT_FALSE(composer->canSendImage());
    EXPECT_FALSE(composer->imagePickerButton() && composer->imagePickerButton()->superview());
    EXPECT_FALSE(composer->bottomImagePickButton() && composer->bottomImagePickButton()->superview());
    EXPECT_DOUBLE_EQ(composer->inputTextView()->frame().x(), 15);
    EXPECT_DOUBLE_EQ(composer->bottomLabel()->frame().x(), 15);
    EXPECT_EQ(composer->placeholderString(), "写评论...");
}

// Ending editing with text typed keeps the reply and shows the text on the cover bar; ending it
// with the text emptied ends the reply and brings the placeholder back.
TEST_F(ComposerTest, EndingEditingKeepsAReplyOnlyWhileTextIsTyped)
{
    auto composer = host(KQPostReplyViewController::initWithNewsId(8001, 0));
    composer->replyNewsWithReplyId(55, "阿杰");
    settle();
    EXPECT_EQ(composer->placeHolderLabel()->text(), "回复 阿杰:");
    EXPECT_EQ(composer->replyToId(), 55);
    EXPECT_TRUE(composer->inputTextIsFirstResponder());
    ASSERT_TRUE(kit::testing::typeText("同意"));
    composer->cancelEdit();
    settle();
    EXPECT_EQ(composer->replyToId(), 55);
    EXPECT_EQ(composer->bottomLabel()->text(), "  同意");
    EXPECT_FALSE(composer->inputContainerBottomView()->isHidden());
    EXPECT_TRUE(composer->inputContainerView()->isHidden());

    composer->clearText();
    composer->cancelEdit();
    settle();
    EXPECT_EQ(composer->replyToId(), 0);
    EXPECT_EQ(composer->placeHolderLabel()->text(), "优质评论将会置顶展示");
    EXPECT_EQ(composer->bottomLabel()->text(), " 优质评论将会置顶展示");
}

// The cover bar's count: a count below 1 shows the empty picture and keeps the last count shown.
TEST_F(ComposerTest, TheCoverBarsCountKeepsItsLastFigureAtZero)
{
    auto composer = host(KQPostReplyViewController::initWithNewsId(8001, 0));
    struct Case {
        int64_t count;
        const char* image;
        const char* label;
    };
    for (const Case& c : {Case{23, "reply_1", "23"}, Case{0, "reply_0", "23"}, Case{1000, "reply_1", "999+"},
                          Case{-1, "reply_0", "999+"}, Case{999, "reply_1", "999"}}) {
        composer->setReplyNum(c.count);
        EXPECT_EQ(composer->replyButton()->imageForState(kit::ControlState::normal), kit::Image::named(c.image))
            << c.count;
        EXPECT_EQ(composer->replyNumLabel()->text(), c.label) << c.count;
        // The whole count shows: its label holds the text, starts at the bubble's right edge (the
        // picture's clear margin aside) and ends inside the window.
        auto label = composer->replyNumLabel();
        auto button = composer->replyButton();
        const kit::Rect inWindow = label->convertRect(label->bounds(), nullptr);
        EXPECT_GE(label->bounds().width(), kit::textSize(label->text(), label->font()).width) << c.count;
        EXPECT_GE(label->frame().minX(), button->bounds().width() - 3) << c.count;
        EXPECT_LE(inWindow.maxX(), label->window()->bounds().width()) << c.count;
    }
}

} // namespace
