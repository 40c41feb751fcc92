/*
 * Shows a row of photos full screen, one page per photo, in a paging scroll view that builds just
 * the pages in sight. The factories fill the photo list, the first appearance takes over the
 * presenter's style and rebuilds the pages, and from then on scrolling moves the current index,
 * which the counter, the arrows and the neighbour loading follow. Pages ask for their picture
 * through imageForPhoto, and the end of a load comes back as a notification that is matched to a
 * photo and then to its page. The photo list, the optional tag models and the page tags share one
 * zero-based index. Closing tells the delegate the last page and gives the presenter its own style
 * back.
 */
#include "Tools/Browser/VQBPhotoBrowser.h"

#include "Model/Routes/BrowserRoutes.h"
#include "kit/base/Reflection.h"

#include <algorithm>
#include <cmath>

#include "Tools/Browser/VQBZoomingScrollView.h"
#include "View/Browser/VQBCaptionView.h"
#include "core/DTJsonDecoder.h"
#include "core/XQAnalytics.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

namespace {

// layoutControls picks between the two bar heights on each layout: the lower one when the view is
// wider than it is high.
constexpr double kToolbarHeight = 44;
constexpr double kToolbarHeightLandscape = 32;
constexpr double kCounterWidth = 95;
constexpr double kCounterHeight = 40;
// The counter's word between the two numbers.
constexpr const char* kCounterWordOf = "/";

// The cast is unchecked, so the weak pointer has to come from a VQBPhotoBrowser's own
// weak_from_this(). A browser that is already gone gives null, which callers test before use.
std::shared_ptr<VQBPhotoBrowser> browserOf(const std::weak_ptr<kit::ViewController>& weak)
{
    return std::static_pointer_cast<VQBPhotoBrowser>(weak.lock());
}

} // namespace

// --- Making ------------------------------------------------------------------------------------------

VQBPhotoBrowser::VQBPhotoBrowser()
{
    setHidesBottomBarWhenPushed(true);
    setAutomaticallyAdjustsScrollViewInsets(false);
    modalTransitionStyle = kit::ModalTransitionStyle::crossDissolve;
}

VQBPhotoBrowser::~VQBPhotoBrowser()
{
    // Covers a browser that is destroyed without its dismissal having completed; after a completed
    // one this does nothing.
    restorePresenterStyle();
    // The pages' decoded GIFs of photos nobody holds once the browser's are gone (after this turn).
    kit::dispatch::main([] { VQBDecodedGifs::shared().dropUnheld(); });
}

// Observing needs weak_from_this(), which is still empty while the constructor runs, so it is done
// here once a shared pointer owns the browser. The public factories all come through this method;
// a browser made without it would hear no page and no finished load.
std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::makeCommon()
{
    auto browser = kit::create<VQBPhotoBrowser>();
    browser->observeNotices();
    return browser;
}

std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::initWithPhotos(std::vector<std::shared_ptr<VQBPhoto>> photos)
{
    auto browser = makeCommon();
    browser->photos_ = std::move(photos);
    // Whether the first page's picture is cached decides the opening animation: looked for off the
    // main thread from now on.
    if (auto first = browser->photoAtIndex(0))
        first->lookForCachedPicture();
    return browser;
}

// sizeFixed is stored after the photos are in place. It is handed to each page as the page is made
// and decides in viewDidLoad whether the tag button is shown, so it has to be set before the view
// loads.
std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::initWithPhotoURLs(const std::vector<std::string>& urls, int sizeFixed)
{
    auto browser = initWithPhotos(VQBPhoto::photosWithURLs(urls));
    browser->sizeFixed_ = sizeFixed;
    return browser;
}

// The models are matched to the photos by position: configurePage gives photo i the model at i,
// and a photo beyond the end of the list gets none.
std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::initWithPhotoURLs(const std::vector<std::string>& urls, int sizeFixed,
                                                                    std::vector<ATImageModel> imageModelArray)
{
    auto browser = initWithPhotoURLs(urls, sizeFixed);
    browser->imageModelArray_ = std::move(imageModelArray);
    return browser;
}

// Builds the URL list and the model list side by side. Anything other than an array leaves both
// empty and still returns a browser, where initWithRoute would return null.
std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::initWithPhotoTagJson(const kit::Json& list, int sizeFixed)
{
    std::vector<std::string> urls;
    std::vector<ATImageModel> models;
    if (list.is_array()) {
        for (const auto& element : list) {
            // An element without a string "url" is skipped before decoding, and one whose model
            // fails to decode or has an empty url is skipped after it.
            if (!element.is_object() || !element.contains("url") || !element["url"].is_string())
                continue;
            auto model =
                DTJsonDecoder::decoder().decodeWithClass(kit::classInfoOf<ATImageModel>(), element).as<ATImageModel>();
            if (!model || model->url.empty())
                continue;
            // Both lists grow together so that one index serves both: of three elements with the
            // second one malformed, the third ends up at index 1 in each.
            urls.push_back(model->url);
            models.push_back(*model);
        }
    }
    return initWithPhotoURLs(urls, sizeFixed, std::move(models));
}

// For pictures already in memory. The viewer flag makes viewDidLoad skip the opening animation, so
// miniImageView_ stays unset and tilePages gives the first page no origin frame.
std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::initWithPhotoViewer(const std::vector<kit::ImagePtr>& images)
{
    auto browser = initWithPhotos(VQBPhoto::photosWithImages(images));
    browser->isImageViewer_ = true;
    return browser;
}

