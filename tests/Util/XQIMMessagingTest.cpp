#include <memory>
#include <string>
#include <vector>

#include "tests/Util/UtilFixture.h"

#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMManager.h"
#include "Util/IM/XQIMParser.h"
#include "Util/IM/XQLiveMsgModels.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/IMClient.h"

namespace {

ATUsersModel member(int32_t id)
{
    ATUsersModel user;
    user.userId = id;
    user.userName = "鞋友" + std::to_string(id);
    user.icon = "https://img.example/" + std::to_string(id) + ".png";
    user.mobile = "13800000000";
    user.amount = 880;
    user.group.resize(1);
    return user;
}

class Recorder final : public XQIMProcessingProtocol {
public:
    void processingMessage(const XQIMCommonModel& model) override
    {
        seen.push_back(model);
        if (onMessage)
            onMessage();
    }
    std::vector<XQIMCommonModel> seen;
    std::function<void()> onMessage;
};

std::shared_ptr<kit::IMTextMessage> received(const std::string& conversationId, const std::string& from, std::string text,
                                             kit::Json attributes, int64_t ms = 1'700'000'000'999)
{
    auto message = kit::IMTextMessage::create(std::move(text), std::move(attributes));
    message->setMessageId("m-" + from + "-" + std::to_string(ms));
    message->setDelivery(conversationId, from, ms, kit::IMMessageStatus::received, false);
    return message;
}

kit::Json category(int n)
{
    return kit::Json{{"category", n}};
}

} // namespace

// --- Payloads ---------------------------------------------------------------------------------------

TEST(XQLiveMsgModels, PayloadsRoundTripWithOnlyTheFourMemberFields)
{
    auto user = member(10002);
    ATGiftModel gift;
    gift.giftId = 7;
    gift.name = "球鞋";
    ATSolveModel solve;
    solve.question = "真假？";
    solve.userInfo = user;
    solve.solveId = 41;

    auto dialog = XQLiveMsgDialogModel::initWithContent("你好", user);
    auto picture = XQLiveMsgDialogModel::initWithImage(XQChatImageModel("https://img.example/a.jpg", 1440.9, 1080.2), user);
    auto giftMsg = XQLiveMsgGiftModel::initWithGift(gift, 1, user, 3);
    auto enter = XQLiveMsgEnterConsultingModel::initWithSolve(solve);
    auto close = XQLiveMsgCloseConsultingModel::initWithType(2, 41, user);
    auto inOut = XQLiveMsgAudienceInOutModel::initWithType(1, user);
    XQLiveMsgAudienceNumModel num;
    num.num = 120;
    num.userInfo = user;
    XQLiveMsgForbidModel forbid;
    forbid.userInfo = user;
    XQLiveMsgLiveEndModel end;
    end.userInfo = user;
    auto pool = XQLiveMsgEnterInteractPoolModel::initWithQuestion("多少钱", user, 5, 30);
    auto append = XQLiveMsgAppendXqllarModel::initWithQueueId(5, 60, user);

    std::vector<kit::Json> jsons = {XQLiveMsg::toJson(dialog), XQLiveMsg::toJson(picture), XQLiveMsg::toJson(giftMsg),
                                    XQLiveMsg::toJson(enter),  XQLiveMsg::toJson(close),   XQLiveMsg::toJson(inOut),
                                    XQLiveMsg::toJson(num),    XQLiveMsg::toJson(forbid),  XQLiveMsg::toJson(end),
                                    XQLiveMsg::toJson(pool),   XQLiveMsg::toJson(append)};
    for (const auto& json : jsons) {
        ASSERT_TRUE(json.contains("userInfo")) << json.dump();
        const auto& info = json["userInfo"];
        std::vector<std::string> keys;
        for (const auto& [key, value] : info.items())
            keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::string>{"group", "icon", "userId", "userName"})) << json.dump();
        EXPECT_EQ(info["userId"], 10002);
    }

    // Back from the JSON text: every field as sent.
    auto d = XQLiveMsg::fromJson<XQLiveMsgDialogModel>(kit::Json(jsons[1].dump()));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type, 1);
    EXPECT_EQ(d->content, "");
    EXPECT_EQ(d->image.url, "https://img.example/a.jpg");
    EXPECT_EQ(d->image.width, 1440);
    EXPECT_EQ(d->image.height, 1080);
    EXPECT_EQ(d->userInfo.userName, "鞋友10002");
    EXPECT_EQ(d->userInfo.amount, 0); // the balance never travels
    auto g = XQLiveMsg::fromJson<XQLiveMsgGiftModel>(jsons[2]);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->gift.name, "球鞋");
    EXPECT_EQ(g->continueHitNumber, 3);
    auto e = XQLiveMsg::fromJson<XQLiveMsgEnterConsultingModel>(jsons[3]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->question, "真假？");
    EXPECT_EQ(e->solveId, 41);
    auto p = XQLiveMsg::fromJson<XQLiveMsgEnterInteractPoolModel>(jsons[9]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->xqllar, 30);
    auto a = XQLiveMsg::fromJson<XQLiveMsgAppendXqllarModel>(jsons[10]);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->totalXqllar, 60);

    // The text dialog: exactly its four members, an empty picture.
    std::vector<std::string> keys;
    for (const auto& [key, value] : jsons[0].items())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"content", "image", "type", "userInfo"}));
    EXPECT_EQ(jsons[0]["image"], (kit::Json{{"url", ""}, {"width", 0}, {"height", 0}}));
}

