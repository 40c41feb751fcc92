#pragma once

#include <cstdint>
#include <memory>

#include "api/room/ATRoomModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
}
class XQLiveRoomMainController;

// The way into every live room: a plain placeholder while the room's details load, then the end
// page of an ended room, or the live room after joining its conversation (pushed on top of this
// screen, which they take away when the member leaves). One request and at most one screen opened
// in its life.
class XQLiveRoomTempViewController final : public XQViewController {
public:
    static std::shared_ptr<XQLiveRoomTempViewController> initWithRoomId(int32_t roomId);
    // Only the record's id is used: the room is loaded again.
    static std::shared_ptr<XQLiveRoomTempViewController> initWithRoom(const ATRoomModel& room);

    int32_t roomId() const { return roomId_; }
    const std::shared_ptr<kit::Button>& closeButton() const { return closeButton_; }
    // Whether the screen has opened its room or end page.
    bool hasOpened() const { return opened_; }

    void closeTaped();

protected:
    friend class kit::Creation;
    explicit XQLiveRoomTempViewController(int32_t roomId) : roomId_(roomId) {}
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(kit::ViewController* parent) override;

private:
    void loadRoom();
    bool canOpen() const;

    std::shared_ptr<kit::Button> closeButton_;
    std::shared_ptr<XQLiveRoomMainController> pendingRoom_;
    int32_t roomId_ = 0;
    bool closed_ = false;
    bool opened_ = false;
};
