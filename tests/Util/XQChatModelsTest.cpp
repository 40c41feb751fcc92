/*
 * Tests the chat models and the chat manager against an in-process messaging service, with member
 * 10001 logged in and 10002 as the other side. The model tests feed hand-made messages and JSON
 * straight into the models; the manager test goes through link, conversation, send and cache. The
 * logged-in id decides which messages are one's own and which attributes name the other member.
 * Where an answer comes later, a test runs the clock until a flag is set, and it waits for the
 * cache before reading rows.
 */
#include <memory>
#include <string>
#include <vector>

#include "tests/Util/UtilFixture.h"

#include "Util/IM/XQChatConversListModel.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQChatMessageModel.h"
#include "Util/IM/XQIMParser.h"
#include "core/KQUser.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/IMClient.h"

namespace {

// Builds a message as if the service had delivered it, with sender, time and status stamped on.
// The default time ends in 999 ms, so rounding to the nearest second would give 1500000001 and be
// noticed. Messages from one sender share the id "m-" plus that sender, so they don't suit a test
// that needs distinct ids.
std::shared_ptr<kit::IMTextMessage> imMessage(const std::string& from, std::string text, kit::Json attributes,
                                              int64_t ms = 1'500'000'000'999)
{
    auto message = kit::IMTextMessage::create(std::move(text), std::move(attributes));
    message->setMessageId("m-" + from);
    message->setDelivery("p_10001_10002", from, ms, kit::IMMessageStatus::received, false);
    return message;
}

} // namespace

// The service, the parser and the manager keep state for the whole process, so they are reset on
// both sides of a test; otherwise one test's conversations could show up in the next.
class XQChatModelsTest : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        kit::IMService::resetForTesting();
        // Comes before the two resets below, so whatever the parser and the manager set up next
        // finds member 10001 logged in.
        logIn(10001, "阿杰", "https://img.example/10001.png");
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
    }
    void TearDown() override
    {
        // Parser and manager are reset first, then the loop runs until idle so that work already
        // queued can finish, and only then is the service beneath them reset.
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
        runUntilIdle();
        kit::IMService::resetForTesting();
        UtilTest::TearDown();
    }
    // Saves a profile with a token made from its id. This is the current user on whom isMyself and
    // the "from" attributes of new conversations depend.
    static void logIn(int32_t id, std::string name, std::string icon)
    {
        ATUsersModel profile;
        profile.userId = id;
        profile.userName = std::move(name);
        profile.icon = std::move(icon);
        KQUserManager::sharedInstance().saveUser(profile, "token-" + std::to_string(id));
    }
    // A client of another member, open, on the in-process service.
    std::shared_ptr<kit::IMClient> peer(const std::string& id)
    {
        auto client = kit::IMClient::create(id);
        client->setCredentialProvider([](const std::string&) { return std::optional<std::string>("peer"); });
        bool opened = false;
        // The flag takes the result and not simply true, so a refused opening also shows up as a
        // failed wait.
        client->openWithCallback([&](bool ok, std::optional<kit::Error>) { opened = ok; });
        EXPECT_TRUE(advanceUntil([&] { return opened; }, 30));
        return client;
    }
    // Turns the callback into a return value by running the clock until it answers. done is kept
    // apart from the result, because an answer may also be an error; callers therefore check the
    // returned pointer before using it.
    std::shared_ptr<kit::IMConversation> created(const ATUsersModel& target)
    {
        std::shared_ptr<kit::IMConversation> conversation;
        bool done = false;
        XQChatManager::sharedInstance().createConversationWithTargetUser(
            target, [&](std::shared_ptr<kit::IMConversation> made, std::optional<kit::Error>) {
                conversation = std::move(made);
                done = true;
            });
        EXPECT_TRUE(advanceUntil([&] { return done; }, 30));
        return conversation;
    }
};

