#pragma once

#include <memory>

#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/ui/CollectionViewCell.h"

namespace kit {
class ImageView;
}
class XQEnlargeEdgeButton;
class XQVideoTempCollectionViewCell;

// The drafts grid's mode switch, posted by the grid; every draft cell toggles its mode on it.
inline constexpr const char* kNotificationVideoEditModeChanged = "kNotificationVideoEditModeChanged";

class XQVideoTempCollectionViewCellDelegate {
public:
    virtual ~XQVideoTempCollectionViewCellDelegate() = default;
    virtual void deleteCell(XQVideoTempCollectionViewCell& cell) = 0;
};

// One video draft of the drafts grid: its thumbnail filling the cell and, in edit mode, a 17-point
// delete button at the top-left corner (touch area 20 points larger on every side) while the
// picture shrinks to 90 %.
class XQVideoTempCollectionViewCell final : public kit::CollectionViewCell {
public:
    static constexpr double kButtonSide = 17;
    static constexpr double kButtonEnlarge = 20;
    static constexpr double kModeAnimation = 0.25;

    std::weak_ptr<XQVideoTempCollectionViewCellDelegate> delegate;
    std::shared_ptr<XQEnlargeEdgeButton> closeButton() const { return closeButton_; }
    std::shared_ptr<kit::ImageView> imageView() const { return imageView_; }
    bool editMode() const { return editMode_; }

    void changeEditMode();
    void updateModeUI(bool mode);
    void fillImage(kit::ImagePtr image);
    void deleteTaped();

protected:
    friend class kit::Creation;
    explicit XQVideoTempCollectionViewCell(std::string reuseIdentifier, const kit::Rect& frame = {})
        : kit::CollectionViewCell(std::move(reuseIdentifier), frame)
    {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<XQEnlargeEdgeButton> closeButton_;
    std::shared_ptr<kit::ImageView> imageView_;
    bool editMode_ = false;
    kit::ObserverToken modeToken_;
};
