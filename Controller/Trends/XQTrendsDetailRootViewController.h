#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "View/Trends/XQTrendsDetailRootHeaderView.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQViewController.h"

namespace kit {
class ImageView;
}

class XQTrendsBridgePostsViewController;

// A feed's live list: the rows a list shows (without followed-goods notices), one object for the
// list's whole life, emptied and refilled in place, and shared with the detail container opened
// from it.
using XQTrendCoterieList = std::vector<std::shared_ptr<ATTrendCoterieModel>>;

// What the detail container asks of the list it was opened from.
class XQTrendsDetailRootViewControllerDelegate {
public:
    virtual ~XQTrendsDetailRootViewControllerDelegate() = default;
    virtual void requestNextPageFormTrendDetailRootView() = 0;
    virtual void deleteTrendCoterieType(int64_t type, int64_t unionId) = 0;
    virtual void favStateChagned(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void scrollToTrend(int64_t index) = 0;
};

// Remembers, for the run of the program, whether the member has swiped each way in a container.
class XQAnalyticsManager final {
public:
    static XQAnalyticsManager& sharedInstance();
    static void resetForTesting();

    bool didSweepLeft = false;
    bool didSweepRight = false;
    // NO the first time in a run, YES from then on.
    bool firstUsingSweepLeft();
    bool firstUsingSweepRight();
};

// Shows the items of a list one at a time and swipes through the whole list with three reused
// pages (the shared detail page) in a horizontal paging scroll view; their author bars lie in a
// second scroll view in the navigation bar that follows and cross-fades.
//
// The window of items the positions show: a list of up to three items shows item i at position i;
// a longer one shows row - 1, row, row + 1 (items 0-2 at the first row, the last three at the last).
// After every settled swipe, and whenever the opener hands a changed list over, the window is
// worked out again: a page that already shows an item of the new window keeps it (the shown page is
// never reloaded), the others load the remaining items. The opener is asked for its next page when
// at most four items remain from the shown one. A list of four or more loads only the shown item
// until the container first appears, then its neighbours. While a page's composer is up the pages
// do not swipe. A swipe in a list of up to three items changes only
// the shown position (the row stays, nothing is asked or recorded); the swipe events count only
// swipes that move the window. A settled swipe or removal in a longer list tells the opener the row
// and stops playing videos (as does leaving); when it re-centres the pages, each hears
// viewWillAppear again. An empty list closes the container and still asks the opener for more.
class XQTrendsDetailRootViewController final : public XQViewController,
                                               public kit::ScrollViewDelegate,
                                               public XQTrendsDetailRootHeaderViewDelegate,
                                               public XQTrendsDetailViewControllerDelegate {
public:
    static std::shared_ptr<XQTrendsDetailRootViewController> initWithTrendsModel(
        std::shared_ptr<XQTrendCoterieList> list, int64_t row);

    // The first item of the window, the number of positions and the shown position.
    struct Window {
        int64_t first = 0;
        int64_t pages = 0;
        int64_t shown = 0;
    };
    static Window windowFor(int64_t count, int64_t row);

    const std::shared_ptr<XQTrendCoterieList>& trendsModelArray() const { return list_; }
    int64_t row() const { return row_; }
    std::weak_ptr<XQTrendsDetailRootViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsDetailRootViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    bool showKeyboard() const { return showKeyboard_; }
    void setShowKeyboard(bool value) { showKeyboard_ = value; }
    // A removal in place is under way: settling keeps the row (the list lost the item the pages
    // move over), and an animated scroll that ends settles. Cleared by that settling.
    bool deleteAnimateFlag() const { return deleteAnimateFlag_; }
    void setDeleteAnimateFlag(bool value) { deleteAnimateFlag_ = value; }
    // How the container is shown: normally, as the preview of a firm press (the shown item's author
    // bar appears as a picture at the top left, since a preview has no navigation bar), or opened
    // from such a preview (the picture goes).
    enum class ForceTouchMode : uint32_t { normal = 0, preview = 1, committed = 2 };
    ForceTouchMode forceTouchMode() const { return forceTouchMode_; }
    void setForceTouchMode(ForceTouchMode mode) { forceTouchMode_ = mode; }
    // The snapshot of the shown author bar in preview mode; made on first use.
    std::shared_ptr<kit::ImageView> userInfoImageView();
    std::shared_ptr<kit::ScrollView> mainScrollView();
    std::shared_ptr<kit::ScrollView> headerScrollView();
    // The page at a position (0 left, 1 middle, 2 right), or null.
    std::shared_ptr<XQTrendsBridgePostsViewController> pageAt(int64_t position) const;

    // The owner hands the (same) list again after a page or a deletion.
    void setTrendsModelArray(std::shared_ptr<XQTrendCoterieList> list);
    void reloadLeftAndRightData();
    // Pops the container when the shown row lies beyond the list; answers whether it did.
    bool arrayBounds();
    // Only the shown page's table scrolls to the top on a tap of the status bar.
    void whoCanScrollToTop();
    void requestNextPage();
    // Settles on the page at the scroll view's offset (what the end of a swipe does).
    void settle();

    // Removing a page in place. A caller removes the list's item, takes its page out, moves the
    // pages right of it one position left, sets `deleteAnimateFlag` and scrolls (animated) onto the
    // page now showing the next item; that settling works the window out again around the row,
    // reusing the removed page. A position holding no page is left alone.
    // The page at `position` gets `eq` -1 and its view and author bar leave their scroll views.
    void removeEq(int64_t position);
    // The page at `eq` moves one position left (its `eq` - 1), its view and author bar to `x`.
    void changeX(double x, int64_t eq);
    // removeEq(0), then the pages at 1 and 2 move to 0 and 1.
    void removeEq0();
    // removeEq(1), then the page at 2 moves to 1.
    void removeEq1();
    void removeEq2();
    // The page at `position` shows `trendModel` (reloaded); a null item or an empty position does
    // nothing.
    void reloadTrendDetailView(int64_t position, const std::shared_ptr<ATTrendCoterieModel>& trendModel);

    // kit::ScrollViewDelegate
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;
    // XQTrendsDetailRootHeaderViewDelegate
    void enterMyPage(const ATUsersModel& user) override;
    void deleteTrendsType(int64_t type, int64_t unionId) override;
    void headerViewDidPopToRoot() override;
    // XQTrendsDetailViewControllerDelegate: a composer up stops the swiping, down allows it again; a
    // like on a page's trend is copied onto the list's record of that trend, so the opener's row
    // shows it.
    void replyViewPopUp(bool up) override;
    void favStateChagned(const std::shared_ptr<ATTrendModel>& trend) override;

protected:
    friend class kit::Creation;
    XQTrendsDetailRootViewController(std::shared_ptr<XQTrendCoterieList> list, int64_t row);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void layoutWindow();
    void settled();
    void pop();
    double pageWidth() const;

    std::shared_ptr<XQTrendCoterieList> list_;
    int64_t row_ = 0;
    bool showKeyboard_ = false;
    bool deleteAnimateFlag_ = false;
    // The list changed while the pages moved: the window is laid out again once they rest.
    bool relayoutWhenResting_ = false;
    ForceTouchMode forceTouchMode_ = ForceTouchMode::normal;
    std::shared_ptr<kit::ImageView> userInfoImageView_;
    bool popped_ = false;
    bool appeared_ = false;
    std::weak_ptr<XQTrendsDetailRootViewControllerDelegate> delegate_;
    std::shared_ptr<kit::ScrollView> mainScrollView_;
    std::shared_ptr<kit::ScrollView> headerScrollView_;
    // The pages by position; null beyond the window.
    std::array<std::shared_ptr<XQTrendsBridgePostsViewController>, 3> pages_;
    // Pages taken out by removeEq, reused first when the window is laid out again (three pages at
    // most exist in all).
    std::vector<std::shared_ptr<XQTrendsBridgePostsViewController>> removedPages_;
    Window window_;
};
