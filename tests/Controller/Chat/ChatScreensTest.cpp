/*
 * Drives the private-message list and the single-chat screen by taps, typing and drags, and checks
 * what the member sees, what the sandbox server was asked and what the other member received. A
 * test creates a peer, lets it speak, opens the list or the chat, acts on it and then reads the
 * screen's own rows, the toasts or the peer's conversation. XQChatManager stands between the
 * screens and the cached conversations, so several tests compare both sides. Work finishes later
 * than the act that starts it, so settle, waitFor, advanceUntil or waitForCache has to come
 * between an action and the check of its result.
 */
#include <cmath>

#include "tests/Controller/Chat/ChatFixture.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "Util/XQAlertWindow.h"
#include "View/Chat/XQChatConversListCell.h"
#include "View/Chat/XQChatDialogImageRightCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "core/KQUtilToast.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Label.h"
#include "kit/ui/RefreshControl.h"
#include "kit/ui/TextView.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/AlertView.h"
#include "sandbox/Router.h"
#include "core/XQDefaultModel.h"

namespace chat_test {
namespace {

// Gives the contents in the order of the chat's rows, so one comparison with a list of strings
// checks number, order and wording together.
std::vector<std::string> texts(const std::shared_ptr<XQSingleChatViewController>& chat)
{
    std::vector<std::string> out;
    for (const auto& row : chat->dialogArray())
        out.push_back(row->content);
    return out;
}

} // namespace

// Push pt 8 opens the message centre on its private-message page: the cached rows newest first
// with their badges; a message moves its row to the top and counts; a row opens its chat, which
// clears the badge, shows the conversation, and an avatar there opens the member page.
TEST_F(ChatTest, PushEightOpensTheListWhoseRowsOpenTheirChats)
{
    auto& white = peer(10002, "小白", 6);
    auto& grey = peer(10003, "阿灰", 1);
    say(white, {"在吗？", "这双鞋还有42码吗", "有的，今天刚到货 👟"});
    // Sent after the three messages of 小白, so 阿灰 has the newest message and stands at index 0. The
    // index checks below hang on this order of speaking.
    say(grey, {"周末一起去球场？"});
    auto list = openListByPush();
    ASSERT_TRUE(list) << "page 2 of the message centre is the list, not a stand-in";
    auto& table = *list->tableView();
    ASSERT_EQ(list->numberOfRowsInSection(table, 0), 2);
    EXPECT_EQ(list->conversArray()[0]->userName, "阿灰");
    EXPECT_EQ(list->conversArray()[1]->userName, "小白");
    EXPECT_EQ(list->conversArray()[1]->userId, 10002);
    auto second = cellAt<XQChatConversListCell>(table, 1);
    ASSERT_TRUE(second);
    // Three messages arrived and the chat has not been opened, so the badge counts all three,
    // while the row's text is only the last of them.
    EXPECT_EQ(second->dotLabel()->text(), "3");
    EXPECT_EQ(second->messageLabel()->text(), "有的，今天刚到货 👟");

    say(white, {"还在吗"});
    EXPECT_EQ(list->conversArray()[0]->userName, "小白");
    // 3 unread plus this one gives 4. The row's count and the manager's count are read separately,
    // because the list could show a right number over a wrong stored one.
    EXPECT_EQ(list->conversArray()[0]->unread, 4);
    EXPECT_EQ(XQChatManager::sharedInstance().getConversUnreadNum(white.conversation->conversationId()), 4);

    // Fetched only now, because the new message has moved 小白 from row 1 to row 0. The cell taken
    // earlier belongs to the order before the move.
    auto first = cellAt<XQChatConversListCell>(table, 0);
    ASSERT_TRUE(kiv_test::tapView(first));
    settle();
    auto chat = std::dynamic_pointer_cast<XQSingleChatViewController>(nav()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), "小白");
    EXPECT_EQ(texts(chat), (std::vector<std::string>{"在吗？", "这双鞋还有42码吗", "有的，今天刚到货 👟", "还在吗"}));
    EXPECT_EQ(list->conversArray()[0]->unread, 0);
    // The row is already at 0 here, but the manager's stored count is cleared through the cache.
    // Without this wait the next line could still read 4.
    XQChatManager::sharedInstance().waitForCache();
    EXPECT_EQ(XQChatManager::sharedInstance().getConversUnreadNum(white.conversation->conversationId()), 0);

