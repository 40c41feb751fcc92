#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/XQAtViewController.h"
#include "api/users/ATUsersModel.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class NavigationController;
} // namespace kit

// Told that the @ button of a mention row was tapped, before the picker opens.
class XQAtContainerViewDelegate {
public:
    virtual ~XQAtContainerViewDelegate() = default;
    virtual void atButtonTaped() {}
};

// The mention row of the composers: the @ button, then the avatars of the users picked so far,
// each with a delete corner. It owns the picker, whose selection is the only record of who is
// mentioned; `atUserIds` gives their ids in pick order. Subviews tagged 79 belong to the host.
class XQAtContainerView final : public kit::View, public XQAtViewControllerDelegate {
public:
    static constexpr int kHostTag = 79;
    static constexpr double kAvatarSide = 30;

    static std::shared_ptr<XQAtContainerView> initWithNav(const std::shared_ptr<kit::NavigationController>& nav);

    int64_t atType() const { return atType_; }
    void setAtType(int64_t type) { atType_ = type; }
    std::weak_ptr<XQAtContainerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQAtContainerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::vector<std::string> atUserIds();
    // Puts the users into the picker's selection as picked, skipping those already picked and
    // stopping at five (the picker's limit); the row shows them at its next redraw.
    void addUserInfo(const std::vector<ATUsersModel>& users);
    void didSelectedAtList(const std::vector<XQAtEntry>& selection) override;
    void selectOneAndReturnForBackButtonTaped() override {}
    void deleteButtonTaped(kit::Button& button);
    void atButtonTaped();

    const std::shared_ptr<kit::Button>& atButton();
    std::shared_ptr<kit::NavigationController> navController() const { return navController_.lock(); }
    std::shared_ptr<XQAtViewController> atViewController();

protected:
    friend class kit::Creation;
    using kit::View::View;
    void layoutSubviews() override;

private:
    void placeAtButton(double x);

    int64_t atType_ = 0;
    std::weak_ptr<XQAtContainerViewDelegate> delegate_;
    std::shared_ptr<kit::Button> atButton_;
    std::weak_ptr<kit::NavigationController> navController_;
    std::shared_ptr<XQAtViewController> atViewController_;
    double atButtonX_ = 15;
};
