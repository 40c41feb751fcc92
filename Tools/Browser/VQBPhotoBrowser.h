#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Model/Browser/VQBPhoto.h"
#include "Tools/Browser/VQBZoomingScrollView.h"
#include "api/trend/ATImageModel.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Color.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

struct XQPhotoBrowserRoute;

namespace kit {
class Button;
class ImageView;
class Label;
class View;
} // namespace kit
class VQBCaptionView;
class VQBPhotoBrowser;
class VQBZoomingScrollView;

// Posted (no object) when a browser closes.
inline constexpr const char* kNotifyPhotoBrowserDismissed = "kNotifyPhotoBrowserDismissed";

// Optional callbacks of the browser.
class VQBPhotoBrowserDelegate {
public:
    virtual ~VQBPhotoBrowserDelegate() = default;
    virtual void didShowPhotoAtIndex(VQBPhotoBrowser& browser, size_t index) { (void)browser, (void)index; }
    virtual void didDismissAtPageIndex(VQBPhotoBrowser& browser, size_t index) { (void)browser, (void)index; }
    virtual std::shared_ptr<VQBCaptionView> captionViewForPhotoAtIndex(VQBPhotoBrowser& browser, size_t index)
    {
        (void)browser, (void)index;
        return nullptr;
    }
};