    // While the chat shows, its messages land at its foot and the row stays at 0.
    say(white, {"我到店里了"});
    EXPECT_EQ(chat->dialogArray().back()->content, "我到店里了");
    EXPECT_EQ(list->conversArray()[0]->unread, 0);

    // Row 0 is the oldest message, "在吗？", which the peer wrote, so the avatar tapped is that of 小白
    // and the page must be for 10002.
    auto bubble = cellAt<XQChatDialogTextCell>(*chat->tableView(), 0);
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(kiv_test::tapView(bubble->avatarImageView()));
    settle();
    auto page = std::dynamic_pointer_cast<XQMyPageViewController>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userId(), 10002);
}

// The list's rows at three widths: badges 1, 3 and 120, a picture, today's and older times.
TEST_F(ChatTest, ListShots)
{
    auto& white = peer(10002, "小白", 6);
    auto& grey = peer(10003, "阿灰", 1);
    auto& shop = peer(10101, "潮鞋小铺", 3);
    std::vector<std::string> many;
    for (int i = 1; i <= 120; ++i)
        many.push_back("上新提醒：第" + std::to_string(i) + "双已到店");
    // The order of speaking sets the order of the rows: the shop speaks first and ends at the
    // bottom with 120 unread, 阿灰 comes next with 3, and 小白 stands on top with 1. No chat is opened
    // in this test, so the badges are the same at each width.
    say(shop, many, 0.06);
    say(grey, {"周末一起去球场？", "下午三点老地方\n带上你的新鞋", "好的 👌👌"});
    say(white, {"这双鞋还有42码吗，我想要黑白配色的那一双，最好今天能发货，谢谢老板！"});
    kiv_test::forEachScreenWidth([&](double width) {
        openRoot();
        auto list = openListByPush();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->conversArray().size(), 3u);
        // Avatars arrive after the rows do. A shot taken earlier would depend on how fast they
        // load and would not compare reliably.
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("chat-list", width)));
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

// 60 messages: the chat shows the newest 20, each pull down adds the 20 before, the last pull
// adds none and lets go.
TEST_F(ChatTest, AChatLoadsTwentyThenOlderPagesByPulling)
{
    auto& white = peer(10002, "小白", 6);
    std::vector<std::string> lines;
    for (int i = 1; i <= 60; ++i)
        lines.push_back("第" + std::to_string(i) + "句");
    say(white, lines, 61);
    auto chat = openChat(10002, "小白");
    ASSERT_TRUE(chat);
    ASSERT_EQ(chat->dialogArray().size(), 20u);
    EXPECT_EQ(chat->dialogArray().front()->content, "第41句");
    auto& table = *chat->tableView();
    // One pull to refresh: rest at the top, drag down 260 points, then wait until the refresh
    // control has let go. The rows may be counted only after that, since the older page is added
    // while it is refreshing.
    auto pull = [&] {
        // The negative top inset is the table's resting place at its very top. From any lower
        // offset the drag would scroll through rows instead of pulling the refresh control out.
        table.setContentOffset({0, -table.contentInset().top}, false);
        window_->layoutIfNeeded();
        // The bounds of a scrolled table start at its content offset, so minY + 120 is a point 120
        // below the table's visible top wherever it stands. Converting to nullptr gives window
        // coordinates, which the drag on the window needs.
        kit::Point from = table.convertPoint({table.bounds().midX(), table.bounds().minY() + 120}, nullptr);
        kit::testing::drag(window_, from, {from.x, from.y + 260}, 0.3);
        settle();
        EXPECT_TRUE(advanceUntil([&] { return !chat->refreshControl()->isRefreshing(); }, 30));
        settle();
    };
    pull();
    ASSERT_EQ(chat->dialogArray().size(), 40u);
    EXPECT_EQ(chat->dialogArray().front()->content, "第21句");
    pull();
    ASSERT_EQ(chat->dialogArray().size(), 60u);
    EXPECT_EQ(chat->dialogArray().front()->content, "第1句");
    pull();
    EXPECT_EQ(chat->dialogArray().size(), 60u);
    EXPECT_FALSE(chat->refreshControl()->isRefreshing());
}