TEST(XQLiveMsgModels, DecodingKeepsInitialValuesAndRefusesNonObjects)
{
    auto e = XQLiveMsg::fromJson<XQLiveMsgEnterConsultingModel>(kit::Json("{}"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->question, " ");
    EXPECT_EQ(e->solveId, 0);
    EXPECT_EQ(e->userInfo.userId, 0);
    auto n = XQLiveMsg::fromJson<XQLiveMsgAudienceNumModel>(kit::Json{{"num", 120}, {"other", "x"}});
    ASSERT_TRUE(n);
    EXPECT_EQ(n->num, 120);
    for (const auto& bad : {kit::Json("[1]"), kit::Json("not json"), kit::Json(3), kit::Json::array()})
        EXPECT_FALSE(XQLiveMsg::fromJson<XQLiveMsgDialogModel>(bad)) << bad.dump();

    EXPECT_EQ(XQChatImageModel("", 320.7, 480.2).width, 320);
    EXPECT_EQ(XQChatImageModel("", -3.9, 0).width, -3);
    EXPECT_EQ(XQChatImageModel("", std::nan(""), 1e300).width, 0);
}

TEST(XQLiveMsgModels, GiftsAreEqualBySenderAndGiftOnly)
{
    ATGiftModel gift;
    gift.giftId = 7;
    auto a = XQLiveMsgGiftModel::initWithGift(gift, 1, member(5), 1);
    auto b = XQLiveMsgGiftModel::initWithGift(gift, 0, member(5), 9);
    auto c = XQLiveMsgGiftModel::initWithGift(gift, 1, member(6), 1);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // A dialog or no payload is never the gift.
    for (const XQLiveAttachment& other : {XQLiveAttachment(XQLiveMsgDialogModel{}), XQLiveAttachment{}})
        EXPECT_FALSE(XQLiveMsgIsSameGift(a, &other));
    EXPECT_FALSE(XQLiveMsgIsSameGift(a, nullptr));
    XQLiveAttachment same = b;
    EXPECT_TRUE(XQLiveMsgIsSameGift(a, &same));
}

// --- Dispatcher ------------------------------------------------------------------------------------

TEST(XQIMManager, DispatchesByCategoryToLiveObserversOnce)
{
    XQIMManager manager;
    auto a = std::make_shared<Recorder>();
    auto b = std::make_shared<Recorder>();
    auto gone = std::make_shared<Recorder>();
    manager.addObserver(a, XQIMType::CommonChat);
    manager.addObserver(a, XQIMType::CommonChat); // twice: still once
    manager.addObserver(a, XQIMType::Gift);
    manager.addObserver(b, XQIMType::CommonChat);
    manager.addObserver(gone, XQIMType::CommonChat);
    gone.reset(); // released without removing itself

    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::CommonChat, {}));
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::Gift, {}));
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::ConsultingChat, {}));
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::EnterInteractPool, {})); // nobody: dropped
    EXPECT_EQ(a->seen.size(), 2u);
    EXPECT_EQ(b->seen.size(), 1u);
    EXPECT_EQ(manager.observerCount(XQIMType::CommonChat), 2u);

    manager.removeObserver(b.get(), XQIMType::Gift);        // not a member there: nothing
    manager.removeObserver(b.get(), XQIMType::AudienceNum); // no set: nothing
    manager.removeObserver(b.get(), XQIMType::CommonChat);
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::CommonChat, {}));
    EXPECT_EQ(b->seen.size(), 1u);
    EXPECT_EQ(a->seen.size(), 3u);

    manager.removeAllObservers();
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::CommonChat, {}));
    EXPECT_EQ(a->seen.size(), 3u);
    manager.addObserver(b, XQIMType::CommonChat);
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::CommonChat, {}));
    EXPECT_EQ(b->seen.size(), 2u);
}

