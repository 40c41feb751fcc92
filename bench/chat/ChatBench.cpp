// Private chat at 375x667 @2x for member 10001, on the in-process IM service:
// - the first frame of a chat whose local store holds 60 messages (texts of one to three lines
//   and pictures): the screen made with its newest 20, pushed, laid out and drawn;
// - frames of that chat and of a 40-row conversation list scrolled 16 points a frame (median and
//   99th percentile after a warm-up pass);
// - an unchanged frame of the chat: the window drawn again with nothing changed;
// - 1,000 live messages of a joined room handed to the parser until the last reached its observer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Chat/ChatFeature.h"
#include "Controller/Chat/XQChatConversListViewController.h"
#include "Controller/Chat/XQSingleChatViewController.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMManager.h"
#include "Util/IM/XQIMParser.h"
#include "Util/IM/XQLiveMsgModels.h"
#include "kit/services/IMClient.h"
#include "kit/ui/RefreshControl.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::threadCpuMillis;

// The conversation id in makeChat spells out this number, so the two must change together.
constexpr int64_t kMember = 10001;

// Hands what the member's client receives to the parser, as the app delegate does.
class ToParser final : public kit::IMClientDelegate {
public:
    void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>& conversation,
                                const std::shared_ptr<kit::IMTextMessage>& message) override
    {
        XQIMParser::shareInstance().processMessageReceived(conversation, message);
    }
};

// The member's link and the other people who write to him. It keeps the receiver and the peers'
// clients alive for the length of a benchmark; each benchmark declares it after the app, so it is
// destroyed first.
struct ChatWorld {
    std::shared_ptr<ToParser> receiver = std::make_shared<ToParser>();
    std::vector<std::shared_ptr<kit::IMClient>> peers;

    bool open(trends_bench::SandboxApp& app)
    {
        // The parser and the manager are shared instances, so they are reset before use; otherwise
        // a benchmark would start with what the one before left in them. The reset comes before
        // the reference to the manager is taken.
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
        auto& chat = XQChatManager::sharedInstance();
        // The receiver is set before the link opens, so messages that arrive as soon as it is up
        // already have somewhere to go.
        chat.defaultClient()->setDelegate(receiver);
        chat.openLink();
        return app.runUntil([&] { return chat.openLinkSucceed(); }, 30);
    }

    // Opens a client for the peer `id` and makes its conversation with the member. Both calls
    // answer through callbacks, so the run loop is turned until each has answered. Null when the
    // client does not open or no conversation arrives in time.
    std::shared_ptr<kit::IMConversation> peerConversation(trends_bench::SandboxApp& app, int32_t id)
    {
        auto client = kit::IMClient::create(std::to_string(id));
        client->setCredentialProvider([](const std::string&) { return std::optional<std::string>("peer"); });
        bool opened = false;
        client->openWithCallback([&](bool ok, std::optional<kit::Error>) { opened = ok; });
        if (!app.runUntil([&] { return opened; }, 30))
            return nullptr;
        std::shared_ptr<kit::IMConversation> conversation;
        kit::Json attributes{{"userid_to", kMember}, {"userid_from", id}, {"username_from", "鞋友" + std::to_string(id)}};
        client->createConversation("", {std::to_string(kMember)}, attributes, kit::IMConversationOptions{true, false},
                                   [&](std::shared_ptr<kit::IMConversation> made, std::optional<kit::Error>) {
                                       conversation = std::move(made);
                                   });
        app.runUntil([&] { return conversation != nullptr; }, 30);
        // The client is kept because the caller receives only the conversation and goes on sending
        // through it.
        peers.push_back(client);
        return conversation;
    }

    // Sends one message and turns the run loop until it is acknowledged, so messages sent one
    // after another keep their order. A refused send leaves `sent` false and is answered as false
    // once the wait runs out.
    static bool send(trends_bench::SandboxApp& app, const std::shared_ptr<kit::IMConversation>& conversation,
                     const std::string& text, kit::Json attributes)
    {
        bool sent = false;
        conversation->sendMessage(kit::IMTextMessage::create(text, std::move(attributes)),
                                  [&](bool ok, std::optional<kit::Error>) { sent = ok; });
        return app.runUntil([&] { return sent; }, 30);
    }
};

