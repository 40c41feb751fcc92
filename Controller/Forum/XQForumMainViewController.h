#pragma once

#include <memory>

#include "ui/XQViewController.h"

namespace kit {
class Label;
}

// The topics page (话题) of the trends home in its least form: the page the home shows, pushes
// from and keeps informed (`topViewController`, `isInMainScreen`, scroll-to-top). The topic lists
// themselves come with the topics screens.
class XQForumMainViewController final : public XQViewController {
public:
    static std::shared_ptr<XQForumMainViewController> init();

    std::shared_ptr<kit::ViewController> topViewController() const { return topViewController_.lock(); }
    void setTopViewController(const std::shared_ptr<kit::ViewController>& top) { topViewController_ = top; }
    bool isInMainScreen() const { return isInMainScreen_; }
    void setIsInMainScreen(bool value) { isInMainScreen_ = value; }
    bool scrollToTop() const { return scrollToTop_; }
    void setScrollToTop(bool value) { scrollToTop_ = value; }

protected:
    friend class kit::Creation;
    XQForumMainViewController() = default;
    void viewDidLoad() override;

private:
    std::weak_ptr<kit::ViewController> topViewController_;
    bool isInMainScreen_ = false;
    bool scrollToTop_ = false;
    std::shared_ptr<kit::Label> label_;
};
