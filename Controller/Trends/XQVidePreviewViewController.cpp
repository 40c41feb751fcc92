/*
 * Plays a recorded clip in a loop under swipeable filters, lets the user link goods to it, and
 * exports it as mp4 on one of two paths. saveTempVideo() writes a draft without the filter and
 * dismisses the navigation; nextStep() checks the goods, exports with the filter and pushes the
 * publish page. Both go through exportLook(), and export_ is set while an export runs, which makes
 * further taps on either do nothing. Whether an output path was passed in decides the bar items
 * and how the back button behaves. setup() has to run before viewDidLoad(), which places the
 * filter view made there.
 */
#include "Controller/Trends/XQVidePreviewViewController.h"

#include "Controller/Base/XQNavItemTool.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "Util/XQUtil.h"
#include "Util/XQVideoDrafts.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/media/AssetExportSession.h"
#include "kit/media/FilterSwipeView.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/PhotoLook.h"
#include "kit/media/Player.h"
#include "kit/media/Recorder.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

std::shared_ptr<XQVidePreviewViewController> XQVidePreviewViewController::initWithRecorderSession(
    std::shared_ptr<kit::RecordSession> session)
{
    return kit::create<XQVidePreviewViewController>(std::move(session), std::nullopt);
}

std::shared_ptr<XQVidePreviewViewController> XQVidePreviewViewController::initWithSession(
    std::shared_ptr<kit::RecordSession> session, std::string outputUrl)
{
    return kit::create<XQVidePreviewViewController>(std::move(session), std::move(outputUrl));
}

// enterFromTempVideo_ reads the member outputFileUrl_, not the moved parameter, so the class has
// to declare outputFileUrl_ first. Any path given sets the flag, because only its presence is
// tested.
XQVidePreviewViewController::XQVidePreviewViewController(std::shared_ptr<kit::RecordSession> session,
                                                         std::optional<std::string> outputUrl)
    : session_(std::move(session)), outputFileUrl_(std::move(outputUrl)),
      enterFromTempVideo_(outputFileUrl_.has_value())
{}

XQVidePreviewViewController::~XQVidePreviewViewController()
{
    if (filterView_)
        filterView_->onSelectedFilterChanged = nullptr;
    // Stops an export still running when the page goes. Its completion block holds the page
    // weakly, so if it is still called it finds nothing and returns.
    if (export_)
        export_->cancelExport();
}

void XQVidePreviewViewController::setup()
{
    XQViewController::setup();
    player_ = kit::Player::create();
    player_->setLoops(true);
    filterView_ = kit::FilterSwipeView::create();
    addfilter();
}

void XQVidePreviewViewController::addfilter()
{
    filterView_->setVideoGravity(kit::VideoGravity::resizeAspectFill);
    // A default look goes in front of the known ones, so the list has one entry more than
    // PhotoLook::all().
    std::vector<kit::PhotoLook> looks{kit::PhotoLook{}};
    for (const auto& look : kit::PhotoLook::all())
        looks.push_back(look);
    filterView_->setFilters(std::move(looks));
    filterView_->onSelectedFilterChanged = [](const kit::PhotoLook& selected) {
        std::string name = selected.filterName();
        // A look without a filter name is not reported.
        if (!name.empty())
            XQAnalytics::recordEventVersion2Value("systemLog", name);
    };
    // Without a session, or with one that yields no asset, the player stays without an item but is
    // still attached to the filter view.
    if (session_)
        if (auto asset = session_->assetRepresentingSegments())
            player_->replaceCurrentItemWithPlayerItem(kit::PlayerItem::playerItemWithAsset(std::move(asset)));
    filterView_->setPlayer(player_);
}

std::string XQVidePreviewViewController::realUrl() const
{
    // The path passed in wins over the session's own. nextStep() uses this result both as the
    // export target and as the file the publish page gets, so the two must agree.
    if (outputFileUrl_)
        return *outputFileUrl_;
    return session_ ? session_->outputUrl() : std::string();
}

std::shared_ptr<XQLinkGoodsController> XQVidePreviewViewController::linkModule()
{
    // Made once and kept, so the goods entered in it are still there when nextStep() reads
    // goodsModel(). The delegate is weak because the page owns the module.
    if (!linkModule_) {
        linkModule_ = XQLinkGoodsController::initWithIsDarkMode(true);
        linkModule_->setContainerType(2);
        linkModule_->setDelegate(std::weak_ptr<XQLinkGoodsControllerDelegate>(kit::sharedFrom(this)));
    }
    return linkModule_;
}

std::shared_ptr<XQActionSheetView> XQVidePreviewViewController::actionSheet()
{
    if (!actionSheet_)
        actionSheet_ = kit::create<XQActionSheetView>();
    return actionSheet_;
}

