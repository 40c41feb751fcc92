#pragma once

// The live rooms' fixture, for the screens a room hosts (its gifts, chat, pool and header): the
// program's root navigation against the sandbox and the in-process IM service.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ProgramRoot.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Controller/Live/XQLiveEndViewController.h"
#include "Controller/Live/XQLiveHeaderController.h"
#include "Controller/Live/XQLiveRoomMainController.h"
#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "Model/Routes/LiveRoutes.h"
#include "Util/IM/XQChatManager.h"
#include "View/Live/XQBarrageLabel.h"
#include "View/Live/XQBarrageView.h"
#include "Util/IM/XQIMManager.h"
#include "Util/IM/XQIMParser.h"
#include "core/ScreenRouter.h"
#include "kit/base/RunLoop.h"
#include "kit/media/MediaPlayer.h"
#include "kit/net/HttpSession.h"
#include "kit/services/IMClient.h"
#include "kit/services/IMTransport.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"
#include "shell/KivAppDelegate.h"

namespace kiv_test {

// Member 10001 logged in against the sandbox, the features registered as the program does at
// launch, and the application delegate's root navigation in a visible window. The live rooms'
// conversations are the in-process IM service's rooms (their hosts the owners), so what the room
// sends is read back from the room's lines by a second member.
class LiveRoomTest : public AppTest {
protected:
    static constexpr int32_t kViewer = 10001;

    // The program's root navigation in a new window, as a launch at the current screen width makes
    // it; with the chat client opened as a logged-in start opens it, where the case needs it.
    void reopenRoot(bool withChatClient = false)
    {
        window_.reset();
        openProgramRoot(delegate_, window_);
        if (withChatClient)
            delegate_->openChatClient();
        settle();
    }

    void SetUp() override
    {
        AppTest::SetUp();
        kit::im::resetLocal();
        for (const char* room : {"conv9001", "conv9003", "conv9004"})
            kit::im::makeLocalRoom(room, {"10006"});
        kit::im::makeLocalRoom("conv9002", {"10005"});
        sandbox();
        connectIM();
        login(kViewer);
        registerFeatures();
        // The member's link, as the program opens it once logged in.
        XQChatManager::sharedInstance().openLink();
        EXPECT_TRUE(waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
        openProgramRoot(delegate_, window_);
        settle();
    }

    // The IM service the member's client talks to: the in-process one unless a suite says otherwise.
    virtual void connectIM() {}

    // Every room a test opened is gone once the test's screens are: one that outlived its test would
    // go on polling (and animating) in the tests after it.
    void TearDown() override
    {
        AppTest::TearDown();
        for (const auto& room : openedRooms_)
            EXPECT_TRUE(room.expired()) << "a room of this test outlives it";
    }

    void releaseScreens() override
    {
        listener_.reset();
        window_.reset();
        AppDelegate::setShared(nullptr);
        delegate_.reset();
    }

    std::shared_ptr<kit::NavigationController> nav() { return delegate_->rootNavController(); }
    std::shared_ptr<kit::ViewController> top() { return nav()->topViewController(); }

    bool answered(const std::string& path)
    {
        bool done = waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount(path) == 0; });
        settle();
        return done;
    }

    // Opens a room by its route, as the hot page, the discover tab and pushes do, and waits for the
    // room's answer and, for a room on air, the join.
    void openRoom(int64_t roomId)
    {
        ASSERT_TRUE(ScreenRouter::shared().open(XQLiveRoomTempRoute{.roomId = roomId}, nullptr, false));
        settle();
        ASSERT_TRUE(answered("/room/detail"));
        waitFor([&] {
            auto loading = std::dynamic_pointer_cast<XQLiveRoomTempViewController>(nav()->viewControllers().back());
            return !loading;
        }, 30);
        settle();
    }

    std::shared_ptr<XQLiveRoomMainController> openLiveRoom(int64_t roomId)
    {
        openRoom(roomId);
        auto room = std::dynamic_pointer_cast<XQLiveRoomMainController>(top());
        EXPECT_TRUE(room) << "the live room is shown";
        if (room) {
            openedRooms_.push_back(room);
            settleEntrance();
        }
        return room;
    }

