/*
 * Turns taps on a follow button into follow, unfollow or lift-restriction requests and carries the
 * answers to the button, the delegate and the notification observers. updateFollow stores the
 * member and state that a later tap acts on. Follow and unfollow are bracketed by requestStarted
 * and requestEnded, which share a counter and a session observer. Their callbacks hold the
 * controller weakly and compare the member they were sent for with the one now shown, because a
 * host can reuse the controller while a request is out.
 */
#include "ui/XQFollowButtonController.h"

#include <vector>

#include "api/users/ATUsersAddFollowsFacade.h"
#include "api/users/ATUsersDelRestrictionFacade.h"
#include "api/users/ATUsersDelUsersFollowsFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/net/Error.h"
#include "kit/ui/Window.h"
#include "kit/base/Json.h"
#include "ui/XQFollowButtonView.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace {

std::shared_ptr<kit::View> mainWindow()
{
    return kit::Window::keyWindow();
}

// A refused or failed change: the server's reason when it answered, the timeout when nothing came
// back (the request client shows every other transport error itself).
template <class R> void followShowRefusal(const std::shared_ptr<R>& result, const std::optional<kit::Error>& error,
                                          const std::shared_ptr<kit::View>& host)
{
    if (result)
        KQUtil::showText(result->msg, host);
    else if (error && error->code == kit::net::kURLErrorTimedOut)
        KQUtil::showText(error->localizedDescription(), host);
}

} // namespace

std::shared_ptr<XQFollowButtonController> XQFollowButtonController::create()
{
    return std::make_shared<XQFollowButtonController>();
}

std::string XQFollowButtonController::analyticsEventForType(uint64_t type)
{
    // Types outside 1 to 4 share the default event, among them the initial 0 and the 5 of the
    // small button.
    switch (type) {
    case 1: return "trendsDetail";
    case 2: return "profile";
    case 3: return "fansPage";
    case 4: return "hotTrend";
    default: return "postDetail";
    }
}

std::shared_ptr<XQFollowButtonView> XQFollowButtonController::followButtonView()
{
    if (followButtonView_)
        return followButtonView_;
    // The variant is fixed here, once. A later setType still changes the analytics event, but
    // neither it nor setStyle changes a button that already exists.
    if (type_ == 5) {
        followButtonView_ = XQSimpleFollowButtonView::create();
    } else {
        followButtonView_ = XQFollowButtonView::create();
        if (style_ == 1)
            followButtonView_->setStyle(1);
    }
    // The target holds the controller weakly because the controller owns the button: a strong
    // capture would keep both alive for good. weak_from_this also needs a controller held by a
    // shared_ptr, as create() makes it.
    followButtonView_->addTarget(
        [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->followButtonTaped();
        },
        kit::ControlEvents::touchUpInside);
    return followButtonView_;
}

void XQFollowButtonController::updateFollow(uint64_t state, int64_t user, const std::shared_ptr<kit::View>& hostView)
{
    isFollow = static_cast<int32_t>(state);
    userId = static_cast<int32_t>(user);
    view = hostView;
    auto button = followButtonView();
    // In restriction mode the state is stored but not drawn, since the button then carries a fixed
    // title.
    if (restrictionMode_) {
        button->setTitle(std::string("取消限制"), kit::ControlState::normal);
        button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        return;
    }
    button->updateFollow(isFollow);
}

void XQFollowButtonController::followButtonTaped()
{
    if (restrictionMode_) {
        liftRestriction();
        return;
    }
    // States 1 and 2 both mean the member is followed, so both go on to the confirmation below.
    if (isFollow == 0) {
        follow();
        return;
    }
    auto alert = kit::AlertView::makeWithTitle(std::string(""), std::string("确定要取消关注吗？"), weak_from_this(),
                                               std::string("取消"), {"确定"});
    alert->setTag(kUnfollowAlertTag);
    alert->show();
}

void XQFollowButtonController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    // The tag keeps out answers to other alerts, and an index other than 1, such as cancelling,
    // leaves the follow state alone.
    if (alertView.tag() != kUnfollowAlertTag || buttonIndex != 1)
        return;
    unfollow();
}

void XQFollowButtonController::liftRestriction()
{
    // KQUtil's HUD also goes when the session ends: no answer comes then.
    auto window = mainWindow();
    KQUtil::showHud(window);
    // The callback captures the window and not the controller. The HUD is therefore hidden on the
    // window it was shown on, even if another one has become key, and the answer is handled even
    // when the controller is gone.
    ATUsersDelRestrictionFacade().delRestrictionuserId(
        userId, [window](std::shared_ptr<ATUsersDelRestrictionResult> result, std::optional<kit::Error> error,
                         std::shared_ptr<const kit::Json>) {
            KQUtil::hideHud(window);
            if (!result || result->status != 200) {
                followShowRefusal(result, error, window);
                return;
            }
            XQAnalytics::recordEventVersion2Value("settingDetail", "cancelLimit");
            kit::AlertView::makeWithTitle(std::string(""), std::string("取消限制后Ta可以评论\n我所有的动态和话题贴"),
                                          {}, std::string("确定"))
                ->show();
            kit::NotificationCenter::defaultCenter().post("kNotificationCancelRestriction");
        });
}

