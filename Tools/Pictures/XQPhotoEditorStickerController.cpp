/*
 * Runs the sticker catalogue: a strip of categories, and a panel in a window of its own that
 * slides up with the chosen category's stickers. The strip is drawn from a cache file first and
 * again after requestJustOnce() has fetched a new list. The same cache holds the reminders behind
 * the "new" badges, which are set when a fetch brings higher sticker ids and cleared by taps. A
 * tap on a category opens the panel, by way of a guide the first time; a tap on a loaded sticker
 * hands its picture to the delegate and closes the panel. Strip, guide and panel refer to a
 * category by its index in cachedCategories().
 */
#include "Tools/Pictures/XQPhotoEditorStickerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "api/trend/ATTrendStickersFacade.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilImageProcessing.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistration.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Font.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageDisplay.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

template const kit::ClassInfo* kit::classInfoOf<XQStickerUpdateReminder>();

namespace {

// The placeholder colour of covers and stickers (82.5, 82.5, 96.5 of 255).
constexpr kit::Color kStickerPlaceholder{82.5 / 255, 82.5 / 255, 96.5 / 255, 1};
// The item width of 57 plus a gap of 10.
constexpr double kStripItemStep = 67;
constexpr double kStripItemWidth = 57;
// The square cover of 57, a gap of 5 and the title's 20, as laid out in the item's setup().
constexpr double kStripItemHeight = 82;
constexpr double kPanelTitleHeight = 30;
constexpr double kPanelFade = 0.25;
// The guide hands over to the panel this long after it has faded.
constexpr double kGuideHandOver = 0.2;
// Part of the cache's file name; with another value the stored catalogue and its reminders would
// no longer be found.
constexpr const char* kCacheSuffix = "_sticker";

kit::ImagePtr stickerPlaceholder()
{
    // One shared image for the whole run. isFinishLoad() recognises the placeholder by its
    // pointer, so a fresh image per call would make an unloaded cell look loaded.
    static kit::ImagePtr picture = KQUtil::createImageWithColor(kStickerPlaceholder);
    return picture;
}

// What a sticker picture is loaded for: shown only (a category's cover, the use guide), or placed on
// the photo as well (a grid cell's sticker, handed to the editor at full size).
enum class StickerUse { shown, placed };

// The loader's options and, for a picture shown only, the box the view draws it into.
void loadStickerImage(const kit::ImageView& view, const std::string& url, StickerUse use,
                      kit::net::ImageLoader::Completion completion)
{
    auto& loader = kit::net::ImageLoader::shared();
    if (use == StickerUse::shown) {
        // Reduced off the main thread to the pixels the view shows; only that copy is kept in memory.
        if (auto box = kit::displayBoxOf(view)) {
            kit::net::loadImageForDisplay(loader, url, *box, kit::net::ImageLoader::none, nullptr,
                                          std::move(completion));
            return;
        }
    }
    // The full picture stays with the view that holds it, not in the memory tier.
    loader.loadImage(url, kit::net::ImageLoader::keepOutOfMemory, {}, std::move(completion));
}

// Loads a picture into the view through the image downloader, keeping its transparency; the view
// shows the placeholder meanwhile and keeps it when the load fails.
void loadStickerPicture(const std::shared_ptr<kit::ImageView>& view, const std::string& url, StickerUse use)
{
    // Set before the load, so a reused cell does not go on showing its former sticker while the
    // new one is on its way.
    view->setImage(stickerPlaceholder());
    if (url.empty())
        return;
    // Held weakly, so that a slow download does not keep a removed view alive.
    std::weak_ptr<kit::ImageView> weak = view;
    loadStickerImage(*view, url, use,
                     [weak, url](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&,
                                 kit::net::ImageCacheType, bool, const std::string&) {
                         auto shown = weak.lock();
                         if (shown && image)
                             shown->setImage(image);
                     });
}

} // namespace

// --- Strip item --------------------------------------------------------------------------------------

std::shared_ptr<XQPhotoEditorStickerCategoryView> XQPhotoEditorStickerCategoryView::create(const kit::Rect& frame)
{
    return kit::create<XQPhotoEditorStickerCategoryView>(frame);
}