    // The entrance springs end and the join runs.
    void settleEntrance()
    {
        advance(1.5);
        settle();
    }

    // Steps the clock in small steps until `done` (the player decodes as the clock goes).
    bool stepUntil(const std::function<bool()>& done, int steps = 600)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(0.05);
            kit::RunLoop::main().runUntil(done, 0.05);
        }
        return done();
    }

    // A second member in a room, reading its lines (what the viewer's room sends).
    struct Listener : kit::IMClientDelegate {
        std::vector<std::pair<int64_t, std::string>> lines; // category, text
        void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>&,
                                    const std::shared_ptr<kit::IMTextMessage>& message) override
        {
            auto attributes = message->attributes();
            int64_t category = attributes.is_object() && attributes.contains("category") && attributes["category"].is_number()
                                   ? attributes["category"].get<int64_t>()
                                   : 0;
            lines.emplace_back(category, message->text());
        }
    };
    // Opens `client` and joins it to `room` (none when the room is not found).
    std::shared_ptr<kit::IMConversation> openAndJoin(kit::IMClient& client, const std::string& room)
    {
        bool opened = false;
        client.openWithCallback([&](bool, std::optional<kit::Error>) { opened = true; });
        EXPECT_TRUE(waitFor([&] { return opened; }, 30));
        std::shared_ptr<kit::IMConversation> conversation;
        bool found = false;
        client.conversationForId(room, [&](std::shared_ptr<kit::IMConversation> c, std::optional<kit::Error>) {
            conversation = c;
            found = true;
        });
        EXPECT_TRUE(waitFor([&] { return found; }, 30));
        bool joined = false;
        if (conversation)
            conversation->joinWithCallback([&](bool, std::optional<kit::Error>) { joined = true; });
        EXPECT_TRUE(waitFor([&] { return joined; }, 30));
        return conversation;
    }

    std::shared_ptr<kit::IMClient> listen(const std::string& room, const std::string& member = "10006")
    {
        listener_ = std::make_shared<Listener>();
        peer_ = kit::IMClient::create(member);
        peer_->setDelegate(listener_);
        peerRoom_ = openAndJoin(*peer_, room);
        return peer_;
    }
    // The lines of a category the listener read.
    std::vector<kit::Json> linesOf(int64_t category)
    {
        settle();
        std::vector<kit::Json> out;
        if (!listener_)
            return out;
        for (const auto& [c, text] : listener_->lines)
            if (c == category)
                out.push_back(kit::Json::parse(text, nullptr, false));
        return out;
    }

    // A live message as the dispatcher hands it to the room's screens.
    static void deliver(XQIMType type, XQLiveAttachment attachment, int64_t time = 0)
    {
        XQIMCommonModel model(type, std::move(attachment));
        if (time)
            model.time = time;
        XQIMManager::shareInstance().receiveProcessedMessage(model);
    }

    static ATUsersModel member(int32_t id, const std::string& name = "鞋友")
    {
        ATUsersModel user;
        user.userId = id;
        user.userName = name;
        user.icon = "http://127.0.0.1/avatar.jpg";
        return user;
    }

    // The gift feature's controller behind a room's gift layer.
    static std::shared_ptr<XQGiftViewController> giftsOf(const std::shared_ptr<XQGiftLayer>& layer)
    {
        auto gifts = std::dynamic_pointer_cast<XQGiftViewController>(layer);
        EXPECT_TRUE(gifts) << "the room hosts the gift feature's controller";
        return gifts;
    }

    // The texts of the barrage lines in flight, in launch order.
    static std::vector<std::string> flyingTexts(const XQBarrageView& barrage)
    {
        std::vector<std::string> texts;
        for (const auto& label : barrage.labelsInFlight())
            texts.push_back(label->text());
        return texts;
    }

    std::shared_ptr<KivAppDelegate> delegate_;
    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<Listener> listener_;
    std::shared_ptr<kit::IMClient> peer_;
    std::shared_ptr<kit::IMConversation> peerRoom_;
    std::vector<std::weak_ptr<XQLiveRoomMainController>> openedRooms_;
};

} // namespace kiv_test
