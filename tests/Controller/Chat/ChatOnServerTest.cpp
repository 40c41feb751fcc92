#include <algorithm>

#include "tests/Controller/Chat/ChatFixture.h"

#include "Controller/Login/XQGuestNavController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "Util/XQAlertWindow.h"
#include "View/Chat/XQChatConversListCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Label.h"
#include "kit/ui/RefreshControl.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "sandbox/ImService.h"

namespace chat_test {
namespace {

// One sample chat of data/im.json as the member's list should show it.
struct SampleChat {
    int64_t peer = 0;
    std::string peerName;
    int64_t unread = 0;
    std::string lastText;
    double lastMinutesAgo = 0;
};

// Another member's own IM client: what it receives, once per message id.
class PeerInbox final : public kit::IMClientDelegate {
public:
    void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>&,
                                const std::shared_ptr<kit::IMTextMessage>& message) override
    {
        messages.push_back(message);
    }
    size_t count(const std::string& text) const
    {
        return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [&](const auto& m) { return m->text() == text; }));
    }
    std::vector<std::shared_ptr<kit::IMTextMessage>> messages;
};

size_t rowsWith(const std::shared_ptr<XQSingleChatViewController>& chat, const std::string& content)
{
    return static_cast<size_t>(std::count_if(chat->dialogArray().begin(), chat->dialogArray().end(),
                                             [&](const auto& row) { return row->content == content; }));
}

} // namespace

// Member 10001 against the sandbox's own IM server (Prosody) holding the sample chats, whose unread
// lines wait for the member's login, on the program's start-up wiring.
class ChatOnServerTest : public ChatTest {
protected:
    sandbox::InProcess::Options sandboxOptions() const override
    {
        sandbox::InProcess::Options options;
        options.im = true;
        options.imDeliveries = true;
        return options;
    }

    void connectIM() override
    {
        auto& im = sandbox().server().im()->server();
        kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
    }

    // The server answers in real time: wait for it, the virtual clock standing still.
    bool untilIM(const std::function<bool()>& done) override { return waitFor(done, 60); }

    // The sample chats with unread lines, newest last line first.
    std::vector<SampleChat> sampleChats()
    {
        auto& store = sandbox().server().store();
        auto document = store.view("im");
        auto members = store.view("members");
        std::vector<SampleChat> chats;
        for (const auto& chat : (*document)["private"]) {
            SampleChat c;
            c.peer = chat.value("peer", int64_t{0});
            c.unread = chat.value("unread", int64_t{0});
            const auto& last = chat["messages"].back();
            c.lastText = last.value("text", std::string());
            c.lastMinutesAgo = last.value("minutesAgo", 0.0);
            for (const auto& member : (*members)["members"])
                if (member.value("userId", int64_t{0}) == c.peer)
                    c.peerName = member.value("userName", std::string());
            if (c.unread > 0)
                chats.push_back(std::move(c));
        }
        std::sort(chats.begin(), chats.end(), [](const auto& a, const auto& b) { return a.lastMinutesAgo < b.lastMinutesAgo; });
        return chats;
    }

    static std::string conversationWith(int64_t peer) { return "p_10001_" + std::to_string(peer); }

    // Member `id`'s own IM client on the server, what it receives going to `inbox`, and its private
    // conversation with 10001.
    std::shared_ptr<kit::IMConversation> openPeer(int32_t id, const std::string& name, const std::shared_ptr<PeerInbox>& inbox)
    {
        auto client = kit::IMClient::create(std::to_string(id));
        const std::string token = sandbox().server().store().createSession(id);
        client->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
        client->setDelegate(inbox);
        bool opened = false;
        client->openWithCallback([&](bool ok, std::optional<kit::Error>) { opened = ok; });
        EXPECT_TRUE(untilIM([&] { return opened; }));
        std::shared_ptr<kit::IMConversation> conversation;
        kit::Json attributes{{"userid_to", 10001}, {"userid_from", id}, {"username_from", name}};
        client->createConversation("", {"10001"}, attributes, kit::IMConversationOptions{true, false},
                                   [&](std::shared_ptr<kit::IMConversation> made, std::optional<kit::Error>) { conversation = made; });
        EXPECT_TRUE(untilIM([&] { return conversation != nullptr; }));
        peerClients_.push_back(client);
        return conversation;
    }