// The full-screen viewer of published pictures, presented modally: one zoomable page per picture in
// a horizontally paging container (pages 20 points apart), the pages' tags with a button that hides
// or shows them (mode 1), a counter "n / count" in a transparent bar at the bottom, and a single tap
// on a picture that closes it. Only the pages within the visible bounds exist; at most 2 pages that
// left them are kept. The browser obeys only the notices of its own pages and photos.
class VQBPhotoBrowser final : public kit::ViewController,
                              public kit::ScrollViewDelegate,
                              public VQBZoomingPageDelegate {
public:
    static constexpr double kPadding = 10;
    static constexpr size_t kMaxRecycled = 2;
    static constexpr int kPageTagOffset = 1000;

    // --- Initialisers -------------------------------------------------------------------------------
    static std::shared_ptr<VQBPhotoBrowser> initWithPhotos(std::vector<std::shared_ptr<VQBPhoto>> photos);
    static std::shared_ptr<VQBPhotoBrowser> initWithPhotoURLs(const std::vector<std::string>& urls, int sizeFixed = 0);
    static std::shared_ptr<VQBPhotoBrowser> initWithPhotoURLs(const std::vector<std::string>& urls, int sizeFixed,
                                                              std::vector<ATImageModel> imageModelArray);
    // From a parsed pictures-with-tags list: elements that decode to nothing or have no "url" are
    // left out; the others keep their order.
    static std::shared_ptr<VQBPhotoBrowser> initWithPhotoTagJson(const kit::Json& list, int sizeFixed);
    static std::shared_ptr<VQBPhotoBrowser> initWithPhotoViewer(const std::vector<kit::ImagePtr>& images);
    // The browser of a route (Model/Routes/BrowserRoutes.h), as every opener makes it through the
    // screen router; makeFromParameters reads the route's keys from an object first. No browser
    // (null) when there is no picture to show.
    static std::shared_ptr<VQBPhotoBrowser> initWithRoute(const XQPhotoBrowserRoute& route);
    static std::shared_ptr<VQBPhotoBrowser> makeFromParameters(const kit::Json& parameters);

    ~VQBPhotoBrowser() override;

    // --- Options --------------------------------------------------------------------------------------
    bool displayDoneButton = true;
    bool displayToolbar = true;
    bool displayActionButton = false;
    bool displayCounterLabel = false;
    bool displayArrowButton = false;
    bool usePopAnimation = false;
    bool useWhiteBackgroundColor = false;
    bool arrowButtonsChangePhotosAnimated = true;
    bool forceHideStatusBar = false;
    double backgroundScaleFactor = 1.0;
    double animationDuration = 0.28;
    std::optional<kit::Color> trackTintColor;
    std::optional<kit::Color> progressTintColor;
    std::weak_ptr<VQBPhotoBrowserDelegate> delegate;

    int sizeFixed() const { return sizeFixed_; }
    bool isImageViewer() const { return isImageViewer_; }
    bool isNotDisplayTag() const { return isNotDisplayTag_; }

    // An index at or past the end becomes the last index.
    void setInitialPageIndex(size_t index);
    size_t currentPageIndex() const { return currentPageIndex_; }

    // --- Photos and pages ---------------------------------------------------------------------------
    size_t numberOfPhotos() const { return photos_.size(); }
    std::shared_ptr<VQBPhoto> photoAtIndex(size_t index) const;
    // The photo's picture, or empty after starting its loading.
    VQBPhotoContent imageForPhoto(const std::shared_ptr<VQBPhoto>& photo) override;
    std::shared_ptr<VQBZoomingScrollView> pageDisplayedAtIndex(size_t index) const;
    std::shared_ptr<VQBZoomingScrollView> pageDisplayingPhoto(const VQBPhoto* photo) const;
    bool isDisplayingPageForIndex(size_t index) const;
    const std::set<std::shared_ptr<VQBZoomingScrollView>>& visiblePages() const { return visiblePages_; }
    size_t recycledPageCount() const { return recycledPages_.size(); }
    std::shared_ptr<VQBZoomingScrollView> sharePage() const { return sharePage_.lock(); }
    std::shared_ptr<kit::ScrollView> pagingScrollView() const { return pagingScrollView_; }
    void reloadData();
    void tilePages();
    kit::Rect frameForPageAtIndex(size_t index) const;

    // --- Bar, tags, arrows ----------------------------------------------------------------------------
    std::shared_ptr<kit::Label> counterLabel() const { return counterLabel_; }
    std::shared_ptr<kit::View> toolbar() const { return toolbar_; }
    std::shared_ptr<kit::Button> previousButton() const { return previousButton_; }
    std::shared_ptr<kit::Button> nextButton() const { return nextButton_; }
    std::shared_ptr<kit::Button> displayTagButton();
    void updateToolbar();
    void showDisplayTagButton();
    void hideDisplayTagButton();
    void displayTagButtonTaped();
    void jumpToPageAtIndex(size_t index);
    void gotoPreviousPage();
    void gotoNextPage();

    // --- Closing ----------------------------------------------------------------------------------------
    void closeSelf();
    void doneButtonPressed();
    void dismissPhotoBrowserAnimated(bool animated);

    // VQBZoomingPageDelegate; the controls always stay visible.
    void cancelControlHiding() override {}
    void hideControlsAfterDelay() override {}
    std::optional<kit::Color> pageTrackTintColor() const override { return trackTintColor; }
    std::optional<kit::Color> pageProgressTintColor() const override { return progressTintColor; }
    std::shared_ptr<kit::ViewController> pageScreen() override;

    // kit::ScrollViewDelegate
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    VQBPhotoBrowser();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void didReceiveMemoryWarning() override;

private:
    static std::shared_ptr<VQBPhotoBrowser> makeCommon();
    void observeNotices();
    void performOpening();
    void performLayout();
    // Frames of the bar, its items, the container and the visible pages for the view's size.
    void layoutControls();
    void configurePage(const std::shared_ptr<VQBZoomingScrollView>& page, size_t index);
    std::shared_ptr<VQBCaptionView> captionViewForPhotoAtIndex(size_t index);
    kit::Rect frameForCaptionView(const std::shared_ptr<VQBCaptionView>& caption, size_t index) const;
    kit::Rect frameForPagingScrollView();
    kit::Size contentSizeForPagingScrollView() const;
    kit::Point contentOffsetForPageAtIndex(size_t index) const;
    void didStartViewingPageAtIndex(size_t index);
    void loadAdjacentPhotosIfNecessary(const std::shared_ptr<VQBPhoto>& photo);
    void handlePhotoLoadingDidEnd(const std::shared_ptr<VQBPhoto>& photo);
    bool ownsPage(const void* page) const;
    void takePresenterStyle();
    void restorePresenterStyle();

    std::vector<std::shared_ptr<VQBPhoto>> photos_;
    std::optional<std::vector<ATImageModel>> imageModelArray_;
    int sizeFixed_ = 0;
    bool isImageViewer_ = false;
    size_t currentPageIndex_ = 0;
    size_t initalPageIndex_ = 0;
    bool viewIsActive_ = false;
    bool performingLayout_ = false;
    bool rotating_ = false;
    bool autoHide_ = true;
    bool notFirstLoad_ = false;
    bool isNotDisplayTag_ = false;
    bool noTagOnHiddenDisplayButton_ = false;
    bool presenterStyleTaken_ = false;
    bool presenterStyleRestored_ = true;

    std::shared_ptr<kit::ScrollView> pagingScrollView_;
    std::set<std::shared_ptr<VQBZoomingScrollView>> visiblePages_;
    std::vector<std::shared_ptr<VQBZoomingScrollView>> recycledPages_;
    std::weak_ptr<VQBZoomingScrollView> sharePage_;
    std::shared_ptr<kit::View> toolbar_;
    std::shared_ptr<kit::Label> counterLabel_;
    std::shared_ptr<kit::Button> previousButton_;
    std::shared_ptr<kit::Button> nextButton_;
    std::shared_ptr<kit::Button> doneButton_;
    std::shared_ptr<kit::Button> displayTagButton_;
    std::shared_ptr<kit::View> openingBackdrop_;
    std::shared_ptr<kit::ImageView> miniImageView_;

    std::weak_ptr<kit::ViewController> applicationTopViewController_;
    kit::ModalPresentationStyle previousModalPresentationStyle_ = kit::ModalPresentationStyle::fullScreen;
    std::vector<kit::ObserverToken> observers_;
};
