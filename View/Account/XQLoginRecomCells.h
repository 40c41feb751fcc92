#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/Geometry.h"
#include "kit/ui/CollectionViewCell.h"

#include "api/clockIn/ATClockInModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/users/ATUsersModel.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// How a recommendation cell tells the screen that its item was selected or deselected.
// type: 0 user, 1 goods, 2 clock-in; itemId: the model's userId, goodsId or clockInId.
class XQLoginRecomSelectDelegate {
public:
    virtual ~XQLoginRecomSelectDelegate() = default;
    virtual void recommendedItem(bool selected, int64_t type, int64_t itemId) = 0;
};

// What the three recommendation cells share: a select button that toggles, redraws and reports.
// A new cell starts selected (its set-up taps the button once, reporting nothing).
class XQLoginRecomCellBase : public kit::CollectionViewCell {
public:
    std::shared_ptr<kit::Button> selectButton() const { return selectButton_; }
    std::weak_ptr<XQLoginRecomSelectDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLoginRecomSelectDelegate> delegate) { delegate_ = std::move(delegate); }

    // The select button's action: toggles, redraws and, with a model and a delegate, reports.
    void selectTaped();
    // Shows the item's selection as the screen keeps it (a reused cell would otherwise show the
    // mark of its previous item); reports nothing.
    void setItemSelected(bool selected);

protected:
    friend class kit::Creation;
    XQLoginRecomCellBase(std::string reuseIdentifier, int64_t type);
    // Builds the button and runs selectTaped once.
    void setup() override;
    virtual void redrawSelectButton(bool selected) = 0;
    virtual std::optional<int64_t> modelId() const = 0;

    std::shared_ptr<kit::Button> selectButton_;

private:
    int64_t type_ = 0;
    std::weak_ptr<XQLoginRecomSelectDelegate> delegate_;
};

// One recommended member: avatar, name and a select strip over the bottom of the avatar.
class XQLoginRecomUserCell final : public XQLoginRecomCellBase {
public:
    static std::shared_ptr<XQLoginRecomUserCell> create(const std::string& reuseIdentifier);

    // (a, a) with a = (screen width - 30 - 40) / 5.
    static kit::Size avatarSize();
    // (a, a + 15).
    static kit::Size cellSize();

    void fillModel(const ATUsersModel& model);
    const std::optional<ATUsersModel>& userModel() const { return userModel_; }
    std::shared_ptr<kit::ImageView> avatarView() const { return avatarView_; }
    std::shared_ptr<kit::Label> nameLabel() const { return nameLabel_; }

protected:
    friend class kit::Creation;
    explicit XQLoginRecomUserCell(std::string reuseIdentifier);

    void layoutSubviews() override;
    void redrawSelectButton(bool selected) override;
    std::optional<int64_t> modelId() const override;

private:
    std::shared_ptr<kit::ImageView> avatarView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::optional<ATUsersModel> userModel_;
};

// One recommended goods item in a full-width row: cover, title, how many marked it, select button.
class XQLoginRecomGoodsCell final : public XQLoginRecomCellBase {
public:
    static std::shared_ptr<XQLoginRecomGoodsCell> create(const std::string& reuseIdentifier);

    void fillModel(const ATGoodsModel& model);
    const std::optional<ATGoodsModel>& goodsModel() const { return goodsModel_; }
    std::shared_ptr<kit::ImageView> goodsImageView() const { return goodsImageView_; }
    std::shared_ptr<kit::Label> markLabel() const { return markLabel_; }
    std::shared_ptr<kit::Label> nameLabel() const { return nameLabel_; }

protected:
    friend class kit::Creation;
    explicit XQLoginRecomGoodsCell(std::string reuseIdentifier);
    // The bordered select button.
    void setup() override;

    void layoutSubviews() override;
    void redrawSelectButton(bool selected) override;
    std::optional<int64_t> modelId() const override;

private:
    std::shared_ptr<kit::ImageView> goodsImageView_;
    std::shared_ptr<kit::Label> markLabel_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::optional<ATGoodsModel> goodsModel_;
};

// One recommended clock-in: icon, title and a full-width select bar.
class XQLoginRecomClockInCell final : public XQLoginRecomCellBase {
public:
    static std::shared_ptr<XQLoginRecomClockInCell> create(const std::string& reuseIdentifier);

    // (c, c * 95 / 105) with c = (screen width - 60) / 3.
    static kit::Size cellSize();

    void fillModel(const ATClockInModel& model);
    const std::optional<ATClockInModel>& clockInModel() const { return clockInModel_; }
    std::shared_ptr<kit::ImageView> iconView() const { return iconView_; }
    std::shared_ptr<kit::Label> nameLabel() const { return nameLabel_; }

protected:
    friend class kit::Creation;
    explicit XQLoginRecomClockInCell(std::string reuseIdentifier);
    void setup() override;

    void layoutSubviews() override;
    void redrawSelectButton(bool selected) override;
    std::optional<int64_t> modelId() const override;

private:
    std::shared_ptr<kit::ImageView> iconView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::optional<ATClockInModel> clockInModel_;
};

// The section header of the recommendations: a centred title between two hairlines.
class XQLoginRecomHeader final : public kit::CollectionReusableView {
public:
    static std::shared_ptr<XQLoginRecomHeader> create(const std::string& reuseIdentifier);

    // 0 "关注热门用户", 1 "关注物品", 2 "开启打卡提醒"; other types leave the title as it is.
    void fillType(int64_t type);
    std::shared_ptr<kit::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<kit::View> leftLine() const { return leftLine_; }
    std::shared_ptr<kit::View> rightLine() const { return rightLine_; }

protected:
    friend class kit::Creation;
    explicit XQLoginRecomHeader(std::string reuseIdentifier, const kit::Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> rightLine_;
    std::shared_ptr<kit::View> leftLine_;
    std::shared_ptr<kit::Label> titleLabel_;
};