    // The peer sends a text and the server has taken it.
    void peerSays(const std::shared_ptr<kit::IMConversation>& conversation, int32_t id, const std::string& name,
                  const std::string& text, kit::Json extra = kit::Json{{"type", 0}})
    {
        kit::Json attributes{{"userid_from", id}, {"username_from", name}, {"userid_to", 10001}};
        attributes.update(extra);
        bool sent = false;
        conversation->sendMessage(kit::IMTextMessage::create(text, std::move(attributes)),
                                  [&](bool ok, std::optional<kit::Error>) { sent = ok; });
        ASSERT_TRUE(untilIM([&] { return sent; }));
    }

    // Waits for `done` while the clients try to get back to a server that was away: their tries
    // are on the virtual clock, moved a second at a time, the server's answers in real time.
    bool untilResumed(const std::function<bool()>& done)
    {
        for (int second = 0; second < 90; ++second) {
            if (waitFor(done, 3))
                return true;
            advance(1);
        }
        return done();
    }

    void releaseScreens() override
    {
        for (const auto& client : peerClients_) {
            client->setDelegate({});
            client->closeWithCallback([](bool, std::optional<kit::Error>) {});
        }
        peerClients_.clear();
        ChatTest::releaseScreens();
    }

    std::vector<std::shared_ptr<kit::IMClient>> peerClients_;
};

// The first login receives the sample chats' unread lines: push pt 8 opens the list with one row
// per chat, newest first, with the peer's name, the last line and the count; a row opens its chat
// with the received lines, a pull brings the older ones from the archive, and an avatar opens the
// peer's page.
TEST_F(ChatOnServerTest, TheSampleChatsReachTheListAndOpenWithTheirHistory)
{
    const auto expected = sampleChats();
    ASSERT_GE(expected.size(), 8u);
    auto& chat = XQChatManager::sharedInstance();
    ASSERT_TRUE(untilIM([&] {
        chat.waitForCache();
        for (const auto& c : expected)
            if (chat.getConversUnreadNum(conversationWith(c.peer)) != std::min<int64_t>(c.unread, 99))
                return false;
        return true;
    })) << "the waiting lines reached the member's cache";

    auto list = openListByPush();
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    ASSERT_EQ(list->conversArray().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].peer);
        const auto& row = list->conversArray()[i];
        EXPECT_EQ(row->userId, expected[i].peer);
        EXPECT_EQ(row->userName, expected[i].peerName);
        EXPECT_EQ(row->unread, expected[i].unread);
        ASSERT_TRUE(row->lastMsgModel);
        EXPECT_EQ(row->lastMsgModel->content, expected[i].lastText);
    }
    for (int64_t i = 0; i < list->numberOfRowsInSection(table, 0); ++i)
        if (auto cell = cellAt<XQChatConversListCell>(table, i)) {
            EXPECT_EQ(cell->dotLabel()->text(), std::to_string(expected[static_cast<size_t>(i)].unread));
            EXPECT_EQ(cell->messageLabel()->text(), expected[static_cast<size_t>(i)].lastText);
        }

    // The newest chat (68 lines, 3 of them received now).
    ASSERT_EQ(expected[0].peer, 10002);
    ASSERT_TRUE(kiv_test::tapView(cellAt<XQChatConversListCell>(table, 0)));
    settle();
    auto screen = std::dynamic_pointer_cast<XQSingleChatViewController>(nav()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), expected[0].peerName);
    ASSERT_EQ(screen->dialogArray().size(), static_cast<size_t>(expected[0].unread));
    EXPECT_EQ(screen->dialogArray().back()->content, expected[0].lastText);
    EXPECT_EQ(list->conversArray()[0]->unread, 0);
    auto& chatTable = *screen->tableView();
    chatTable.setContentOffset({0, -chatTable.contentInset().top}, false);
    window_->layoutIfNeeded();
    kit::Point from = chatTable.convertPoint({chatTable.bounds().midX(), chatTable.bounds().minY() + 120}, nullptr);
    kit::testing::drag(window_, from, {from.x, from.y + 260}, 0.3);
    settle();
    ASSERT_TRUE(untilIM([&] { return !screen->refreshControl()->isRefreshing(); }));
    settle();
    EXPECT_EQ(screen->dialogArray().size(), static_cast<size_t>(expected[0].unread) + 20) << "20 older from the archive";

    // The avatar of the peer's first text on screen.
    std::shared_ptr<XQChatDialogTextCell> bubble;
    for (int64_t i = 0; !bubble && i < static_cast<int64_t>(screen->dialogArray().size()); ++i)
        if (!screen->dialogArray()[static_cast<size_t>(i)]->isMyself && screen->dialogArray()[static_cast<size_t>(i)]->type == 0)
            bubble = cellAt<XQChatDialogTextCell>(chatTable, i);
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(kiv_test::tapView(bubble->avatarImageView()));
    settle();
    auto page = std::dynamic_pointer_cast<XQMyPageViewController>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userId(), 10002);
}