void XQPhotoEditorStickerCategoryView::setup()
{
    kit::View::setup();
    // Positions are worked out once from the frame's width. At 57 the cover is 57 by 57, the badge
    // starts at x 42 and the title at y 62.
    double width = frame().size.width;
    button_ = kit::ImageView::create({0, 0, width, width});
    button_->layer().setCornerRadius(1.5);
    button_->setClipsToBounds(true);
    button_->setBackgroundColor(kStickerPlaceholder);
    button_->setContentMode(kit::ContentMode::scaleAspectFill);
    // The cover takes no touches itself; the tap belongs to the recognizer that
    // setupStickerCategorySubviews() puts on the whole item.
    button_->setUserInteractionEnabled(false);
    addSubview(button_);
    remindNewView_ = kit::ImageView::create({width - 15, 0, 15, 8});
    remindNewView_->setImage(kit::Image::named("16_new"));
    remindNewView_->setHidden(true);
    addSubview(remindNewView_);
    label_ = kit::Label::create({0, width + 5, width, 20});
    label_->setFont(kit::Font::boldSystemFont(11));
    label_->setAdjustsFontSizeToFitWidth(true);
    label_->setMinimumScaleFactor(0.8);
    label_->setTextColor(XQTheme::lightGrayText);
    label_->setTextAlignment(kit::TextAlignment::center);
    addSubview(label_);
}

void XQPhotoEditorStickerCategoryView::fillModel(const ATStickersSortModel& model)
{
    loadStickerPicture(button_, model.cover, StickerUse::shown);
    // The title followed by the number of stickers, as in "Cats[12]".
    label_->setText(model.title + "[" + std::to_string(model.list.size()) + "]");
}

void XQPhotoEditorStickerCategoryView::setExistNewSticker(bool exist)
{
    existNewSticker_ = exist;
    remindNewView_->setHidden(!exist);
}

// --- Grid cell ---------------------------------------------------------------------------------------

void XQPhotoEditorStickerCollectionCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(kStickerPlaceholder);
    layer().setCornerRadius(2);
    setClipsToBounds(true);
    // Made without a frame; layoutSubviews() places it once the cell has its size.
    imageView_ = kit::ImageView::create();
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    imageView_->setClipsToBounds(true);
    contentView()->addSubview(imageView_);
    remindNewView_ = kit::ImageView::create();
    remindNewView_->setImage(kit::Image::named("16_new"));
    remindNewView_->setHidden(true);
    contentView()->addSubview(remindNewView_);
}

void XQPhotoEditorStickerCollectionCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    kit::Size size = bounds().size;
    // A border of 5 points shows the cell's background. The lower bound of 0 keeps a cell smaller
    // than 10 points from producing a negative size.
    imageView_->setFrame({5, 5, std::max(0.0, size.width - 10), std::max(0.0, size.height - 10)});
    remindNewView_->setFrame({size.width - 15, 0, 15, 8});
}

void XQPhotoEditorStickerCollectionCell::fillModel(const ATStickersModel& model)
{
    // A sticker without an address keeps the cell's current picture.
    if (model.url.empty())
        return;
    // Loaded as placed, since getStickerImage() later hands this very picture to the editor and a
    // copy reduced to the cell's size would be too coarse.
    loadStickerPicture(imageView_, model.url, StickerUse::placed);
}

void XQPhotoEditorStickerCollectionCell::setIsNewSticker(bool isNew)
{
    isNewSticker_ = isNew;
    remindNewView_->setHidden(!isNew);
}

bool XQPhotoEditorStickerCollectionCell::isFinishLoad() const
{
    // True only for a picture that is neither missing nor the shared placeholder, so a load that
    // is running or has failed counts as unfinished.
    auto picture = imageView_->image();
    return picture && picture != stickerPlaceholder();
}

kit::ImagePtr XQPhotoEditorStickerCollectionCell::getStickerImage() const
{
    // May be the placeholder or null; stickerChosenAtIndex() asks isFinishLoad() first.
    return imageView_->image();
}

