#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ui/ScrollView.h"
#include "ui/XQViewController.h"

namespace kit {
class ImageView;
}

// The embedding screen of an XQMutliViewController hears every scroll event of its scroll view.
class XQMutliViewControllerDelegate {
public:
    virtual ~XQMutliViewControllerDelegate() = default;
    virtual void scrollViewDidScroll(kit::ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) { (void)scrollView; }
};

// A fixed list of base screens side by side as the pages of one horizontally paging scroll view,
// one screen width per page. Only the current page's view is in the scroll view; its neighbours
// show as still pictures taken each time the page changes. The embedding screen changes page by
// scrolling the scroll view to (index × screen width, 0), animated.
class XQMutliViewController : public XQViewController, public kit::ScrollViewDelegate {
public:
    // The container on those pages (the platform's initWithViewControllers).
    static std::shared_ptr<XQMutliViewController> makeWithViewControllers(
        std::vector<std::shared_ptr<XQViewController>> pages);

    const std::vector<std::shared_ptr<XQViewController>>& viewControllers() const { return viewControllers_; }
    size_t controllerCount() const { return viewControllers_.size(); }

    std::shared_ptr<kit::ScrollView> scrollView();
    void setScrollView(std::shared_ptr<kit::ScrollView> view) { scrollView_ = std::move(view); }
    int64_t currentPage() const { return currentPage_; }
    void setCurrentPage(int64_t page) { currentPage_ = page; }
    std::weak_ptr<XQMutliViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMutliViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<kit::ImageView> leftImage();
    void setLeftImage(std::shared_ptr<kit::ImageView> image) { leftImage_ = std::move(image); }
    std::shared_ptr<kit::ImageView> rightImage();
    void setRightImage(std::shared_ptr<kit::ImageView> image) { rightImage_ = std::move(image); }

    void initScrollView();
    // Shows the page at `index` (an index outside the list is ignored).
    void refreshPage(int64_t index);
    // Places the pictures of the neighbours of page `index`.
    void captureSide(int64_t index);

    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    explicit XQMutliViewController(std::vector<std::shared_ptr<XQViewController>> pages);

    void viewDidLoad() override;

private:
    void showPageUnderOffset(kit::ScrollView& scrollView);

    std::vector<std::shared_ptr<XQViewController>> viewControllers_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    int64_t currentPage_ = 0;
    std::weak_ptr<XQMutliViewControllerDelegate> delegate_;
    std::shared_ptr<kit::ImageView> leftImage_;
    std::shared_ptr<kit::ImageView> rightImage_;
};