// 60 messages from member 10002: texts of one to three lines, emoji and pictures.
std::shared_ptr<kit::IMConversation> sixtyMessages(trends_bench::SandboxApp& app, ChatWorld& world)
{
    auto conversation = world.peerConversation(app, 10002);
    if (!conversation)
        return nullptr;
    const std::string picture = app.sandbox().baseUrl() + "/storage/samples/sample01.jpg";
    const char* texts[] = {"在吗？", "这双鞋还有42码吗", "有的，今天刚到货 👟", "出来了，是正品，放心穿 ✅\n有问题随时找我",
                           "好啊，几点？\n我带两双新鞋\n老地方见"};
    for (int i = 0; i < 60; ++i) {
        kit::Json attributes{{"userid_from", 10002}, {"username_from", "小白"}, {"type", 0}};
        std::string text = texts[i % 5];
        // Nine of the 60 are pictures (3, 10, 17 and so on to 59). Their text is the picture's
        // address, and the stated size alternates: number 3 is a wide 1440 x 1080, number 10 a
        // tall 300 x 600.
        if (i % 7 == 3) {
            attributes["type"] = 1;
            attributes["image_width"] = i % 2 ? 1440 : 300;
            attributes["image_height"] = i % 2 ? 1080 : 600;
            text = picture;
        }
        if (!ChatWorld::send(app, conversation, text, attributes))
            return nullptr;
        // The condition is never true, so this simply runs the loop for 0.06 s. At 20 sends a
        // second the spacing must be at least 0.05 s; the whole conversation takes 3.6 s or more
        // to fill.
        app.runUntil([] { return false; }, 0.06); // the service takes 20 sends a second
    }
    // Handles what is still queued on the main loop, so the last messages are dealt with before a
    // chat is opened.
    kit::RunLoop::main().runUntilIdle();
    return conversation;
}

// Makes the chat screen over the conversation that the member's own client knows, not the peer's
// object. Null when that client does not know the id, so the conversation has to be filled first.
std::shared_ptr<XQSingleChatViewController> makeChat()
{
    ATUsersModel target;
    target.userId = 10002;
    target.userName = "小白";
    auto conversation = XQChatManager::sharedInstance().defaultClient()->knownConversation("p_10001_10002");
    return conversation ? XQSingleChatViewController::initWithTargetUser(target, conversation) : nullptr;
}