// --- Catalogue ---------------------------------------------------------------------------------------

std::shared_ptr<XQPhotoEditorStickerController> XQPhotoEditorStickerController::initWithFrame(const kit::Rect& frame)
{
    // Two steps, because build() uses shared_from_this() and weak_from_this(), which only work
    // once a shared_ptr owns the object. Inside the constructor the first would throw and the
    // second would be empty.
    std::shared_ptr<XQPhotoEditorStickerController> controller(new XQPhotoEditorStickerController());
    controller->build(frame);
    return controller;
}

XQPhotoEditorStickerController::~XQPhotoEditorStickerController()
{
    // Takes the panel off the screen if the controller goes away while it is open. The pointer is
    // null if build() never got that far.
    if (stickerWindow_)
        stickerWindow_->setHidden(true);
}

std::string XQPhotoEditorStickerController::getKeyForModel(const char* className, int32_t modelId)
{
    // For id 12 the key is the class name followed by "_12". These keys are stored in the cache
    // file for categories and, inside a reminder, for stickers, so a new format would orphan the
    // saved badges.
    return std::string(className) + "_" + std::to_string(modelId);
}

int32_t XQPhotoEditorStickerController::calculateMaxStickerIdWith(const std::vector<ATStickersSortModel>& categories)
{
    // Ids 3, 9 and 5 give 9. An empty catalogue gives 0, which refreshNewStickerFlagWithArray()
    // reads as having nothing to compare with.
    int32_t highest = 0;
    for (const auto& category : categories)
        for (const auto& sticker : category.list)
            highest = std::max(highest, sticker.stickersId);
    return highest;
}

std::vector<ATStickersSortModel> XQPhotoEditorStickerController::cachedCategories() const
{
    // Returns copies, and skips cached objects of another type. Category indices count positions
    // in this filtered list, so look them up here and not in the raw model array.
    std::vector<ATStickersSortModel> categories;
    for (const auto& object : cache_->modelArray())
        if (auto category = object.as<ATStickersSortModel>())
            categories.push_back(*category);
    return categories;
}

std::optional<XQStickerUpdateReminder> XQPhotoEditorStickerController::reminderForCategory(
    const ATStickersSortModel& category) const
{
    // The result is a copy: a change to it has no effect until it goes back through
    // storeReminder().
    auto& dict = cache_->modelDict();
    auto found = dict.find(getKeyForModel(ATStickersSortModel::className, category.stickersSortId));
    if (found == dict.end())
        return std::nullopt;
    if (auto reminder = found->second.as<XQStickerUpdateReminder>())
        return *reminder;
    return std::nullopt;
}

void XQPhotoEditorStickerController::storeReminder(const ATStickersSortModel& category,
                                                   const XQStickerUpdateReminder& reminder)
{
    // Replaces the entry in memory only. The caller has to run cache_->save() for it to last;
    // applyFetch() does so once after updating the whole list.
    cache_->modelDict()[getKeyForModel(ATStickersSortModel::className, category.stickersSortId)] = kit::Object(
        std::make_shared<XQStickerUpdateReminder>(reminder));
}

void XQPhotoEditorStickerController::build(const kit::Rect& frame)
{
    // Registered before the cache is read, because its dictionary holds objects of this class.
    kit::registerClass<XQStickerUpdateReminder>();
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // A quarter of the space for four cells in a row. The grid itself is screen width - 30 wide,
    // so 2 * kMargin is left over for the gaps between them.
    stickerWidth_ = (screen.width - 2 * kMargin - 30) * 0.25;
    stickerHeight_ = stickerWidth_;
    stickerCategoryView_ = kit::ScrollView::create(frame);
    scrollContentH_ = frame.size.height;
    stickerCategoryView_->setBackgroundColor(XQTheme::black);
    stickerCategoryView_->setShowsHorizontalScrollIndicator(false);
    stickerCategoryView_->setShowsVerticalScrollIndicator(false);
    stickerCategoryView_->setBounces(false);
    stickerCategoryView_->setClipsToBounds(false);
    cache_ = RZAutoCodingWarp::readFromFileName(std::string("XQPhotoEditorStickerController") + kCacheSuffix);
    // Taken from the stored catalogue before any fetch, and not raised by applyFetch(); it marks
    // what was already known when the controller was built.
    maxStickerIdInCache_ = calculateMaxStickerIdWith(cachedCategories());
    // Needs the cell size set above for its layout, just as the strip after it needs the cache.
    buildPanel();
    setupStickerCategorySubviews();
}