// The untyped way in: decodes the parameters into the route and shares initWithRoute's rules. Null
// comes back for anything but an object, and also when the route holds no usable URL.
std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::makeFromParameters(const kit::Json& parameters)
{
    if (!parameters.is_object())
        return nullptr;
    return initWithRoute(kit::reflect::decode<XQPhotoBrowserRoute>(parameters));
}

std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::initWithRoute(const XQPhotoBrowserRoute& route)
{
    std::vector<std::string> urls;
    for (const auto& url : route.photoURLs)
        if (!url.empty())
            urls.push_back(url);
    // No picture: nothing opens.
    if (urls.empty())
        return nullptr;
    auto browser = route.imageModelArray ? initWithPhotoURLs(urls, route.sizeFixed, *route.imageModelArray)
                                         : initWithPhotoURLs(urls, route.sizeFixed);
    // The route's switches are optional: one that was not given leaves the browser's own default
    // alone, which is different from being given as false.
    auto flag = [](const std::optional<bool>& value, bool& target) {
        if (value)
            target = *value;
    };
    flag(route.displayDoneButton, browser->displayDoneButton);
    flag(route.displayToolbar, browser->displayToolbar);
    flag(route.displayActionButton, browser->displayActionButton);
    flag(route.displayCounterLabel, browser->displayCounterLabel);
    flag(route.displayArrowButton, browser->displayArrowButton);
    flag(route.usePopAnimation, browser->usePopAnimation);
    flag(route.useWhiteBackgroundColor, browser->useWhiteBackgroundColor);
    // A negative index is raised to 0 before the cast, because as an unsigned size_t it would
    // become a huge number and be clamped to the last page instead. With five photos, -3 opens
    // page 0 and 9 opens page 4.
    if (route.initialPageIndex)
        browser->setInitialPageIndex(*route.initialPageIndex < 0 ? 0 : size_t(*route.initialPageIndex));
    return browser;
}

void VQBPhotoBrowser::observeNotices()
{
    auto& centre = kit::NotificationCenter::defaultCenter();
    // The handlers hold the browser weakly, so being registered does not keep it alive, and a
    // notice that arrives after it is gone does nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Every open browser hears every page: each obeys only its own pages and photos.
    observers_.push_back(centre.addObserver(kNotifyCloseSelf, [weak](const kit::Notification& n) {
        if (auto self = browserOf(weak); self && self->ownsPage(n.object.get()))
            self->closeSelf();
    }));
    observers_.push_back(centre.addObserver(kNotifyShowDisplayTagButton, [weak](const kit::Notification& n) {
        if (auto self = browserOf(weak); self && self->ownsPage(n.object.get()))
            self->showDisplayTagButton();
    }));
    observers_.push_back(centre.addObserver(kNotifyHideDisplayTagButton, [weak](const kit::Notification& n) {
        if (auto self = browserOf(weak); self && self->ownsPage(n.object.get()))
            self->hideDisplayTagButton();
    }));
    // The photo is recognised by its address in the browser's own list. A photo that belongs to
    // another browser falls through the loop without effect.
    observers_.push_back(centre.addObserver(kVQBPhotoLoadingDidEndNotification, [weak](const kit::Notification& n) {
        auto self = browserOf(weak);
        if (!self)
            return;
        for (const auto& photo : self->photos_)
            if (photo.get() == n.object.get()) {
                self->handlePhotoLoadingDidEnd(photo);
                return;
            }
    }));
}

// Compares addresses without ever dereferencing the sender. Pages that have scrolled away but are
// still held in recycledPages_ count as owned too; a notice without a sender belongs to nobody.
bool VQBPhotoBrowser::ownsPage(const void* page) const
{
    if (!page)
        return false;
    for (const auto& visible : visiblePages_)
        if (static_cast<const void*>(visible.get()) == page)
            return true;
    for (const auto& recycled : recycledPages_)
        if (static_cast<const void*>(recycled.get()) == page)
            return true;
    return false;
}

// --- Pages -------------------------------------------------------------------------------------------

void VQBPhotoBrowser::setInitialPageIndex(size_t index)
{
    // An index past the end becomes the last page, and an empty list gives 0. The two checks
    // together keep the unsigned subtraction from running on a size of 0.
    if (!photos_.empty() && index >= photos_.size())
        index = photos_.size() - 1;
    if (photos_.empty())
        index = 0;
    initalPageIndex_ = index;
    currentPageIndex_ = index;
    // performOpening asks whether this photo is cached, so the lookup is started now, ahead of the
    // view loading.
    if (auto photo = photoAtIndex(index))
        photo->lookForCachedPicture();
    if (isViewLoaded()) {
        jumpToPageAtIndex(index);
        // Until viewDidAppear sets viewIsActive_, scrollViewDidScroll returns early, so moving the
        // offset alone would not create the pages.
        if (!viewIsActive_)
            tilePages();
    }
}

// Null for an index past the end. loadAdjacentPhotosIfNecessary relies on this when it asks for
// the photo after the last one.
std::shared_ptr<VQBPhoto> VQBPhotoBrowser::photoAtIndex(size_t index) const
{
    return index < photos_.size() ? photos_[index] : nullptr;
}

