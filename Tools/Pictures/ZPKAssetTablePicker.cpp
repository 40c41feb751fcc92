/*
 * Shows an album as a grid of photos, keeps track of the ticked ones and hands them on when the
 * user finishes. preparePhotos reads the album off the main thread and loaded puts the result in
 * zpkAssets_, from which rows and viewer positions are worked out. A tick travels from the cell
 * through ZPKAsset to shouldSelectAsset and, once granted, to assetSelected, which refreshes the
 * two selection arrays and the buttons. Finishing sends the picks to a known editor, a receiver or
 * a new editor. The enclosing picker supplies the mode flags and the toolbar.
 */
#include "Tools/Pictures/ZPKAssetTablePicker.h"

#include <algorithm>
#include <functional>

#include "Tools/Pictures/XQCamera.h"
#include "Tools/Pictures/XQPhotoEditorViewController.h"
#include "Tools/Pictures/XQPhotoTagEditViewController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Util/VexorConstants.h"
#include "core/KQUtilHud.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQDoneButton.h"

namespace {

// The preview button's title while nothing is ticked.
constexpr kit::Color kZpkPreviewDisabledText = kit::Color::fromRGB255(187, 189, 195);
constexpr const char* kZpkCellIdentifier = "Cell";

// The grid's view: the table fills it, and a new width (the device turned) reloads the rows, whose
// height and tiles follow the width.
class ZpkGridRootView final : public kit::View {
public:
    using kit::View::View;
    std::function<void()> onWidthChange;
    // The width the rows were made for.
    void setLaidOutWidth(double width) { laidOutWidth_ = width; }

protected:
    void layoutSubviews() override
    {
        const double width = bounds().size.width;
        if (width == laidOutWidth_)
            return;
        // Stored before the callback, so that a layout pass set off by the reload finds the width
        // unchanged and does not reload again.
        laidOutWidth_ = width;
        if (onWidthChange)
            onWidthChange();
    }

private:
    double laidOutWidth_ = 0;
};

void zpkRecord(const char* value)
{
    XQAnalytics::recordEvent("selectPhoto", {{"version_1", value}});
}

} // namespace

std::shared_ptr<ZPKAssetTablePicker> ZPKAssetTablePicker::make(kit::AssetsGroupPtr group)
{
    auto grid = kit::create<ZPKAssetTablePicker>();
    grid->assetGroup_ = std::move(group);
    grid->setDonotAddRefresh(true);
    grid->setNavgationBarStyle(XQBarStyle::dark);
    return grid;
}

std::shared_ptr<ZPKImagePickerController> ZPKAssetTablePicker::picker() const
{
    // Null when the grid stands in no navigation controller, as after a pop, or in one of another
    // type; callers must check.
    return std::dynamic_pointer_cast<ZPKImagePickerController>(navigationController());
}

bool ZPKAssetTablePicker::hasCameraTile() const
{
    auto owner = picker();
    return !owner || !(owner->isTrends || owner->isPickerHeaderPhoto || owner->isEditGoods);
}

bool ZPKAssetTablePicker::hasTicks() const
{
    auto owner = picker();
    return !owner || !(owner->isPickerHeaderPhoto || owner->isEditGoods || owner->isRequestIdentify || owner->isChat ||
                       owner->isIdentify);
}