TEST(XQIMManager, ObserversMayLeaveAndJoinWhileDispatching)
{
    XQIMManager manager;
    auto a = std::make_shared<Recorder>();
    auto b = std::make_shared<Recorder>();
    auto late = std::make_shared<Recorder>();
    a->onMessage = [&] {
        manager.removeObserver(a.get(), XQIMType::Gift);
        manager.removeObserver(b.get(), XQIMType::Gift);
        manager.addObserver(late, XQIMType::Gift);
    };
    b->onMessage = a->onMessage;
    manager.addObserver(a, XQIMType::Gift);
    manager.addObserver(b, XQIMType::Gift);
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::Gift, {}));
    // The snapshot taken before the first call is visited whole; the newcomer waits for the next.
    EXPECT_EQ(a->seen.size() + b->seen.size(), 2u);
    EXPECT_TRUE(late->seen.empty());
    manager.receiveProcessedMessage(XQIMCommonModel(XQIMType::Gift, {}));
    EXPECT_EQ(late->seen.size(), 1u);
    EXPECT_EQ(a->seen.size() + b->seen.size(), 2u);
}

TEST(XQIMManager, LocalModelHasAFreshIdAndTheTime)
{
    XQIMCommonModel model(XQIMType::Gift, XQLiveMsgGiftModel{});
    EXPECT_EQ(model.messageId.size(), 32u);
    EXPECT_EQ(model.messageId.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_TRUE(model.conversationId.empty());
    EXPECT_NEAR(static_cast<double>(model.time), kit::Clock::now(), 1.0);

    auto message = XQIMParser::convertToLeanCloudMessage(model);
    EXPECT_EQ(message->attributes(), (kit::Json{{"category", 3}}));
    EXPECT_EQ(kit::Json::parse(message->text()), XQLiveMsg::toJson(XQLiveMsgGiftModel{}));
}

// --- Parser, cache and link (the in-process IM service, member 10001 logged in) -------------------

class XQIMMessagingTest : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        kit::IMService::resetForTesting();
        logIn(10001);
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
        dots_ = 0;
        XQIMParser::setChatDotRefresher([this] { ++dots_; order_.push_back("dot"); });
        token_ = kit::NotificationCenter::defaultCenter().addObserver(XQNewConversationNotification,
                                                                      [this](const kit::Notification& n) {
                                                                          posted_.push_back(n);
                                                                          order_.push_back("posted");
                                                                      });
    }
    void TearDown() override
    {
        token_.reset();
        XQIMParser::setChatDotRefresher(nullptr);
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
        runUntilIdle();
        kit::IMService::resetForTesting();
        UtilTest::TearDown();
    }
    static void logIn(int32_t id)
    {
        ATUsersModel profile;
        profile.userId = id;
        profile.userName = "鞋友";
        KQUserManager::sharedInstance().saveUser(profile, "token-" + std::to_string(id));
    }
    std::shared_ptr<kit::IMConversation> conversation(const std::string& id, bool room)
    {
        kit::Json keyed{{"conversationId", id},
                        {"creator", "10002"},
                        {"members", kit::Json::array({"10001", "10002"})},
                        {"attributes", kit::Json::object()},
                        {"createAt", 1'700'000'000'000},
                        {"lastMessageAt", 0},
                        {"transient", room}};
        return kit::IMConversation::fromKeyed(XQChatManager::sharedInstance().defaultClient(), keyed);
    }
    // Decodes what the parser queued and hands it on.
    void drain()
    {
        XQIMParser::shareInstance().waitForQueue();
        runUntilIdle();
    }
    // Joins the in-process room `roomId` (its owner 9).
    void joinRoom(const std::string& roomId)
    {
        kit::IMService::shared().makeRoom(roomId, {"9"});
        auto& chat = XQChatManager::sharedInstance();
        chat.openLink();
        ASSERT_TRUE(advanceUntil([&] { return chat.openLinkSucceed(); }, 30));
        bool done = false, ok = false;
        XQIMParser::shareInstance().joinLive(roomId, [&](bool succeeded, auto) {
            done = true;
            ok = succeeded;
        });
        ASSERT_TRUE(advanceUntil([&] { return done; }, 30));
        ASSERT_TRUE(ok);
    }

    int dots_ = 0;
    std::vector<std::string> order_;
    std::vector<kit::Notification> posted_;
    kit::ObserverToken token_;
};

