/*
 * Shows the pictures of one tag in a pageable three-column grid and opens the trend behind a
 * tapped picture. viewDidLoad fixes the cell size, builds the grid, registers the request and asks
 * for the first page. Each answer passes through parseResultList, which also updates the paging
 * position and the total in the title, and the grid callbacks read the resulting models through
 * itemAt. When the detail screen reports a deleted trend, the list and the total are adjusted and
 * the grid is reloaded.
 */
#include "Controller/Trends/XQTagImageListViewController.h"

#include <algorithm>

#include "Model/Routes/TrendsRoutes.h"
#include "api/tag/ATTagImagesListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/ScreenRouter.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/StoreHouseRefreshControl.h"
#include "ui/XQFooterView.h"
#include "core/XQTheme.h"

namespace {

// The left and right 15 are part of the 40 subtracted in viewDidLoad, so a change here needs a
// matching change there.
constexpr kit::EdgeInsets kTagGridInsets{10, 15, 10, 15};
constexpr double kTagFooterHeight = 60;

double tagScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

// --- Grid cell -------------------------------------------------------------------------------------------

std::shared_ptr<XQTagImageListCollectionCell> XQTagImageListCollectionCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQTagImageListCollectionCell>(reuseIdentifier);
}

XQTagImageListCollectionCell::XQTagImageListCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier))
{}

void XQTagImageListCollectionCell::setup()
{
    kit::CollectionViewCell::setup();
    addSubview(imageView());
}

std::shared_ptr<kit::ImageView> XQTagImageListCollectionCell::imageView()
{
    if (!imageView_) {
        imageView_ = kit::ImageView::create();
        imageView_->setFrame(bounds());
        // Lets the picture follow the cell when the layout resizes it, since a cell may still have
        // no size when this view is created.
        imageView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
        imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
        // Aspect fill scales a picture that is not square beyond the view's bounds; without
        // clipping it would cover neighbouring cells.
        imageView_->setClipsToBounds(true);
    }
    return imageView_;
}

// The picture's address is matched to the view's current size, so the cell must have its frame
// before this is called. A plain image in the line colour is passed along as the placeholder.
void XQTagImageListCollectionCell::fillModel(const ATImageModel& model)
{
    auto view = imageView();
    kit::Size size = view->frame().size;
    KQUtil::loadImage(view, KQUtil::matchUrl(model.url, size), KQUtil::createImageWithColor(XQTheme::line));
}

// --- Screen ------------------------------------------------------------------------------------------------

std::shared_ptr<XQTagImageListViewController> XQTagImageListViewController::initWithTagId(int64_t tagId,
                                                                                          std::string tagName,
                                                                                          int64_t userId)
{
    return kit::create<XQTagImageListViewController>(tagId, std::move(tagName), userId);
}

// Lets other screens open this one through an XQTagImageListRoute; it has to run before the first
// such route is used.
void XQTagImageListViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQTagImageListRoute>(
        [](const XQTagImageListRoute& route) { return initWithTagId(route.tagId, route.tagName, route.userId); });
}

XQTagImageListViewController::XQTagImageListViewController(int64_t tagId, std::string tagName, int64_t userId)
    : tagId_(tagId), userId_(userId), tagName_(std::move(tagName))
{}

// Both ids are part of the name so that lists for different tags or users do not share a cache
// file: tag 12 and user 7 give the class name followed by "_12_7".
std::string XQTagImageListViewController::cacheFileName()
{
    return className() + "_" + std::to_string(tagId_) + "_" + std::to_string(userId_);
}

void XQTagImageListViewController::viewDidLoad()
{
    XQPageableViewController::viewDidLoad();
    // Set before the grid is created because the size callback returns it. The 40 is 15 + 15 for
    // the side insets plus two gaps of 5: a width of 320 gives cells of about 93.3, three to a
    // row.
    imageWidth_ = (tagScreenWidth() - 40) / 3;
    view()->addSubview(collectionView());
    registerPageationMethodClass<ATTagImagesListFacade, ATTagImagesListResult>(
        {{"limit", 20}, {"tagId", tagId_}, {"userId", userId_}});
    requestFirstPage();
}

// Builds the grid on first use and returns the same one afterwards. The member is assigned before
// the delegate is attached, so a callback that asks for the grid during setup gets it instead of
// building another.
std::shared_ptr<kit::CollectionView> XQTagImageListViewController::collectionView()
{
    if (collectionView_)
        return collectionView_;
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewScrollDirection::vertical;
    layout->minimumLineSpacing = 5;
    // Only a minimum: the flow layout spreads the 10 left over in a row between three cells, which
    // gives gaps of 5, equal to the line spacing.
    layout->minimumInteritemSpacing = 0;
    layout->sectionInset = kTagGridInsets;
    collectionView_ = kit::CollectionView::create(view()->bounds(), layout);
    collectionView_->setBackgroundColor(kit::Color::whiteColor());
    collectionView_->setAlwaysBounceVertical(true);
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(collectionView_), kit::EdgeInsets{64, 0, 0, 0});
    collectionView_->setContentOffset({0, -64}); // the first row below the bar
    collectionView_->registerCell(kCellIdentifier,
                                  [](const std::string& id) { return XQTagImageListCollectionCell::create(id); });
    auto self = kit::sharedFrom(this);
    // Weak references, because the screen owns the grid and strong ones would keep both alive.
    collectionView_->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self));
    addRefreshWithScrollView(collectionView_);
    return collectionView_;
}

