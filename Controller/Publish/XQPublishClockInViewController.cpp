/*
 * Builds the form for publishing a clock-in and follows an upload from the checks to the
 * dismissal. readyForPublish raises doingPublish_ and hands the post to an upload controller,
 * which answers through clockInUploadControllerFinish; that call lowers the flag, shows the
 * outcome and, on status 200, dismisses the flow. The reminder picker is made in setup, placed by
 * viewDidLoad when haveAttended_ is false, and read again when a publish succeeds or a quick
 * clock-in is left.
 */
#include "Controller/Publish/XQPublishClockInViewController.h"

#include "Controller/Base/XQNavItemTool.h"
#include "Util/VexorConstants.h"
#include "Util/XQClockInReminders.h"
#include "api/trend/ATTrendAddFacade.h"
#include "core/KQUtilHud.h"
#include "core/ScreenRouter.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

std::shared_ptr<XQPublishClockInViewController> XQPublishClockInViewController::initWithClockIn(
    const ATClockInModel& clockIn, bool haveAttended)
{
    return kit::create<XQPublishClockInViewController>(clockIn, haveAttended);
}

void XQPublishClockInViewController::registerScreens()
{
    // Routed screens go through the same factory as direct callers, so both get the same setup.
    ScreenRouter::shared().registerRoute<XQPublishClockInRoute>(
        [](const XQPublishClockInRoute& route) { return initWithClockIn(route.clockIn, route.haveAttended); });
}

void XQPublishClockInViewController::setPlaceHolderText(const std::string& text)
{
    placeHolderLabel()->setText(text);
}

XQPublishClockInViewController::XQPublishClockInViewController(ATClockInModel clockIn, bool haveAttended)
    : clockInModel_(std::move(clockIn)), haveAttended_(haveAttended)
{
    setTextViewHeight(kIsIPhone4() ? 80 : 100);
}

void XQPublishClockInViewController::setup()
{
    XQPublishBaseViewController::setup();
    // Made even when haveAttended_ is true, because clockInUploadControllerFinish reads its switch
    // without testing that flag.
    alertPicker_ = XQClockInAlertPickerView::initInPublish(true);
}

void XQPublishClockInViewController::viewDidLoad()
{
    XQPublishBaseViewController::viewDidLoad();
    setTitle(clockInModel_.title);
    if (!haveAttended_) {
        // Without a default date for this remind value, the picker keeps the date it already has.
        if (auto time = XQClockInReminders::defaultRemindDate(clockInModel_.remind))
            alertPicker_->setAlertDate(*time);
        auto self = kit::sharedFrom(this);
        alertPicker_->setDelegate(std::static_pointer_cast<XQClockInAlertPickerViewDelegate>(self));
        alertPicker_->setSwitchOn(true);
        auto scroll = scrollView();
        scroll->addSubview(alertPicker_);
        std::shared_ptr<kit::View> panel = alertPicker_;
        std::shared_ptr<kit::View> host = scroll;
        auto line = goodsGroupLine();
        kit::makeConstraints(panel, [&](kit::ConstraintMaker& make) {
            // The panel hangs from the line under the goods, so it moves with whatever moves that
            // line.
            make.top().equalTo(kit::bottomAnchor(line));
            make.left().equalTo(host);
            make.size().equalTo(
                kit::Size{kit::Screen::mainScreen().bounds().size.width, XQClockInAlertPickerView::kHeight});
        });
    }
    if (clockInModel_.isImg == 0) {
        auto close = leftNavItems()->leftButton();
        close->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
        close->setTitle(std::string(), kit::ControlState::normal);
    }
}

double XQPublishClockInViewController::scrollHeight()
{
    // The condition must match the one in viewDidLoad that adds the panel, or the height would
    // count a panel that is not there, or miss one that is.
    return XQPublishBaseViewController::scrollHeight() + (haveAttended_ ? 0 : XQClockInAlertPickerView::kHeight);
}