const std::vector<std::shared_ptr<kit::BarButtonItem>>& XQVidePreviewViewController::leftBarItems()
{
    // The items are cached so that linkGoodsSearchBarDidShow() can put the same ones back after a
    // search.
    if (leftBarItems_.empty()) {
        std::weak_ptr<XQVidePreviewViewController> weak = kit::sharedFrom(this);
        leftTool_ = XQNavItemTool::makeWithTarget(weak,
                                                  kit::weakAction(weak, &XQVidePreviewViewController::tapBackButton));
        leftBarItems_ = leftTool_->registorLeftItem("重拍", kit::Color::whiteColor());
    }
    return leftBarItems_;
}

std::shared_ptr<XQNavItemTool> XQVidePreviewViewController::rightItemTool()
{
    // Called for its side effect: rightTool_ is made along with the items and would still be null
    // before the first call.
    rightBarItmes();
    return rightTool_;
}

const std::vector<std::shared_ptr<kit::BarButtonItem>>& XQVidePreviewViewController::rightBarItmes()
{
    if (rightBarItmes_.empty()) {
        std::weak_ptr<XQVidePreviewViewController> weak = kit::sharedFrom(this);
        rightTool_ = XQNavItemTool::makeWithTarget(weak, kit::weakAction(weak, &XQVidePreviewViewController::nextStep));
        rightBarItmes_ = rightTool_->registorRightItems("", "下一步", XQTheme::theme);
        auto next = rightTool_->rightButton();
        kit::Rect frame = next->frame();
        next->setFrame({frame.origin.x, frame.origin.y, 66, 44});
        auto save = rightTool_->rightExtendsButton();
        save->setImage(kit::Image::named("24_videosave"), kit::ControlState::normal);
        save->addTarget(
            kit::weakAction(weak, &XQVidePreviewViewController::showSave),
            kit::ControlEvents::touchUpInside);
        // A clip opened with an output path offers no saving as a draft; only the next-step button
        // shows.
        save->setHidden(enterFromTempVideo_);
    }
    return rightBarItmes_;
}

void XQVidePreviewViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    auto module = linkModule();
    view()->setBackgroundColor(XQTheme::black);
    // The preview is a square as wide as the screen, and the goods module starts right below it.
    // At a width of 375 the module begins 375 points under the navigation bar.
    double width = kit::Screen::mainScreen().bounds().size.width;
    filterView_->setFrame({0, XQTheme::navigationBarHeight, width, width});
    view()->addSubview(filterView_);
    module->view()->setFrame(
        {0, XQTheme::navigationBarHeight + width, width, XQMarginManager::sharedInstance().linkGoodsModuleHeight});
    view()->addSubview(module->view());
    if (!enterFromTempVideo_)
        navigationItem().setLeftBarButtonItems(leftBarItems());
    navigationItem().setRightBarButtonItems(rightBarItmes());
    if (KQUtil::isFirstLoadForKey(std::string(kFirstEnterKey)))
        module->showLinkGoodsGuide();
}

void XQVidePreviewViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Also resumes the clip on return from the publish page, after viewWillDisappear() paused it.
    player_->play();
}

void XQVidePreviewViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    player_->pause();
}

void XQVidePreviewViewController::showSave()
{
    auto sheet = actionSheet();
    // The page owns the sheet, so the sheet refers back to it weakly; a strong reference would
    // keep both alive.
    sheet->delegate = std::weak_ptr<XQActionSheetViewDelegate>(kit::sharedFrom(this));
    sheet->configShareWithStyle(XQActionSheetStyle::saveVideoDraft, kit::sharedFrom(this));
}

void XQVidePreviewViewController::exportFailed()
{
    // Takes down the HUD that saveTempVideo() or nextStep() put up before the failure.
    KQUtil::hideHud(view());
    KQUtil::showText(kExportFailedText, view());
}