std::shared_ptr<kit::ViewController> VQBPhotoBrowser::pageScreen()
{
    return kit::sharedFrom(this);
}

// Returns what the photo holds now and starts a load if it holds nothing, so the result can be
// empty. The finished picture then reaches the page through handlePhotoLoadingDidEnd.
VQBPhotoContent VQBPhotoBrowser::imageForPhoto(const std::shared_ptr<VQBPhoto>& photo)
{
    if (!photo)
        return {};
    if (!photo->underlyingImage().empty())
        return photo->underlyingImage();
    // A load already under way, for instance one begun as a neighbour of the current page, is not
    // started a second time.
    if (!photo->loadingInProgress())
        photo->loadUnderlyingImageAndNotify();
    return photo->underlyingImage();
}

// Finds the page by its tag, which configurePage sets to the index plus kPageTagOffset. Every
// place that reads a page's index has to subtract the same offset.
std::shared_ptr<VQBZoomingScrollView> VQBPhotoBrowser::pageDisplayedAtIndex(size_t index) const
{
    for (const auto& page : visiblePages_)
        if (page->tag() - kPageTagOffset == int64_t(index))
            return page;
    return nullptr;
}

std::shared_ptr<VQBZoomingScrollView> VQBPhotoBrowser::pageDisplayingPhoto(const VQBPhoto* photo) const
{
    for (const auto& page : visiblePages_)
        if (page->photo().get() == photo)
            return page;
    return nullptr;
}

