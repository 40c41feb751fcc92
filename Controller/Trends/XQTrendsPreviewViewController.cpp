/*
 * Shows the chosen images in a grid above a form for linking goods, then hands both on to the
 * trend composer. The grid and the form module are made on first use and kept, so nextStep reads
 * the goods from the same module that viewDidLoad placed on screen. Going on depends on the form
 * being consistently filled, and going back asks for confirmation before the whole navigation
 * controller is dismissed.
 */
#include "Controller/Trends/XQTrendsPreviewViewController.h"

#include "Controller/Base/XQNavItemTool.h"
#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Controller/Trends/TrendsFeature.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "Util/XQUtil.h"
#include "View/Trends/XQTrendsImageSliceView.h"
#include "core/KQUtilFiles.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Screen.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQTrendsPreviewViewController> XQTrendsPreviewViewController::initWithTagImageArray(
    std::vector<std::shared_ptr<XQTagImageModel>> images)
{
    return kit::create<XQTrendsPreviewViewController>(std::move(images));
}

XQTrendsPreviewViewController::XQTrendsPreviewViewController(std::vector<std::shared_ptr<XQTagImageModel>> images)
    : imageArray_(std::move(images))
{}

std::shared_ptr<XQLinkGoodsController> XQTrendsPreviewViewController::linkModule()
{
    // The container type is set once, at creation and before the caller can ask for the module's
    // view.
    if (!linkModule_) {
        linkModule_ = XQLinkGoodsController::initWithIsDarkMode(false);
        linkModule_->setContainerType(1);
    }
    return linkModule_;
}

std::shared_ptr<XQTrendsImageSliceView> XQTrendsPreviewViewController::sliceImageView()
{
    if (!sliceImageView_)
        sliceImageView_ = XQTrendsImageSliceView::init();
    return sliceImageView_;
}

void XQTrendsPreviewViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, animated);
    setNavgationBarStyle(XQBarStyle::light);
    updateNavgationBarStyle(animated);
    // Repeated on each appearance because the bar belongs to the navigation controller, and other
    // screens in its stack can change it.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void XQTrendsPreviewViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // An opaque bar before the navigation controller places this view.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    setTitle("标识物品");
    auto grid = sliceImageView();
    auto moduleView = linkModule()->view();
    view()->addSubview(grid);
    view()->addSubview(moduleView);

    // The grid height depends on the image count and the first image's size; 100 by 100 stands in
    // when the list is empty or its first entry is null or has no image.
    kit::Size firstSize{100, 100};
    if (!imageArray_.empty() && imageArray_.front() && imageArray_.front()->image)
        firstSize = imageArray_.front()->image->size();
    const double gridHeight = grid->heightAccordingToTotal(imageArray_.size(), firstSize);
    const auto& margins = XQMarginManager::sharedInstance();
    auto host = view();
    std::shared_ptr<kit::View> gridView = grid;
    kit::makeConstraints(gridView, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(host);
        make.left().equalTo(host).offset(margins.followTrendsMargin);
        make.width().equalTo(margins.followTrendsWidth);
        make.height().equalTo(gridHeight);
    });
    // The form hangs from the grid's bottom edge, so the height computed above decides where it
    // starts. Its own height is fixed by the margin manager.
    kit::makeConstraints(moduleView, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(gridView));
        make.left().equalTo(host);
        make.size().equalTo(kit::Size{kit::Screen::mainScreen().bounds().size.width, margins.linkGoodsModuleHeight});
    });
    // The grid gets copies with null entries left out, while imageArray_ keeps the shared models
    // that nextStep passes to the composer.
    std::vector<XQTagImageModel> shown;
    for (const auto& image : imageArray_)
        if (image)
            shown.push_back(*image);
    grid->updateImages(shown);

    // The bar items belong to this screen, so a strong pointer in their handlers would form a
    // cycle and keep the screen alive. The casts below hold because the pointer comes from this
    // very object.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto back = kit::BarButtonItem::makeWithImage(
        kit::Image::named("iocn_back"), kit::BarButtonItem::Style::plain, [weak] {
            if (auto screen = weak.lock())
                std::static_pointer_cast<XQTrendsPreviewViewController>(screen)->tapBackButton();
        });
    back->setTintColor(XQTheme::black);
    navigationItem().setLeftBarButtonItem(back);

    navItemTool_ = XQNavItemTool::makeWithTarget(weak, [weak] {
        if (auto screen = weak.lock())
            std::static_pointer_cast<XQTrendsPreviewViewController>(screen)->nextStep();
    });
    navigationItem().setRightBarButtonItems(navItemTool_->registorRightItem("下一步", XQTheme::theme));
    navItemTool_->rightButton()->setFrame({0, 0, 66, 44});

    if (KQUtil::isFirstLoadForKey(std::string("kFirstEnterTrendsPreview")))
        linkModule()->showLinkGoodsGuide();
}

void XQTrendsPreviewViewController::nextStep()
{
    // Goods are optional, but brand and title go together: both filled or both empty. A brand
    // without a title stops at the first alert, a title without a brand at the second. Brand and
    // title without a price pass.
    auto goods = linkModule()->goodsModelPointer();
    const bool hasBrand = !goods->brandName.empty();
    const bool hasTitle = !goods->title.empty();
    const bool hasPrice = !goods->userPrice.empty();
    if (hasBrand && !hasTitle) {
        XQUtil::showSimapleAlertViewWithMessage("请添加物品名称", "确定");
        return;
    }
    if (!hasBrand && hasTitle) {
        XQUtil::showSimapleAlertViewWithMessage("请添加品牌", "确定");
        return;
    }
    // At this point brand and title are both set or both empty, so this catches a form where only
    // the price was filled in.
    if (!hasBrand && !hasTitle && hasPrice) {
        XQUtil::showSimapleAlertViewWithMessage("请记得添加物品哦", "好");
        return;
    }
    // Stays empty when no goods were entered, and the composer then gets the images alone.
    // Otherwise it holds a copy of the form's goods.
    std::optional<ATGoodsModel> firstGoods;
    if (hasBrand && hasTitle)
        firstGoods = *goods;
    // The composer comes from a hook that may be unset; then composer is null and the tap pushes
    // nothing.
    auto composer = TrendsFeature::hooks().makeTrendComposer
                        ? TrendsFeature::hooks().makeTrendComposer(imageArray_, firstGoods)
                        : nullptr;
    if (auto navigation = navigationController(); navigation && composer)
        navigation->pushViewController(composer, true);
}

void XQTrendsPreviewViewController::tapBackButton()
{
    XQAnalytics::recordEventVersion2Value("record", "remake");
    // The alert is given a weak delegate while this screen owns the alert through leaveAlert_, so
    // neither keeps the other alive in a loop.
    std::weak_ptr<kit::AlertViewDelegate> delegate = std::static_pointer_cast<XQTrendsPreviewViewController>(
        shared_from_this());
    leaveAlert_ = kit::AlertView::makeWithTitle(std::string(), std::string("退出此次编辑?"), delegate,
                                                std::string("取消"), {"确定"});
    leaveAlert_->show();
}

void XQTrendsPreviewViewController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    leaveAlert_.reset();
    // Index 1 is the confirm button. Any other answer only releases the alert and leaves the
    // screen and its form as they are.
    if (buttonIndex != 1)
        return;
    // Dismisses the navigation controller itself rather than popping one screen, so the screens
    // below this one in the stack go too.
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}