// A received message becomes a bubble model by its attributes and the server's stamp, whatever
// its text claims for a notice; the sender's id is the stamped client id.
TEST_F(XQChatModelsTest, ReceivedMessagesBecomeBubbleModels)
{
    struct Case {
        const char* name;
        std::string from;
        std::string text;
        kit::Json attributes;
        int64_t type;
        std::string content;
        std::string userName;
        bool isMyself;
        int64_t width, height;
    };
    // Only 10001 is logged in, so the second row is one's own message although it was received. A
    // missing name becomes 用户名, missing picture sizes become 0, and a missing type counts as 0,
    // plain text. The notice gives up its text "anything" for the fixed sentence.
    const Case cases[] = {
        {"text", "10002", "在吗", kit::Json{{"type", 0}, {"username_from", "小白"}, {"avatar_from", "https://a/b.png"}}, 0,
         "在吗", "小白", false, 0, 0},
        {"own from another device", "10001", "我在", kit::Json{{"type", 0}}, 0, "我在", "用户名", true, 0, 0},
        {"notice", "10002", "anything", kit::Json{{"type", 1001}}, 1001, "你已被我加入黑名单", "用户名", false, 0, 0},
        {"picture", "10002", "https://img.example/p.jpg",
         kit::Json{{"type", 1}, {"image_width", 1440}, {"image_height", 1080}}, 1, "https://img.example/p.jpg", "用户名",
         false, 1440, 1080},
        {"picture without size", "10002", "https://img.example/q.jpg", kit::Json{{"type", 1}}, 1,
         "https://img.example/q.jpg", "用户名", false, 0, 0},
        {"no type", "10002", "hi", kit::Json::object(), 0, "hi", "用户名", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = XQChatMessageModel::initWithMessage(*imMessage(c.from, c.text, c.attributes));
        EXPECT_EQ(model->type, c.type);
        EXPECT_EQ(model->content, c.content);
        EXPECT_EQ(model->userInfo.userName, c.userName);
        // None of the rows carries a userid_from, so the stamped sender is the only source for
        // this id.
        EXPECT_EQ(model->userInfo.userId, std::stoi(c.from));
        EXPECT_EQ(model->isMyself, c.isMyself);
        EXPECT_EQ(model->imageModel.width, c.width);
        EXPECT_EQ(model->imageModel.height, c.height);
        EXPECT_DOUBLE_EQ(model->time, 1'500'000'000.0); // the milliseconds dropped
        EXPECT_TRUE(model->showTime);
        // The manager's check has to agree with the model: yes for type 1001 and no for the other
        // rows, including the one without a type.
        EXPECT_EQ(XQChatManager::isBlacklistNotice(*imMessage(c.from, c.text, c.attributes)), c.type == 1001);
    }
}

// Outgoing models: fresh ids, the sender's fields, sizes cut toward zero, and the attributes with
// texts left out when empty and the numbers always there.
TEST_F(XQChatModelsTest, OutgoingModelsAndTheirAttributes)
{
    // The name is empty on purpose: username_from must then be absent from the attributes instead
    // of present as an empty string. The id is text here but comes out as the number 10001.
    KQUser me;
    me.userId = "10001";
    me.userName = "";
    me.icon = "https://img.example/10001.png";
    auto text = XQChatMessageModel::initWithText("你好", me);
    auto again = XQChatMessageModel::initWithText("你好", me);
    EXPECT_EQ(text->messageId.size(), 32u);
    // Equal text and sender still need different ids, because a failed send is reported by this id
    // and must point to one bubble.
    EXPECT_NE(text->messageId, again->messageId);
    EXPECT_TRUE(text->isMyself);
    ATUsersModel target;
    target.userId = 10002;
    target.userName = "小白";
    kit::Json attributes = text->attributes(target);
    EXPECT_EQ(attributes, (kit::Json{{"avatar_from", "https://img.example/10001.png"},
                                     {"userid_from", 10001},
                                     {"username_to", "小白"},
                                     {"userid_to", 10002},
                                     {"image_height", 0},
                                     {"image_width", 0},
                                     {"type", 0}}));
    EXPECT_FALSE(attributes.contains("UniqueId"));

    ATUsersModel sender;
    sender.userId = 10001;
    // The stored size is the one passed in, 640.9 x 480.2 cut to 640 x 480, and not that of the 4
    // x 3 image.
    auto picture = XQChatMessageModel::initWithTempImage(kit::Image::withColor(kit::Color::whiteColor(), {4, 3}),
                                                         {640.9, 480.2}, sender);
    EXPECT_EQ(picture->imageModel.width, 640);
    EXPECT_EQ(picture->imageModel.height, 480);
    EXPECT_EQ(picture->type, 1);
    EXPECT_TRUE(picture->content.empty());
    auto notice = XQChatMessageModel::initWithBlacklistNoticeUser(sender);
    EXPECT_EQ(notice->attributes(target)["type"], 1001);
    EXPECT_EQ(notice->content, "你已被我加入黑名单");
}

// A row names the other side by who created the conversation, takes the other member's id from the
// members (never from an attribute), and its time from the last message, else the creation.
TEST_F(XQChatModelsTest, ConversationRowsNameTheOtherMember)
{
    // Builds the keyed form of a conversation from which a row is made, with times in
    // milliseconds. The attributes are taken by value, so one object can serve several rows.
    auto keyed = [](const std::string& creator, kit::Json attributes, int64_t created, int64_t last) {
        return kit::Json{{"conversationId", "p_10001_10002"},   {"creator", creator},
                         {"members", kit::Json::array({"10001", "10002"})}, {"attributes", std::move(attributes)},
                         {"createAt", created},                 {"lastMessageAt", last}};
    };
    // userid_from is wrong on purpose: 99999 isn't among the members, so a row that took the id
    // from the attribute would be caught.
    kit::Json attributes{{"userid_to", 10002},    {"username_to", "小白"}, {"avatar_to", "https://img.example/b.png"},
                         {"userid_from", 99999}, {"username_from", "阿杰"}, {"avatar_from", "https://img.example/a.png"}};
    // Created by the logged-in 10001, so the other side's name and picture are in the "to"
    // attributes. The last message's 1700000000500 ms are cut to 1700000000 s.
    XQChatConversListModel mine(keyed("10001", attributes, 1'600'000'000'000, 1'700'000'000'500));
    EXPECT_EQ(mine.userName, "小白");
    EXPECT_EQ(mine.avatarUrl, "https://img.example/b.png");
    EXPECT_EQ(mine.userId, 10002);
    EXPECT_EQ(mine.conversationId, "p_10001_10002");
    EXPECT_DOUBLE_EQ(mine.time, 1'700'000'000.0);
    ASSERT_TRUE(mine.conversation);

    // Created by 10002, so the "from" attributes describe the other side. A last message time of 0
    // means there is none, and the creation time takes its place.
    XQChatConversListModel theirs(keyed("10002", attributes, 1'600'000'000'000, 0));
    EXPECT_EQ(theirs.userName, "阿杰");
    EXPECT_EQ(theirs.userId, 10002); // the member, not the attribute's 99999
    EXPECT_DOUBLE_EQ(theirs.time, 1'600'000'000.0);

    // Without attributes the row still gets a placeholder name and an empty picture address.
    XQChatConversListModel bare(keyed("10002", kit::Json::object(), 0, 0));
    EXPECT_EQ(bare.userName, "用户名");
    EXPECT_TRUE(bare.avatarUrl.empty());

    // The new stamp is 499 ms later but within the same second, so the time stays at 1700000000;
    // rounding would give 1700000001.
    mine.updateLastMessage(*imMessage("10002", "在吗", kit::Json{{"type", 0}}, 1'700'000'000'999));
    ASSERT_TRUE(mine.lastMsgModel);
    EXPECT_EQ(mine.lastMsgModel->content, "在吗");
    EXPECT_DOUBLE_EQ(mine.time, 1'700'000'000.0);
}

// Creating the chat twice gives one conversation carrying both members' six attributes; a send
// that fails posts one failure naming the message's own id, a good one becomes the row's last
// message (count 0); the local store answers none when empty.
TEST_F(XQChatModelsTest, ConversationsAreUniqueAndSendsReportTheirMessage)
{
    auto& chat = XQChatManager::sharedInstance();
    chat.openLink();
    // The link reports success through a state and not a callback here, so the wait polls it
    // before a conversation is requested.
    ASSERT_TRUE(advanceUntil([&] { return chat.openLinkSucceed(); }, 30));
    auto other = peer("10002");
    ATUsersModel target;
    target.userId = 10002;
    target.userName = "小白";
    target.icon = "https://img.example/b.png";
    auto first = created(target);
    auto second = created(target);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->conversationId(), second->conversationId());
    EXPECT_EQ(first->members().size(), 2u);
    // The "to" half comes from target and the "from" half from the user saved in SetUp. Each
    // member's row reads the opposite half, so neither can be left out.
    EXPECT_EQ(first->attributes(), (kit::Json{{"userid_to", 10002},
                                              {"username_to", "小白"},
                                              {"avatar_to", "https://img.example/b.png"},
                                              {"userid_from", 10001},
                                              {"username_from", "阿杰"},
                                              {"avatar_from", "https://img.example/10001.png"}}));

    // Nothing has been sent yet. An empty store answers with no messages and no error, so a caller
    // can't take missing messages for a failure. The callback runs before fetchMessage returns,
    // which is why the clock isn't advanced.
    bool fetched = false;
    chat.fetchMessage(first, 20, [&](auto messages, std::optional<kit::Error> error) {
        fetched = true;
        EXPECT_FALSE(messages);
        EXPECT_FALSE(error);
    });
    EXPECT_TRUE(fetched); // at once

    std::vector<std::string> failed;
    // Observing starts before the first send, so the final comparison with a single id also proves
    // that the good send posted no failure.
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        chatReplyFailedNotificationName,
        [&](const kit::Notification& n) { failed.push_back(n.userInfo["UniqueId"].get<std::string>()); });
    auto good = kit::IMTextMessage::create("在吗", kit::Json{{"type", 0}});
    good->setMessageId("BUBBLE-1");
    bool sent = false;
    chat.sendDialog(first, good, [&](bool ok, std::optional<kit::Error>) { sent = ok; });
    ASSERT_TRUE(advanceUntil([&] { return sent; }, 30));
    // This wait lets the sent message reach the cache, and the one after the fetch lets the rows
    // arrive. Without the second, rows could still be empty when its size is checked.
    chat.waitForCache();
    // One's own message creates the row without counting as unread.
    EXPECT_EQ(chat.getConversUnreadNum(first->conversationId()), 0);
    std::vector<std::shared_ptr<XQChatConversListModel>> rows;
    chat.fetchConversCache([&](auto list) { rows = std::move(list); });
    chat.waitForCache();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0]->lastMsgModel);
    EXPECT_EQ(rows[0]->lastMsgModel->content, "在吗");
    EXPECT_TRUE(rows[0]->lastMsgModel->isMyself);

    kit::IMService::shared().setReachable(false);
    auto bad = kit::IMTextMessage::create("掉线了", kit::Json{{"type", 0}});
    bad->setMessageId("BUBBLE-2");
    // ok starts as true, so the false expected below can come only from the callback.
    bool done = false, ok = true;
    chat.sendDialog(first, bad, [&](bool succeeded, std::optional<kit::Error>) {
        done = true;
        ok = succeeded;
    });
    ASSERT_TRUE(advanceUntil([&] { return done; }, 60));
    EXPECT_FALSE(ok);
    EXPECT_EQ(failed, std::vector<std::string>{"BUBBLE-2"});
    kit::IMService::shared().setReachable(true);
}