bool VQBPhotoBrowser::isDisplayingPageForIndex(size_t index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

// Wider than the view by kPadding on both sides, so that paged scrolling leaves a gap between
// photos while each photo still fills the view. If the padding were 10 in a view 320 wide, the
// frame would start at -10 and be 340 wide, which is also the length of one page step.
kit::Rect VQBPhotoBrowser::frameForPagingScrollView()
{
    kit::Rect b = view()->bounds();
    return {b.origin.x - kPadding, b.origin.y, b.size.width + 2 * kPadding, b.size.height};
}

kit::Size VQBPhotoBrowser::contentSizeForPagingScrollView() const
{
    kit::Rect f = pagingScrollView_->frame();
    return {f.size.width * double(photos_.size()), f.size.height};
}

kit::Point VQBPhotoBrowser::contentOffsetForPageAtIndex(size_t index) const
{
    return {pagingScrollView_->frame().size.width * double(index), 0};
}

// Takes the padding off again inside the page's step. With the 340 wide frame and a padding of 10,
// page 1 starts at 350 and is 320 wide; at offset 340 it lies exactly over the view.
kit::Rect VQBPhotoBrowser::frameForPageAtIndex(size_t index) const
{
    kit::Rect b = pagingScrollView_->bounds();
    double width = pagingScrollView_->frame().size.width;
    return {width * double(index) + kPadding, b.origin.y, width - 2 * kPadding, b.size.height};
}

// Brings the pages in line with the current scroll offset: those outside the visible range are
// taken down, and missing ones inside it are made and configured. It reads the scroll view's
// bounds, so frame and offset have to be set before the call.
void VQBPhotoBrowser::tilePages()
{
    if (!pagingScrollView_ || photos_.empty())
        return;
    kit::Rect visible = pagingScrollView_->bounds();
    double width = pagingScrollView_->frame().size.width;
    if (width <= 0)
        return;
    int64_t last = int64_t(photos_.size()) - 1;
    // The doubled padding leaves out pages of which only the gap is in sight. With a 340 wide
    // frame and a padding of 10, offset 340 gives 360/340 and 659/340, so page 1 alone; at offset
    // 370 they are 390/340 and 689/340, so pages 1 and 2.
    int64_t first = int64_t(std::floor((visible.origin.x + 2 * kPadding) / width));
    int64_t lastIndex = int64_t(std::floor((visible.origin.x + visible.size.width - 2 * kPadding - 1) / width));
    // Bouncing past either end yields -1 or the photo count here; clamping turns these back into
    // indexes that exist.
    first = std::clamp<int64_t>(first, 0, last);
    lastIndex = std::clamp<int64_t>(lastIndex, 0, last);

    // Collected first and removed afterwards, because erasing from visiblePages_ inside its own
    // loop would invalidate the iterator.
    std::vector<std::shared_ptr<VQBZoomingScrollView>> leaving;
    for (const auto& page : visiblePages_) {
        int64_t index = page->tag() - kPageTagOffset;
        if (index < first || index > lastIndex)
            leaving.push_back(page);
    }
    for (const auto& page : leaving) {
        visiblePages_.erase(page);
        recycledPages_.push_back(page);
        page->prepareForReuse();
        page->removeFromSuperview();
    }
    // The oldest of the pages that left are released first. Once released, a page is no longer
    // recognised by ownsPage.
    while (recycledPages_.size() > kMaxRecycled)
        recycledPages_.erase(recycledPages_.begin());

    auto self = kit::sharedFrom(this);
    for (int64_t index = first; index <= lastIndex; ++index) {
        // A page that is still in sight is left as it is rather than rebuilt during the scroll.
        if (isDisplayingPageForIndex(size_t(index)))
            continue;
        auto page = VQBZoomingScrollView::initWithPhotoBrowser(self, sizeFixed_);
        sharePage_ = page;
        // Applies to the very first page of the browser's life, which is told where the opening
        // picture stands. The flag is set even without an opening picture, so later pages never
        // get an origin frame.
        if (!notFirstLoad_) {
            if (miniImageView_)
                page->setOriginFrame(miniImageView_->frame());
            notFirstLoad_ = true;
        }
        page->setBackgroundColor(kit::Color::clearColor());
        page->setOpaque(true);
        visiblePages_.insert(page);
        pagingScrollView_->addSubview(page);
        // Gives the page its tag, without which the next tiling would not find it and would add a
        // second page for the same index.
        configurePage(page, size_t(index));
        if (auto caption = captionViewForPhotoAtIndex(size_t(index))) {
            caption->setFrame(frameForCaptionView(caption, size_t(index)));
            pagingScrollView_->addSubview(caption);
            page->setCaptionView(caption);
        }
    }
}

// Binds a page to an index: frame and tag first, then tags, progress and photo. The zoom limits
// are worked out last, when the page has both its bounds and its photo.
void VQBPhotoBrowser::configurePage(const std::shared_ptr<VQBZoomingScrollView>& page, size_t index)
{
    page->setFrame(frameForPageAtIndex(index));
    page->setTag(int64_t(index) + kPageTagOffset);
    auto photo = photoAtIndex(index);
    std::optional<ATImageModel> model;
    if (imageModelArray_ && index < imageModelArray_->size())
        model = (*imageModelArray_)[index];
    // Remembers whether the page configured last has tags; showDisplayTagButton reads it to keep
    // the button hidden over a photo without them.
    noTagOnHiddenDisplayButton_ = !model || model->tagList.empty();
    // Passes on the member's current choice, so pages made after the tags were hidden come up with
    // their tags hidden too.
    page->imageModel(model, !isNotDisplayTag_);
    if (photo) {
        // The block is stored in the photo itself, so a strong capture of the photo would keep it
        // alive for good. Both are locked at each report, and progress is dropped if either one is
        // gone.
        std::weak_ptr<VQBZoomingScrollView> weakPage = page;
        std::weak_ptr<VQBPhoto> weakPhoto = photo;
        photo->progressUpdateBlock = [weakPage, weakPhoto](float progress) {
            auto shown = weakPage.lock();
            auto loading = weakPhoto.lock();
            if (shown && loading)
                shown->setProgress(progress, *loading);
        };
    }
    page->setPhoto(photo);
    page->setMaxMinZoomScalesForCurrentBounds();
}

// The delegate's caption view wins; when it gives none, the photo's own caption is used, and a
// photo without one gets no caption view.
std::shared_ptr<VQBCaptionView> VQBPhotoBrowser::captionViewForPhotoAtIndex(size_t index)
{
    if (auto owner = delegate.lock())
        if (auto caption = owner->captionViewForPhotoAtIndex(*this, index))
            return caption;
    auto photo = photoAtIndex(index);
    if (photo && photo->caption())
        return VQBCaptionView::initWithPhoto(photo);
    return nullptr;
}

// Sits at the foot of the page, above the bar if the bar is in the view. On a page 480 high, a
// caption of 60 starts at 376 over a 44 high bar, and at 420 without one.
kit::Rect VQBPhotoBrowser::frameForCaptionView(const std::shared_ptr<VQBCaptionView>& caption, size_t index) const
{
    kit::Rect page = frameForPageAtIndex(index);
    kit::Size size = caption->sizeThatFits({page.size.width, 0});
    double bottom = page.origin.y + page.size.height;
    if (displayToolbar && toolbar_ && toolbar_->superview())
        bottom -= toolbar_->frame().size.height;
    return {page.origin.x, bottom - size.height, page.size.width, size.height};
}

// --- View --------------------------------------------------------------------------------------------

void VQBPhotoBrowser::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    if (!isImageViewer_)
        performOpening();
    auto root = view();
    root->setBackgroundColor(useWhiteBackgroundColor ? kit::Color::whiteColor() : kit::Color::blackColor());
    root->setClipsToBounds(true);

    auto self = kit::sharedFrom(this);
    pagingScrollView_ = kit::ScrollView::create(frameForPagingScrollView());
    pagingScrollView_->setPagingEnabled(true);
    pagingScrollView_->setShowsHorizontalScrollIndicator(false);
    pagingScrollView_->setShowsVerticalScrollIndicator(false);
    pagingScrollView_->setBackgroundColor(kit::Color::clearColor());
    pagingScrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
    root->addSubview(pagingScrollView_);

    // The one place that adds the tag button to the view. With another sizeFixed_ the show and
    // hide notices still change the button's state, but nothing is seen of it.
    if (sizeFixed_ == 1)
        root->addSubview(displayTagButton());

    kit::Rect b = root->bounds();
    toolbar_ = kit::View::create({0, b.size.height - kToolbarHeight, b.size.width, kToolbarHeight});
    toolbar_->setBackgroundColor(kit::Color::clearColor());
    toolbar_->setClipsToBounds(true);

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    doneButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    doneButton_->setFrame({b.size.width - 75, 30, 55, 26});
    doneButton_->setTitle("完成", kit::ControlState::normal); // the localisation table's "Done"
    doneButton_->setTitleColor(kit::Color::fromRGBA(0.9, 0.9, 0.9, 0.9), kit::ControlState::normal);
    doneButton_->titleLabel()->setFont(kit::Font::boldSystemFont(11));
    doneButton_->setBackgroundColor(kit::Color::fromRGBA(0.1, 0.1, 0.1, 0.5));
    doneButton_->layer().setCornerRadius(2);
    doneButton_->layer().setBorderWidth(0.5);
    doneButton_->layer().setBorderColor(kit::Color::fromRGBA(0.9, 0.9, 0.9, 0.9));
    doneButton_->addTarget(
        [weak]() {
            if (auto self = browserOf(weak))
                self->doneButtonPressed();
        },
        kit::ControlEvents::touchUpInside);

    auto arrow = [&](const char* normal, const char* selected, bool previous) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        auto image = kit::Image::named(normal);
        button->setBackgroundImage(image, kit::ControlState::normal);
        button->setBackgroundImage(kit::Image::named(selected), kit::ControlState::disabled);
        // Falls back to 28 by 28 when the picture is missing. layoutControls keeps this size and
        // moves only the position, so it has to be set here.
        kit::Size size = image ? image->size() : kit::Size{28, 28};
        button->setFrame({0, 0, size.width, size.height});
        button->addTarget(
            [weak, previous]() {
                if (auto self = browserOf(weak))
                    previous ? self->gotoPreviousPage() : self->gotoNextPage();
            },
            kit::ControlEvents::touchUpInside);
        return button;
    };
    previousButton_ = arrow("VQBPhotoBrowser.bundle/images/VQBPhotoBrowser_arrowLeft.png",
                            "VQBPhotoBrowser.bundle/images/VQBPhotoBrowser_arrowLeftSelected.png", true);
    nextButton_ = arrow("VQBPhotoBrowser.bundle/images/VQBPhotoBrowser_arrowRight.png",
                        "VQBPhotoBrowser.bundle/images/VQBPhotoBrowser_arrowRightSelected.png", false);

    counterLabel_ = kit::Label::create({0, 0, kCounterWidth, kCounterHeight});
    counterLabel_->setTextAlignment(kit::TextAlignment::center);
    counterLabel_->setBackgroundColor(kit::Color::clearColor());
    counterLabel_->setFont(kit::Font::named("Helvetica", 17));
    if (useWhiteBackgroundColor) {
        counterLabel_->setTextColor(kit::Color::blackColor());
    } else {
        counterLabel_->setTextColor(kit::Color::whiteColor());
        counterLabel_->setShadowColor(kit::Color::fromRGBA(0, 0, 0, 1));
        counterLabel_->setShadowOffset({0, 1});
    }
}