void ZPKAssetTablePicker::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    // The console is shared, so numbers left by an earlier grid are dropped here; otherwise the
    // first tick in this one would not get 0.
    ZPKConsole::mainConsole().removeAllIndexes();
    selectedIndexArray_.clear();
    selectedAssetsArray_.clear();

    std::weak_ptr<ZPKAssetTablePicker> weak = kit::sharedFrom(this);
    auto back = kit::BarButtonItem::makeWithImage(kit::Image::named("iocn_back")->tinted(kit::Color::whiteColor()),
                                                  kit::BarButtonItem::Style::plain,
kit::weakAction(weak, &ZPKAssetTablePicker::tapBackButton));
    navigationItem().setLeftBarButtonItem(back);
    navigationItem().setRightBarButtonItem(
        kit::BarButtonItem::makeWithTitle("取消", kit::BarButtonItem::Style::plain,
                                          kit::weakAction(weak, &ZPKAssetTablePicker::cancel)));
    navigationItem().setTitle("加载中...");

    tableView()->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    tableView()->setBackgroundColor(kit::Color::whiteColor());
    tableView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);

    previewButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    previewButton_->setFrame({0, 0, kBarButtonSide, kBarButtonSide});
    previewButton_->setTitle("预览", kit::ControlState::normal);
    previewButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    previewButton_->setTitleColor(kZpkPreviewDisabledText, kit::ControlState::disabled);
    previewButton_->setEnabled(false);
    previewButton_->addTarget(
        kit::weakAction(weak, &ZPKAssetTablePicker::previewButtonTaped),
        kit::ControlEvents::touchUpInside);

    // Made after previewButton_, so wherever doneButton_ is tested the preview button exists too.
    doneButton_ = XQDoneButton::buttonWithType(kit::Button::Type::custom);
    doneButton_->setFrame({0, 0, kBarButtonSide, kBarButtonSide});
    doneButton_->setTitle("选中", kit::ControlState::normal);
    doneButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    doneButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
    doneButton_->setEnabled(false);
    doneButton_->setEnlargeEdgeWithTop(0, 20, 0, 20);
    doneButton_->addTarget(
        kit::weakAction(weak, &ZPKAssetTablePicker::finishButtonTaped),
        kit::ControlEvents::touchUpInside);

    XQCamera::sharedInstance().resetCamera();
    preparePhotos();
}

void ZPKAssetTablePicker::preparePhotos()
{
    std::weak_ptr<ZPKAssetTablePicker> weak = kit::sharedFrom(this);
    std::weak_ptr<ZPKAssetSelectionDelegate> asParent = std::static_pointer_cast<ZPKAssetSelectionDelegate>(
        kit::sharedFrom(this));
    kit::AssetsGroupPtr group = assetGroup_;
    // Reading the album decodes nothing yet but may be slow on a large one: off the main thread,
    // and the views are touched only back on it.
    kit::dispatch::async([weak, asParent, group] {
        std::vector<std::shared_ptr<ZPKAsset>> assets;
        if (group)
            group->enumerateAssets([&](const kit::AssetPtr& asset, int64_t, bool*) {
                if (asset)
                    assets.push_back(ZPKAsset::make(asset, asParent));
            });
        // Turns the album round, so the asset enumerated last stands first in the grid.
        std::reverse(assets.begin(), assets.end());
        std::vector<kit::AssetPtr> pictures;
        // The list is copied out before assets is moved into the main-thread block below; after
        // the move it could no longer be read.
        for (const auto& asset : assets)
            pictures.push_back(asset->asset());
        kit::dispatch::main([weak, assets = std::move(assets)]() mutable {
            if (auto self = weak.lock())
                self->loaded(std::move(assets));
        });
        // The first screens' thumbnails are decoded here, in the grid's order, while the grid
        // shows: each asset keeps its own, so a row scrolled into view finds it ready instead of
        // decoding it on the main thread. Only the first rows, as each kept thumbnail holds memory
        // for as long as its asset lives; stops when the grid is gone.
        constexpr size_t kWarmedThumbnails = 48;
        if (pictures.size() > kWarmedThumbnails)
            pictures.resize(kWarmedThumbnails);
        for (const auto& picture : pictures) {
            if (weak.expired())
                break;
            if (picture)
                (void)picture->aspectRatioThumbnail();
        }
    });
}

void ZPKAssetTablePicker::loaded(std::vector<std::shared_ptr<ZPKAsset>> assets)
{
    zpkAssets_ = std::move(assets);
    loaded_ = true;
    tableView()->reloadData();
    std::string name = assetGroup_ ? assetGroup_->name() : std::string();
    // The name is compared in lower case, so "Camera Roll" also gets the Chinese title; without a
    // group the title is empty.
    navigationItem().setTitle(kit::lowercased(name) == "camera roll" ? std::string("相机胶卷") : name);
}

// --- Rows --------------------------------------------------------------------------------------------

int64_t ZPKAssetTablePicker::numberOfRows() const
{
    // Rounds the photos plus one place up to whole rows. Four columns and 8 photos give (8 + 1 +
    // 3) / 4 = 3 rows, which with a camera tile hold 3, 4 and 1 photos.
    int64_t count = int64_t(zpkAssets_.size());
    if (count == 0)
        return 0;
    int64_t perRow = columns < 1 ? kDefaultColumns : columns;
    // The +1 is the camera tile's place (kept in every mode).
    return (count + 1 + perRow - 1) / perRow;
}

