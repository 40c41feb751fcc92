#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/goods/ATGoodsFollowModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit

// One followed goods item with its latest update, 69 pt high: the cover, the name, a framed tag
// naming the kind of update (" 点评 ", " 动态 ", ...), the update's text beside it and a red badge of
// the unseen updates on the cover's top right corner (15 pt round below 10, a 20 pt pill above, "..."
// from 100 on). The whole row is one tap target without a highlight.
class XQFollowedGoodsUpdateCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQFollowedGoodsUpdateCell";
    static constexpr double kRowHeight = 69;

    static std::shared_ptr<XQFollowedGoodsUpdateCell> initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier);

    // Shows an ATGoodsFollowModel; any other object leaves the cell as it was.
    void fillModel(const kit::Object& model) override;
    void fillModel(const ATGoodsFollowModel& model);
    // Hides the badge; the next fill decides again from `unread`.
    void hideUnreadDot();

    // The tag of an update kind and the badge of an unseen count (text, width).
    static std::string typeText(int32_t type);
    struct Badge {
        std::string text;
        double width;
    };
    static Badge badgeOf(int32_t unread);

    const std::shared_ptr<kit::ImageView>& goodsImageView() const { return goodsImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<kit::Label>& dotLabel() const { return dotLabel_; }
    const std::shared_ptr<kit::Label>& typeLabel() const { return typeLabel_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

protected:
    friend class kit::Creation;
    XQFollowedGoodsUpdateCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    void setupViews();

    std::shared_ptr<kit::ImageView> goodsImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> detailLabel_;
    std::shared_ptr<kit::Label> dotLabel_;
    std::shared_ptr<kit::Label> typeLabel_;
    std::shared_ptr<kit::View> line_;
};