// Keeps the view transparent while a backdrop on the window fades to the background colour, then
// reveals it and clears the window. Each way out has to restore the alpha, or the browser would
// stay invisible.
void VQBPhotoBrowser::performOpening()
{
    auto root = view();
    root->setAlpha(0);
    auto window = kit::Window::keyWindow();
    if (!window) {
        root->setAlpha(1);
        return;
    }
    kit::Rect screen = window->bounds();
    openingBackdrop_ = kit::View::create(screen);
    openingBackdrop_->setBackgroundColor(kit::Color::clearColor());
    window->addSubview(openingBackdrop_);
    // Without a sender view the opening picture is empty, at the zero rectangle.
    miniImageView_ = kit::ImageView::create({0, 0, 0, 0});
    miniImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    miniImageView_->setClipsToBounds(true);
    miniImageView_->setBackgroundColor(useWhiteBackgroundColor ? kit::Color::whiteColor() : kit::Color::blackColor());
    window->addSubview(miniImageView_);

    auto backdrop = openingBackdrop_;
    kit::Color target = useWhiteBackgroundColor ? kit::Color::whiteColor() : kit::Color::blackColor();
    kit::ViewAnimation::animateWithDuration(animationDuration,
                                            [backdrop, target] { backdrop->setBackgroundColor(target); });

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto finish = [weak] {
        auto self = browserOf(weak);
        if (!self)
            return;
        self->view()->setAlpha(1);
        if (self->openingBackdrop_)
            self->openingBackdrop_->removeFromSuperview();
        // Taken off the window, but the member is kept: tilePages still reads its frame for the
        // first page. The backdrop is not needed again and is released.
        if (self->miniImageView_)
            self->miniImageView_->removeFromSuperview();
        self->openingBackdrop_.reset();
    };
    auto first = photoAtIndex(currentPageIndex_);
    // With the first picture in the cache there is nothing to wait for, so the view is revealed at
    // once instead of at the end of the animation.
    if (first && first->isUrlCached()) {
        finish();
        return;
    }
    auto mini = miniImageView_;
    kit::Size size = mini->frame().size;
    // With the zero-sized picture on a 320 by 480 screen this is the single point (160, 240).
    kit::Rect centred{(screen.size.width - size.width) / 2, (screen.size.height - size.height) / 2, size.width,
                      size.height};
    kit::ViewAnimation::animateWithDuration(
        animationDuration, [mini, centred] { mini->setFrame(centred); }, [finish](bool) { finish(); });
}