// Until /users/isIm answers the bar refuses with "连接服务器失败，请退出重试"; a peer who
// blacklisted the member blocks with "你已被加入黑名单", a refused answer with the server's words.
TEST_F(ChatTest, TheBarIsBlockedUntilAndUnlessTheMemberMayWrite)
{
    struct Case {
        int32_t peer;
        const char* name;
        const char* toast;
    };
    // Nothing here scripts the server's answer. The two peers are set up alike, and the words
    // expected for each one come from what the sandbox answers about it.
    for (const auto& c : {Case{10008, "阿黑", "你已被加入黑名单"}, Case{10102, "小蓝", "对方暂不接收私信"}}) {
        SCOPED_TRACE(c.name);
        peer(c.peer, c.name, 2);
        auto chat = openChat(c.peer, c.name);
        ASSERT_TRUE(chat);
        auto bar = chat->replyController();
        bar->showKeyboard();
        settle();
        ASSERT_TRUE(kit::testing::typeText("你好"));
        // Cleared directly before Return, so the exact comparison below sees only the toasts this
        // attempt to send raised.
        KQUtil::clearRecentToasts();
        ASSERT_TRUE(kit::testing::pressReturn());
        settle();
        EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(chat->dialogArray().empty());
        // A refused text must stay in the field, so the member loses nothing that was typed. An
        // empty dialog together with a kept text shows that the send stopped before any bubble was
        // made.
        EXPECT_EQ(bar->inputTextView()->text(), "你好");
        bar->cancelEdit();
        nav()->popViewControllerAnimated(false);
        settle();
    }
    // Nothing answered yet: not connected.
    auto blank = XQChatReplyViewController::init("", true);
    EXPECT_EQ(blank->limitMsg(), "连接服务器失败，请退出重试");
}

// What /users/isIm answers decides the bar. No answer (an HTTP error, a dropped connection) leaves
// it refusing with "连接服务器失败，请退出重试"; a refusal (500, 501) blocks with the server's words,
// blank ones included; nothing goes out while it is blocked.
TEST_F(ChatTest, AWriteCheckThatFailsOrRefusesKeepsTheBarBlocked)
{
    using Type = XQChatReplyViewController::XQChatBlacklistType;
    struct Case {
        const char* name;
        std::optional<sandbox::Fault::Kind> fault; // else an answer with this status and text
        int status;
        const char* msg;
        Type type;
        const char* limit;
    };
    const Case cases[] = {
        {"HTTP 500", sandbox::Fault::Kind::http500, 0, "", Type::failed, "连接服务器失败，请退出重试"},
        {"dropped", sandbox::Fault::Kind::drop, 0, "", Type::failed, "连接服务器失败，请退出重试"},
        {"500", std::nullopt, 500, "系统繁忙，请稍后再试", Type::otherLimit, "系统繁忙，请稍后再试"},
        {"501 blank", std::nullopt, 501, "", Type::otherLimit, ""},
    };
    // Each case takes the next id, because the last checks need a conversation in which nothing
    // was ever said. The id is used for the peer first and advanced when its chat is opened.
    int32_t peerId = 10002;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault left from the case before would still strike /users/isIm and hide the scripted
        // answer of the 500 and 501 cases.
        sandbox().server().clearFaults();
        // The answer has to be arranged before openChat, because the bar's state is read right
        // after the chat opens and the check has been made by then.
        if (c.fault) {
            sandbox().server().setFault("/users/isIm", sandbox::Fault{.kind = *c.fault});
        } else {
            // The handler holds its own copies of status and text, since it stays registered after
            // this round of the loop and must not depend on the loop's variables.
            sandbox().server().router().replace("POST", "/users/isIm", sandbox::Access::login,
                                                [status = c.status, msg = std::string(c.msg)](sandbox::Context&) {
                                                    return sandbox::Reply::fail(status, msg);
                                                });
        }
        auto& other = peer(peerId, "小白", 6);
        auto chat = openChat(peerId++, "小白");
        ASSERT_TRUE(chat);
        auto bar = chat->replyController();
        EXPECT_EQ(bar->blackListType(), c.type);
        EXPECT_EQ(bar->limitMsg(), c.limit);
        bar->showKeyboard();
        settle();
        ASSERT_TRUE(kit::testing::typeText("你好"));
        KQUtil::clearRecentToasts();
        ASSERT_TRUE(kit::testing::pressReturn());
        settle();
        // For "501 blank" the limit is an empty string, its first character is the terminator, and
        // the toast is not compared. The checks that follow still prove the block: no bubble, the
        // text kept, and nothing at the peer.
        if (*c.limit)
            EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.limit});
        EXPECT_TRUE(chat->dialogArray().empty());
        EXPECT_EQ(bar->inputTextView()->text(), "你好");
        EXPECT_FALSE(other.conversation->lastMessage()) << "nothing reached the peer";
        bar->cancelEdit();
        nav()->popViewControllerAnimated(false);
        settle();
    }
}

