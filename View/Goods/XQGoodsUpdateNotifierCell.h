#pragma once

#include <memory>

#include "api/goods/ATGoodsFollowModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The trends-list row that says that followed goods have news: a fixed goods icon, "关注的物品",
// the name of the goods with the latest update, a red dot while something is unread and an
// arrow. 70 high. The list handles the tap.
class XQGoodsUpdateNotifierCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQGoodsUpdateNotifierCell";
    static constexpr double kHeight = 70;

    static std::shared_ptr<XQGoodsUpdateNotifierCell> initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier);

    const std::shared_ptr<kit::ImageView>& arrowView();
    void setArrowView(std::shared_ptr<kit::ImageView> view) { arrowView_ = std::move(view); }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::View>& redDot() const { return redDotView_; }

    // An ATGoodsFollowModel; anything else (and nothing) leaves the row as it was.
    void fillModel(const kit::Object& model) override;
    void fillModel(const ATGoodsFollowModel& model);
    // Hides the dot whatever the model says; the next fill decides again.
    void dismissRedDot();

protected:
    friend class kit::Creation;
    XQGoodsUpdateNotifierCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> goodsImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> arrowView_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::View> redDotView_;
};