void XQFollowButtonController::follow()
{
    requestStarted();
    std::vector<std::string> userIds{kit::integerText(userId)};
    // The member id is copied into the callback when the request goes out, because the field may
    // name another member by the time the answer comes.
    ATUsersAddFollowsFacade().addFollowsgoodsIds(
        std::vector<std::string>{}, userIds,
        [weak = weak_from_this(), member = userId](std::shared_ptr<ATUsersAddFollowsResult> result,
                                                   std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
            auto self = weak.lock();
            if (!self)
                return;
            // Comes before the early returns below, so that the counter and the spinner are
            // settled for refused and outdated answers too.
            self->requestEnded();
            auto button = self->followButtonView();
            bool accepted = result && result->status == 200;
            // If the request was for member 7 and the cell now shows member 9, the answer must not
            // be drawn on the button of 9.
            if (self->userId != member) {
                self->answeredAfterReuse(accepted);
                if (accepted)
                    kit::NotificationCenter::defaultCenter().post("addFollowNotice");
                return;
            }
            if (!accepted) {
                followShowRefusal(result, error, self->view.lock());
                // Redrawing the not-followed state also brings back the icon that the spinner
                // replaced.
                button->updateFollow(0);
                return;
            }
            // The new state comes from the answer and is not assumed to be 1, since the follow may
            // have become mutual.
            self->isFollow = result->data;
            self->changeFollow();
            kit::NotificationCenter::defaultCenter().post("addFollowNotice");
        });
}

void XQFollowButtonController::unfollow()
{
    requestStarted();
    ATUsersDelUsersFollowsFacade().delUsersFollowsuserId(
        userId,
        [weak = weak_from_this(), member = userId](std::shared_ptr<ATUsersDelUsersFollowsResult> result,
                                                   std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
            auto self = weak.lock();
            if (!self)
                return;
            self->requestEnded();
            auto button = self->followButtonView();
            bool accepted = result && result->status == 200;
            // Posted before the reuse check, because the unfollow took effect whichever member is
            // shown now.
            if (accepted)
                kit::NotificationCenter::defaultCenter().post("delFollowNotice");
            if (self->userId != member) {
                self->answeredAfterReuse(accepted);
                return;
            }
            if (!accepted) {
                followShowRefusal(result, error, self->view.lock());
                // isFollow changes only after an accepted answer, so this draws the followed state
                // again, with its icon.
                button->updateFollow(self->isFollow);
                return;
            }
            self->isFollow = 0;
            self->changeFollow();
        });
}

void XQFollowButtonController::requestStarted()
{
    followButtonView()->showActivityIndicatorView();
    // Only the first of several overlapping requests registers the observer; the later ones share
    // it.
    if (requestsInFlight_++ > 0)
        return;
    sessionEnd_ = KQUserManager::observeSessionEnd([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || self->requestsInFlight_ == 0)
            return;
        // The button shows the state from before the tap.
        self->requestsInFlight_ = 0;
        self->sessionEnd_.reset();
        self->followButtonView()->hideActivityIndicatorView();
        if (!self->restrictionMode_)
            self->followButtonView()->updateFollow(self->isFollow);
    });
}

void XQFollowButtonController::requestEnded()
{
    // Two overlapping requests count 1, 2 and then 1, 0, and only the step to 0 drops the
    // observer. The test for a positive count keeps it from going negative when the session's end
    // has already set it to 0.
    if (requestsInFlight_ > 0 && --requestsInFlight_ == 0)
        sessionEnd_.reset();
    followButtonView()->hideActivityIndicatorView();
}

// The host showed another member while the change was on its way (a reused list cell): the
// answer belongs to the earlier member, so the state, the button and the delegate stay with the
// member now shown; an accepted change is still counted.
void XQFollowButtonController::answeredAfterReuse(bool accepted)
{
    if (accepted)
        XQAnalytics::recordEvent(analyticsEventForType(type_), kit::Json{{"version_1", "follow"}});
    // This redraw belongs to the member now shown and restores the icon after the spinner. In
    // restriction mode it would overwrite the fixed title.
    if (!restrictionMode_)
        followButtonView()->updateFollow(isFollow);
}

// Callers set isFollow first. The button is redrawn before the delegate is told, so a delegate
// that looks at the button finds the new state.
void XQFollowButtonController::changeFollow()
{
    XQAnalytics::recordEvent(analyticsEventForType(type_), kit::Json{{"version_1", "follow"}});
    followButtonView()->updateFollow(isFollow);
    if (auto d = delegate.lock())
        d->changeFollowValue(isFollow);
}