std::vector<std::shared_ptr<ZPKAsset>> ZPKAssetTablePicker::assetsForIndexPath(const kit::IndexPath& indexPath) const
{
    int64_t row = indexPath.row;
    int64_t first = row * 4;
    int64_t last = first + 3;
    if (hasCameraTile()) {
        // The camera tile pushes the photos on by one place: row 0 holds photos 0 to 2, row 1
        // photos 3 to 6 and row 2 photos 7 to 10. The index a cell passes to pushImageViewer
        // relies on the same count.
        first = row == 0 ? 0 : row * 4 - 1;
        last = row == 0 ? 2 : row * 4 + 2;
    }
    std::vector<std::shared_ptr<ZPKAsset>> assets;
    for (int64_t i = std::max<int64_t>(first, 0); i <= last && i < int64_t(zpkAssets_.size()); ++i)
        assets.push_back(zpkAssets_[size_t(i)]);
    return assets;
}

int64_t ZPKAssetTablePicker::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return numberOfRows();
}

std::optional<double> ZPKAssetTablePicker::heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath&)
{
    // A row 320 wide is 80 high, which holds the tile of side 75 below its top margin of 2 and
    // leaves 3 beneath it.
    return tableView.bounds().size.width / 4;
}

std::shared_ptr<kit::TableViewCell> ZPKAssetTablePicker::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                               const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZPKAssetCell>(
        tableView.dequeueReusableCellWithIdentifier(kZpkCellIdentifier));
    if (!cell)
        cell = ZPKAssetCell::create(kZpkCellIdentifier);
    // The path goes in before setAssets, which reads its row to decide whether slot 0 is the
    // camera.
    cell->currentPath = indexPath;
    cell->controller = picker();
    cell->delegate = std::static_pointer_cast<ZPKAssetCellDelegate>(kit::sharedFrom(this));
    cell->setAssets(assetsForIndexPath(indexPath), hasCameraTile(), hasTicks());
    return cell;
}

std::shared_ptr<ZPKAssetCell> ZPKAssetTablePicker::cellForRow(int64_t row)
{
    return std::dynamic_pointer_cast<ZPKAssetCell>(tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
}

std::vector<std::shared_ptr<ZPKAsset>> ZPKAssetTablePicker::zpkAssetImageArray() const
{
    // Walks the album, so the result is in album order whatever the ticking order was;
    // finishButtonTaped sorts it afterwards if the console asks for that.
    std::vector<std::shared_ptr<ZPKAsset>> ticked;
    for (const auto& asset : zpkAssets_)
        if (asset->selected())
            ticked.push_back(asset);
    return ticked;
}

void ZPKAssetTablePicker::updateSelectedIndex()
{
    // Rebuilt in full after each change, which keeps the positions rising and free of duplicates.
    selectedIndexArray_.clear();
    for (size_t i = 0; i < zpkAssets_.size(); ++i)
        if (zpkAssets_[i]->selected())
            selectedIndexArray_.push_back(int64_t(i));
}

int64_t ZPKAssetTablePicker::selectedCount() const
{
    return ZPKConsole::mainConsole().numOfSelectedElements();
}

// --- Ticks ---------------------------------------------------------------------------------------------

void ZPKAssetTablePicker::toggleAssetAtIndex(size_t index)
{
    if (index >= zpkAssets_.size())
        return;
    if (ZPKAssetCell::toggleTick(*zpkAssets_[index]))
        tableView()->reloadData();
}

bool ZPKAssetTablePicker::shouldSelectAsset(ZPKAsset& asset, int64_t)
{
    zpkRecord("selected");
    // Counts this grid's own ticks and ignores the number passed in. The photo in question is not
    // yet marked, so with 3 ticked the parent gets 3 when asked about the fourth.
    int64_t ticked = int64_t(zpkAssetImageArray().size());
    auto owner = parent.lock();
    bool allowed = !owner || owner->shouldSelectAsset(asset, ticked);
    if (!allowed)
        zpkRecord("confirm");
    return allowed;
}

bool ZPKAssetTablePicker::shouldDeselectAsset(ZPKAsset&, int64_t)
{
    return true;
}

void ZPKAssetTablePicker::assetSelected(ZPKAsset& asset)
{
    updateSelectedIndex();
    // Added at the end, which keeps this array in ticking order for the editor, unlike
    // selectedIndexArray_, which follows the album.
    if (asset.asset())
        selectedAssetsArray_.push_back(asset.asset());
    if (doneButton_) {
        // Uses the fresh array and not the console, because toggleTick calls addIndex only after
        // this returns and the console is still one short.
        doneButton_->increaseNum(uint64_t(selectedIndexArray_.size()));
        doneButton_->setEnabled(true);
        previewButton_->setEnabled(true);
    }
}

void ZPKAssetTablePicker::assetDeselected(ZPKAsset& asset)
{
    updateSelectedIndex();
    // Erasing the one match keeps the others in the order in which they were ticked.
    auto found = std::find(selectedAssetsArray_.begin(), selectedAssetsArray_.end(), asset.asset());
    if (found != selectedAssetsArray_.end())
        selectedAssetsArray_.erase(found);
    if (doneButton_) {
        doneButton_->increaseNum(uint64_t(selectedIndexArray_.size()));
        bool any = !selectedIndexArray_.empty();
        doneButton_->setEnabled(any);
        previewButton_->setEnabled(any);
    }
}

void ZPKAssetTablePicker::selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets)
{
    if (auto owner = parent.lock())
        owner->selectedAssets(assets);
}

