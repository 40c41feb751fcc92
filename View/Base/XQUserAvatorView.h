#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "api/users/ATUsersModel.h"
#include "kit/ui/View.h"

namespace kit {
class BuiltConstraint;
class ImageView;
} // namespace kit

// The owner of an avatar: opens the tapped member's page.
class XQUserAvatorViewDelegate {
public:
    virtual ~XQUserAvatorViewDelegate() = default;
    virtual void enterMyPage(const ATUsersModel& userInfo) = 0;
};

// A member's icon as a square with slightly rounded corners and the badge of the member's first
// group sticking out 2.5 points beyond its lower right corner. A tap on the icon reports the member.
// Made with a zero frame; the owner places it and fills it for each row.
class XQUserAvatorView final : public kit::View {
public:
    // Badge size classes of fillModel: 0 gives 10 points, 1 gives 13, 2 gives 15.
    static std::shared_ptr<XQUserAvatorView> create();

    std::weak_ptr<XQUserAvatorViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQUserAvatorViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<kit::ImageView>& groupImageView() const { return groupImageView_; }
    const std::optional<ATUsersModel>& userInfo() const { return userInfo_; }

    // Shows `userInfo` with an icon `width` points square and a badge of size class `groupWidth`.
    void fillModel(double width, uint64_t groupWidth, const ATUsersModel& userInfo);
    void iconImageViewTaped();

protected:
    friend class kit::Creation;
    XQUserAvatorView();
    void setup() override;

private:
    std::weak_ptr<XQUserAvatorViewDelegate> delegate_;
    std::shared_ptr<kit::ImageView> iconImageView_;
    std::shared_ptr<kit::ImageView> groupImageView_;
    std::optional<ATUsersModel> userInfo_;
    std::shared_ptr<kit::BuiltConstraint> iconSize_;
    std::shared_ptr<kit::BuiltConstraint> groupSize_;
};