TEST_F(XQIMMessagingTest, ReceivedMessagesAreRoutedByCategoryConversationAndSender)
{
    joinRoom("room-1");
    auto recorder = std::make_shared<Recorder>();
    for (int c = 1; c <= 11; ++c)
        XQIMManager::shareInstance().addObserver(recorder, static_cast<XQIMType>(c));
    auto privateChat = conversation("p_10001_10002", false);
    auto room = XQIMParser::shareInstance().liveConvers();
    ASSERT_TRUE(room);
    auto foreignRoom = conversation("room-2", true);
    std::string line = XQLiveMsg::toJson(XQLiveMsgDialogModel::initWithContent("好看", member(10002))).dump();

    struct Case {
        const char* name;
        std::shared_ptr<kit::IMConversation> conversation;
        std::string from;
        kit::Json attributes;
        bool isPrivate;
        bool dispatched;
    };
    std::vector<Case> cases = {
        {"no attributes", privateChat, "10002", nullptr, false, false},
        {"no category", privateChat, "10002", kit::Json{{"type", 0}}, true, false},
        {"category 0", privateChat, "10002", category(0), true, false},
        {"category as text", room, "10002", kit::Json{{"category", "3"}}, false, false},
        {"category past int64", room, "10002", kit::Json{{"category", 1e300}}, false, false},
        {"category with a fraction", room, "10002", kit::Json{{"category", 1.5}}, false, false},
        {"live category in a private conversation", privateChat, "10002", category(1), false, false},
        {"foreign room", foreignRoom, "10002", category(1), false, false},
        {"another sender's payload", room, "10003", category(1), false, false},
        {"own reflection", room, "10001", category(1), false, false},
        {"viewer in or out", room, "10002", category(6), false, false},
        {"joined room", room, "10002", category(1), false, true},
    };
    int64_t ms = 1'700'000'000'988; // the last case's time: 999 ms past the second
    size_t privates = 0;
    for (const auto& c : cases) {
        size_t before = recorder->seen.size();
        XQIMParser::shareInstance().processMessageReceived(
            c.conversation, received(c.conversation->conversationId(), c.from, line, c.attributes, ms++));
        drain();
        privates += c.isPrivate ? 1 : 0;
        EXPECT_EQ(posted_.size(), privates) << c.name;
        EXPECT_EQ(dots_, static_cast<int>(privates)) << c.name;
        EXPECT_EQ(recorder->seen.size(), before + (c.dispatched ? 1 : 0)) << c.name;
    }
    ASSERT_EQ(recorder->seen.size(), 1u);
    const auto& model = recorder->seen[0];
    EXPECT_EQ(model.time, 1'700'000'000); // ms cut to whole seconds
    EXPECT_EQ(model.conversationId, "room-1");
    ASSERT_TRUE(std::holds_alternative<XQLiveMsgDialogModel>(model.attachment));
    EXPECT_EQ(std::get<XQLiveMsgDialogModel>(model.attachment).content, "好看");

    // The private path: posted (with both objects), counted, then the dot, in that order.
    ASSERT_EQ(posted_.size(), 2u);
    auto info = std::static_pointer_cast<XQNewConversation>(posted_[0].object);
    ASSERT_TRUE(info && info->conversation && info->message);
    EXPECT_EQ(posted_[0].userInfo["conversationId"], "p_10001_10002");
    EXPECT_EQ(order_, (std::vector<std::string>{"posted", "dot", "posted", "dot"}));
    XQChatManager::sharedInstance().waitForCache();
    EXPECT_EQ(XQChatManager::sharedInstance().getConversUnreadNum("p_10001_10002"), 2);
    // The live categories never reached the cache.
    EXPECT_EQ(XQChatManager::sharedInstance().getConversUnreadNum("room-1"), 0);
}

TEST_F(XQIMMessagingTest, JoinConvertsHistoryAndSendRefusesWithoutARoom)
{
    bool called = false, result = true;
    XQIMParser::shareInstance().sendLiveDialog(XQIMCommonModel(XQIMType::CommonChat, XQLiveMsgDialogModel{}),
                                               [&](bool ok) {
                                                   called = true;
                                                   result = ok;
                                               });
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    XQIMParser::shareInstance().quitLiveRoom(); // nothing joined: nothing happens

    // A lookup that fails resets the link and reports no list.
    auto& chat = XQChatManager::sharedInstance();
    chat.openLink();
    ASSERT_TRUE(advanceUntil([&] { return chat.openLinkSucceed(); }, 30));
    bool done = false, ok = true;
    std::vector<XQIMCommonModel> models{XQIMCommonModel(XQIMType::Gift, {})};
    XQIMManager::shareInstance().joinLive("no-such-room", [&](bool succeeded, std::vector<XQIMCommonModel> list) {
        done = true;
        ok = succeeded;
        models = std::move(list);
    });
    ASSERT_TRUE(advanceUntil([&] { return done; }, 30));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(models.empty());
    EXPECT_FALSE(XQIMParser::shareInstance().liveConvers());
}

TEST_F(XQIMMessagingTest, CountsShowUpTo99AndFollowReceiveOpenAndDelete)
{
    auto& chat = XQChatManager::sharedInstance();
    auto convA = conversation("p_10001_10002", false);
    auto convB = conversation("p_10001_10003", false);
    auto convC = conversation("p_10001_10004", false);
    for (int i = 0; i < 42; ++i)
        chat.newMessageReceive(convA, received("p_10001_10002", "10002", "嗨", nullptr, 1000 + i));
    for (int i = 0; i < 99; ++i)
        chat.newMessageReceive(convB, received("p_10001_10003", "10003", "嗨", nullptr, 1000 + i));
    for (int i = 0; i < 100; ++i)
        chat.newMessageReceive(convC, received("p_10001_10004", "10004", "嗨", nullptr, 1000 + i));
    chat.waitForCache();
    EXPECT_EQ(chat.getConversUnreadNum("p_10001_10002"), 42);
    EXPECT_EQ(chat.getConversUnreadNum("p_10001_10003"), 99);
    EXPECT_EQ(chat.getConversUnreadNum("p_10001_10004"), 99);
    EXPECT_EQ(chat.getConversUnreadNum("p_unknown"), 0);

    // Opened, then one more: 1. An own message keeps the count; a new row from one counts 0.
    chat.clearConversUnread("p_10001_10002");
    chat.newMessageReceive(convA, received("p_10001_10002", "10002", "在吗", nullptr, 5000));
    chat.updateLastMessage(convA, received("p_10001_10002", "10001", "在", nullptr, 5001));
    chat.updateLastMessage(conversation("p_10001_10005", false), received("p_10001_10005", "10001", "你好", nullptr, 5002));
    chat.clearConversUnread("p_never"); // no row: none made
    std::vector<XQChatConversCacheModel> rows;
    bool fetched = false;
    chat.fetchConversCacheRows([&](std::vector<XQChatConversCacheModel> list) {
        rows = std::move(list);
        fetched = true;
    });
    chat.waitForCache();
    ASSERT_TRUE(fetched);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(chat.getConversUnreadNum("p_10001_10002"), 1);
    EXPECT_EQ(chat.getConversUnreadNum("p_10001_10005"), 0);
    for (const auto& row : rows)
        if (row.convers["conversationId"] == "p_10001_10002") {
            ASSERT_TRUE(row.lastMessage);
            EXPECT_EQ(row.lastMessage->text(), "在");
        }

    chat.deleteConversCache("p_10001_10003");
    EXPECT_EQ(chat.getConversUnreadNum("p_10001_10003"), 0);
    chat.newMessageReceive(convB, received("p_10001_10003", "10003", "又来", nullptr, 9000));
    chat.waitForCache();
    EXPECT_EQ(chat.getConversUnreadNum("p_10001_10003"), 1);
}

TEST_F(XQIMMessagingTest, EachMemberHasRecordAndClientAcrossLoginsAndRestarts)
{
    logIn(5);
    auto& chat = XQChatManager::sharedInstance();
    chat.resetDefaultClient();
    auto first = chat.defaultClient();
    EXPECT_EQ(first->clientId(), "5");
    chat.newMessageReceive(conversation("p_5_6", false), received("p_5_6", "6", "嗨", nullptr));
    chat.waitForCache();

    logIn(17);
    chat.resetDefaultClient();
    EXPECT_EQ(chat.defaultClient()->clientId(), "17");
    EXPECT_EQ(chat.cacheRecordName(), "XQChatConversation_17");
    EXPECT_EQ(chat.getConversUnreadNum("p_5_6"), 0);
    EXPECT_NE(chat.defaultClient(), first);

    // A restart: the record comes back from disk.
    logIn(5);
    XQChatManager::resetForTesting();
    RZAutoCodingWarp::dropMemoryTier();
    auto& again = XQChatManager::sharedInstance();
    EXPECT_EQ(again.defaultClient()->clientId(), "5");
    EXPECT_EQ(again.getConversUnreadNum("p_5_6"), 1);

    // Nobody logged in: nothing changes.
    KQUserManager::sharedInstance().logout();
    auto before = again.defaultClient();
    again.resetDefaultClient();
    EXPECT_EQ(again.defaultClient(), before);
    EXPECT_EQ(again.cacheRecordName(), "XQChatConversation_5");
}