// --- Taps on tiles ---------------------------------------------------------------------------------------

void ZPKAssetTablePicker::pushImageViewer(ZPKAssetCell&, int64_t selectedIndex)
{
    // The cell works the index out from row and slot, so it is checked against the list before
    // use.
    if (selectedIndex < 0 || selectedIndex >= int64_t(zpkAssets_.size()))
        return;
    auto viewer = XQImagesViewerController::initWithImagsAssets(zpkAssets_, selectedIndex);
    // The positions fit because the viewer gets the whole of zpkAssets_, the list they were
    // counted in.
    viewer->setSelectedIndexArray(selectedIndexArray_);
    viewer->delegate = std::static_pointer_cast<XQImagesViewerControllerDelegate>(kit::sharedFrom(this));
    if (auto navigation = navigationController())
        navigation->pushViewController(viewer, true);
}

void ZPKAssetTablePicker::selectAsset(const std::shared_ptr<ZPKAsset>& asset)
{
    if (asset)
        selectedAssets({asset});
}

void ZPKAssetTablePicker::enterPhotoEdit(const std::shared_ptr<ZPKAsset>& asset)
{
    // Does nothing outside the identify mode, without a real asset, or when the form has gone or
    // is no ZPKIdentifyPhotoReceiver.
    auto owner = picker();
    if (!owner || !owner->isIdentify || !asset || !asset->asset())
        return;
    // The form that opened the picker makes the editor, which hands the marked photo back to it.
    if (auto form = std::dynamic_pointer_cast<ZPKIdentifyPhotoReceiver>(owner->identifyViewController.lock()))
        owner->pushViewController(form->makeIdentifyPhotoEditor({asset->asset()}), true);
}

void ZPKAssetTablePicker::previewButtonTaped()
{
    zpkRecord("preview");
    auto ticked = zpkAssetImageArray();
    if (ticked.empty())
        return;
    // The viewer gets only the ticked photos, so its positions count within that list and not
    // within the album; it starts at the first ticked photo in album order.
    auto viewer = XQImagesViewerController::initWithImagsAssets(ticked, 0);
    viewer->setAllMode(true);
    viewer->delegate = std::static_pointer_cast<XQImagesViewerControllerDelegate>(kit::sharedFrom(this));
    if (auto navigation = navigationController())
        navigation->pushViewController(viewer, true);
}

// --- Finish ---------------------------------------------------------------------------------------------