// Callers show the HUD first; both outcomes hide it here. `onSuccess` runs only if the export
// completed and the page still exists, and it must hold a callable. A session without an asset
// fails at once, before export_ is set.
void XQVidePreviewViewController::exportLook(const std::string& path, bool withLook, std::function<void()> onSuccess)
{
    auto asset = session_ ? session_->assetRepresentingSegments() : nullptr;
    if (!asset) {
        exportFailed();
        return;
    }
    auto exporter = kit::AssetExportSession::create(std::move(asset), kit::kAssetExportPresetMediumQuality);
    exporter->outputPath = path;
    exporter->outputFileType = "mp4";
    // Without this the file keeps the plain picture, which is how drafts are written: the filter
    // chosen on screen is not part of them.
    if (withLook)
        exporter->look = filterView_->selectedFilter();
    // Keeps the exporter alive while it works and marks the page as busy. The completion block
    // holds the exporter weakly, since an exporter owning a block that owns it would never be
    // released.
    export_ = exporter;
    std::weak_ptr<XQVidePreviewViewController> weak = kit::sharedFrom(this);
    std::weak_ptr<kit::AssetExportSession> weakExport = exporter;
    exporter->exportAsynchronously([weak, weakExport, onSuccess = std::move(onSuccess)] {
        auto self = weak.lock();
        auto done = weakExport.lock();
        if (!self || !done)
            return;
        // Cleared before the status is looked at, so that after a failure the user can tap again;
        // the comparison leaves a different, newer export in place.
        if (self->export_ == done)
            self->export_.reset();
        if (done->status() != kit::AssetExportStatus::completed) {
            self->exportFailed();
            return;
        }
        KQUtil::hideHud(self->view());
        onSuccess();
    });
}

void XQVidePreviewViewController::saveTempVideo()
{
    if (export_)
        return;
    XQAnalytics::recordEventVersion2Value("record", "save");
    KQUtil::showHud(view());
    auto path = XQVideoDrafts::newDraftPath();
    // Checked after the HUD is up, because exportFailed() is what hides it and tells the user.
    if (!path || !session_ || !session_->assetRepresentingSegments()) {
        exportFailed();
        return;
    }
    std::weak_ptr<XQVidePreviewViewController> weak = kit::sharedFrom(this);
    exportLook(*path, false, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto navigation = self->navigationController())
            navigation->dismissViewController(true);
    });
}

void XQVidePreviewViewController::nextStep()
{
    if (export_)
        return;
    XQAnalytics::recordEventVersion2Value("publishVideo", "publish");
    const ATGoodsModel& goods = linkModule()->goodsModel();
    // Brand and name must come together: both attach the goods, one alone asks for the other, and
    // a price alone asks for the goods. With all three empty the clip goes on without goods. For
    // example, a brand and a price without a name end in the second branch. Each alert returns
    // before the HUD appears or an export starts.
    bool brand = !goods.brandName.empty(), name = !goods.title.empty(), price = !goods.userPrice.empty();
    XQVidePublishRoute route{.fileUrl = realUrl()};
    if (brand && name) {
        route.firstGoods = goods;
    } else if (brand) {
        XQUtil::showSimapleAlertViewWithMessage("请添加物品名称", "确定");
        return;
    } else if (name) {
        XQUtil::showSimapleAlertViewWithMessage("请添加品牌", "确定");
        return;
    } else if (price) {
        XQUtil::showSimapleAlertViewWithMessage("请记得添加物品哦", "好");
        return;
    }
    KQUtil::showHud(view());
    std::weak_ptr<XQVidePreviewViewController> weak = kit::sharedFrom(this);
    // The route is captured by value, so it still holds the goods and path as they were at the
    // tap. The publish page is made only after the export has completed, when the file it names
    // has been written.
    exportLook(realUrl(), true, [weak, route] {
        auto self = weak.lock();
        if (!self)
            return;
        auto publish = ScreenRouter::shared().make(route);
        if (auto navigation = self->navigationController())
            navigation->pushViewController(publish, true);
    });
}

void XQVidePreviewViewController::tapBackButton()
{
    XQAnalytics::recordEventVersion2Value("record", "remake");
    // A clip opened with an output path is left without asking; otherwise the alert asks first and
    // clickedButtonAtIndex() does the pop.
    if (enterFromTempVideo_) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    auto alert = kit::AlertView::makeWithTitle(std::string(), std::string("放弃这段视频吗？"),
                                               std::weak_ptr<kit::AlertViewDelegate>(kit::sharedFrom(this)),
                                               std::string("确定"), {"取消"});
    alert->show();
}

void XQVidePreviewViewController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    (void)alertView;
    // Index 0 is the confirming button, given ahead of "取消" when the alert was made; any other
    // index keeps the page and its clip.
    if (buttonIndex != 0)
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void XQVidePreviewViewController::linkGoodsSearchBarDidShow(bool shown)
{
    if (shown) {
        // While the search bar shows, an empty view fills the left side and the right side is
        // cleared, so neither going back nor the next step can be tapped in the bar.
        navigationItem().setLeftBarButtonItems({kit::BarButtonItem::makeWithCustomView(kit::View::create())});
        navigationItem().setRightBarButtonItems({});
        return;
    }
    navigationItem().setRightBarButtonItems(rightBarItmes());
    // Restores what viewDidLoad() set up: a clip opened with an output path has no left items of
    // its own, any other gets the cached retake item back.
    if (enterFromTempVideo_)
        navigationItem().setLeftBarButtonItems({});
    else
        navigationItem().setLeftBarButtonItems(leftBarItems());
}
