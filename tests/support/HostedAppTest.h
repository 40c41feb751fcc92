#pragma once

// The screen fixtures the features' tests derive from, on kiv_test::AppTest:
//   HostedAppTest        a host window holding a navigation controller over a root screen, and (on
//                        demand) the sandbox with a member logged in;
//   FeaturesHostedTest   the same with the features registered as the program does at launch;
//   UploadingHostedTest  that with the sandbox's storage as the upload host, and its requests and
//                        stored files read back.
// A feature's own fixture derives from one of them and adds only its builders; builders that
// several features use are in tests/support/TrendBuilders.h.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/Patterns.h"
#include "tests/support/ScreenDriver.h"

#include "Tools/Compose/XQUploadController.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/net/UploadManager.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Previewing.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "sandbox/InProcess.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "shell/KivAppDelegate.h"

namespace kiv_test {

class HostedAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        show(HostWindow::open());
    }

    void releaseScreens() override
    {
        window_.reset();
        nav_.reset();
        root_.reset();
    }

    // Starts the sandbox, points the client at it and logs member `userId` in (none for 0).
    sandbox::InProcess& sandbox(int64_t userId = 10001)
    {
        if (!sandbox_) {
            AppTest::sandbox();
            if (userId)
                login(userId);
        }
        return *sandbox_;
    }

    // A new host window at the main screen's present size (after kit::Screen::configureMain) with a
    // new navigation controller over the same root screen, shown and settled.
    void openHostWindow() { show(HostWindow::open(root_)); }

    // Takes `host` as the test's window, navigation controller and root screen, and settles.
    void show(const HostWindow& host)
    {
        root_ = host.root;
        nav_ = host.nav;
        window_ = host.window;
        settle();
    }

    // Pushes a screen onto the host navigation controller and lets it appear.
    void push(const std::shared_ptr<kit::ViewController>& screen)
    {
        nav_->pushViewController(screen, false);
        settle();
    }

    // Lays the host window out (twice: a screen may change constraints while it is laid out).
    void layOutWindow()
    {
        window_->layoutIfNeeded();
        settle();
        window_->layoutIfNeeded();
    }

    // The request parameters the sandbox received for `path`, common keys left out.
    std::vector<kit::Json> sentParams(const std::string& path) { return requestParams(path); }

    // Screenshots: waits until the pictures under `root` have arrived and show (a failed wait fails
    // the test).
    bool letPicturesArrive(const std::shared_ptr<kit::View>& root)
    {
        bool arrived = kiv_test::letPicturesArrive(root);
        EXPECT_TRUE(arrived) << "pictures still loading";
        return arrived;
    }

    // A content page with a reply composer on top of the host stack whose keyboard was just put
    // away: the keyboard stays down when the page comes back after another screen was pushed over
    // it. Pops the page.
    template <class Page> void expectReplyKeyboardStaysDownOnReturn(const std::shared_ptr<Page>& page)
    {
        page->replyController()->cancelEdit();
        settle();
        ASSERT_FALSE(page->replyController()->inputTextIsFirstResponder());
        push(kit::create<kit::ViewController>());
        nav_->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(nav_->topViewController(), page);
        EXPECT_FALSE(page->replyController()->inputTextIsFirstResponder());
        nav_->popViewControllerAnimated(false);
        settle();
    }

    std::shared_ptr<kit::ViewController> root_;
    std::shared_ptr<kit::NavigationController> nav_;
    std::shared_ptr<kit::Window> window_;
};

class FeaturesHostedTest : public HostedAppTest {
protected:
    void SetUp() override
    {
        HostedAppTest::SetUp();
        registerFeatures(); // as the program does at launch: the home's pages come by their routes
    }

    void TearDown() override
    {
        kit::Previewing::resetForTesting();
        HostedAppTest::TearDown();
    }
};

class UploadingHostedTest : public FeaturesHostedTest {
protected:
    void TearDown() override
    {
        XQPublishSession::sharedInstance().setSessionId(0);
        kit::net::UploadManager::shared().setTimeoutInterval(60);
        FeaturesHostedTest::TearDown();
    }

    sandbox::InProcess& storageSandbox()
    {
        auto& server = sandbox(10001);
        registerFeatures(); // as the program does at launch: the uploader takes the settings' host
        return server;
    }

    // The keys the storage was asked to store, in order, and the sizes of their files.
    struct StorageCall {
        std::string key;
        size_t bytes = 0;
        int httpStatus = 0;
    };
    std::vector<StorageCall> storageCalls()
    {
        std::vector<StorageCall> calls;
        for (const auto& record : sandbox_->requestLog("/storage/upload")) {
            StorageCall call;
            call.key = record.params.value("key", "");
            call.httpStatus = record.httpStatus;
            for (const auto& file : record.files)
                if (file.fieldName == "file")
                    call.bytes = file.data.size();
            calls.push_back(call);
        }
        return calls;
    }
    size_t storedFiles() const
    {
        return kit::files::enumerate(kit::files::join(sandbox_->storageFolder(), "uploads")).size();
    }

    void setUploadSwitches(const kit::Json& switches) { sandbox_->server().store().put("upload_switches", switches); }

    // The storage key of a picture: member, JPEG bytes, 32 upper-case hex digits, pixels.
    static bool isPictureKey(const std::string& key, size_t bytes, int width, int height)
    {
        return matchesPattern(key, "10001_byte" + std::to_string(bytes) + "byte_[0-9A-F]{32}_iOS_w" +
                                       std::to_string(width) + "h" + std::to_string(height) + "\\.png");
    }
};

} // namespace kiv_test