void ZPKAssetTablePicker::finishButtonTaped()
{
    zpkRecord("finish");
    auto owner = picker();
    // finishing_ is set while finishWithEditor decodes, so a second tap cannot start another run
    // and push two editors.
    if (!owner || finishing_)
        return;
    // An editor the picker already knows comes first: the photos are added to it in ticking order,
    // and the picker closes without making a new one.
    if (auto editor = std::dynamic_pointer_cast<XQPhotoEditorViewController>(owner->photoEditController.lock())) {
        editor->addAssetsArray(selectedAssetsArray_);
        owner->dismissViewController(true);
        return;
    }
    // A reply's pictures are tagged first; the tag editor hands them to the composer.
    if (owner->isNewsReply) {
        // Decided before the receivers below, so a reply goes through the tag editor even when a
        // delegate is set.
        finishWithEditor();
        return;
    }
    // Callers that take the picks themselves (a result delegate, a composer) get them in ticking
    // order when the console asks for it, else in album order.
    if (!owner->imagePickerDelegate.expired() || !owner->tagImagesReceiver.expired()) {
        // Starts in album order. With ticking numbers 2, 0 and 1 on photos A, B and C, the sort
        // gives B, C, A; equal numbers would keep their album order.
        auto ticked = zpkAssetImageArray();
        if (ZPKConsole::mainConsole().onOrder())
            std::stable_sort(ticked.begin(), ticked.end(),
                             [](const auto& a, const auto& b) { return a->compareWithIndex(*b) < 0; });
        selectedAssets(ticked);
        return;
    }
    finishWithEditor();
}

void ZPKAssetTablePicker::finishWithEditor()
{
    auto owner = picker();
    if (!owner || selectedAssetsArray_.empty())
        return;
    // Set only after the early return above, since the main-thread block below is what clears it;
    // set sooner, it would lock the button for good.
    finishing_ = true;
    // Mode and picks are read here, before the work leaves the main thread; the picks are copied
    // so that later ticks cannot change the list while it is decoded.
    bool tagEditor = owner->isNewsReply;
    KQUtil::showHud(view());
    std::weak_ptr<ZPKAssetTablePicker> weak = kit::sharedFrom(this);
    std::vector<kit::AssetPtr> picked = selectedAssetsArray_;
    // The pictures are decoded off the main thread; the editor and its views are built on it.
    kit::dispatch::async([weak, picked, tagEditor] {
        std::vector<XQAsset> decoded;
        for (const auto& asset : picked) {
            // A photo without a representation or a full image is left out; the rest keep their
            // ticking order.
            if (!asset || !asset->defaultRepresentation())
                continue;
            XQAsset one;
            one.fullScreenImage = asset->defaultRepresentation()->fullScreenImage();
            one.thumbnail = asset->thumbnail();
            if (one.fullScreenImage)
                decoded.push_back(std::move(one));
        }
        kit::dispatch::main([weak, decoded = std::move(decoded), tagEditor]() mutable {
            auto self = weak.lock();
            if (!self)
                return;
            // Flag and hud are cleared before the checks below, so a run that decoded nothing
            // leaves the grid ready for another try.
            self->finishing_ = false;
            KQUtil::hideHud(self->view());
            auto owner = self->picker();
            if (!owner || decoded.empty())
                return;
            std::shared_ptr<kit::ViewController> editor;
            if (tagEditor)
                editor = XQPhotoTagEditViewController::initWithAssets(std::move(decoded));
            else
                editor = XQPhotoEditorViewController::initWithAssets(std::move(decoded));
            owner->pushViewController(editor, true);
        });
    });
}

// --- Camera, back, cancel ----------------------------------------------------------------------------------

void ZPKAssetTablePicker::openCamera(ZPKAssetCell&)
{
    takePhoto();
}

void ZPKAssetTablePicker::takePhoto()
{
    zpkRecord("photo");
    auto old = picker();
    if (!old)
        return;
    // Taken before the dismissal, after which the old picker may no longer name its presenter.
    auto presenter = old->presentingViewController();
    std::weak_ptr<kit::ViewController> presenterWeak = presenter;
    // The block holds the old picker strongly, because its settings are read after the dismissal,
    // when nothing else may keep it alive. It does not capture the grid, which may be gone by
    // then. The new picker is presented only here, once the old one has been dismissed.
    old->dismissViewController(true, [old, presenterWeak] {
        auto camera = XQTakePhotoViewController::init();
        camera->setGuideImage(old->frameImage);
        auto fresh = ZPKImagePickerController::initPickerWithTakePhoto(camera);
        // Settings that must outlive the change of picker are copied one by one; an option added
        // to the picker later that should survive taking a photo needs its own line here.
        fresh->maximumImagesCount = old->maximumImagesCount;
        fresh->returnsOriginalImage = true;
        fresh->returnsImage = true;
        fresh->setOnOrder(true);
        fresh->photoEditController = old->photoEditController;
        fresh->publishController = old->publishController;
        fresh->postReplyController = old->postReplyController;
        fresh->isNewsReply = old->isNewsReply;
        fresh->identifyViewController = old->identifyViewController;
        fresh->isChat = old->isChat;
        fresh->topicDetailController = old->topicDetailController;
        fresh->topicId = old->topicId;
        fresh->imagePickerDelegate = old->imagePickerDelegate;
        fresh->tagImagesReceiver = old->tagImagesReceiver;
        // Prefers the screen now visible, then the root itself, then the old presenter; with none
        // of them left nothing is presented.
        std::shared_ptr<kit::ViewController> from;
        if (auto root = rootNavController())
            from = root->visibleViewController() ? root->visibleViewController() : root;
        if (!from)
            from = presenterWeak.lock();
        if (from)
            from->presentViewController(fresh, true);
    });
}

