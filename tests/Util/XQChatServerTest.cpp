#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMParser.h"
#include "api/users/ATUsersModel.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/services/IMClient.h"
#include "sandbox/ImService.h"
#include "sandbox/InProcess.h"
#include "sandbox/Store.h"

namespace {

// What the app delegate does with what the member's client receives.
class ToParser final : public kit::IMClientDelegate {
public:
    void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>& conversation,
                                const std::shared_ptr<kit::IMTextMessage>& message) override
    {
        XQIMParser::shareInstance().processMessageReceived(conversation, message);
    }
};

class Messages final : public kit::IMClientDelegate {
public:
    void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>&,
                                const std::shared_ptr<kit::IMTextMessage>& message) override
    {
        texts.push_back(message->text());
    }
    std::vector<std::string> texts;
};

} // namespace

// The member's link and cache against the sandbox's IM server, on the real clock.
class XQChatServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox::InProcess::Options options;
        options.im = true;
        sandbox_ = new sandbox::InProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete sandbox_;
        sandbox_ = nullptr;
    }
    void SetUp() override
    {
        char pattern[] = "/tmp/kiv-chat-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home_ = pattern;
        kit::files::setHome(home_);
        kit::RunLoop::main().reset();
        kit::Clock::useReal();
        kit::IMService::resetForTesting();
        auto& im = sandbox_->server().im()->server();
        kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
        kit::IMService::shared().setStoreFolder(kit::files::join(home_, "im"));
        RZAutoCodingWarp::clearAllCache();
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
    }
    void TearDown() override
    {
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
        peer_.reset();
        kit::RunLoop::main().runUntilIdle();
        KQUserManager::sharedInstance().logout();
        kit::RunLoop::main().runUntilIdle();
        kit::IMService::resetForTesting();
        kit::files::remove(home_);
    }
    static sandbox::Store& store() { return sandbox_->server().store(); }
    static void logIn(int32_t id)
    {
        ATUsersModel profile;
        profile.userId = id;
        profile.userName = "鞋友" + std::to_string(id);
        KQUserManager::sharedInstance().saveUser(profile, store().createSession(id));
    }
    static bool waitFor(const std::function<bool()>& done, double seconds = 30)
    {
        return kit::RunLoop::main().runUntil(done, seconds);
    }
    // The shared manager of the logged-in member, its link open and its messages to the parser.
    XQChatManager& openMember(int32_t id)
    {
        logIn(id);
        auto& chat = XQChatManager::sharedInstance();
        if (chat.defaultClient()->clientId() != std::to_string(id))
            chat.resetDefaultClient();
        chat.defaultClient()->setDelegate(toParser_);
        chat.openLink();
        EXPECT_TRUE(waitFor([&] { return chat.openLinkSucceed(); })) << "the link never opened";
        return chat;
    }
    // Another member's own client, open.
    std::shared_ptr<kit::IMClient> peer(int32_t id)
    {
        std::string token = store().createSession(id);
        peer_ = kit::IMClient::create(std::to_string(id));
        peer_->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
        peer_->setDelegate(peerMessages_);
        bool done = false, ok = false;
        peer_->openWithCallback([&](bool succeeded, std::optional<kit::Error>) {
            done = true;
            ok = succeeded;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        EXPECT_TRUE(ok);
        return peer_;
    }

    static inline sandbox::InProcess* sandbox_ = nullptr;
    std::string home_;
    std::shared_ptr<ToParser> toParser_ = std::make_shared<ToParser>();
    std::shared_ptr<Messages> peerMessages_ = std::make_shared<Messages>();
    std::shared_ptr<kit::IMClient> peer_;
};

TEST_F(XQChatServerTest, APeersTextIsAnnouncedCountedAndKeptAcrossARestart)
{
    auto& chat = openMember(10002);
    std::vector<std::string> announced;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        XQNewConversationNotification, [&](const kit::Notification& n) { announced.push_back(n.userInfo["conversationId"].get<std::string>()); });

    auto a = peer(10001);
    kit::Json attributes{{"userid_from", "10001"}, {"username_from", "A"}, {"avatar_from", "https://img.example/a.png"},
                         {"userid_to", "10002"},   {"username_to", "B"},   {"avatar_to", "https://img.example/b.png"}};
    std::shared_ptr<kit::IMConversation> conversation;
    a->createConversation("", {"10002"}, attributes, kit::IMConversationOptions{true, false},
                          [&](std::shared_ptr<kit::IMConversation> made, std::optional<kit::Error>) { conversation = made; });
    ASSERT_TRUE(waitFor([&] { return conversation != nullptr; }));
    bool sent = false;
    conversation->sendMessage(kit::IMTextMessage::create("在吗", kit::Json{{"type", 0}}),
                              [&](bool ok, std::optional<kit::Error>) { sent = ok; });
    ASSERT_TRUE(waitFor([&] { return sent && !announced.empty(); }));
    EXPECT_EQ(announced, (std::vector<std::string>{conversation->conversationId()}));
    chat.waitForCache();
    EXPECT_EQ(chat.getConversUnreadNum(conversation->conversationId()), 1);

    // B answers through its own client; it lands at A.
    std::shared_ptr<kit::IMConversation> back;
    chat.defaultClient()->conversationForId(conversation->conversationId(),
                                            [&](std::shared_ptr<kit::IMConversation> c, std::optional<kit::Error>) { back = c; });
    ASSERT_TRUE(waitFor([&] { return back != nullptr; }));
    bool replied = false;
    back->sendMessage(kit::IMTextMessage::create("在", kit::Json{{"type", 0}}),
                      [&](bool ok, std::optional<kit::Error>) { replied = ok; });
    ASSERT_TRUE(waitFor([&] { return replied && !peerMessages_->texts.empty(); }));
    EXPECT_EQ(peerMessages_->texts.back(), "在");

    // A restart keeps the row and its count.
    const std::string id = conversation->conversationId();
    XQChatManager::resetForTesting();
    RZAutoCodingWarp::dropMemoryTier();
    EXPECT_EQ(XQChatManager::sharedInstance().getConversUnreadNum(id), 1);
}