// A member who may write: blanks say "请输入内容", 501 characters are refused with an alert, and
// 500 go out as one bubble.
TEST_F(ChatTest, TheBarRefusesBlanksAndOverlongTexts)
{
    auto& white = peer(10002, "小白", 6);
    auto chat = openChat(10002, "小白");
    ASSERT_TRUE(chat);
    auto bar = chat->replyController();
    // The write check has to have passed first. Otherwise the refusals below could come from the
    // block and not from the checks on the text.
    ASSERT_EQ(bar->blackListType(), XQChatReplyViewController::XQChatBlacklistType::outList);
    // The character takes 3 bytes in UTF-8, so this text is 1500 bytes long but 500 characters. It
    // goes out only if the limit counts characters, while the 501 letters of the case before are
    // one too many by either count.
    std::string chinese500;
    for (int i = 0; i < 500; ++i)
        chinese500 += "鞋";
    struct Case {
        std::string text;
        // A null toast or alert means that this case does not check for one; it does not assert
        // that none appeared.
        const char* toast;
        const char* alert;
        bool sent;
    };
    const Case cases[] = {
        {"   ", "请输入内容", nullptr, false},
        {" \n \n", "请输入内容", nullptr, false},
        {std::string(501, 'a'), nullptr, "内容长度不能超过500", false},
        {chinese500, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        // The length in bytes names the case in a failure message: 3, 4, 501 and 1500, so no two
        // cases share a name.
        SCOPED_TRACE(c.text.size());
        ASSERT_TRUE(kiv_test::tapView(bar->inputTextView())) << "the member taps the field to write";
        settle();
        ASSERT_TRUE(bar->inputTextView()->isFirstResponder());
        // Replaces the whole field, including the refused text that the case before left in it.
        bar->inputTextView()->setText(c.text);
        KQUtil::clearRecentToasts();
        // The cases share one chat, so the bubbles are counted against the number before this
        // attempt: one more when the text may go, none otherwise.
        const size_t before = chat->dialogArray().size();
        ASSERT_TRUE(kit::testing::pressReturn());
        settle();
        if (c.toast)
            EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.toast});
        if (c.alert) {
            ASSERT_TRUE(bar->alert());
            EXPECT_EQ(bar->alert()->message(), c.alert);
            bar->alert()->tapButtonAtIndex(0);
            settle();
        }
        EXPECT_EQ(chat->dialogArray().size(), before + (c.sent ? 1 : 0));
        bar->cancelEdit();
        advance(2); // the toast goes
        settle();
    }
    // Checked at the peer's end, to show that the 500 characters arrive whole and in one message.
    // There is no last message until something arrives, so that is tested before its text is read.
    ASSERT_TRUE(advanceUntil([&] { return white.conversation->lastMessage() &&
                                          white.conversation->lastMessage()->text() == chinese500; }, 30));
}

} // namespace chat_test

namespace chat_test {
namespace {

// The bar's picture button, the chat picker it presents, and a 1440 × 1080 picture picked in it.
void pickPicture(ChatTest& test, const std::shared_ptr<XQSingleChatViewController>& chat,
                 const std::shared_ptr<kit::Window>& window, kit::Size size = {1440, 1080})
{
    auto bar = chat->replyController();
    ASSERT_TRUE(kiv_test::tapView(bar->imagePickerButton()));
    kiv_test::settleScreens();
    auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(chat->navigationController()->presentedViewController());
    ASSERT_TRUE(picker);
    std::vector<ZPKPickedInfo> picked(1);
    picked[0].mediaType = kUTTypeImage;
    picked[0].originalImage = kit::Image::withColor(kit::Color::fromRGB255(200, 60, 60), size);
    // The picked picture is handed to the bar directly, as the picker would report it. No
    // thumbnail is tapped, so the size and content are exactly those built above.
    bar->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, picked);
    kiv_test::settleScreens();
    (void)test;
    (void)window;
}

} // namespace

