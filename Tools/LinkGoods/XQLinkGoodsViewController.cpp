/*
 * Embeds the link-goods module in a navigation screen and turns the right bar button into the
 * hand-over of its item. viewDidLoad creates the module through linkModule and pins its view to
 * the top left. finishTaped then reads the same shared item that the module fills in place, so
 * nothing is copied between the two. The names are checked only at that tap, and the screen pops
 * only when both are present.
 */
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"

#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "Util/XQUtil.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQLinkGoodsViewController> XQLinkGoodsViewController::init()
{
    return kit::create<XQLinkGoodsViewController>();
}

std::shared_ptr<XQLinkGoodsController> XQLinkGoodsViewController::linkModule()
{
    // A caller that asks before the view loads gets the same module that viewDidLoad embeds later.
    if (!linkModule_)
        linkModule_ = XQLinkGoodsController::initWithIsDarkMode(false);
    return linkModule_;
}

void XQLinkGoodsViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // An opaque bar before the navigation controller places this view: the cells start under it.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    setTitle("标识物品");
    // The screen owns the bar item through its navigation item, so the action holds the screen
    // weakly to avoid a cycle.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto finish = kit::BarButtonItem::makeWithTitle("完成", kit::BarButtonItem::Style::plain,
                                                    kit::weakAction(weak, &XQLinkGoodsViewController::finishTaped));
    finish->setTintColor(XQTheme::theme);
    navigationItem().setRightBarButtonItem(finish, true);

    auto moduleView = linkModule()->view();
    view()->addSubview(moduleView);
    auto host = view();
    kit::makeConstraints(moduleView, [&](kit::ConstraintMaker& make) {
        make.top().left().equalTo(host);
        make.size().equalTo(kit::Size{kit::Screen::mainScreen().bounds().size.width,
                                      XQMarginManager::sharedInstance().linkGoodsModuleHeight});
    });
}

void XQLinkGoodsViewController::viewWillAppear(bool animated)
{
    // Set again on each appearance because the bar belongs to the navigation controller, and
    // another screen on the stack may have changed it.
    XQViewController::viewWillAppear(animated);
    // An opaque bar: the module's cells start under it, not behind it.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void XQLinkGoodsViewController::finishTaped()
{
    // Counts every tap, including those the checks below turn down.
    XQAnalytics::recordEventValue("markGoods", "complete");
    auto goods = linkModule()->goodsModelPointer();
    // With both names missing only the brand alert shows. Either return leaves the screen open
    // with the entries kept.
    if (goods->brandName.empty()) {
        XQUtil::showSimapleAlertViewWithMessage("请添加品牌", "确定");
        return;
    }
    if (goods->title.empty()) {
        XQUtil::showSimapleAlertViewWithMessage("请添加物品名称", "确定");
        return;
    }
    // An expired delegate only skips the call; the screen still pops.
    if (auto owner = delegate_.lock())
        owner->linkGoodsViewControllerDidSelectGoods(goods);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