TEST_F(XQChatServerTest, LogoutCancelsTheLinkAndAnotherMemberGetsAClientOfTheirOwn)
{
    auto& chat = openMember(10005);
    auto first = chat.defaultClient();
    chat.closeLink();
    ASSERT_TRUE(waitFor([&] { return !chat.openLinkSucceed(); }));
    logIn(10017);
    chat.resetDefaultClient();
    EXPECT_EQ(chat.defaultClient()->clientId(), "10017");
    EXPECT_EQ(first->delegate(), nullptr); // the old client hears nothing more
    chat.openLink();
    ASSERT_TRUE(waitFor([&] { return chat.openLinkSucceed(); }));
    EXPECT_EQ(chat.cacheRecordName(), "XQChatConversation_10017");
}

// The sandbox's IM server stopped, on the virtual clock: each open fails at once and is tried again
// 3.0 s later, the login asked at each try. Once the server is back the fourth try, 9.0 s after the
// first, opens the link, and a line sent to the member meanwhile arrives.
class XQChatStoppedServerTest : public XQChatServerTest {
protected:
    void SetUp() override
    {
        XQChatServerTest::SetUp();
        logIn(10006);
        auto& chat = XQChatManager::sharedInstance();
        if (chat.defaultClient()->clientId() != "10006")
            chat.resetDefaultClient();
        chat.defaultClient()->setDelegate(toParser_);
        auto login = XQChatManager::loginTokenProvider();
        chat.defaultClient()->setCredentialProvider([this, login](const std::string& id) {
            ++tries_;
            return login(id);
        });
        server().stop();
        kit::Clock::useVirtual(kit::Clock::now());
    }
    void TearDown() override
    {
        if (!server().isRunning())
            EXPECT_TRUE(server().start()) << server().error();
        kit::Clock::useReal();
        XQChatServerTest::TearDown();
    }
    static sandbox::ImServer& server() { return sandbox_->server().im()->server(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    // The `n`th try has been made and has failed.
    bool failedTry(int n)
    {
        return waitFor([&] { return tries_ == n && XQChatManager::sharedInstance().defaultClient()->status() == kit::IMClientStatus::closed; });
    }
    int tries_ = 0;
};

TEST_F(XQChatStoppedServerTest, OpensAreTriedEveryThreeSecondsUntilTheServerIsBack)
{
    auto& chat = XQChatManager::sharedInstance();
    chat.openLink();
    ASSERT_TRUE(failedTry(1));
    advance(2.9);
    EXPECT_EQ(tries_, 1) << "not before 3.0 s";
    advance(0.1);
    ASSERT_TRUE(failedTry(2));
    advance(3.0);
    ASSERT_TRUE(failedTry(3));
    EXPECT_FALSE(chat.openLinkSucceed());

    ASSERT_TRUE(server().start()) << server().error();
    ASSERT_TRUE(server().chat("10002", "10006", "服务器回来了", kit::Json{{"userid_from", 10002}, {"username_from", "小白"}, {"type", 0}}));
    advance(2.9);
    EXPECT_EQ(tries_, 3);
    EXPECT_FALSE(chat.openLinkSucceed());
    advance(0.1);
    EXPECT_EQ(tries_, 4);
    ASSERT_TRUE(waitFor([&] { return chat.openLinkSucceed(); }));
    ASSERT_TRUE(waitFor([&] {
        chat.waitForCache();
        return chat.getConversUnreadNum("p_10002_10006") == 1;
    })) << "the line kept for the member while away";
}

// A retry pending when the member logs out (the link closed) opens nothing, the server back or not.
TEST_F(XQChatStoppedServerTest, ARetryPendingAtLogoutOpensNothing)
{
    auto& chat = XQChatManager::sharedInstance();
    chat.openLink();
    ASSERT_TRUE(failedTry(1));
    chat.closeLink();
    ASSERT_TRUE(waitFor([&] { return chat.defaultClient()->status() == kit::IMClientStatus::closed; }));
    ASSERT_TRUE(server().start()) << server().error();
    advance(10);
    EXPECT_EQ(tries_, 1);
    EXPECT_FALSE(chat.openLinkSucceed());
    EXPECT_NE(chat.defaultClient()->status(), kit::IMClientStatus::opened);
}