// Tears all pages down and rebuilds the view for currentPageIndex_. The performingLayout_ flag
// makes scrollViewDidScroll ignore the offset changes made here, which could otherwise move the
// current index halfway through.
void VQBPhotoBrowser::performLayout()
{
    performingLayout_ = true;
    for (const auto& page : visiblePages_)
        page->removeFromSuperview();
    // Captions are subviews of the scroll view, not of their page, so removing the pages alone
    // would leave them behind. This has to happen before the set is cleared, as the captions are
    // reached through it.
    for (const auto& page : visiblePages_)
        if (page->captionView())
            page->captionView()->removeFromSuperview();
    visiblePages_.clear();
    recycledPages_.clear();

    // The bar: [previous] [counter] [next], each where the flexible spaces put it.
    toolbar_->removeFromSuperview();
    for (const auto& item : std::vector<std::shared_ptr<kit::View>>{previousButton_, counterLabel_, nextButton_})
        item->removeFromSuperview();
    bool arrows = photos_.size() > 1 && displayArrowButton;
    if (arrows)
        toolbar_->addSubview(previousButton_);
    if (displayCounterLabel)
        toolbar_->addSubview(counterLabel_);
    if (arrows)
        toolbar_->addSubview(nextButton_);
    if (displayToolbar)
        view()->addSubview(toolbar_);
    // Inside a navigation controller the button is left out, even when displayDoneButton is on.
    doneButton_->removeFromSuperview();
    if (displayDoneButton && !navigationController())
        view()->addSubview(doneButton_);
    // The bar and the done button were just added on top, so the tag button is raised again. The
    // superview test leaves out a button that was created but never put in the view.
    if (displayTagButton_ && displayTagButton_->superview())
        view()->bringSubviewToFront(displayTagButton_);

    updateToolbar();
    // The offset comes before the tiling, because tilePages derives the pages to build from it.
    pagingScrollView_->setContentOffset(contentOffsetForPageAtIndex(currentPageIndex_));
    tilePages();
    performingLayout_ = false;
}

void VQBPhotoBrowser::takePresenterStyle()
{
    // The controller that presents the browser: the key window's root, followed through what it
    // presents. It shows in the current context while the browser is up and gets its own style back
    // when the browser goes. Taken on the first appearance, so a browser that is never shown
    // changes nothing.
    if (presenterStyleTaken_)
        return;
    // Set before the window is looked up, so the attempt is made once, even if no window or no
    // presenter is found.
    presenterStyleTaken_ = true;
    auto window = kit::Window::keyWindow();
    if (!window)
        return;
    auto top = window->rootViewController();
    // Stops just below the browser when it is already in the chain, so the browser does not end up
    // changing its own style.
    while (top && top->presentedViewController() && top->presentedViewController().get() != this)
        top = top->presentedViewController();
    if (!top || top.get() == this)
        return;
    applicationTopViewController_ = top;
    previousModalPresentationStyle_ = top->modalPresentationStyle;
    top->modalPresentationStyle = kit::ModalPresentationStyle::currentContext;
    presenterStyleRestored_ = false;
}

// Runs on every appearance: the presenter's style is taken once, but the pictures are unloaded and
// the pages rebuilt each time, on the page last shown.
void VQBPhotoBrowser::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    takePresenterStyle();
    reloadData();
}

void VQBPhotoBrowser::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // From here on scrollViewDidScroll tiles pages and moves the current index; before this, the
    // layout methods place the pages themselves.
    viewIsActive_ = true;
    // Nothing to show: the browser goes away rather than show an empty black screen.
    if (photos_.empty())
        dismissPhotoBrowserAnimated(false);
}

void VQBPhotoBrowser::viewWillLayoutSubviews()
{
    kit::ViewController::viewWillLayoutSubviews();
    layoutControls();
}

// Refits everything to the view's present size, after a rotation for example, and stays on the
// same page. Layout can be asked for before viewDidLoad has made the controls, hence the check on
// the scroll view.
void VQBPhotoBrowser::layoutControls()
{
    if (!pagingScrollView_)
        return;
    performingLayout_ = true;
    kit::Rect b = view()->bounds();
    double barHeight = b.size.width > b.size.height ? kToolbarHeightLandscape : kToolbarHeight;
    toolbar_->setFrame({0, b.size.height - barHeight, b.size.width, barHeight});
    double centreY = barHeight / 2;
    counterLabel_->setFrame(
        {(b.size.width - kCounterWidth) / 2, centreY - kCounterHeight / 2, kCounterWidth, kCounterHeight});
    kit::Size arrow = previousButton_->frame().size;
    // The arrows are centred on the quarter points and the counter in the middle. In a view 320
    // wide these are 80, 240 and 160, with the counter reaching from 112.5 to 207.5.
    previousButton_->setFrame(
        {b.size.width / 4 - arrow.width / 2, centreY - arrow.height / 2, arrow.width, arrow.height});
    nextButton_->setFrame(
        {b.size.width * 3 / 4 - arrow.width / 2, centreY - arrow.height / 2, arrow.width, arrow.height});
    doneButton_->setFrame({b.size.width - 75, 30, 55, 26});

    // Held aside and written back at the end, so that neither the frame changes nor the delegate
    // call below can leave the browser on another page.
    size_t index = currentPageIndex_;
    pagingScrollView_->setFrame(frameForPagingScrollView());
    pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
    for (const auto& page : visiblePages_) {
        size_t pageIndex = size_t(page->tag() - kPageTagOffset);
        page->setFrame(frameForPageAtIndex(pageIndex));
        if (auto caption = page->captionView())
            caption->setFrame(frameForCaptionView(caption, pageIndex));
        // The limits depend on the page's bounds, so they follow the new frame.
        page->setMaxMinZoomScalesForCurrentBounds();
    }
    // A page's offset grows with the frame width: page 2 lies at 680 when a step is 340, but at
    // 1000 when it is 500. The old offset would show the wrong place after a resize.
    pagingScrollView_->setContentOffset(contentOffsetForPageAtIndex(index));
    // The delegate therefore hears of the current page on every layout, not just when the page
    // changes.
    didStartViewingPageAtIndex(index);
    currentPageIndex_ = index;
    performingLayout_ = false;
}

