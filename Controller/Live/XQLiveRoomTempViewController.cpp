/*
 * Loads one room by id and replaces the placeholder with what its status calls for: the end page,
 * or the live room once its conversation is joined. viewDidLoad starts the single request; its
 * answer either pushes the end page or parks a built room in pendingRoom_ until the join reports
 * back. The member can close the screen during either wait, so canOpen is asked again after each
 * one. closed_ and opened_ are only ever set, never cleared, which is what limits the screen to
 * one opening.
 */
#include "Controller/Live/XQLiveRoomTempViewController.h"

#include "Controller/Live/XQLiveEndViewController.h"
#include "Controller/Live/XQLiveRoomMainController.h"
#include "Controller/Live/XQLiveRoomMode.h"
#include "Util/IM/XQIMManager.h"
#include "api/room/ATRoomDetailFacade.h"
#include "core/KQUtilToast.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"

namespace {
constexpr kit::Color kLoadingBackground = kit::Color::fromHex(0x21232B);
constexpr const char* kLoadingNetworkError = "网络错误";
} // namespace

std::shared_ptr<XQLiveRoomTempViewController> XQLiveRoomTempViewController::initWithRoomId(int32_t roomId)
{
    return kit::create<XQLiveRoomTempViewController>(roomId);
}

std::shared_ptr<XQLiveRoomTempViewController> XQLiveRoomTempViewController::initWithRoom(const ATRoomModel& room)
{
    return initWithRoomId(room.roomId);
}

void XQLiveRoomTempViewController::setup()
{
    // viewDidLoad dereferences closeButton_, so the button has to exist before the view loads.
    XQViewController::setup();
    closeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
}

void XQLiveRoomTempViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setIsSweepBackDisabled(true);
    auto root = view();
    root->setBackgroundColor(kLoadingBackground);
    auto logo = kit::ImageView::createWithImage(kit::Image::named("23_bg_logo"));
    root->addSubview(logo);
    kit::makeConstraints(logo, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        // Follows the video height, so the logo shifts with the screen width: at 375 wide the
        // video is about 235 high and the logo starts at 201.
        make.top().equalTo(root).offset(liveVideoHeight() - 34);
    });
    // The button belongs to this screen, so its action holds the screen weakly; a strong pointer
    // would form a cycle and keep both alive.
    std::weak_ptr<XQLiveRoomTempViewController> weak =
        std::static_pointer_cast<XQLiveRoomTempViewController>(shared_from_this());
    closeButton_->setImage(kit::Image::named("23_close"), kit::ControlState::normal);
    closeButton_->addTarget(kit::weakAction(weak, &XQLiveRoomTempViewController::closeTaped),
                            kit::ControlEvents::touchUpInside);
    root->addSubview(closeButton_);
    kit::makeConstraints(closeButton_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{40, 40});
        make.top().equalTo(root).offset(20);
        make.left().equalTo(root).offset(12);
    });
    loadRoom();
}

bool XQLiveRoomTempViewController::canOpen() const
{
    // A screen that is off the stack has no navigation controller, and the pushes in loadRoom use
    // that pointer without a further check.
    return !closed_ && !opened_ && navigationController();
}

void XQLiveRoomTempViewController::loadRoom()
{
    // The strong capture keeps the screen alive until the answer arrives, even if it was popped
    // meanwhile, so the callback can use its members without locking a weak pointer.
    auto self = std::static_pointer_cast<XQLiveRoomTempViewController>(shared_from_this());
    ATRoomDetailFacade().detailroomId(roomId_, [self](std::shared_ptr<ATRoomDetailResult> result, auto, auto) {
        if (!result) {
            KQUtil::showText(kLoadingNetworkError, self->view());
            return;
        }
        // A refusal, or an answer without its room, says why (or that the network failed).
        if (result->status != 200 || result->data.room.roomId == 0) {
            KQUtil::showText(result->msg.empty() ? kLoadingNetworkError : result->msg, self->view());
            return;
        }
        if (!self->canOpen())
            return;
        auto detail = std::make_shared<ATRoomDetailModel>(result->data);
        const ATRoomModel& room = detail->room;
        // Status 0 goes to the end page and 1 to the live room; with any other value nothing opens
        // and the placeholder stays until it is closed.
        if (room.status == 0) {
            // Set before the push, so canOpen already answers false while the navigation stack is
            // changing.
            self->opened_ = true;
            self->navigationController()->pushViewController(
                XQLiveEndViewController::initWithRoom(std::make_shared<ATRoomModel>(room)), false);
            return;
        }
        if (room.status != 1)
            return;
        // The room waits here for the join; the join's completion holds neither screen, so a
        // closed loading screen goes with the room it was about to open.
        self->pendingRoom_ = XQLiveRoomMainController::initWithRoomDetail(detail);
        std::weak_ptr<XQLiveRoomTempViewController> weak = self;
        auto open = [weak](bool joined, std::vector<XQIMCommonModel> messages) {
            auto screen = weak.lock();
            // Moving the room out empties pendingRoom_. This screen stays on the stack beneath the
            // live room, and would otherwise keep it alive after it was popped.
            auto live = screen ? std::move(screen->pendingRoom_) : nullptr;
            if (!screen || !live || !screen->canOpen()) {
                // Closed meanwhile: nothing opens, and the room joined for it is left.
                if (joined)
                    XQIMManager::shareInstance().quitLiveRoom();
                return;
            }
            screen->opened_ = true;
            // The history and the joined flag go in before the push, so the room has both by the
            // time it appears.
            live->setupHistoryMessages(messages);
            live->setHaveJoined(joined);
            screen->navigationController()->pushViewController(live, false);
        };
        // A room without a conversation opens unjoined.
        if (room.leancloudRoomId.empty()) {
            // Runs at once, while self still holds the screen, so the weak pointer locks. With
            // joined false, the closed branch has no conversation to quit.
            open(false, {});
            return;
        }
        XQIMManager::shareInstance().joinLive(room.leancloudRoomId, open);
    });
}

void XQLiveRoomTempViewController::closeTaped()
{
    // Marked before the pop, so an answer that comes later opens nothing, even when there is no
    // navigation controller to pop from.
    closed_ = true;
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(false);
}

void XQLiveRoomTempViewController::didMoveToParentViewController(kit::ViewController* parent)
{
    XQViewController::didMoveToParentViewController(parent);
    // A null parent means the screen was removed, which also covers removals that never went
    // through closeTaped.
    if (!parent)
        closed_ = true;
}

void XQLiveRoomTempViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // The bar is hidden only while this screen shows; viewWillDisappear brings it back for
    // whichever screen follows.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void XQLiveRoomTempViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
}