void XQPhotoEditorStickerController::buildPanel()
{
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    stickerWindow_ = kit::Window::create({0, 0, screen.width, screen.height});
    stickerWindow_->setBackgroundColor(kit::Color::clearColor());
    stickerWindow_->setHidden(true);

    // The controller owns the window, and through it the views and their recognizers; a strong
    // reference in the tap handler would close the circle and keep the controller alive for good.
    std::weak_ptr<XQPhotoEditorStickerController> weak = weak_from_this();
    backgroundView_ = kit::View::create({0, 0, screen.width, screen.height});
    backgroundView_->setBackgroundColor(kit::Color::fromRGBA(0, 0, 0, 0.2));
    backgroundView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->hide();
    }));
    stickerWindow_->addSubview(backgroundView_);

    // Starts just below the screen's bottom edge, from where showWithStickersSortModel() slides it
    // up. Added after the background, so it lies above it.
    containerView_ = kit::BlurView::create({0, screen.height, screen.width, kPanelHeight});
    containerView_->setBlurTintColor(kit::Color::blackColor());
    stickerWindow_->addSubview(containerView_);

    stickerTitle_ = kit::Label::create({0, 0, screen.width, kPanelTitleHeight});
    stickerTitle_->setFont(kit::Font::boldSystemFont(15));
    stickerTitle_->setTextColor(kit::Color::whiteColor());
    stickerTitle_->setTextAlignment(kit::TextAlignment::center);
    containerView_->addSubview(stickerTitle_);

    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->itemSize = {stickerWidth_, stickerHeight_};
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 5;
    collectionView_ = kit::CollectionView::create({kMargin, kPanelTitleHeight, screen.width - 30, 200}, layout);
    collectionView_->setBackgroundColor(kit::Color::clearColor());
    collectionView_->setAlwaysBounceVertical(true);
    collectionView_->setContentInset({8, 0, 10, 0});
    collectionView_->setScrollIndicatorInsets({8, 0, 10, 0});
    // The grid calls this factory when it needs a new cell; the identifier must be the one
    // cellForItemAtIndexPath() dequeues with.
    collectionView_->registerCell(kCellIdentifier, [](const std::string& identifier) {
        return std::static_pointer_cast<kit::CollectionViewCell>(
            kit::create<XQPhotoEditorStickerCollectionCell>(identifier));
    });
    auto self = shared_from_this();
    collectionView_->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    containerView_->addSubview(collectionView_);
}

std::shared_ptr<kit::View> XQPhotoEditorStickerController::containerView() const
{
    return containerView_;
}

void XQPhotoEditorStickerController::requestJustOnce()
{
    // The flag is set in applyFetch() alone, so after a failed or refused request a further call
    // tries again.
    if (isDownloadFinished_)
        return;
    std::weak_ptr<XQPhotoEditorStickerController> weak = weak_from_this();
    auto facade = std::make_shared<ATTrendStickersFacade>();
    // The completion holds the facade so that it lives until the answer arrives, but the
    // controller only weakly, so that closing the editor is not delayed by the network.
    facade->stickersCompletion([weak, facade](std::shared_ptr<ATTrendStickersResult> result,
                                              std::optional<kit::Error> error, std::shared_ptr<const kit::Json> json) {
        auto self = weak.lock();
        if (!self || error || !result)
            return;
        // Only an accepted answer that carries the list replaces the cache and its flags: a
        // refusal must not empty the catalogue.
        bool hasList = json && json->is_object() && json->contains("data") && (*json)["data"].is_object() &&
                       (*json)["data"].contains("list") && (*json)["data"]["list"].is_array();
        if (result->status != 200 || !hasList)
            return;
        self->applyFetch(result->data.list);
    });
}