// A picture: one token, the bytes under the key = the bubble's id with progress for that id (the
// ring's own test is the cells'), the address domain/key sent to the peer, whose bubble boxes it
// 140 × 105.
TEST_F(ChatTest, APictureIsUploadedUnderItsIdAndSent)
{
    auto& white = peer(10002, "小白", 6);
    say(white, {"发张图看看"});
    auto chat = openChat(10002, "小白");
    ASSERT_TRUE(chat);
    std::vector<std::pair<std::string, double>> progress;
    // Subscribed before the picture is picked, because the upload may report its first progress as
    // soon as it starts.
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        chatImageUploadProgressNotificationName, [&](const kit::Notification& n) {
            progress.emplace_back(n.userInfo["UniqueId"].get<std::string>(), n.userInfo["Progress"].get<double>());
        });
    pickPicture(*this, chat, window_);
    ASSERT_EQ(chat->dialogArray().size(), 2u);
    // The row's own model is kept, so the wait below can watch its content change from empty to
    // the uploaded address. Until then the bubble shows the picture held in tempImage.
    auto model = chat->dialogArray().back();
    EXPECT_EQ(model->type, 1);
    EXPECT_TRUE(model->tempImage);
    ASSERT_TRUE(cellAt<XQChatDialogImageRightCell>(*chat->tableView(), 1));
    ASSERT_TRUE(waitFor([&] { return !model->content.empty(); }));
    settle();
    EXPECT_EQ(requestParams("/client/qiNiuToken").size(), 1u);
    // Takes the tail that is one character longer than the id and compares it with "/" and the id.
    // With an id of 4 characters and an address of 20, the tail starts at 20 − 4 − 1 = 15.
    EXPECT_EQ(model->content.substr(model->content.size() - model->messageId.size() - 1), "/" + model->messageId);
    EXPECT_EQ(model->content.rfind("http", 0), 0u);
    // Asserted before the loop, which would pass without checking anything if no progress had been
    // reported.
    ASSERT_FALSE(progress.empty());
    for (const auto& [id, fraction] : progress)
        EXPECT_EQ(id, model->messageId);
    EXPECT_TRUE(chat->imageUploaderDict().empty());
    ASSERT_TRUE(advanceUntil([&] { return white.conversation->lastMessage() &&
                                          white.conversation->lastMessage()->text() == model->content; }, 30));
    // Built from the message that arrived, so the type and the size are proved to travel with it
    // and are not read from the sender's model.
    auto atPeer = XQChatMessageModel::initWithMessage(*white.conversation->lastMessage(), "10002");
    EXPECT_EQ(atPeer->type, 1);
    // The picture is 1440 × 1080; scaled to a width of 140 its height is 1080 × 140 / 1440 = 105.
    EXPECT_EQ(XQChatDialogImageCell::boxSize(atPeer->imageModel), (kit::Size{140, 105}));
}

// A refused token (729) marks the picture and keeps its upload, so leaving asks first: "取消"
// stays, "确定" leaves. The shot shows the failed picture with its ring and mark and a failed text.
TEST_F(ChatTest, AFailedUploadIsMarkedAndLeavingAsks)
{
    sandbox().server().store().put("upload_switches", kit::Json{{"tokenRefused", "上传凭证已过期"}});
    int32_t peerId = 10002; // a conversation of its own at each width
    kiv_test::forEachScreenWidth([&](double width) {
        openRoot();
        auto& white = peer(peerId, "小白", 6);
        say(white, {"在吗？", "发张图看看"});
        auto chat = openChat(peerId++, "小白");
        ASSERT_TRUE(chat);
        // The link is cut only for the text, to give the shot a failed text beside the failed
        // picture.
        kit::IMService::shared().setReachable(false);
        auto bar = chat->replyController();
        bar->showKeyboard();
        settle();
        ASSERT_TRUE(kit::testing::typeText("图片发不出去？"));
        ASSERT_TRUE(kit::testing::pressReturn());
        settle();
        bar->cancelEdit();
        settle();
        ASSERT_TRUE(advanceUntil([&] { return chat->dialogArray().back()->error; }, 20));
        // The link must be up again before the picture is picked, so that its failure comes from
        // the refused token and not from the lost connection. Becoming reachable does not
        // reconnect at once, hence the wait.
        kit::IMService::shared().setReachable(true);
        ASSERT_TRUE(advanceUntil([&] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
        pickPicture(*this, chat, window_);
        auto picture = chat->dialogArray().back();
        ASSERT_TRUE(waitFor([&] { return picture->error; }));
        settle();
        EXPECT_TRUE(picture->content.empty());
        // The failed upload stays in the dictionary, whereas a finished one is removed, and this
        // is the state in which leaving asks. The failed text does not count here: only one entry
        // is expected.
        EXPECT_EQ(chat->imageUploaderDict().size(), 1u);
        // The picture is the last row: two texts from the peer, the failed text and the picture
        // make 4 rows, so its index is 3.
        auto row = cellAt<XQChatDialogImageRightCell>(*chat->tableView(), static_cast<int64_t>(chat->dialogArray().size()) - 1);
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->errorButton()->isHidden());
        EXPECT_FALSE(row->progressView()->isHidden());
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("chat-sending", width)));

        ASSERT_TRUE(kiv_test::tapBackItem(chat));
        settle();
        ASSERT_TRUE(chat->alertWindow());
        EXPECT_TRUE(kit::testing::findViewByText(chat->alertWindow()->window(), "尚有图片未发送成功"));
        ASSERT_TRUE(kiv_test::tapView(chat->alertWindow()->leftButton()));
        settle();
        EXPECT_EQ(nav()->topViewController(), chat);
        // Asked a second time, since "取消" only closed the question and the failed picture is still
        // there. The window is read again from the chat because this is a new question.
        ASSERT_TRUE(kiv_test::tapBackItem(chat));
        settle();
        ASSERT_TRUE(kiv_test::tapView(chat->alertWindow()->rightButton()));
        settle();
        EXPECT_NE(nav()->topViewController(), chat);
    });
}

