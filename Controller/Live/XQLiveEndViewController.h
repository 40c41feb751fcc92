#pragma once

#include <memory>

#include "api/room/ATRoomModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
class Label;
class View;
} // namespace kit

// The page of a live room that has ended: the host (avatar with the first group badge, name), the
// highest audience, the solved count and the subject, with back, share, the go-live reminder and
// the replay. It shows only what the room record holds; its only requests are the reminder's.
class XQLiveEndViewController final : public XQViewController {
public:
    static std::shared_ptr<XQLiveEndViewController> initWithRoom(std::shared_ptr<ATRoomModel> room);

    const std::shared_ptr<ATRoomModel>& roomModel() const { return roomModel_; }

    void backTaped();
    void reminderTaped();
    void replyTaped();
    void shareTaped();

    const std::shared_ptr<kit::View>& containerView() const { return containerView_; }
    const std::shared_ptr<kit::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<kit::Label>& endLabel() const { return endLabel_; }
    const std::shared_ptr<kit::Button>& audNumLabel() const { return audNumLabel_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Button>& solveNumLabel() const { return solveNumLabel_; }
    const std::shared_ptr<kit::Label>& themeLabel() const { return themeLabel_; }
    const std::shared_ptr<kit::Button>& reminderButton() const { return reminderButton_; }
    const std::shared_ptr<kit::Button>& replyButton() const { return replyButton_; }
    const std::shared_ptr<kit::ImageView>& headerView() const { return headerView_; }

protected:
    friend class kit::Creation;
    explicit XQLiveEndViewController(std::shared_ptr<ATRoomModel> room);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildOutlets();
    void setupViews();
    void layoutViews();
    bool hasReplay() const;

    std::shared_ptr<ATRoomModel> roomModel_;
    std::shared_ptr<kit::View> containerView_;
    std::shared_ptr<kit::Button> backButton_;
    std::shared_ptr<kit::Button> shareButton_;
    std::shared_ptr<kit::Label> endLabel_;
    std::shared_ptr<kit::Button> audNumLabel_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Button> solveNumLabel_;
    std::shared_ptr<kit::Label> themeLabel_;
    std::shared_ptr<kit::View> themeLeftLine_;
    std::shared_ptr<kit::View> themRightLine_;
    std::shared_ptr<kit::Button> reminderButton_;
    std::shared_ptr<kit::Button> replyButton_;
    std::shared_ptr<kit::ImageView> headerView_;
    std::shared_ptr<kit::ImageView> badgeView_;
};
