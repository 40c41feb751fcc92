#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ProgramRoot.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Chat/XQChatConversListViewController.h"
#include "Controller/Chat/XQSingleChatViewController.h"
#include "Model/Routes/ChatRoutes.h"
#include "Util/IM/XQChatManager.h"
#include "core/ScreenRouter.h"
#include "kit/services/IMClient.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "shell/KivAppDelegate.h"
#include "Controller/MessageCenter/XQMessageViewController.h"

namespace chat_test {

// One other member on the in-process IM service, with their own client and the private
// conversation with member 10001.
struct Peer {
    std::string id;
    std::string name;
    std::string avatar;
    std::shared_ptr<kit::IMClient> client;
    std::shared_ptr<kit::IMConversation> conversation;
};

// Member 10001 logged in against the sandbox, the features registered and the member's IM client
// opened as the program does at launch, the application delegate's root navigation in a visible
// window. The IM service is the in-process one, on the virtual clock.
class ChatTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "chat"; }

    void SetUp() override
    {
        AppTest::SetUp();
        sandbox();
        connectIM();
        login(10001);
        registerFeatures();
        openRoot();
    }

    void releaseScreens() override
    {
        peers_.clear();
        window_.reset();
        AppDelegate::setShared(nullptr);
        delegate_.reset();
    }

    void openRoot()
    {
        if (window_)
            window_->setHidden(true);
        kiv_test::openProgramRoot(delegate_, window_);
        delegate_->openChatClient();
        auto& chat = XQChatManager::sharedInstance();
        ASSERT_TRUE(untilIM([&] { return chat.openLinkSucceed(); }));
        settle();
    }

    // The IM service the member's client talks to: the in-process one here.
    virtual void connectIM() {}
    // Runs the program until `done` holds: on the virtual clock for the in-process IM service.
    virtual bool untilIM(const std::function<bool()>& done) { return advanceUntil(done, 30); }

    std::shared_ptr<kit::NavigationController> nav() { return delegate_->rootNavController(); }
    std::shared_ptr<kit::ViewController> top()
    {
        auto shown = nav()->topViewController();
        if (auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(shown))
            if (auto tab = std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController()))
                return tab->topViewController();
        return shown;
    }

    std::string avatar(int n) { return sandbox().baseUrl() + "/storage/samples/sample0" + std::to_string(n) + ".jpg"; }

    // A member with a client of their own and the conversation with 10001 (the same one 10001's
    // manager gets).
    Peer& peer(int32_t id, const std::string& name, int picture)
    {
        Peer p{std::to_string(id), name, avatar(picture), kit::IMClient::create(std::to_string(id)), nullptr};
        p.client->setCredentialProvider([](const std::string&) { return std::optional<std::string>("peer"); });
        bool opened = false;
        p.client->openWithCallback([&](bool ok, std::optional<kit::Error>) { opened = ok; });
        EXPECT_TRUE(advanceUntil([&] { return opened; }, 30));
        kit::Json attributes{{"userid_to", 10001}, {"username_to", "测试鞋友"},   {"userid_from", id},
                             {"username_from", name}, {"avatar_from", p.avatar}};
        p.client->createConversation("", {"10001"}, attributes, kit::IMConversationOptions{true, false},
                                     [&](std::shared_ptr<kit::IMConversation> made, std::optional<kit::Error>) {
                                         p.conversation = std::move(made);
                                     });
        EXPECT_TRUE(advanceUntil([&] { return p.conversation != nullptr; }, 30));
        peers_.push_back(std::make_unique<Peer>(std::move(p)));
        return *peers_.back();
    }

    // The peer sends texts, `gap` seconds apart on the virtual clock; each reaches 10001.
    void say(Peer& p, const std::vector<std::string>& texts, double gap = 2)
    {
        for (const auto& text : texts) {
            kit::Json attributes{{"userid_from", std::stoi(p.id)}, {"username_from", p.name}, {"avatar_from", p.avatar},
                                 {"userid_to", 10001},             {"type", 0}};
            bool sent = false;
            p.conversation->sendMessage(kit::IMTextMessage::create(text, attributes),
                                        [&](bool ok, std::optional<kit::Error>) { sent = ok; });
            EXPECT_TRUE(advanceUntil([&] { return sent; }, 30));
            advance(gap);
        }
        settle();
        XQChatManager::sharedInstance().waitForCache();
    }

    // The peer sends a picture of the given size.
    void sayPicture(Peer& p, const std::string& url, int width, int height)
    {
        kit::Json attributes{{"userid_from", std::stoi(p.id)}, {"username_from", p.name}, {"avatar_from", p.avatar},
                             {"userid_to", 10001},             {"type", 1},
                             {"image_width", width},          {"image_height", height}};
        bool sent = false;
        p.conversation->sendMessage(kit::IMTextMessage::create(url, attributes),
                                    [&](bool ok, std::optional<kit::Error>) { sent = ok; });
        EXPECT_TRUE(advanceUntil([&] { return sent; }, 30));
        settle();
    }

    // The chat with the member as the member page opens it: the conversation made (or found) by the
    // manager, the screen by its route, pushed.
    std::shared_ptr<XQSingleChatViewController> openChat(int32_t id, const std::string& name)
    {
        ATUsersModel target;
        target.userId = id;
        target.userName = name;
        std::shared_ptr<kit::IMConversation> conversation;
        XQChatManager::sharedInstance().createConversationWithTargetUser(
            target, [&](std::shared_ptr<kit::IMConversation> made, std::optional<kit::Error>) { conversation = made; });
        EXPECT_TRUE(advanceUntil([&] { return conversation != nullptr; }, 30));
        auto screen = ScreenRouter::shared().make(
            XQSingleChatRoute{.targetUser = target, .conversationId = conversation ? conversation->conversationId() : ""});
        auto chat = std::dynamic_pointer_cast<XQSingleChatViewController>(screen);
        EXPECT_TRUE(chat);
        if (!chat)
            return nullptr;
        nav()->pushViewController(chat, false);
        settle();
        EXPECT_TRUE(waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; })); // /users/isIm
        settle();
        return chat;
    }

    // The message centre on its private-message page, opened as push pt 8 opens it.
    std::shared_ptr<XQChatConversListViewController> openListByPush()
    {
        delegate_->pushWithInfoDict(kit::Json{{"pt", 8}});
        settle();
        auto centre = std::dynamic_pointer_cast<XQMessageViewController>(nav()->topViewController());
        EXPECT_TRUE(centre);
        if (!centre)
            return nullptr;
        auto list = std::dynamic_pointer_cast<XQChatConversListViewController>(centre->favController());
        XQChatManager::sharedInstance().waitForCache();
        settle();
        return list;
    }

    template <class Cell> std::shared_ptr<Cell> cellAt(kit::TableView& table, int64_t row)
    {
        window_->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
    }

    void letPicturesArrive()
    {
        kiv_test::letPicturesArrive(window_);
        settle();
    }

    std::string shot(const std::string& name, double width) const
    {
        return std::string(CHAT_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }

    std::shared_ptr<KivAppDelegate> delegate_;
    std::shared_ptr<kit::Window> window_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

} // namespace chat_test
