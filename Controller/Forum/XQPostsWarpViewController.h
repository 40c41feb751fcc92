#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Controller/Forum/XQForumHeaderViewController.h"
#include "Controller/Forum/XQPostsListViewController.h"
#include "Model/Routes/ForumRoutes.h"
#include "View/Forum/XQFourmTitleExpandView.h"
#include "View/Forum/XQPostsTitleView.h"
#include "View/News/VCTitleScrollView.h"
#include "api/forum/ATForumModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Window;
} // namespace kit

// The page of one topic: "最热" and "最新" tabs over a pager with the topic's hot and new posts
// lists, the topic's title (a tap drops its header) and a follow button in the navigation bar, and a
// write bar at the bottom. The hot list's first page brings the topic's record: the follow state and
// the header (a web header for an activity topic, a native one for a plain topic with a title).
// The header drops by itself on the first visit of each topic, and a one-time guide shows how to
// fold it.
class XQPostsWarpViewController final : public XQViewController,
                                        public VCTitleScrollViewDelegate,
                                        public XQMutliViewControllerDelegate,
                                        public XQPostsListViewControllerDelegate,
                                        public XQForumHeaderViewControllerDelegate,
                                        public XQFourmTitleExpandViewDelegate {
public:
    static constexpr double kTabBarHeight = 42;
    static constexpr double kWriteBarHeight = 50;

    static std::shared_ptr<XQPostsWarpViewController> initWithForumId(int32_t forumId);
    static std::shared_ptr<XQPostsWarpViewController> initWithModel(const ATForumModel& model);
    // The screen router's factory: the route's topic when it has an id, else its forumId.
    static std::shared_ptr<XQPostsWarpViewController> initWithRoute(const XQForumTopicRoute& route);
    // Registers the page with the screen router.
    static void registerScreens();

    const ATForumModel& forumModel() const { return forumModel_; }
    int32_t forumId() const { return forumModel_.forumId; }
    double expandHeight() const { return expandHeight_; }
    std::shared_ptr<kit::View> expandContentView();
    const std::shared_ptr<XQPostsTitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<XQFourmTitleExpandView>& expandView() const { return expandView_; }
    const std::shared_ptr<XQForumHeaderViewController>& expandHeaderCotroller() const { return expandHeaderCotroller_; }
    const std::shared_ptr<kit::View>& veil() const { return veil_; }
    const std::shared_ptr<kit::Window>& guideWindow() const { return guideWindow_; }
    std::shared_ptr<VCTitleScrollView> tabScrollView();
    std::shared_ptr<kit::View> topView();
    std::shared_ptr<XQMutliViewController> mutilController();
    std::shared_ptr<kit::Button> followButton();
    const std::shared_ptr<kit::Button>& replyButton() const { return replyButton_; }
    std::shared_ptr<XQPostsListViewController> hotList() const;
    std::shared_ptr<XQPostsListViewController> newList() const;

    // VCTitleScrollViewDelegate
    void titleDidSelected(int64_t index) override;
    // XQMutliViewControllerDelegate
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

    // XQPostsListViewControllerDelegate: the hot list delivered the topic's record with a first page.
    void setupAndShowExpandView(const ATForumModel& model) override;
    void followCurrentForum();
    void publishFinished();
    void setupReplyButton();
    void rightButtonTaped();

    // The header.
    void setupExpandView();
    void hideExpandViewForFirstEnter();
    void titleViewTaped();
    void popAnimation(double y);
    void showFirstGuide();
    void finishGuide();
    // Both header kinds
    void enterMyPage() override;
    void showImage(const std::string& url, const std::shared_ptr<kit::View>& view) override;
    void closeHeader() override;
    // The web header
    void showWebView(const std::string& url) override;
    void jumpOtherController(const std::string& type, int64_t jumpId) override;
    void showPhotoBrowser(const std::vector<std::string>& urls, int64_t index) override;

protected:
    friend class kit::Creation;
    explicit XQPostsWarpViewController(ATForumModel model);
    void setup() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    bool headerExists() const { return expandView_ || expandHeaderCotroller_; }
    bool needsLogin();
    void pushScreen(const std::shared_ptr<kit::ViewController>& screen);
    void presentScreen(const std::shared_ptr<kit::ViewController>& screen);

    double expandHeight_ = 0;
    std::shared_ptr<kit::View> expandContentView_;
    std::shared_ptr<XQPostsTitleView> titleView_;
    std::shared_ptr<XQFourmTitleExpandView> expandView_;
    std::shared_ptr<XQForumHeaderViewController> expandHeaderCotroller_;
    std::shared_ptr<kit::View> veil_;
    std::shared_ptr<kit::Window> guideWindow_;
    std::shared_ptr<VCTitleScrollView> tabScrollView_;
    std::shared_ptr<kit::View> topView_;
    std::shared_ptr<XQMutliViewController> mutilController_;
    ATForumModel forumModel_;
    std::shared_ptr<kit::Button> followButton_;
    std::shared_ptr<kit::Button> replyButton_;
    kit::ObserverToken publishObserver_;
    // Counts folds and unfolds: a fade's end hides the layer only when no later toggle came.
    uint64_t toggleCount_ = 0;
};
