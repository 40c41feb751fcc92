#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/identify/ATIdentifyModel.h"
#include "kit/ui/View.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// One identify request as a tile: its first photo with the state mark, the title, the read and
// reply counts and, for experts, the "已分享" mark. Type 0 is the left tile of a row (it draws a
// separator on its right edge), type 1 the right one.
class XQIdentifySingleView final : public kit::View {
public:
    static constexpr double kPhotoHeight = 135;

    static std::shared_ptr<XQIdentifySingleView> initWithType(uint64_t type);

    // The mark picture and text of a request state; none for a state outside 0 to 4.
    struct StateMark {
        const char* picture;
        const char* text;
    };
    static const StateMark* markForState(int32_t question);

    uint64_t type() const { return type_; }
    double width() const { return width_; }
    std::shared_ptr<ATIdentifyModel> identifyModel() const { return identifyModel_.lock(); }

    // Shows a request; `identifier` says that the viewer is an expert.
    void fillModel(const std::shared_ptr<ATIdentifyModel>& model, bool identifier);

    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& seeImageView() const { return seeImageView_; }
    const std::shared_ptr<kit::ImageView>& replyImageView() const { return replyImageView_; }
    const std::shared_ptr<kit::Label>& seeLabel() const { return seeLabel_; }
    const std::shared_ptr<kit::Label>& replyLabel() const { return replyLabel_; }
    const std::shared_ptr<kit::ImageView>& sideMarkImageView() const { return sideMarkImageView_; }
    const std::shared_ptr<kit::Label>& sideMarkLabel() const { return sideMarkLabel_; }
    const std::shared_ptr<kit::View>& bottomLine() const { return bottomLine_; }
    const std::shared_ptr<kit::View>& rightLine() const { return rightLine_; }
    const std::shared_ptr<kit::Label>& sharedLabel() const { return sharedLabel_; }

    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    explicit XQIdentifySingleView(uint64_t type);
    void setup() override;

private:
    void setupConstraints();

    uint64_t type_ = 0;
    double width_ = 0;
    std::weak_ptr<ATIdentifyModel> identifyModel_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> seeImageView_;
    std::shared_ptr<kit::ImageView> replyImageView_;
    std::shared_ptr<kit::Label> seeLabel_;
    std::shared_ptr<kit::Label> replyLabel_;
    std::shared_ptr<kit::ImageView> sideMarkImageView_;
    std::shared_ptr<kit::Label> sideMarkLabel_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::View> rightLine_;
    std::shared_ptr<kit::Label> sharedLabel_;
};

// Told which request a tile of the identify home's rows stands for when it is tapped.
class XQIdentifyRequestCellDelegate {
public:
    virtual ~XQIdentifyRequestCellDelegate() = default;
    virtual void identifyCellTaped(const std::shared_ptr<ATIdentifyModel>& model) = 0;
};

// A row of the identify home: two request tiles side by side, each half the row wide; a tile
// without a request is hidden and takes no taps.
class XQIdentifyRequestCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQIndentRequestCell";
    static constexpr double kRowHeight = 216.5;

    static std::shared_ptr<XQIdentifyRequestCell> initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier);

    void setDelegate(std::weak_ptr<XQIdentifyRequestCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XQIdentifySingleView>& leftView() const { return leftView_; }
    const std::shared_ptr<XQIdentifySingleView>& rightView() const { return rightView_; }

    void fillWithLeftModel(const std::shared_ptr<ATIdentifyModel>& left, const std::shared_ptr<ATIdentifyModel>& right,
                           bool identifier);
    // A tap on a tile: hands the tile's request to the delegate.
    void singleViewTaed(const std::shared_ptr<kit::View>& view);

    void setupConstraints() override;
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQIdentifyRequestCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::weak_ptr<XQIdentifyRequestCellDelegate> delegate_;
    std::shared_ptr<XQIdentifySingleView> leftView_;
    std::shared_ptr<XQIdentifySingleView> rightView_;
};