void ZPKAssetTablePicker::tapBackButton()
{
    zpkRecord("back");
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ZPKAssetTablePicker::cancel()
{
    zpkRecord("cancel");
    if (auto owner = picker())
        owner->dismissViewController(true);
}

// --- Toolbar -----------------------------------------------------------------------------------------------

void ZPKAssetTablePicker::showToolbar()
{
    auto navigation = navigationController();
    // Both viewWillAppear and viewDidAppear come here, so each step can be repeated: values are
    // set, not added to, and the buttons join the bar only when it does not hold them. Modes
    // without ticks get no bar.
    if (!navigation || !hasTicks() || !doneButton_)
        return;
    toolbarNavigation_ = navigation;
    navigation->setToolbarHidden(false);
    auto bar = navigation->toolbar();
    bar->setBackgroundColor(XQTheme::black);
    bar->setClipsToBounds(true);
    kit::Size size = bar->bounds().size;
    // Both buttons are centred by height and stand 8 from their edge. For a side of, say, 40 in a
    // bar 320 by 44, the done button would sit at x 272 and y 2.
    previewButton_->setFrame({8, (size.height - kBarButtonSide) / 2, kBarButtonSide, kBarButtonSide});
    previewButton_->setAutoresizingMask(kit::Autoresizing::flexibleRightMargin);
    doneButton_->setFrame(
        {size.width - kBarButtonSide - 8, (size.height - kBarButtonSide) / 2, kBarButtonSide, kBarButtonSide});
    doneButton_->setAutoresizingMask(kit::Autoresizing::flexibleLeftMargin);
    if (previewButton_->superview() != bar)
        bar->addSubview(previewButton_);
    if (doneButton_->superview() != bar)
        bar->addSubview(doneButton_);
    kit::EdgeInsets inset = tableView()->contentInset();
    // Lets the last row scroll up past the height of the bar.
    inset.bottom = size.height;
    tableView()->setContentInset(inset);
}

void ZPKAssetTablePicker::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    showToolbar();
    // The counter is shared by every grid and the viewer: with nothing counted there is nothing to
    // preview or hand on, whatever this grid's buttons last showed.
    if (selectedCount() == 0 && doneButton_) {
        doneButton_->setEnabled(false);
        previewButton_->setEnabled(false);
    }
    // Ticks changed in the viewer show when the grid comes back.
    if (loaded_)
        tableView()->reloadData();
    // A screen pushed over the grid (the editor, the viewer) may have hidden the bar.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void ZPKAssetTablePicker::loadView()
{
    auto root = kit::create<ZpkGridRootView>(kit::Screen::mainScreen().bounds());
    // Starts the view with its present width, so a first layout pass at that width does not count
    // as a turn and reload the rows.
    root->setLaidOutWidth(root->bounds().size.width);
    std::weak_ptr<ZPKAssetTablePicker> weak = kit::sharedFrom(this);
    root->onWidthChange = [weak] {
        // Before the album is loaded there are no rows to rebuild, so a new width is ignored until
        // then.
        if (auto self = weak.lock(); self && self->loaded_)
            self->tableView()->reloadData();
    };
    setView(root);
}

void ZPKAssetTablePicker::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    showToolbar();
}

void ZPKAssetTablePicker::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller, which other screens share, so the buttons
    // are taken off before one of them can show it.
    if (previewButton_)
        previewButton_->removeFromSuperview();
    if (doneButton_)
        doneButton_->removeFromSuperview();
    // When popped the grid has already left the stack, so its navigation controller is the one
    // that showed the toolbar.
    auto navigation = navigationController();
    if (!navigation)
        navigation = toolbarNavigation_.lock();
    if (navigation)
        navigation->setToolbarHidden(true, animated);
}
