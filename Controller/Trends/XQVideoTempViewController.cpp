/*
 * Shows the draft folder as a grid and lets drafts be opened or deleted. Loading the view reads
 * the folder once into two parallel lists, names and preview pictures, and an item's row is the
 * index into both. The grid owns the edit mode: it gives the mode to each cell it hands out and
 * announces a switch by notification, so add cells already made can flip themselves. Taps work
 * outside edit mode, leading to the preview or to a new recorder. Deletion removes the file first
 * and touches the lists and the grid only once the file is gone.
 */
#include "Controller/Trends/XQVideoTempViewController.h"

#include <filesystem>
#include <system_error>

#include "Controller/Base/XQNavItemTool.h"
#include "Controller/Trends/XQMicroVideoViewController.h"
#include "Controller/Trends/XQVidePreviewViewController.h"
#include "Util/XQVideoDrafts.h"
#include "Util/VexorConstants.h"
#include "Util/XQUtil.h"
#include "core/AppDelegate.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/media/Recorder.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kDraftGridInset = 15;
constexpr double kDraftGridGap = 7.5;
constexpr double kDraftGridFooterHeight = 50;

} // namespace

// --- Add cell ----------------------------------------------------------------------------------------------

void XQAddVideoCollectionCell::setup()
{
    kit::CollectionViewCell::setup();
    imageView_ = kit::ImageView::create();
    imageView_->setImage(kit::Image::named("24_videoedit"));
    // Centred content keeps the icon at its own size while the background fills the cell.
    imageView_->setContentMode(kit::ContentMode::center);
    imageView_->setBackgroundColor(kit::Color::fromHex(0x2A2A2F));
    contentView()->addSubview(imageView_);
    // The notification center holds this closure, so a weak pointer lets the cell be released; a
    // notice arriving afterwards finds nothing to lock and is ignored.
    std::weak_ptr<kit::View> weak = weak_from_this();
    modeToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        kNotificationVideoEditModeChanged, [weak](const kit::Notification&) {
            if (auto self = std::static_pointer_cast<XQAddVideoCollectionCell>(weak.lock()))
                self->changeEditMode();
        });
}

void XQAddVideoCollectionCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    imageView_->setFrame(contentView()->bounds());
}

void XQAddVideoCollectionCell::setEditMode(bool mode)
{
    editMode_ = mode;
    // No animation here: the cell is being prepared for display and should appear in its final
    // state.
    imageView_->setAlpha(mode ? 0 : 1);
}

void XQAddVideoCollectionCell::changeEditMode()
{
    // The notice carries no mode, so the cell flips its own flag. That gives the right result only
    // while the flag agreed with the grid before the notice.
    editMode_ = !editMode_;
    // A cell handed out hidden in edit mode shows again when the mode ends.
    if (!editMode_)
        setHidden(false);
    // The block captures the image view and the target alpha by value, so it needs neither the
    // cell nor its later state.
    auto image = imageView_;
    double alpha = editMode_ ? 0 : 1;
    kit::ViewAnimation::animateWithDuration(0.25, [image, alpha] { image->setAlpha(alpha); });
}

// --- Footer ------------------------------------------------------------------------------------------------

void XQVideoTempFooterView::setup()
{
    kit::CollectionReusableView::setup();
    label_ = kit::Label::create();
    label_->setText("最近 7 天拍摄的小视频");
    label_->setTextColor(XQTheme::grayText);
    label_->setFont(XQTheme::fontRegular(12));
    label_->setTextAlignment(kit::TextAlignment::center);
    addSubview(label_);
}

void XQVideoTempFooterView::layoutSubviews()
{
    kit::CollectionReusableView::layoutSubviews();
    label_->setFrame(bounds());
}

// --- Grid --------------------------------------------------------------------------------------------------

std::shared_ptr<XQVideoTempViewController> XQVideoTempViewController::init()
{
    return kit::create<XQVideoTempViewController>();
}

// The folder is fixed at construction; listing, opening and deleting all build their paths as this
// folder, "/" and the listed name.
XQVideoTempViewController::XQVideoTempViewController() : videoPath_(XQVideoDrafts::folder()) {}

std::shared_ptr<XQNavItemTool> XQVideoTempViewController::rightnavItems()
{
    // Kept after first use because editVideo must reach the very button that was put in the bar to
    // change its title.
    if (!rightnavItems_) {
        std::weak_ptr<XQVideoTempViewController> weak = kit::sharedFrom(this);
        rightnavItems_ = XQNavItemTool::makeWithTarget(weak,
                                                       kit::weakAction(weak, &XQVideoTempViewController::editVideo));
    }
    return rightnavItems_;
}