void XQPhotoEditorStickerController::applyFetch(const std::vector<ATStickersSortModel>& categories)
{
    std::vector<kit::Object> list;
    for (const auto& category : categories)
        list.emplace_back(std::make_shared<ATStickersSortModel>(category));
    // The order matters. The reminders are updated before save(), so list and badges reach the
    // file together, and the strip is rebuilt last because it reads both from the cache. An
    // accepted but empty list does clear the catalogue.
    cache_->setModelArray(std::move(list));
    refreshNewStickerFlagWithArray(categories);
    cache_->save();
    setupStickerCategorySubviews();
    isDownloadFinished_ = true;
}

void XQPhotoEditorStickerController::refreshNewStickerFlagWithArray(const std::vector<ATStickersSortModel>& categories)
{
    bool anyNew = false;
    for (const auto& category : categories) {
        // Starts from the stored reminder, so badges that were not tapped yet survive the fetch.
        XQStickerUpdateReminder reminder = reminderForCategory(category).value_or(XQStickerUpdateReminder{});
        for (const auto& sticker : category.list) {
            // With a highest known id of 40, sticker 41 is new and 38 is not. A highest id of 0
            // means there was no earlier catalogue; without that test a first fetch would mark the
            // entire list as new.
            if (maxStickerIdInCache_ != 0 && sticker.stickersId > maxStickerIdInCache_) {
                reminder.categoryExistsNew = true;
                reminder.stickersExistNew[getKeyForModel(ATStickersModel::className, sticker.stickersId)] = true;
                anyNew = true;
            }
        }
        // Stored even when nothing is new, so that a fetched category has an entry for later taps
        // to update.
        storeReminder(category, reminder);
    }
    // Only stickers found new by the present fetch are reported, not badges left over from earlier
    // ones.
    if (anyNew)
        if (auto owner = delegate.lock())
            owner->photoEditorStickerControllerExistNewStickers(true);
}

void XQPhotoEditorStickerController::setupStickerCategorySubviews()
{
    // Walks a copy of the list, because removeFromSuperview() changes the original during the
    // loop.
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>(stickerCategoryView_->subviews()))
        view->removeFromSuperview();
    kit::Size pixels = kit::Screen::mainScreen().pixelSize();
    // The strip's items sit 5 points higher on a screen of 640 by 960 pixels.
    double y = (pixels.width == 640 && pixels.height == 960) ? 9 : 14;
    auto categories = cachedCategories();
    std::weak_ptr<XQPhotoEditorStickerController> weak = weak_from_this();
    for (size_t i = 0; i < categories.size(); ++i) {
        auto item = XQPhotoEditorStickerCategoryView::create(
            {10 + kStripItemStep * double(i), y, kStripItemWidth, kStripItemHeight});
        item->setTag(int64_t(i));
        // The index stays valid because applyFetch() rebuilds the strip whenever it replaces the
        // list. The tag set above carries the same number for stickerCategoryChosen().
        item->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->stickerCategoryChosen(i);
        }));
        item->fillModel(categories[i]);
        if (auto reminder = reminderForCategory(categories[i]))
            item->setExistNewSticker(reminder->categoryExistsNew);
        stickerCategoryView_->addSubview(item);
    }
    // The last item ends at 67 * n, which leaves 10 points after it: with 6 categories it ends at
    // 402 and the content is 412 wide.
    stickerCategoryView_->setContentSize({10 + kStripItemStep * double(categories.size()), scrollContentH_});
}