void VQBPhotoBrowser::reloadData()
{
    for (const auto& photo : photos_)
        photo->unloadUnderlyingImage();
    // performLayout uses controls that viewDidLoad creates, so before that the photos are unloaded
    // and nothing more is done.
    if (!isViewLoaded())
        return;
    performLayout();
    layoutControls();
}

// Drops the photos' pictures and the pages kept after leaving the screen; the visible pages stay.
// A photo emptied here is loaded again when imageForPhoto is next asked for it.
void VQBPhotoBrowser::didReceiveMemoryWarning()
{
    for (const auto& photo : photos_)
        photo->unloadUnderlyingImage();
    recycledPages_.clear();
}

// --- Scrolling and loading ---------------------------------------------------------------------------

void VQBPhotoBrowser::scrollViewDidScroll(kit::ScrollView&)
{
    if (!viewIsActive_ || performingLayout_ || rotating_ || photos_.empty())
        return;
    tilePages();
    kit::Rect visible = pagingScrollView_->bounds();
    double width = pagingScrollView_->frame().size.width;
    if (width <= 0)
        return;
    // The page under the middle of the scroll view is the current one. With a step of 340, offset
    // 169 puts the middle at 339 and stays on page 0; offset 170 reaches 340 and moves to page 1.
    double mid = visible.origin.x + visible.size.width / 2;
    int64_t index = std::clamp<int64_t>(int64_t(std::floor(mid / width)), 0, int64_t(photos_.size()) - 1);
    if (size_t(index) != currentPageIndex_) {
        currentPageIndex_ = size_t(index);
        didStartViewingPageAtIndex(currentPageIndex_);
        // With animated arrows the counter follows the scroll here. Without them it is updated by
        // jumpToPageAtIndex and when a swipe comes to rest.
        if (arrowButtonsChangePhotosAnimated)
            updateToolbar();
    }
}

void VQBPhotoBrowser::scrollViewDidEndDecelerating(kit::ScrollView&)
{
    if (!arrowButtonsChangePhotosAnimated)
        updateToolbar();
}

// Neighbours are loaded now only if this page's picture is already there. Otherwise they wait for
// handlePhotoLoadingDidEnd, so the picture being looked at goes first.
void VQBPhotoBrowser::didStartViewingPageAtIndex(size_t index)
{
    auto photo = photoAtIndex(index);
    if (photo && !photo->underlyingImage().empty())
        loadAdjacentPhotosIfNecessary(photo);
    if (auto owner = delegate.lock())
        owner->didShowPhotoAtIndex(*this, index);
}

void VQBPhotoBrowser::loadAdjacentPhotosIfNecessary(const std::shared_ptr<VQBPhoto>& photo)
{
    auto page = pageDisplayingPhoto(photo.get());
    // Stops the loading from running on through the whole list. On page 3 the photos 2 and 4 are
    // fetched; when 4 arrives it is not the current page, so 5 is not fetched.
    if (!page || size_t(page->tag() - kPageTagOffset) != currentPageIndex_)
        return;
    auto load = [](const std::shared_ptr<VQBPhoto>& neighbour) {
        if (neighbour && neighbour->underlyingImage().empty() && !neighbour->loadingInProgress())
            neighbour->loadUnderlyingImageAndNotify();
    };
    if (currentPageIndex_ > 0)
        load(photoAtIndex(currentPageIndex_ - 1));
    load(photoAtIndex(currentPageIndex_ + 1));
}

// A photo loaded ahead may have no page yet; nothing is shown then, and its page finds the picture
// when it is made. A load that ended with no content is treated as failed.
void VQBPhotoBrowser::handlePhotoLoadingDidEnd(const std::shared_ptr<VQBPhoto>& photo)
{
    auto page = pageDisplayingPhoto(photo.get());
    if (!page)
        return;
    if (!photo->underlyingImage().empty()) {
        page->displayImage();
        loadAdjacentPhotosIfNecessary(photo);
    } else {
        page->displayImageFailure();
    }
}

// --- Bar, tags, arrows -------------------------------------------------------------------------------

void VQBPhotoBrowser::updateToolbar()
{
    // viewDidLoad creates the counter after the arrows, so once it exists the arrows below can be
    // used too.
    if (!counterLabel_)
        return;
    // Index 2 of 7 photos reads "3 / 7"; a single photo shows no count.
    if (photos_.size() > 1)
        counterLabel_->setText(std::to_string(currentPageIndex_ + 1) + " " + kCounterWordOf + " " +
                               std::to_string(photos_.size()));
    else
        counterLabel_->setText("");
    previousButton_->setEnabled(currentPageIndex_ > 0);
    nextButton_->setEnabled(currentPageIndex_ + 1 < photos_.size());
}