void XQPublishClockInViewController::readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images,
                                                     const std::string& content, const std::vector<ATGoodsModel>& goods,
                                                     const std::vector<std::string>& atUsers)
{
    auto titleAlert = [](const char* title) {
        kit::AlertView::makeWithTitle(std::string(title), std::string(), {}, std::string("确定"))->show();
    };
    // Pictures are checked before the text, so a form that fails both shows only this alert.
    if (imageModelArray().empty()) {
        titleAlert("请至少添加一张图片喔");
        return;
    }
    // Counts the pieces composedCharacters returns, not the bytes of the string: 500 pass, 501 are
    // refused.
    if (kit::composedCharacters(content).size() > kMaxCharacters) {
        titleAlert("长度不超过500字");
        return;
    }
    if (doingPublish_)
        return;
    // Set before the uploader is created and lowered only in clockInUploadControllerFinish, so
    // each upload must end in that call for another publish to start.
    doingPublish_ = true;
    KQUtil::showHud(view());
    auto self = kit::sharedFrom(this);
    uploader_ = XQClockInUploadController::initWithClockInId(
        clockInModel_.clockInId, images, content, atUsers, goods,
        std::static_pointer_cast<XQClockInUploadControllerDelegate>(self));
}

void XQPublishClockInViewController::clockInUploadControllerFinish(const std::shared_ptr<ATTrendAddResult>& result)
{
    // Comes before the null check and its early return, so a failed upload also removes the
    // indicator and frees the form.
    KQUtil::hideHud(view());
    doingPublish_ = false;
    // Toasts go on the key window and not on view(), which leaves the screen when a success
    // dismisses the flow.
    auto keyWindow = kit::Application::sharedApplication().keyWindow();
    if (!result) {
        // Nothing reached the server (token or picture upload failed): say so; the form stays.
        KQUtil::showText(kUploadFailedText, keyWindow);
        return;
    }
    // The server's message, whatever the status (an empty one would read as a failure: none then).
    if (result->msg.find_first_not_of(" \t\r\n") != std::string::npos)
        KQUtil::showText(result->msg, keyWindow);
    if (result->status == 200) {
        if (alertPicker_->switchOn())
            XQClockInReminders::addClockInNoti(clockInModel_, alertPicker_->alertDate());
        // The completion block captures copies of the weak delegate and the trend, so it needs
        // neither this controller nor the result to be alive, and it does nothing if the delegate
        // has gone.
        std::weak_ptr<XQPublishClockInViewControllerDelegate> delegate = delegate_;
        // Every accepted publish is reported, with the record as the server sent it.
        ATTrendModel trend = result->data;
        if (auto navigation = navigationController()) {
            navigation->dismissViewController(true, [delegate, trend] {
                if (auto owner = delegate.lock())
                    owner->publishClockInViewControllerDidSucceed(trend);
            });
        }
    }
    // Quick exactly when isImg is 0, as everywhere else on this screen.
    if (clockInModel_.isImg != 0) {
        XQAnalytics::recordEventVersion2Value("clockIn", "clockInPicPublish");
        // The suffix joins the title directly: a clock-in titled "Run" is recorded as "Run_1".
        XQAnalytics::recordEventValue("clockInCategroy", clockInModel_.title + "_1");
    } else {
        XQAnalytics::recordEventVersion2Value("clockIn", "clockInPublish");
    }
}

// Reports a quick clock-in's reminder choice before the base class closes the screen. A successful
// publish dismisses the navigation controller directly and does not call this method itself, so it
// sends no cancel from here.
void XQPublishClockInViewController::controllerDismiss()
{
    if (clockInModel_.isImg == 0) {
        // These defaults are what the delegate gets when there is no panel or its switch is off;
        // the date matters only when remind is true.
        bool remind = false;
        kit::Date date = kit::date::now();
        if (!haveAttended_ && alertPicker_->switchOn()) {
            remind = true;
            date = alertPicker_->alertDate();
        }
        if (auto owner = delegate_.lock())
            owner->publishClockInViewControllerDidCancel(remind, date);
    }
    XQPublishBaseViewController::controllerDismiss();
}