void XQPhotoEditorStickerController::stickerCategoryChosen(size_t index)
{
    // A local copy that must outlive the category reference below, which is used down to the
    // opening of the panel.
    auto categories = cachedCategories();
    if (index >= categories.size())
        return;
    const ATStickersSortModel& category = categories[index];
    for (const auto& view : stickerCategoryView_->subviews())
        if (auto item = std::dynamic_pointer_cast<XQPhotoEditorStickerCategoryView>(view);
            item && item->tag() == int64_t(index))
            item->setExistNewSticker(false);
    if (auto reminder = reminderForCategory(category)) {
        // Clears the category's badge only. The flags of its stickers stay until each is chosen,
        // so the grid can still point them out.
        reminder->categoryExistsNew = false;
        storeReminder(category, *reminder);
        cache_->save();
    }
    XQAnalytics::recordEvent("sticker", {{"version_1", "sort[" + category.title + "]"}});
    char key[64];
    // The key is per category, such as kStickerCategory7FirstClick, so the guide appears once for
    // each. The longest id needs 38 bytes with the terminator, well within the buffer.
    std::snprintf(key, sizeof key, "kStickerCategory%iFirstClick", static_cast<int>(category.stickersSortId));
    if (KQUtil::isFirstLoadForKey(std::string(key)))
        showGuideForFirstUseWithTag(index);
    else
        showWithStickersSortModel(category);

    // Keep the tapped item in comfortable view.
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    double x = 10 + kStripItemStep * double(index);
    double offset = stickerCategoryView_->contentOffset().x;
    // On a screen 320 wide, a is about 56.7, which puts the left limit a + 20 at 76.7 and the
    // right limit at 186.7, both measured from the screen's left edge.
    double a = (screenWidth - 20) / 4.5 - 10;
    double contentWidth = stickerCategoryView_->contentSize().width;
    // Too far left: an item at x 144 with offset 100 shows at 44, so the strip scrolls back to
    // 67.3. The second test leaves out the first item at x 10, whose target would be negative.
    if (x - offset < a + 20 && std::floor(x) >= std::floor(a + 20)) {
        stickerCategoryView_->setContentOffset({x - (a + 20), 0}, true);
    } else if (x - offset > screenWidth - 2 * (a + 10) && offset + screenWidth + (a + 10) < contentWidth) {
        stickerCategoryView_->setContentOffset({x - (screenWidth - 2 * (a + 10)), 0}, true);
    }
}

void XQPhotoEditorStickerController::showWithStickersSortModel(const ATStickersSortModel& category)
{
    kit::Size window = stickerWindow_->bounds().size;
    backgroundView_->setAlpha(0.01);
    auto container = containerView_;
    auto background = backgroundView_;
    // Captures the views and not the controller. Only y changes: a panel 250 high in a window 568
    // high comes to rest at 318.
    kit::ViewAnimation::animateWithDuration(kPanelFade, [container, background, window] {
        kit::Rect f = container->frame();
        container->setFrame({f.origin.x, window.height - f.size.height, f.size.width, f.size.height});
        background->setAlpha(1);
    });
    stickerWindow_->makeKeyAndVisible();
    // The grid's callbacks read these two members, so they are set before reloadData(). Both are
    // copies, and a fetch that replaces the cache does not disturb an open panel.
    stickersSortModel_ = category;
    stickerModels_ = category.list;
    stickerTitle_->setText(category.title);
    collectionView_->reloadData();
}

void XQPhotoEditorStickerController::hide()
{
    kit::Size window = stickerWindow_->bounds().size;
    auto container = containerView_;
    auto background = backgroundView_;
    std::weak_ptr<kit::Window> panel = stickerWindow_;
    kit::ViewAnimation::animateWithDuration(
        kPanelFade,
        [container, background, window] {
            kit::Rect f = container->frame();
            container->setFrame({f.origin.x, window.height, f.size.width, f.size.height});
            background->setAlpha(0.01);
        },
        [panel](bool) {
            if (auto shown = panel.lock())
                shown->setHidden(true);
        });
}

