/*
 * Asks the screen router for the gift layer of a live room and falls back to an inert controller
 * of its own, so that make never returns null. The inert layer is both the view controller and the
 * XQGiftLayer the room talks to, and it ignores the room's calls apart from remembering the mode.
 */
#include "Controller/Base/XQGiftLayer.h"

#include "Model/Routes/GiftRoutes.h"
#include "core/ScreenRouter.h"
#include "kit/base/Log.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace {

// Without the gift feature the room still opens: a clear layer that takes no touch and does nothing.
class XQInertGiftLayer final : public kit::ViewController, public XQGiftLayer {
public:
    kit::ViewController& layerController() override { return *this; }
    void setDelegate(std::weak_ptr<XQGiftViewControllerDelegate>) override {}
    XQLiveRoomMode roomMode() const override { return mode_; }
    // Kept so that roomMode gives back what the room last set; no mode rules run here.
    void setRoomMode(XQLiveRoomMode mode) override { mode_ = mode; }
    void setQuestionApplied(std::optional<ATSolveModel>) override {}
    void updateGifts(const ATRoomDetailModel&) override {}
    void bottomViewAnimateOffset(double) override {}
    void showRewardReminder() override {}
    void cancelApplyConsulting() override {}
    void removeNoticeObserving() override {}

protected:
    void loadView() override
    {
        auto view = kit::View::create();
        view->setBackgroundColor(kit::Color::clearColor());
        view->setUserInteractionEnabled(false);
        setView(view);
    }

private:
    XQLiveRoomMode mode_ = XQLiveRoomMode::audience;
};

} // namespace

std::shared_ptr<XQGiftLayer> XQGiftLayer::make(const ATRoomModel& room, bool fullScreen)
{
    // The cast gives null both when the router makes nothing and when its controller does not
    // implement XQGiftLayer.
    auto layer = std::dynamic_pointer_cast<XQGiftLayer>(
        ScreenRouter::shared().make(XQGiftRoute{.room = room, .fullScreen = fullScreen}));
    if (layer)
        return layer;
    kit::log::error("no gift layer is registered: the room shows none");
    return kit::create<XQInertGiftLayer>();
}