// With the sandbox's answers on, a sample peer answers the member's text in the same chat, and
// the list's row of that chat shows the answer.
TEST_F(ChatOnServerTest, ASamplePeerAnswersATextWhenAnswersAreOn)
{
    ASSERT_TRUE(sandbox().server().im()->setAnswers(true));
    auto& chat = XQChatManager::sharedInstance();
    ASSERT_TRUE(untilIM([&] {
        chat.waitForCache();
        return chat.getConversUnreadNum(conversationWith(10003)) == 1;
    }));
    auto list = openListByPush();
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    int64_t row = -1;
    for (size_t i = 0; i < list->conversArray().size(); ++i)
        if (list->conversArray()[i]->userId == 10003)
            row = static_cast<int64_t>(i);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(kiv_test::tapView(cellAt<XQChatConversListCell>(table, row)));
    settle();
    auto screen = std::dynamic_pointer_cast<XQSingleChatViewController>(nav()->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; })); // /users/isIm
    settle();
    auto bar = screen->replyController();
    ASSERT_EQ(bar->blackListType(), XQChatReplyViewController::XQChatBlacklistType::outList);
    bar->showKeyboard();
    settle();
    ASSERT_TRUE(kit::testing::typeText("还有42码吗"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    const size_t sent = screen->dialogArray().size();
    ASSERT_TRUE(untilIM([&] { return screen->dialogArray().size() > sent; })) << "the peer answered";
    settle();
    const auto answer = screen->dialogArray().back();
    EXPECT_FALSE(answer->isMyself);
    EXPECT_EQ(answer->userInfo.userId, 10003);
    EXPECT_EQ(answer->content, "在的，稍等我看一下");
    EXPECT_EQ(screen->dialogArray()[sent - 1]->content, "还有42码吗");
    EXPECT_FALSE(screen->dialogArray()[sent - 1]->error);
    EXPECT_EQ(list->conversArray()[0]->userId, 10003);
    ASSERT_TRUE(list->conversArray()[0]->lastMsgModel);
    EXPECT_EQ(list->conversArray()[0]->lastMsgModel->content, "在的，稍等我看一下");
    bar->cancelEdit();
    settle();
}

// Two clients on one server: member 10001 in the program and member 10002 on an IM client of its
// own. A text and a picture go each way and each shows once on the other side and once at home.
TEST_F(ChatOnServerTest, TextsAndPicturesCrossBetweenTwoClientsOnceEach)
{
    auto inbox = std::make_shared<PeerInbox>();
    auto conversation = openPeer(10002, "潮流小鹿", inbox);
    ASSERT_TRUE(conversation);
    ASSERT_EQ(conversation->conversationId(), conversationWith(10002));

    auto chat = openChat(10002, "潮流小鹿");
    ASSERT_TRUE(chat);
    ASSERT_TRUE(untilIM([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; })); // /users/isIm
    settle();
    auto bar = chat->replyController();
    ASSERT_EQ(bar->blackListType(), XQChatReplyViewController::XQChatBlacklistType::outList);

    // From the peer: a text and a picture.
    const std::string picture = sandbox().baseUrl() + "/storage/samples/sample04.jpg";
    peerSays(conversation, 10002, "潮流小鹿", "对面发来的字");
    peerSays(conversation, 10002, "潮流小鹿", picture, kit::Json{{"type", 1}, {"image_width", 1440}, {"image_height", 1080}});
    ASSERT_TRUE(untilIM([&] { return rowsWith(chat, picture) > 0; }));
    settle();

    // From the member: a text typed in the bar and a picture picked in the chat picker.
    bar->showKeyboard();
    settle();
    ASSERT_TRUE(kit::testing::typeText("这边发过去的字"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    bar->cancelEdit();
    settle();
    ASSERT_TRUE(kiv_test::tapView(bar->imagePickerButton()));
    kiv_test::settleScreens();
    auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(chat->navigationController()->presentedViewController());
    ASSERT_TRUE(picker);
    std::vector<ZPKPickedInfo> picked(1);
    picked[0].mediaType = kUTTypeImage;
    picked[0].originalImage = kit::Image::withColor(kit::Color::fromRGB255(60, 120, 200), {1080, 1440});
    bar->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, picked);
    kiv_test::settleScreens();
    auto own = chat->dialogArray().back();
    ASSERT_EQ(own->type, 1);
    ASSERT_TRUE(untilIM([&] { return !own->content.empty(); })) << "the picture was uploaded";
    const std::string ownPicture = own->content;
    ASSERT_TRUE(untilIM([&] { return inbox->count("这边发过去的字") > 0 && inbox->count(ownPicture) > 0; }));

    // A last line from the peer after both: what came before it has arrived too.
    peerSays(conversation, 10002, "潮流小鹿", "收到");
    ASSERT_TRUE(untilIM([&] { return rowsWith(chat, "收到") > 0; }));
    settle();
    for (const std::string& text : {std::string("对面发来的字"), picture, std::string("这边发过去的字"), ownPicture, std::string("收到")})
        EXPECT_EQ(rowsWith(chat, text), 1u) << text;
    EXPECT_EQ(inbox->count("这边发过去的字"), 1u);
    EXPECT_EQ(inbox->count(ownPicture), 1u);
    auto atPeer = XQChatMessageModel::initWithMessage(*inbox->messages.back(), "10002");
    EXPECT_EQ(atPeer->type, 1);
    EXPECT_EQ(atPeer->imageModel.width, 1080);
}

// The IM server the sandbox started stops while the member chats: the member's client pauses, a
// text sent meanwhile fails within the time-out and its bubble shows the mark. Once the server is
// back the link resumes; the mark asks "重发该消息?" and "确定" sends the text again as a new last
// row, which reaches the peer once, and the peer's next line arrives. Nothing shows twice.
TEST_F(ChatOnServerTest, WhileTheServerIsStoppedASendFailsAndIsResentOnceItIsBack)
{
    auto inbox = std::make_shared<PeerInbox>();
    auto conversation = openPeer(10003, "球鞋控", inbox);
    ASSERT_TRUE(conversation);
    auto chat = openChat(10003, "球鞋控");
    ASSERT_TRUE(chat);
    auto bar = chat->replyController();
    ASSERT_EQ(bar->blackListType(), XQChatReplyViewController::XQChatBlacklistType::outList);
    bar->showKeyboard();
    settle();
    ASSERT_TRUE(kit::testing::typeText("停服之前"));
    ASSERT_TRUE(kit::testing::pressReturn());
    ASSERT_TRUE(untilIM([&] { return inbox->count("停服之前") == 1; }));
    EXPECT_EQ(inbox->messages.back()->messageId(), chat->dialogArray().back()->messageId) << "sent under its bubble's id";

    auto& im = sandbox().server().im()->server();
    auto client = XQChatManager::sharedInstance().defaultClient();
    im.stop();
    ASSERT_TRUE(untilIM([&] { return client->status() != kit::IMClientStatus::opened; })) << "the client noticed";
    ASSERT_TRUE(kit::testing::typeText("掉线了"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    const auto failedRow = chat->dialogArray().back();
    ASSERT_EQ(failedRow->content, "掉线了");
    ASSERT_TRUE(advanceUntil([&] { return failedRow->error; }, 20)) << "failed within the time-out";
    bar->cancelEdit();
    settle();
    const int64_t failedIndex = static_cast<int64_t>(chat->dialogArray().size()) - 1;
    auto failed = cellAt<XQChatDialogTextRightCell>(*chat->tableView(), failedIndex);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->errorButton()->isHidden()) << "the member sees the mark";

    ASSERT_TRUE(im.start()) << im.error();
    ASSERT_TRUE(untilResumed([&] {
        return client->status() == kit::IMClientStatus::opened && peerClients_.front()->status() == kit::IMClientStatus::opened;
    })) << "both clients resumed";
    failed = cellAt<XQChatDialogTextRightCell>(*chat->tableView(), failedIndex);
    ASSERT_TRUE(failed);
    ASSERT_TRUE(kiv_test::tapView(failed->errorButton()));
    settle();
    ASSERT_TRUE(chat->alertWindow());
    EXPECT_TRUE(kit::testing::findViewByText(chat->alertWindow()->window(), "重发该消息?"));
    ASSERT_TRUE(kiv_test::tapView(chat->alertWindow()->rightButton()));
    settle();
    EXPECT_EQ(chat->dialogArray().back()->content, "掉线了");
    ASSERT_TRUE(untilIM([&] { return inbox->count("掉线了") == 1; })) << "the resent text reached the peer";
    EXPECT_FALSE(chat->dialogArray().back()->error);

    peerSays(conversation, 10003, "球鞋控", "收到了");
    ASSERT_TRUE(untilIM([&] { return rowsWith(chat, "收到了") == 1; }));
    settle();
    EXPECT_EQ(rowsWith(chat, "停服之前"), 1u);
    EXPECT_EQ(rowsWith(chat, "掉线了"), 1u) << "the failed row gave way to the resent one";
    EXPECT_EQ(inbox->count("停服之前"), 1u);
    EXPECT_EQ(inbox->count("掉线了"), 1u) << "the failed send never arrived besides";
}

// The member's login token ends while the chat is open (the sandbox's im-token fault: the
// server's sessions of the member end, its IM connections drop). The client's resume is refused
// and the ended token is not offered again: the program asks the server for its login, which
// answers 700, so the member is told "登录信息已失效，请重新登录", logged out and sent to the
// login, and the link ends (the client closed, nothing left to retry). The text sent meanwhile is
// marked failed, and never reaches the peer.
TEST_F(ChatOnServerTest, AnEndedLoginEndsTheLinkAndSaysSoInsteadOfRetrying)
{
    auto inbox = std::make_shared<PeerInbox>();
    ASSERT_TRUE(openPeer(10003, "球鞋控", inbox));
    auto chat = openChat(10003, "球鞋控");
    ASSERT_TRUE(chat);
    auto bar = chat->replyController();
    bar->showKeyboard();
    settle();
    auto client = XQChatManager::sharedInstance().defaultClient();
    KQUtil::clearRecentToasts();
    std::string error;
    ASSERT_TRUE(sandbox().server().applyImOrStreamFault("im-token:10001", error)) << error;
    ASSERT_TRUE(untilIM([&] { return client->status() != kit::IMClientStatus::opened; })) << "the connection dropped";
    ASSERT_TRUE(kit::testing::typeText("令牌失效之后"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    const auto row = chat->dialogArray().back();
    ASSERT_EQ(row->content, "令牌失效之后");

    ASSERT_TRUE(untilResumed([&] { return !KQUserManager::sharedInstance().isLogin(); })) << "the ended login was found";
    ASSERT_TRUE(untilIM([&] { return client->status() == kit::IMClientStatus::closed; }));
    settle();
    EXPECT_FALSE(XQChatManager::sharedInstance().openLinkSucceed());
    EXPECT_TRUE(row->error) << "the text is marked failed";
    const auto toasts = KQUtil::recentToasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "登录信息已失效，请重新登录"), toasts.end());
    EXPECT_TRUE(std::dynamic_pointer_cast<XQGuestNavController>(nav()->presentedViewController())) << "at the login";
    const auto requests = sandbox().server().requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/users/my" && r.status == 700; }))
        << "the login was asked of the server";
    EXPECT_EQ(inbox->count("令牌失效之后"), 0u);
}

} // namespace chat_test