void XQPhotoEditorStickerController::showGuideForFirstUseWithTag(size_t index)
{
    auto categories = cachedCategories();
    if (index >= categories.size())
        return;
    kit::Size window = stickerWindow_->bounds().size;
    std::weak_ptr<XQPhotoEditorStickerController> weak = weak_from_this();
    // Built on first use and kept. Later calls only change the index, the picture and the fade.
    if (!firstUseGuideView_) {
        firstUseGuideView_ = kit::View::create({0, 0, window.width, window.height});
        firstUseGuideView_->setBackgroundColor(kit::Color::fromRGBA(0, 0, 0, 0.2));
        firstUseGuideView_->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
                if (auto self = weak.lock())
                    self->hideUseGuide();
            }));
        // In a window 320 wide the card is 240 by 270 and the picture 170 square at x 35, y 65,
        // which leaves 35 points below it; the title then starts at y 25.
        double cardWidth = window.width - 80;
        double cardHeight = 1.125 * cardWidth;
        auto card = kit::View::create(
            {(window.width - cardWidth) / 2, (window.height - cardHeight) / 2, cardWidth, cardHeight});
        card->setBackgroundColor(kit::Color::fromRGB255(84, 86, 93));
        card->layer().setCornerRadius(3);
        firstUseGuideView_->addSubview(card);
        double side = window.width - 150;
        kit::Rect picture{(cardWidth - side) / 2, cardHeight - 35 - side, side, side};
        auto holder = kit::View::create(picture);
        holder->setBackgroundColor(kit::Color::fromRGB255(127, 128, 143));
        holder->layer().setCornerRadius(20);
        auto loading = kit::Label::create({0, 0, side, side});
        // Reads "Loading...". The picture view lies above it with a clear background, so the text
        // shows until a picture is drawn over it.
        loading->setText("加载中...");
        loading->setFont(kit::Font::systemFont(14.4));
        loading->setTextColor(kit::Color::whiteColor());
        loading->setTextAlignment(kit::TextAlignment::center);
        holder->addSubview(loading);
        card->addSubview(holder);
        guideImageView_ = kit::ImageView::create(picture);
        guideImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
        guideImageView_->setClipsToBounds(true);
        guideImageView_->setBackgroundColor(kit::Color::clearColor());
        card->addSubview(guideImageView_);
        auto title = kit::Label::create({0, picture.origin.y - 15 - 25, cardWidth, 25});
        title->setText("贴纸正确姿势");
        title->setFont(kit::Font::systemFont(18));
        title->setTextColor(kit::Color::whiteColor());
        title->setTextAlignment(kit::TextAlignment::center);
        card->addSubview(title);
        auto close = kit::ImageView::create({cardWidth - 30, 10, 20, 20});
        close->setImage(kit::Image::named("trends_camera_close"));
        close->setUserInteractionEnabled(true);
        close->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->hideUseGuide();
        }));
        card->addSubview(close);
    }
    // Remembered for hideUseGuide(), which opens the panel for this category.
    guideTag_ = index;
    firstUseGuideView_->setAlpha(0.01);
    firstUseGuideView_->setTag(int64_t(index));
    // Added anew on each showing, since hideUseGuide() removes it, and thereby on top of the
    // panel.
    stickerWindow_->addSubview(firstUseGuideView_);
    // Drops the former category's picture, so that the loading text shows until the new one
    // arrives, or stays if there is none.
    guideImageView_->setImage(nullptr);
    if (!categories[index].guide.empty()) {
        std::weak_ptr<kit::ImageView> guidePicture = guideImageView_;
        loadStickerImage(*guideImageView_, categories[index].guide, StickerUse::shown,
                         [guidePicture](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&,
                                        kit::net::ImageCacheType, bool, const std::string&) {
                             if (auto shown = guidePicture.lock(); shown && image)
                                 shown->setImage(image);
                         });
    }
    stickerWindow_->makeKeyAndVisible();
    auto guide = firstUseGuideView_;
    kit::ViewAnimation::animateWithDuration(kPanelFade, [guide] { guide->setAlpha(1); });
}

