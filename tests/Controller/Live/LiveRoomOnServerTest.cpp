// The room's group chat against the sandbox's own IM server (Prosody), on the program's start-up
// wiring: what a slow server does to a member's line and its resend, as another member reads it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Live/XQLiveGroupChatViewController.h"
#include "Util/XQAlertWindow.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "View/Live/XQLiveFakeReplyView.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "sandbox/ImService.h"

namespace live_test {
namespace {

constexpr int64_t kRoom = 9002; // watching, host 10005

class LiveRoomOnServerTest : public LiveTest {
protected:
    sandbox::InProcess::Options sandboxOptions() const override
    {
        sandbox::InProcess::Options options;
        options.im = true;
        return options;
    }

    void connectIM() override
    {
        auto& im = sandbox().server().im()->server();
        kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
    }

    void SetUp() override
    {
        LiveTest::SetUp();
        // The stream is not what these cases are about: its player gives up at once.
        sandbox().server().setFault("/live/9002/index.m3u8", sandbox::Fault{.kind = sandbox::Fault::Kind::http404});
    }

    void TearDown() override
    {
        sandbox().server().clearFaults();
        LiveTest::TearDown();
    }

    // Another member in the room with its own client and login, reading what the room sends.
    void listenOnServer(int32_t member)
    {
        listener_ = std::make_shared<Listener>();
        peer_ = kit::IMClient::create(std::to_string(member));
        const std::string token = sandbox().server().store().createSession(member);
        peer_->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
        peer_->setDelegate(listener_);
        peerRoom_ = openAndJoin(*peer_, "conv" + std::to_string(kRoom));
        ASSERT_TRUE(peerRoom_);
    }

    // How many of the listener's dialog lines (category 1) say `content`.
    size_t heard(const std::string& content) const
    {
        size_t n = 0;
        for (const auto& [category, text] : listener_->lines) {
            auto payload = kit::Json::parse(text, nullptr, false);
            n += category == 1 && payload.is_object() && payload.value("content", std::string()) == content;
        }
        return n;
    }

    // The member's client's word on its line of that id in the room.
    static kit::IMMessageStatus sentStatus(const std::string& id)
    {
        auto joined = XQIMParser::shareInstance().liveConvers();
        if (joined)
            for (const auto& m : joined->queryMessagesFromCacheWithLimit(40))
                if (m->messageId() == id)
                    return m->status();
        return kit::IMMessageStatus::none;
    }

    static size_t shown(const XQLiveGroupChatViewController& chat, const std::string& content)
    {
        const auto& lines = chat.groupDialogArr();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l->content == content; }));
    }

    void typeLine(const std::shared_ptr<XQLiveGroupChatViewController>& chat, const std::string& text)
    {
        ASSERT_TRUE(kiv_test::tapView(chat->fakeReplyView()));
        settle();
        ASSERT_TRUE(kit::testing::typeText(text));
        ASSERT_TRUE(kit::testing::pressReturn());
        settle();
        chat->replyController()->cancelEdit();
        settle();
    }
};

// The server answers 3 s late (the sandbox's im-slow fault): a line whose send runs out of time is
// marked failed although the server took it. Its mark asks "重发该消息?"; "确定" sends it again
// under its id, so the others read the line once, the member sees it once and not failed, and
// the room's archive (what a later joiner reads) holds it once.
TEST_F(LiveRoomOnServerTest, ALineResentAfterASlowServerTookItReachesTheOthersOnce)
{
    listenOnServer(10002);
    auto room = openLiveRoom(kRoom);
    ASSERT_TRUE(room);
    ASSERT_TRUE(waitFor([&] { return room->haveJoined(); }, 60)) << "joined on the server";
    window_->layoutIfNeeded();
    auto chat = room->groupInputController();
    ASSERT_TRUE(chat);

    typeLine(chat, "先说一句");
    ASSERT_TRUE(waitFor([&] { return heard("先说一句") == 1; }, 60)) << "sent once";

    std::string error;
    ASSERT_TRUE(sandbox().server().applyImOrStreamFault("im-slow:3000", error)) << error;
    typeLine(chat, "慢了一步");
    const auto failed = chat->groupDialogArr().back();
    ASSERT_EQ(failed->content, "慢了一步");
    // The send stays under way at the slowed server while its wait runs out.
    letTimersRunDuringWork();
    advance(kit::IMService::shared().timeout());
    ASSERT_TRUE(waitFor([&] { return failed->error; }, 60)) << "failed when the send's wait ran out";
    ASSERT_TRUE(waitFor([&] { return heard("慢了一步") == 1; }, 60)) << "the server took it all the same";

    const int64_t row = static_cast<int64_t>(chat->groupDialogArr().size()) - 1;
    chat->tableView()->scrollToRowAtIndexPath({0, row}, kit::TableViewScrollPosition::bottom, false);
    settle();
    window_->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<XQChatDialogTextRightCell>(chat->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->errorButton()->isHidden()) << "the member sees the mark";
    ASSERT_TRUE(kiv_test::tapView(cell->errorButton()));
    settle();
    auto alert = chat->alertWindow();
    ASSERT_TRUE(alert && alert->window() && !alert->window()->isHidden());
    EXPECT_EQ(alert->titleLabel()->text(), "重发该消息?");
    ASSERT_TRUE(kiv_test::tapView(alert->rightButton()));
    settle();
    ASSERT_EQ(chat->groupDialogArr().back()->content, "慢了一步");
    const auto resent = chat->groupDialogArr().back();
    EXPECT_EQ(resent->messageId, failed->messageId) << "resent under the failed line's id";
    sandbox().server().clearFaults();

    // A line after it: once the other member has it, the room has handled the resend.
    typeLine(chat, "最后一句");
    ASSERT_TRUE(waitFor([&] { return heard("最后一句") == 1; }, 60));
    EXPECT_EQ(heard("慢了一步"), 1u) << "received once";
    EXPECT_EQ(heard("先说一句"), 1u);
    EXPECT_EQ(shown(*chat, "慢了一步"), 1u) << "shown once";
    ASSERT_TRUE(waitFor([&] { return sentStatus(resent->messageId) == kit::IMMessageStatus::sent; }, 60))
        << "the server acknowledged the resend";
    EXPECT_FALSE(resent->error) << "the resend went through";

    bool queried = false;
    std::vector<std::string> archived;
    peerRoom_->queryMessagesFromServerWithLimit(
        10, [&](std::optional<kit::IMConversation::Messages> found, std::optional<kit::Error>) {
            for (const auto& m : found.value_or(kit::IMConversation::Messages{})) {
                auto payload = kit::Json::parse(m->text(), nullptr, false);
                if (payload.is_object() && payload.contains("content") && payload["content"].is_string())
                    archived.push_back(payload["content"].get<std::string>());
            }
            queried = true;
        });
    ASSERT_TRUE(waitFor([&] { return queried; }, 60));
    EXPECT_EQ(std::count(archived.begin(), archived.end(), "慢了一步"), 1) << "the room kept it once";
}

} // namespace
} // namespace live_test
