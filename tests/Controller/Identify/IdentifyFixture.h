#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/HostedAppTest.h"

#include "Controller/Identify/XQIdentifyHomeController.h"
#include "api/identify/ATIdentifyModel.h"
#include "kit/net/UploadManager.h"
#include "kit/ui/Screen.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/WebView.h"
#include "shell/KivAppDelegate.h"

namespace identify_test {

// Members of the sandbox's sample data: an asker with a request waiting for more photos (8111),
// an expert, and a member without a mobile number.
constexpr int64_t kAsker = 10001;
constexpr int64_t kExpert = 10006;
constexpr int64_t kUnbound = 10201;

// The host fixture (host navigation stack, sandbox on demand) for the identify screens.
class IdentifyTest : public kiv_test::HostedAppTest {
protected:
    const char* homeTag() const override { return "identify"; }

    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        HostedAppTest::TearDown();
    }

    // The sandbox (member `userId` logged in, none for 0) with its storage as the upload host.
    sandbox::InProcess& sandbox(int64_t userId = kAsker)
    {
        auto& server = HostedAppTest::sandbox(userId);
        registerFeatures(); // as the program does at launch: the uploader takes the settings' host
        return server;
    }

    static std::shared_ptr<ATIdentifyModel> request(int32_t id, int32_t question, int32_t isShare = 0)
    {
        auto model = std::make_shared<ATIdentifyModel>();
        model->identifyId = id;
        model->question = question;
        model->isShare = isShare;
        model->title = "Air Jordan 1 芝加哥";
        ATImageModel image;
        image.url = "http://127.0.0.1:9/identify" + std::to_string(id) + ".jpg";
        model->images.push_back(image);
        return model;
    }

    // Clicks the page's link `linkId` with `run` (the page's script runner) and checks that the
    // in-app browser comes up over the page with `url` while `web` stays on `pagePath`; closes it.
    void expectLinkOpensTheBrowser(const std::function<std::string(const std::string&)>& run, const std::string& linkId,
                                   const std::shared_ptr<kit::WebView>& web, const std::string& url,
                                   const std::string& pagePath)
    {
        run("document.getElementById('" + linkId + "').click(); 0");
        ASSERT_TRUE(waitFor([&] { return nav_->presentedViewController() != nullptr; }));
        settle();
        auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
        ASSERT_TRUE(navigation);
        auto browser = std::dynamic_pointer_cast<kit::WebBrowserViewController>(navigation->topViewController());
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->url(), url);
        EXPECT_NE(web->currentURL().find(pagePath), std::string::npos);
        navigation->dismissViewController(false);
        settle();
    }

    // Pushes a new identify home and waits for its first page.
    std::shared_ptr<XQIdentifyHomeController> openHome()
    {
        auto home = XQIdentifyHomeController::init();
        push(home);
        EXPECT_TRUE(waitFor([&] { return !home->isRequestFirstPage() && !home->requests().empty(); }));
        settle();
        return home;
    }

    std::string shot(const std::string& name, double width) const
    {
        return std::string(IDENTIFY_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }
};

} // namespace identify_test