// Made on first use, since a page's notice can ask for it before or without viewDidLoad adding it.
// It is centred near the bottom of the window: on a 320 by 480 screen it lies at (120, 380).
std::shared_ptr<kit::Button> VQBPhotoBrowser::displayTagButton()
{
    if (displayTagButton_)
        return displayTagButton_;
    kit::Size screen = kit::Window::keyWindow() ? kit::Window::keyWindow()->bounds().size : view()->bounds().size;
    displayTagButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    displayTagButton_->setTitle("隐藏标签", kit::ControlState::normal);
    displayTagButton_->titleLabel()->setFont(kit::Font::systemFont(14));
    displayTagButton_->setBackgroundColor(kit::Color::fromRGBA(0.5, 0.5, 0.5, 1));
    displayTagButton_->layer().setCornerRadius(4);
    displayTagButton_->setClipsToBounds(true);
    displayTagButton_->setFrame({screen.width / 2 - 40, screen.height - 100, 80, 30});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    displayTagButton_->addTarget(
        [weak]() {
            if (auto self = browserOf(weak))
                self->displayTagButtonTaped();
        },
        kit::ControlEvents::touchUpInside);
    return displayTagButton_;
}

// The title names what the next tap will do, so it reads "隐藏标签" while tags are shown and "显示标签"
// while they are hidden. The title and isNotDisplayTag_ have to change together.
void VQBPhotoBrowser::displayTagButtonTaped()
{
    XQAnalytics::recordEvent("previewPhoto", {{"version_1", "HideTag"}});
    auto page = sharePage_.lock();
    if (isNotDisplayTag_) {
        displayTagButton()->setTitle("隐藏标签", kit::ControlState::normal);
        isNotDisplayTag_ = false;
        if (page)
            page->displayTags(true);
    } else {
        displayTagButton()->setTitle("显示标签", kit::ControlState::normal);
        isNotDisplayTag_ = true;
        if (page)
            page->displayTags(false);
    }
}

// Also records the tags as hidden, so pages configured afterwards come up without them and the
// button offers to show them once it is back.
void VQBPhotoBrowser::hideDisplayTagButton()
{
    isNotDisplayTag_ = true;
    displayTagButton()->setTitle("显示标签", kit::ControlState::normal);
    displayTagButton()->setHidden(true);
}

// Brings back the button alone; whether the tags themselves are shown is left as it was. Over a
// photo without tags it is hidden again at once.
void VQBPhotoBrowser::showDisplayTagButton()
{
    displayTagButton()->setHidden(false);
    if (noTagOnHiddenDisplayButton_)
        displayTagButton()->setHidden(true);
}

// Only moves the scroll offset: currentPageIndex_ is changed by scrollViewDidScroll. An index past
// the end is ignored, which gotoNextPage counts on at the last page.
void VQBPhotoBrowser::jumpToPageAtIndex(size_t index)
{
    if (index >= photos_.size() || !pagingScrollView_)
        return;
    kit::Rect page = frameForPageAtIndex(index);
    // Taking the padding off the page's origin gives the start of its step, the same offset as
    // contentOffsetForPageAtIndex.
    pagingScrollView_->setContentOffset({page.origin.x - kPadding, 0}, arrowButtonsChangePhotosAnimated);
    if (!arrowButtonsChangePhotosAnimated)
        updateToolbar();
}

void VQBPhotoBrowser::gotoPreviousPage()
{
    // The index is unsigned, so subtracting 1 from 0 would wrap round to a huge number.
    if (currentPageIndex_ > 0)
        jumpToPageAtIndex(currentPageIndex_ - 1);
}

void VQBPhotoBrowser::gotoNextPage()
{
    jumpToPageAtIndex(currentPageIndex_ + 1);
}

// --- Closing -----------------------------------------------------------------------------------------

void VQBPhotoBrowser::closeSelf()
{
    // No caller gives a sender view, so there is nothing to fly back to.
    doneButtonPressed();
}

void VQBPhotoBrowser::doneButtonPressed()
{
    autoHide_ = false;
    dismissPhotoBrowserAnimated(true);
}

// Called both when a dismissal completes and from the destructor; the flag lets the first call do
// the work. The presenter is held weakly and may be gone by then.
void VQBPhotoBrowser::restorePresenterStyle()
{
    if (presenterStyleRestored_)
        return;
    presenterStyleRestored_ = true;
    if (auto top = applicationTopViewController_.lock())
        top->modalPresentationStyle = previousModalPresentationStyle_;
}

void VQBPhotoBrowser::dismissPhotoBrowserAnimated(bool animated)
{
    modalTransitionStyle = kit::ModalTransitionStyle::crossDissolve;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Taken before the dismissal starts, so the delegate gets the page that was current when
    // closing was asked for.
    size_t index = currentPageIndex_;
    auto presenter = presentingViewController();
    auto completion = [weak, index] {
        auto self = browserOf(weak);
        if (!self)
            return;
        if (auto owner = self->delegate.lock())
            owner->didDismissAtPageIndex(*self, index);
        self->restorePresenterStyle();
    };
    // A browser that nobody presented has no dismissal to wait for, so the delegate is told and
    // the style restored straight away.
    if (presenter)
        presenter->dismissViewController(animated, completion);
    else
        completion();
    // Posted as soon as the dismissal has been asked for, not from its completion, so a listener
    // cannot take it to mean that the delegate has already been told.
    kit::NotificationCenter::defaultCenter().post(kNotifyPhotoBrowserDismissed);
}