void XQPhotoEditorStickerController::hideUseGuide()
{
    auto guide = firstUseGuideView_;
    if (!guide)
        return;
    std::weak_ptr<XQPhotoEditorStickerController> weak = weak_from_this();
    // Copied now, so the steps that follow keep to the category whose guide is being closed.
    size_t index = guideTag_;
    kit::ViewAnimation::animateWithDuration(
        kPanelFade, [guide] { guide->setAlpha(0.01); },
        [weak, index](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            self->firstUseGuideView_->removeFromSuperview();
            self->guideImageView_->setImage(nullptr);
            // The window stays visible in between, ready for the panel. From the tap, 0.25 s of
            // fading and 0.2 s of waiting pass before the panel starts to slide.
            kit::dispatch::after(kGuideHandOver, [weak, index] {
                auto later = weak.lock();
                if (!later)
                    return;
                // A fetch may have replaced the list meanwhile.
                auto categories = later->cachedCategories();
                if (index < categories.size())
                    later->showWithStickersSortModel(categories[index]);
            });
        });
}

// --- Grid --------------------------------------------------------------------------------------------

int64_t XQPhotoEditorStickerController::numberOfItemsInSection(kit::CollectionView&, int64_t)
{
    return int64_t(stickerModels_.size());
}

std::shared_ptr<kit::CollectionViewCell> XQPhotoEditorStickerController::cellForItemAtIndexPath(kit::CollectionView& c,
                                                                                                const kit::IndexPath& p)
{
    auto cell = std::dynamic_pointer_cast<XQPhotoEditorStickerCollectionCell>(
        c.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, p));
    // An index outside the current list returns the cell unfilled and avoids reading past
    // stickerModels_.
    if (!cell || p.item() < 0 || size_t(p.item()) >= stickerModels_.size())
        return cell;
    const ATStickersModel& sticker = stickerModels_[size_t(p.item())];
    cell->fillModel(sticker);
    bool isNew = false;
    if (stickersSortModel_)
        if (auto reminder = reminderForCategory(*stickersSortModel_)) {
            auto found = reminder->stickersExistNew.find(
                getKeyForModel(ATStickersModel::className, sticker.stickersId));
            // A sticker without an entry counts as not new. Looked up with find(), so asking adds
            // no entry.
            isNew = found != reminder->stickersExistNew.end() && found->second;
        }
    // Set in both cases, because a reused cell may still carry the badge of another sticker.
    cell->setIsNewSticker(isNew);
    return cell;
}

std::optional<kit::Size> XQPhotoEditorStickerController::sizeForItemAtIndexPath(kit::CollectionView&,
                                                                                const kit::IndexPath&)
{
    return kit::Size{stickerWidth_, stickerHeight_};
}

std::optional<double> XQPhotoEditorStickerController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&, int64_t)
{
    return 10.0;
}

void XQPhotoEditorStickerController::didSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& p)
{
    // A negative item turns into a huge size_t, which the range check in stickerChosenAtIndex()
    // rejects.
    stickerChosenAtIndex(size_t(p.item()));
}

void XQPhotoEditorStickerController::stickerChosenAtIndex(size_t index)
{
    if (index >= stickerModels_.size())
        return;
    auto cell = std::dynamic_pointer_cast<XQPhotoEditorStickerCollectionCell>(
        collectionView_->cellForItemAtIndexPath({0, int64_t(index)}));
    // A tap on a sticker that is still loading, or failed to load, is ignored before its badge,
    // the analytics or the photo are touched.
    if (!cell || !cell->isFinishLoad())
        return;
    const ATStickersModel& sticker = stickerModels_[index];
    if (cell->isNewSticker()) {
        cell->setIsNewSticker(false);
        if (stickersSortModel_)
            if (auto reminder = reminderForCategory(*stickersSortModel_)) {
                // The flag is cleared in a copy, so it needs storeReminder() to reach the cache
                // and save() to reach the file.
                reminder->stickersExistNew[getKeyForModel(ATStickersModel::className, sticker.stickersId)] = false;
                storeReminder(*stickersSortModel_, *reminder);
                cache_->save();
            }
    }
    XQAnalytics::recordEvent("sticker", {{"version_1", "leaf[" + std::to_string(sticker.stickersId) + "]"}});
    auto owner = delegate.lock();
    auto picture = cell->getStickerImage();
    // The panel closes only after the picture has been handed over; if the delegate is gone it
    // stays open.
    if (owner && picture) {
        owner->photoEditorStickerControllerAddSticker(picture);
        hide();
    }
}
