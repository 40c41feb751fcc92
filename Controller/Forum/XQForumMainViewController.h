#pragma once

#include <memory>

#include "Model/Routes/ForumRoutes.h"
#include "ui/XQViewController.h"

class XQForumListViewController;

// The topics page (话题) of the trends home: a frame around one newest-topics list, whose view starts
// 64 points below the page's top. The home sets itself as `topViewController` before the page's
// view loads (the list takes it when it is made), and switches the list's scroll-to-top answer and
// `isInMainScreen` as its current page changes.
class XQForumMainViewController final : public XQViewController, public XQForumTopicsPage {
public:
    static std::shared_ptr<XQForumMainViewController> init();

    std::shared_ptr<kit::ViewController> topViewController() const { return topViewController_.lock(); }
    void setTopViewController(const std::shared_ptr<kit::ViewController>& top) override { topViewController_ = top; }
    bool isInMainScreen() const override { return isInMainScreen_; }
    // Stores the flag; nothing in the page reads it.
    void setIsInMainScreen(bool value) override { isInMainScreen_ = value; }
    bool scrollToTop() const override { return scrollToTop_; }
    // Stores the flag and passes it to the list's table.
    void setScrollToTop(bool value) override;

    // The list the page shows, made on first use.
    std::shared_ptr<XQForumListViewController> newestController();

protected:
    friend class kit::Creation;
    XQForumMainViewController() = default;
    void viewDidLoad() override;

private:
    std::weak_ptr<kit::ViewController> topViewController_;
    bool isInMainScreen_ = false;
    bool scrollToTop_ = false;
    std::shared_ptr<XQForumListViewController> newestController_;
};