std::shared_ptr<XQNavItemTool> XQVideoTempViewController::navItems()
{
    // Kept for the same reason: editVideo hides and shows this tool's button.
    if (!navItems_) {
        std::weak_ptr<XQVideoTempViewController> weak = kit::sharedFrom(this);
        navItems_ = XQNavItemTool::makeWithTarget(weak, kit::weakAction(weak, &XQVideoTempViewController::close));
    }
    return navItems_;
}

void XQVideoTempViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, true);
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setTitleTextAttributes({kit::Color::whiteColor(), std::nullopt});
        bar->setBarTintColor(XQTheme::black);
        bar->setTintColor(kit::Color::whiteColor());
    }
    setTitle("小视频");
    navigationItem().setLeftBarButtonItems(navItems()->registorLeftItem("取消", XQTheme::grayText));
    navigationItem().setRightBarButtonItems(rightnavItems()->registorRightItem("编辑", XQTheme::theme));

    double width = kit::Screen::mainScreen().bounds().size.width;
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewScrollDirection::vertical;
    layout->sectionInset = {kDraftGridInset, kDraftGridInset, kDraftGridInset, kDraftGridInset};
    layout->minimumLineSpacing = kDraftGridGap;
    layout->minimumInteritemSpacing = kDraftGridGap;
    // Three cells and two gaps fill the row exactly: on a 375-pt screen (375 - 30 - 15) / 3 = 110,
    // and 3 * 110 + 2 * 7.5 gives back the 345 pt between the insets.
    double side = (width - 2 * kDraftGridInset - 2 * kDraftGridGap) / 3;
    layout->itemSize = {side, side};
    layout->footerReferenceSize = {width, kDraftGridFooterHeight};
    collectionView_ = kit::CollectionView::create(view()->bounds(), layout);
    collectionView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // Each identifier is tied to one cell class. The static casts in cellForItemAtIndexPath rely
    // on that pairing, so a changed class here needs a changed cast there.
    collectionView_->registerCell(kDraftCellIdentifier,
                                  [](const std::string& id) { return kit::create<XQVideoTempCollectionViewCell>(id); });
    collectionView_->registerCell(kAddCellIdentifier,
                                  [](const std::string& id) { return kit::create<XQAddVideoCollectionCell>(id); });
    collectionView_->registerSupplementaryView(
        kit::collectionElementKindSectionFooter, kFooterIdentifier,
        [](const std::string& id) { return kit::create<XQVideoTempFooterView>(id); });
    auto self = kit::sharedFrom(this);
    // Passed as weak pointers, since the screen owns the grid and a strong link back would keep
    // both alive.
    collectionView_->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self));
    collectionView_->setAlwaysBounceVertical(true);
    // The first row starts below the bar, which lies over the grid.
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(collectionView_),
                   kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
    // With the top inset in place, offset 0 would leave the first row under the bar; the negative
    // offset starts the grid scrolled to its top.
    collectionView_->setContentOffset({0, -XQTheme::navigationBarHeight});
    view()->addSubview(collectionView_);
    // Must come before the reload, which takes the item count and the pictures from the two lists.
    listDrafts();
    collectionView_->reloadData();
}

void XQVideoTempViewController::listDrafts()
{
    // Appends without clearing, so it expects empty lists and runs once, from viewDidLoad. The
    // error-code overloads report failures without throwing; a missing folder leaves the lists
    // empty and the grid with just its add cell.
    std::error_code ec;
    if (!std::filesystem::is_directory(videoPath_, ec))
        return;
    // A folder that cannot be listed shows like a missing one.
    std::filesystem::directory_iterator entries(videoPath_, ec), end;
    // If advancing fails midway, the loop ends and the drafts found so far are kept.
    for (; !ec && entries != end; entries.increment(ec)) {
        std::string name = entries->path().filename().string();
        // Name and picture are added together or not at all, which keeps the lists in step. If the
        // folder yields a.mp4, notes.txt, b.mp4 and the text file has no frame, row 1 is b.mp4 in
        // both.
        if (auto image = XQUtil::videoPreviewImage(videoPath_ + "/" + name)) {
            dataSourceImage_.push_back(std::move(image));
            dataSource_.push_back(std::move(name));
        }
    }
}

void XQVideoTempViewController::close()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

void XQVideoTempViewController::editVideo()
{
    // The flag changes first because the title, the close button and any cell requested later all
    // depend on it.
    editMode_ = !editMode_;
    rightnavItems()->rightButton()->setTitle(editMode_ ? "完成" : "编辑", kit::ControlState::normal);
    if (editMode_)
        XQAnalytics::recordEventVersion2Value("record", "edit");
    // With the left button hidden, editing has to be finished with "完成" before the grid can be
    // cancelled.
    navItems()->leftButton()->setHidden(editMode_);
    kit::NotificationCenter::defaultCenter().post(kNotificationVideoEditModeChanged);
}

int64_t XQVideoTempViewController::numberOfSectionsInCollectionView(kit::CollectionView&)
{
    return 1;
}