void BM_ChatFirstFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("chat-first", kMember);
    ChatFeature::registerFeature();
    // An empty screen at the bottom of the navigation stack, for the chat to be pushed on and
    // popped back to.
    app.show(kit::create<kit::ViewController>());
    ChatWorld world;
    if (!world.open(app) || !sixtyMessages(app, world)) {
        state.SkipWithError("the conversation could not be filled");
        return;
    }
    // Made once outside the loop, so allocating the surface is not part of a frame.
    kit::RenderSurface surface(app.window().bounds().size, 2);
    std::vector<double> frames, cpus;
    for (auto _ : state) {
        // The clock starts before the screen is made, so a frame here includes its construction,
        // the push, reading the newest page, layout and drawing.
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        auto chat = makeChat();
        app.nav()->pushViewController(chat, false);
        kit::RunLoop::main().runUntilIdle(); // the push's appearance: the newest page read
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        frames.push_back(millisSince(start));
        cpus.push_back(threadCpuMillis() - cpuStart);
        // Checked after the times are taken, so it adds nothing to them. A chat that came up with
        // fewer rows would draw faster and give a flattering figure, so the run is given up
        // instead.
        if (!chat || chat->dialogArray().size() != 20) {
            state.SkipWithError(("the chat did not show its newest 20: " + std::to_string(chat ? chat->dialogArray().size() : 0)).c_str());
            return;
        }
        // Lets the requests this chat started finish before it is popped, so that they do not run
        // into the next iteration's frame.
        app.runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 30);
        app.nav()->popViewControllerAnimated(false);
        // Finishes the work left by the pop, so the next push starts from a quiet loop.
        kit::RunLoop::main().runUntilIdle();
    }
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_ChatFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ChatScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("chat-scroll", kMember);
    ChatFeature::registerFeature();
    app.show(kit::create<kit::ViewController>());
    ChatWorld world;
    if (!world.open(app) || !sixtyMessages(app, world)) {
        state.SkipWithError("the conversation could not be filled");
        return;
    }
    auto chat = makeChat();
    app.nav()->pushViewController(chat, false);
    kit::RunLoop::main().runUntilIdle();
    // One page at a time: the next load waits until the refresh control has stopped. The newest 20
    // and two pages of 20 make the 60 messages sent.
    for (int page = 0; page < 2; ++page) { // the older 40 too
        chat->loadHistoryMessages();
        app.runUntil([&] { return !chat->refreshControl()->isRefreshing(); }, 30);
    }
    trends_bench::TableScroll scroll(app, *chat->tableView());
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    // Reported beside the times so a reader can tell how long the scrolled table was; 60 is the
    // full conversation.
    state.counters["rows"] = static_cast<double>(chat->dialogArray().size());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_ChatScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ChatListScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("chat-list", kMember);
    ChatFeature::registerFeature();
    app.show(kit::create<kit::ViewController>());
    ChatWorld world;
    if (!world.open(app)) {
        state.SkipWithError("the member's link did not open");
        return;
    }
    // Forty peers with one message each, which gives the list its 40 rows.
    for (int32_t id = 20001; id <= 20040; ++id) {
        auto conversation = world.peerConversation(app, id);
        if (!conversation || !ChatWorld::send(app, conversation, "这双鞋还有42码吗？周末可以面交",
                                              kit::Json{{"userid_from", id}, {"username_from", "鞋友"}, {"type", 0}})) {
            state.SkipWithError("a conversation could not be made");
            return;
        }
        // The same spacing of sends as in sixtyMessages; 40 of them add at least 2.4 s of
        // preparation.
        app.runUntil([] { return false; }, 0.06);
    }
    kit::RunLoop::main().runUntilIdle();
    // The cache is waited for before the list screen is made, after the main loop has handled the
    // messages received.
    XQChatManager::sharedInstance().waitForCache();
    auto list = XQChatConversListViewController::init();
    app.nav()->pushViewController(list, false);
    // The rows may arrive after the push, so scrolling waits for all 40; the `rows` counter below
    // records how many there were.
    app.runUntil([&] { return list->conversArray().size() >= 40; }, 30);
    trends_bench::TableScroll scroll(app, *list->tableView());
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(list->conversArray().size());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_ChatListScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ChatUnchangedFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("chat-unchanged", kMember);
    ChatFeature::registerFeature();
    app.show(kit::create<kit::ViewController>());
    ChatWorld world;
    if (!world.open(app) || !sixtyMessages(app, world)) {
        state.SkipWithError("the conversation could not be filled");
        return;
    }
    auto chat = makeChat();
    app.nav()->pushViewController(chat, false);
    // The answers must be in first; the two seconds after that leave time for decoding and
    // showing. A picture arriving during the loop would change the window, and the frame would no
    // longer be an unchanged one.
    app.runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 30);
    app.runUntil([] { return false; }, 2); // the pictures shown
    kit::RenderSurface surface(app.window().bounds().size, 2);
    // Lays out and draws once on the same surface, so that every timed draw follows an identical
    // one.
    app.window().layoutIfNeeded();
    surface.render(app.window(), kit::Color::whiteColor());
    // Neither layout nor the run loop runs in here, so nothing queued on the main loop can alter
    // the window between two draws.
    for (auto _ : state) {
        surface.render(app.window(), kit::Color::whiteColor());
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel("target 3 us");
}
BENCHMARK(BM_ChatUnchangedFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Counts the messages handed to it and ignores their content, so the observer adds next to nothing
// to the measured time.
class Counter final : public XQIMProcessingProtocol {
public:
    void processingMessage(const XQIMCommonModel&) override { ++seen; }
    size_t seen = 0;
};

void BM_LiveMessagesParsedAndDispatched(benchmark::State& state)
{
    trends_bench::SandboxApp app("chat-live", kMember);
    ChatWorld world;
    if (!world.open(app)) {
        state.SkipWithError("the member's link did not open");
        return;
    }
    // The room has to exist on the service before the member can join it.
    kit::IMService::shared().makeRoom("room-bench", {"9"});
    bool joined = false;
    XQIMParser::shareInstance().joinLive("room-bench", [&](bool ok, auto) { joined = ok; });
    // Joining answers through a callback; the room's conversation is read only after that answer.
    if (!app.runUntil([&] { return joined; }, 30)) {
        state.SkipWithError("the room was not joined");
        return;
    }
    auto room = XQIMParser::shareInstance().liveConvers();
    auto counter = std::make_shared<Counter>();
    // Registered for one type of message, the one the lines below are meant to be parsed as; the
    // count in the loop checks that they are.
    XQIMManager::shareInstance().addObserver(counter, XQIMType::CommonChat);
    ATUsersModel sender;
    sender.userId = 10003;
    sender.userName = "观众";
    std::vector<std::shared_ptr<kit::IMTextMessage>> lines;
    for (int i = 0; i < 1000; ++i) {
        auto dialog = XQLiveMsgDialogModel::initWithContent("这双配色太好看了 " + std::to_string(i), sender);
        auto message = kit::IMTextMessage::create(XQLiveMsg::toJson(dialog).dump(), kit::Json{{"category", 1}});
        message->setMessageId("live-" + std::to_string(i));
        message->setDelivery(room->conversationId(), "10003", 1'700'000'000'000 + i, kit::IMMessageStatus::received, false);
        lines.push_back(std::move(message));
    }
    for (auto _ : state) {
        // Back to zero, since the same 1,000 lines are handed over again in each iteration and the
        // count is compared with one batch. They keep their ids, so a parser that dropped repeated
        // ids would fail the check from the second iteration on.
        counter->seen = 0;
        for (const auto& line : lines)
            XQIMParser::shareInstance().processMessageReceived(room, line);
        // The order matters: first the parser's queue finishes, then the main loop runs what the
        // queue handed to it. The other way round, deliveries could still be waiting when the
        // count is read.
        XQIMParser::shareInstance().waitForQueue();
        kit::RunLoop::main().runUntilIdle();
        if (counter->seen != lines.size()) {
            state.SkipWithError("not every line reached its observer");
            return;
        }
    }
    state.SetLabel("target 10 ms per 1,000");
}
BENCHMARK(BM_LiveMessagesParsedAndDispatched)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