// The chat at three widths: texts of one to three lines and emoji, pictures wide, tall and tiny,
// times of today, yesterday and months ago; then with the keyboard up; then blocked.
TEST_F(ChatTest, ChatShots)
{
    auto& white = peer(10002, "小白", 6);
    say(white, {"这双鞋还有42码吗", "有的，今天刚到货 👟"}, 400);
    say(white, {"出来了，是正品，放心穿 ✅\n有问题随时找我\n周末见"}, 30);
    sayPicture(white, sandbox().baseUrl() + "/storage/samples/sample21.jpg", 300, 600);
    sayPicture(white, avatar(5), 50, 50);
    auto& black = peer(10008, "阿黑", 2);
    say(black, {"你好"});
    kiv_test::forEachScreenWidth([&](double width) {
        openRoot();
        auto chat = openChat(10002, "小白");
        ASSERT_TRUE(chat);
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("chat-single", width)));
        auto bar = chat->replyController();
        bar->showKeyboard();
        settle();
        ASSERT_TRUE(kit::testing::typeText("好的，我晚点下单"));
        settle();
        // With the keyboard up the table scrolls, animated, until its last row stands on the input
        // bar: the bottom inset is the bar and the keyboard.
        auto table = chat->tableView();
        // The bar's top edge in window coordinates. The next line sets it against the table's
        // height, which works because the table begins at the top of the window: with a height of
        // 600 and the bar at 300, the inset must be 300.
        const double barTop = bar->inputContainerView()->convertRect(bar->inputContainerView()->bounds(), nullptr).minY();
        EXPECT_EQ(table->contentInset().bottom, table->bounds().height() - barTop);
        // The last row's lower edge appears at the content height minus the offset, and it must
        // equal barTop. With 1000 of content and the bar at 300, the table has to come to rest at
        // 700. The small tolerance allows for rounding at the end of the animation.
        ASSERT_TRUE(advanceUntil(
            [&] { return std::fabs(table->contentOffset().y - (table->contentSize().height - barTop)) < 0.01; }, 5))
            << "the last row stays " << table->contentSize().height - barTop - table->contentOffset().y
            << " pt under the input bar";
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("chat-keyboard", width)));
        bar->cancelEdit();
        settle();
        nav()->popViewControllerAnimated(false);
        settle();

        auto blocked = openChat(10008, "阿黑");
        ASSERT_TRUE(blocked);
        blocked->replyController()->showKeyboard();
        settle();
        // The blocked bar keeps what was typed, so the shot shows the refused text still in the
        // field.
        ASSERT_TRUE(kit::testing::typeText("在吗"));
        ASSERT_TRUE(kit::testing::pressReturn());
        settle();
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("chat-blocked", width)));
        blocked->replyController()->cancelEdit();
        settle();
    });
}

