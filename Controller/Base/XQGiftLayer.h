#pragma once

#include <memory>
#include <optional>

#include "Model/Live/XQLiveRoomMode.h"
#include "Util/IM/XQIMManager.h"
#include "api/room/ATRoomDetailModel.h"
#include "api/room/ATRoomModel.h"
#include "api/room/ATSolveModel.h"

namespace kit {
class ViewController;
}
struct ATSolveQueueModel;

// What a live room screen hosting the gift layer answers to.
class XQGiftViewControllerDelegate {
public:
    virtual ~XQGiftViewControllerDelegate() = default;
    // The host's record of the member's own consultation (the gift layer neither reads nor writes it).
    virtual const std::shared_ptr<ATSolveModel>& myQuestion() const
    {
        static const std::shared_ptr<ATSolveModel> none;
        return none;
    }
    virtual void setMyQuestion(std::shared_ptr<ATSolveModel> question) { (void)question; }
    // Kept for the host's own consultation road; the gift layer never calls it.
    virtual void giftViewControllerDidApplySucceed(std::shared_ptr<ATSolveModel> question) { (void)question; }
    // The member has paid for a gift: the room shows it as if it had arrived.
    virtual void giftViewControllerDidPayForGift(const XQIMCommonModel& message) { (void)message; }
    // The server refused a gift the room had already shown (its coin given back): the room takes
    // its echo back.
    virtual void giftViewControllerRewardRefused(const XQIMCommonModel& message) { (void)message; }
    // The member's paid question entered the room's interaction pool.
    virtual void enterInteractPool(const ATSolveQueueModel& queued) { (void)queued; }
    // The member answered the leaving reward panel, with a gift (type 2) or without (type 3).
    virtual void giftViewControllerDidPayForLeaving(const XQIMCommonModel& message) { (void)message; }
    // The member asked to write a comment (the full-screen bar's comment button).
    virtual void giftViewControllerWillComment() {}
    // The member asked to recharge from the gift panel.
    virtual void giftViewControllerDidClickRecharge() {}
};

// The gift layer a live room lays over itself (the gift feature's controller, made by its typed
// route): the bottom bar, the gift panel, the question panel, the big gifts and the leaving reward.
// The room sets its role, hands it the room detail once joined and closes its question input when
// it turns between portrait and full screen.
class XQGiftLayer {
public:
    virtual ~XQGiftLayer() = default;
    // The controller whose view the room lays over itself.
    virtual kit::ViewController& layerController() = 0;
    virtual void setDelegate(std::weak_ptr<XQGiftViewControllerDelegate> delegate) = 0;
    virtual XQLiveRoomMode roomMode() const = 0;
    // Every assignment runs the mode rules, also for the same mode.
    virtual void setRoomMode(XQLiveRoomMode mode) = 0;
    // The consultation whose solveId rewards carry; cleared whenever nobody or another member is
    // consulted.
    virtual void setQuestionApplied(std::optional<ATSolveModel> question) = 0;
    // The room, its gifts, its leaving reward gifts and its question price.
    virtual void updateGifts(const ATRoomDetailModel& detail) = 0;
    // Moves the bottom bar's right edge against the layer's (negative keeps it inside).
    virtual void bottomViewAnimateOffset(double offset) = 0;
    virtual void showRewardReminder() = 0;
    // Closes the question input when it is open.
    virtual void cancelApplyConsulting() = 0;
    // The room stopped: the layer takes no more of the room's gift messages.
    virtual void removeNoticeObserving() = 0;

    // The gift layer of `room` from the gift feature (its typed route); none when no feature
    // provides it.
    static std::shared_ptr<XQGiftLayer> make(const ATRoomModel& room, bool fullScreen);
};
