#pragma once

#include <memory>
#include <string>

#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
struct ATUsersStatusModel;

// A row of the mention picker, 60 points high: in the list layout a selection mark (which takes no
// touches), the avatar with its group badge and the name; the search layout has no mark and keeps
// the normal selection highlight.
class XQAtTableViewCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQAtTableViewCellIdent";
    static constexpr double kRowHeight = 60;

    static std::shared_ptr<XQAtTableViewCell> initWithStyle(const std::string& reuseIdentifier = kReuseIdentifier);
    static std::shared_ptr<XQAtTableViewCell> initWithSearchResultMode();

    void fillModel(const ATUsersStatusModel& entry);
    bool buttonSelected() const { return buttonSelected_; }
    void setButtonSelected(bool selected);
    bool searchResultMode() const { return searchResultMode_; }

    const std::shared_ptr<kit::Button>& selectButton() const { return selectButton_; }
    const std::shared_ptr<kit::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<kit::ImageView>& groupBadge() const { return groupBadge_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }

protected:
    friend class kit::Creation;
    XQAtTableViewCell(bool searchResultMode, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    bool searchResultMode_ = false;
    bool buttonSelected_ = false;
    std::shared_ptr<kit::Button> selectButton_;
    std::shared_ptr<kit::ImageView> avatarView_;
    std::shared_ptr<kit::ImageView> groupBadge_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::ImageView> lineView_;
};
