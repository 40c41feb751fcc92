#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Account/AccountFixture.h"

#include "Util/VexorConstants.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "kit/base/Dispatch.h"
#include "kit/net/HttpSession.h"
#include "kit/testing/Finder.h"
#include "kit/ui/Previewing.h"
#include "kit/ui/Screen.h"
#include "shell/KivAppDelegate.h"

namespace trends_test {

using kiv_test::forEachScreenWidth;
using kiv_test::tapView;

// The account fixture (fresh home, analytics, a host navigation stack, the sandbox on demand) with
// builders of trends and the pictures they carry.
class TrendsTest : public account_test::AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        registerFeatures(); // as the program does at launch: the home's pages come by their routes
    }

    void TearDown() override
    {
        kit::Previewing::resetForTesting();
        AccountTest::TearDown();
    }

    static ATImageModel picture(const std::string& name, int32_t width, int32_t height)
    {
        ATImageModel image;
        image.url = "http://127.0.0.1:9/" + name + ".jpg";
        image.width = width;
        image.height = height;
        return image;
    }

    static ATTagModel tag(const std::string& name, double x, double y, int32_t direction)
    {
        ATTagModel model;
        model.tagId = 7;
        model.tagName = name;
        model.x = x;
        model.y = y;
        model.direction = direction;
        return model;
    }

    static std::shared_ptr<ATTrendModel> trend(int32_t trendId, int pictures, int32_t userId = 10002)
    {
        auto model = std::make_shared<ATTrendModel>();
        model->trendId = trendId;
        model->content = "今天入手的新鞋，上脚很舒服";
        model->userInfo.userId = userId;
        model->userInfo.userName = "鞋友" + std::to_string(userId);
        for (int i = 0; i < pictures; ++i)
            model->images.push_back(picture("t" + std::to_string(trendId) + "_" + std::to_string(i), 1080, 1440));
        return model;
    }

    // Screenshots: waits until the pictures under `root` have arrived and show (a failed wait fails
    // the test).
    bool letPicturesArrive(const std::shared_ptr<kit::View>& root)
    {
        bool arrived = kiv_test::letPicturesArrive(root);
        EXPECT_TRUE(arrived) << "pictures still loading";
        return arrived;
    }

    // A detail page on top of the host stack whose reply keyboard was just put away: the keyboard
    // stays down when the page comes back after another screen was pushed over it. Pops the page.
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

    static std::vector<std::string> urlsOf(const ATTrendModel& model)
    {
        std::vector<std::string> urls;
        for (const auto& image : model.images)
            urls.push_back(image.url);
        return urls;
    }
};

} // namespace trends_test