// "举报" opens the sheet of "举报TA" and "加入黑名单". A report goes to the server for this
// conversation and the other member. A blacklist asks first and tells the server's answer; only
// an accepted one sends the other member the notice "你已被我加入黑名单", and a notice that cannot
// go says "加入黑名单失败".
TEST_F(ChatTest, TheReportItemReportsTheChatAndBlacklistsTheOtherMember)
{
    delegate_->requestInit(); // the report's reasons come with the configuration
    ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
    const auto openSheet = [&](const std::shared_ptr<XQSingleChatViewController>& chat) {
        std::shared_ptr<kit::View> item;
        // The report item is the right bar button that carries a custom view. Buttons without one
        // are passed over, and if several had one the last would be taken.
        for (const auto& button : chat->navigationItem().rightBarButtonItems())
            if (button->customView())
                item = button->customView();
        ASSERT_TRUE(item);
        ASSERT_TRUE(kiv_test::tapView(item));
        settle();
        ASSERT_TRUE(kit::testing::findViewByText("举报TA"));
        ASSERT_TRUE(kit::testing::findViewByText("加入黑名单"));
    };

    auto& white = peer(10002, "小白", 6);
    say(white, {"在吗？"});
    auto chat = openChat(10002, "小白");
    ASSERT_TRUE(chat);
    openSheet(chat);
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("举报TA")));
    settle();
    const auto reasons = XQDefaultModel::sharedInstance().iniModel()->accuse;
    // The titles on the second sheet come from this list, and front() below needs at least one
    // entry.
    ASSERT_FALSE(reasons.empty());
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(reasons.front().title)));
    ASSERT_TRUE(waitFor([&] { return !requestParams("/client/accuse").empty(); }));
    settle();
    const auto report = requestParams("/client/accuse").back();
    EXPECT_EQ(kit::json::text(report, "type"), "6");
    EXPECT_EQ(kit::json::text(report, "content"), white.conversation->conversationId());
    EXPECT_EQ(kit::json::text(report, "accuseId"), std::to_string(reasons.front().accuseId));
    EXPECT_EQ(kit::json::text(report, "unionId"), "10002");

    struct Case {
        const char* name;
        int32_t peer;
        // Runs after the chat has opened and before the sheet does, so the chat itself opens under
        // normal conditions and only the blacklisting meets the trouble.
        std::function<void()> arrange;
        std::vector<std::string> toasts;
        bool noticeArrives;
    };
    // The refused case has to stay last: it replaces the route for the rest of the test, and an
    // accepted case after it would be refused too.
    const Case cases[] = {
        {"accepted", 10003, [] {}, {"已加入黑名单"}, true},
        {"accepted, the notice cannot go", 10004, [] { kit::IMService::shared().setReachable(false); },
         {"已加入黑名单", "加入黑名单失败"}, false},
        {"refused", 10005,
         [&] {
             sandbox().server().router().replace("POST", "/users/addRestriction", sandbox::Access::login,
                                                 [](sandbox::Context&) { return sandbox::Reply::fail(500, "操作太频繁"); });
         },
         {"操作太频繁"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& other = peer(c.peer, "阿灰", 1);
        auto blacklisting = openChat(c.peer, "阿灰");
        ASSERT_TRUE(blacklisting);
        // The requests are counted across the cases, so each case waits for one more than it
        // found: 1, then 2, then 3.
        const size_t asked = requestParams("/users/addRestriction").size();
        c.arrange();
        openSheet(blacklisting);
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("加入黑名单")));
        settle();
        KQUtil::clearRecentToasts();
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("拉黑Ta")));
        ASSERT_TRUE(waitFor([&] { return requestParams("/users/addRestriction").size() == asked + 1; }));
        EXPECT_EQ(kit::json::text(requestParams("/users/addRestriction").back(), "userId"), std::to_string(c.peer));
        // Waits for as many toasts as are expected, because the one about the failed notice comes
        // well after the one about the accepted blacklist. The exact comparison after settling
        // also catches a toast too many.
        ASSERT_TRUE(advanceUntil([&] { return KQUtil::recentToasts().size() >= c.toasts.size(); }, 60));
        settle();
        EXPECT_EQ(KQUtil::recentToasts(), c.toasts);
        if (c.noticeArrives) {
            ASSERT_TRUE(advanceUntil([&] { return other.conversation->lastMessage() != nullptr; }, 30));
            EXPECT_TRUE(XQChatManager::isBlacklistNotice(*other.conversation->lastMessage()));
            EXPECT_EQ(other.conversation->lastMessage()->text(), "你已被我加入黑名单");
        } else {
            EXPECT_FALSE(other.conversation->lastMessage()) << "the other member heard of a blacklist that is not";
        }
        // Undoes the cut link of the second case and does no harm in the others. The next chat is
        // opened only once the connection stands again.
        kit::IMService::shared().setReachable(true);
        ASSERT_TRUE(advanceUntil([&] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
        nav()->popViewControllerAnimated(false);
        settle();
    }
}