size_t XQTagImageListViewController::itemCount()
{
    return dataSource()->modelArray().size();
}

// Returns null for an index outside the loaded items, so the grid callbacks test the pointer and
// not the range.
std::shared_ptr<ATImageModel> XQTagImageListViewController::itemAt(int64_t index)
{
    const auto& items = dataSource()->modelArray();
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return nullptr;
    return items[static_cast<size_t>(index)].as<ATImageModel>();
}

// The number is the server's total, not the count loaded so far: with 20 of 57 pictures loaded the
// title still ends in "(57)".
void XQTagImageListViewController::updateTitle()
{
    setTitle(tagName_ + "(" + std::to_string(total_) + ")");
}

// Besides converting the page it stores the last id for paging, takes over the total and refreshes
// the title. A result of another type returns early and leaves all of these unchanged.
std::vector<kit::Object> XQTagImageListViewController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATTagImagesListResult>();
    if (!page)
        return {};
    setLastId(page->data.lastId);
    total_ = page->data.total;
    updateTitle();
    std::vector<kit::Object> items;
    for (const auto& image : page->data.list)
        items.emplace_back(std::make_shared<ATImageModel>(image));
    return items;
}

void XQTagImageListViewController::setupFooterView()
{
    auto footer = footerView();
    auto grid = collectionView();
    // The footer is a subview of the scrolling grid, so its position is in content coordinates: at
    // an offset of 400 on a screen 667 high it is placed at 1067, one screen height below the
    // current offset.
    footer->setFrame({0, grid->contentOffset().y + kit::Screen::mainScreen().bounds().size.height, tagScreenWidth(),
                      kTagFooterHeight});
    grid->addSubview(footer);
    footer->startAnimation();
}

// Undoes setupFooterView: the animation is stopped and the footer leaves the grid, to be added
// again at a new position next time.
void XQTagImageListViewController::unloadFooterView()
{
    auto footer = footerView();
    footer->stopAnimation();
    footer->removeFromSuperview();
}

// The title is refreshed as well, because a deletion changes the total without a new page
// arriving.
void XQTagImageListViewController::reloadData()
{
    updateTitle();
    collectionView()->reloadData();
}

void XQTagImageListViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // The base class sees each scroll first, even when the refresh control is switched off; only
    // the forwarding below depends on it.
    XQPageableViewController::scrollViewDidScroll(scrollView);
    if (donotAddRefresh())
        return;
    if (auto control = storeRefreshControl())
        control->scrollViewDidScroll();
}

void XQTagImageListViewController::scrollViewDidEndDragging(kit::ScrollView&, bool)
{
    if (donotAddRefresh())
        return;
    if (auto control = storeRefreshControl())
        control->scrollViewDidEndDragging();
}

// --- Grid ---------------------------------------------------------------------------------------------------

int64_t XQTagImageListViewController::numberOfSectionsInCollectionView(kit::CollectionView&)
{
    return 1;
}

int64_t XQTagImageListViewController::numberOfItemsInSection(kit::CollectionView&, int64_t)
{
    return static_cast<int64_t>(itemCount());
}

std::shared_ptr<kit::CollectionViewCell> XQTagImageListViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath)
{
    auto item = itemAt(indexPath.item());
    if (!item)
        return XQTagImageListCollectionCell::create("");
    // The cast holds because the factory registered under kCellIdentifier creates only this cell
    // type.
    auto cell = std::static_pointer_cast<XQTagImageListCollectionCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    // A new cell has no size until the layout places it; the picture is asked for at the size it
    // will show.
    if (cell->bounds().size.width <= 0)
        cell->setFrame({cell->frame().origin, {imageWidth_, imageWidth_}});
    cell->fillModel(*item);
    return cell;
}

std::optional<kit::Size> XQTagImageListViewController::sizeForItemAtIndexPath(kit::CollectionView&,
                                                                              const kit::IndexPath&)
{
    return kit::Size{imageWidth_, imageWidth_};
}

// Gives the same insets as the layout's own sectionInset, so both sources agree.
std::optional<kit::EdgeInsets> XQTagImageListViewController::insetForSectionAtIndex(kit::CollectionView&, int64_t)
{
    return kTagGridInsets;
}

void XQTagImageListViewController::didSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                                            const kit::IndexPath& indexPath)
{
    collectionView.deselectItemAtIndexPath(indexPath, true);
    auto item = itemAt(indexPath.item());
    if (!item)
        return;
    auto detail = XQTrendsDetailViewController::initWithTrendsId(item->trendId);
    // Set before the push so that a deletion made on the detail screen comes back to
    // deleteSuccessTrends.
    detail->setDelegate(std::weak_ptr<XQTrendsDetailViewControllerDelegate>(kit::sharedFrom(this)));
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void XQTagImageListViewController::deleteSuccessTrends(const std::shared_ptr<ATTrendModel>& trend)
{
    if (trend) {
        // Taken by reference, so the erase below changes the data source's own list and not a
        // copy.
        auto& items = dataSource()->modelArray();
        auto found = std::find_if(items.begin(), items.end(), [&](const kit::Object& object) {
            auto image = object.as<ATImageModel>();
            return image && image->trendId == trend->trendId;
        });
        if (found != items.end()) {
            items.erase(found);
            // Lowered only when an item was really removed, and held at 0 so the title cannot show
            // a negative count.
            total_ = std::max<int64_t>(total_ - 1, 0);
        }
    }
    // Runs after the erase, so the grid asks for its item count again and matches the shortened
    // list. It also runs when the trend is null or not in the list.
    reloadData();
}