int64_t XQVideoTempViewController::numberOfItemsInSection(kit::CollectionView&, int64_t)
{
    // One more than the drafts, for the add cell: five drafts give items 0 to 4 plus the add cell
    // at 5, and no drafts give the add cell alone at 0.
    return static_cast<int64_t>(dataSource_.size()) + 1;
}

std::shared_ptr<kit::CollectionViewCell> XQVideoTempViewController::cellForItemAtIndexPath(kit::CollectionView& c,
                                                                                           const kit::IndexPath& p)
{
    auto row = static_cast<size_t>(p.item());
    if (row < dataSource_.size()) {
        auto cell = std::static_pointer_cast<XQVideoTempCollectionViewCell>(
            c.dequeueReusableCellWithReuseIdentifier(kDraftCellIdentifier, p));
        // A dequeued cell may have shown another draft, so delegate, mode and picture are all set
        // again.
        cell->delegate = std::weak_ptr<XQVideoTempCollectionViewCellDelegate>(kit::sharedFrom(this));
        cell->updateModeUI(editMode_);
        cell->fillImage(dataSourceImage_[row]);
        return cell;
    }
    auto cell = std::static_pointer_cast<XQAddVideoCollectionCell>(
        c.dequeueReusableCellWithReuseIdentifier(kAddCellIdentifier, p));
    // The cell's own flag follows the grid, so later mode notices turn it the right way.
    cell->setEditMode(editMode_);
    cell->setHidden(editMode_);
    return cell;
}

std::shared_ptr<kit::CollectionReusableView> XQVideoTempViewController::viewForSupplementaryElementOfKind(
    kit::CollectionView& c, const std::string& kind, const kit::IndexPath& p)
{
    if (kind == kit::collectionElementKindSectionFooter)
        return c.dequeueReusableSupplementaryViewOfKind(kind, kFooterIdentifier, p);
    // A kind other than the footer still gets a view, made directly rather than taken from the
    // reuse pool.
    return kit::create<XQVideoTempFooterView>(std::string());
}

void XQVideoTempViewController::didSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& p)
{
    // In edit mode a tap on an item neither opens a draft nor starts a recording.
    if (editMode_)
        return;
    auto row = static_cast<size_t>(p.item());
    if (row >= dataSource_.size()) {
        XQAnalytics::recordEventVersion2Value("record", "add");
        if (auto navigation = navigationController())
            navigation->dismissViewController(true);
        // The grid's own navigation controller is on its way out, so the recorder is presented
        // from the app's root controller. Without a root the grid just closes.
        if (auto delegate = AppDelegate::shared())
            if (auto root = delegate->rootNavController())
                KQUtil::presentControlelr(XQMicroVideoViewController::init(), root);
        return;
    }
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The same path serves twice: as the session's segment and as the output address that tells
    // the preview it came from a draft.
    std::string file = videoPath_ + "/" + dataSource_[row];
    auto session = kit::RecordSession::create();
    session->fileType = "mp4";
    // A file the recorder cannot take as a segment opens nothing.
    if (!session->addSegmentWithURL(file))
        return;
    navigation->pushViewController(XQVidePreviewViewController::initWithSession(session, file), true);
}

void XQVideoTempViewController::deleteCell(XQVideoTempCollectionViewCell& cell)
{
    // The position is looked up at the moment of deletion, because earlier deletions move later
    // cells up and a remembered row would point at the wrong draft.
    auto path = collectionView_ ? collectionView_->indexPathForCell(cell) : std::nullopt;
    if (!path)
        return;
    auto row = static_cast<size_t>(path->item());
    // Keeps the add cell's row, which equals the list size, from being used as an index.
    if (row >= dataSource_.size())
        return;
    std::string file = videoPath_ + "/" + dataSource_[row];
    std::error_code ec;
    // The outcome is judged by whether the entry still exists, not by this call's result, so a
    // file that had already vanished counts as deleted. symlink_status looks at the entry itself,
    // so a link whose target is missing still counts as present.
    std::filesystem::remove(file, ec);
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        // Still there: the draft stays in the grid and in both lists.
        KQUtil::showText("删除失败", view());
        return;
    }
    auto at = *path;
    // The lists shrink in the same batch as the grid, so the item count agrees with the one
    // removed cell: three drafts mean 4 items before and 3 after.
    collectionView_->performBatchUpdates(
        [this, row, at] {
            XQAnalytics::recordEventVersion2Value("record", "delete");
            // Both lists must lose the same row. Deleting row 1 of a, b, c leaves a, c, with c's
            // name and picture both at row 1.
            dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(row));
            dataSourceImage_.erase(dataSourceImage_.begin() + static_cast<std::ptrdiff_t>(row));
            collectionView_->deleteItemsAtIndexPaths({at});
        },
        nullptr);
}