// The other member's blacklist notice, arriving while the chat shows: the row reads "你已经被我拉入
// 黑名单" and the bar refuses from then on with "你已被加入黑名单".
TEST_F(ChatTest, AnArrivingBlacklistNoticeBlocksTheBar)
{
    auto& white = peer(10002, "小白", 6);
    say(white, {"在吗？"});
    auto chat = openChat(10002, "小白");
    ASSERT_TRUE(chat);
    auto bar = chat->replyController();
    ASSERT_EQ(bar->blackListType(), XQChatReplyViewController::XQChatBlacklistType::outList);
    kit::Json attributes{{"userid_from", 10002}, {"username_from", white.name}, {"avatar_from", white.avatar},
                         {"userid_to", 10001},   {"type", 1001}};
    bool sent = false;
    // The callback writes to a local variable, so the wait below requires both its success and the
    // new row before the test goes on.
    white.conversation->sendMessage(kit::IMTextMessage::create("你已被我加入黑名单", attributes),
                                    [&](bool ok, std::optional<kit::Error>) { sent = ok; });
    ASSERT_TRUE(advanceUntil([&] { return sent && chat->dialogArray().size() == 2; }, 30));
    settle();
    // The row's wording differs from the text that was sent, "你已被我加入黑名单", so the chat must have
    // recognised the notice and not shown it as an ordinary message.
    EXPECT_EQ(chat->dialogArray().back()->content, "你已经被我拉入黑名单");
    EXPECT_EQ(bar->blackListType(), XQChatReplyViewController::XQChatBlacklistType::inList);
    bar->showKeyboard();
    settle();
    ASSERT_TRUE(kit::testing::typeText("还在吗"));
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"你已被加入黑名单"});
    // The greeting and the notice make 2; the refused text adds no third.
    EXPECT_EQ(chat->dialogArray().size(), 2u);
    EXPECT_EQ(bar->inputTextView()->text(), "还在吗");
    bar->cancelEdit();
    settle();
}

// A row swiped aside and its "删除" tapped leaves the list and the member's cached conversations,
// also when the list opens again; the other rows stay.
TEST_F(ChatTest, ASwipedRowIsDeletedFromTheListAndTheCache)
{
    auto& white = peer(10002, "小白", 6);
    auto& grey = peer(10003, "阿灰", 1);
    say(white, {"在吗？"});
    say(grey, {"周末一起去球场？"});
    auto list = openListByPush();
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    ASSERT_EQ(list->conversArray().size(), 2u);
    ASSERT_EQ(list->conversArray()[0]->userName, "阿灰");
    auto row = cellAt<XQChatConversListCell>(table, 0);
    ASSERT_TRUE(row);
    const kit::Point mid = row->convertPoint(row->bounds().center(), nullptr);
    // Starts 120 points right of the row's centre and ends 60 left of it, a swipe of 180 to the
    // left, which is the direction that uncovers the delete button. The points are in window
    // coordinates.
    kit::testing::drag(window_, {mid.x + 120, mid.y}, {mid.x - 60, mid.y}, 0.25);
    settle();
    ASSERT_EQ(table.rowShowingDeleteConfirmation(), kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(kiv_test::tapView(table.deleteConfirmationButton()));
    settle();
    ASSERT_EQ(list->conversArray().size(), 1u);
    EXPECT_EQ(list->conversArray()[0]->userName, "小白");
    // The table must lose its row together with the array, or the two would disagree about the
    // number of rows.
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(events().back(), (kiv_test::Event{"message", R"({"version_2":"delete"})"}));
    std::vector<std::string> cached;
    // The rows are delivered through a callback that fills a local list, so waitForCache has to
    // come before the comparison and before that list goes out of scope.
    XQChatManager::sharedInstance().fetchConversCacheRows([&](std::vector<XQChatConversCacheModel> rows) {
        for (const auto& r : rows)
            cached.push_back(kit::json::text(r.convers, "conversationId"));
    });
    XQChatManager::sharedInstance().waitForCache();
    EXPECT_EQ(cached, std::vector<std::string>{white.conversation->conversationId()});

    nav()->popToRootViewControllerAnimated(false);
    settle();
    // A list opened anew takes its rows from the cache, so this shows that the deletion outlives
    // the screen on which it was made.
    auto again = openListByPush();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->conversArray().size(), 1u);
    EXPECT_EQ(again->conversArray()[0]->userName, "小白");
}

} // namespace chat_test
