#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
struct ATTrendModel;
class XQLessStyleView;

class XQLessStyleViewDelegate {
public:
    virtual ~XQLessStyleViewDelegate() = default;
    virtual void favTaped(XQLessStyleView& view) { (void)view; }
    virtual void replyTaped(XQLessStyleView& view) { (void)view; }
    virtual void enterMyPage(XQLessStyleView& view) { (void)view; }
};

// A compact card for one trend posted to a clock-in: avatar and name, "坚持[title]N天", one square
// picture, and the reply and like buttons with their counts. A like tap changes the model and the
// count at once and hands the card to the delegate; the card sends nothing itself.
class XQLessStyleView final : public kit::View {
public:
    // Builds and lays out the card; the picture side is half the screen width minus 20.
    static std::shared_ptr<XQLessStyleView> makeWithFrame(const kit::Rect& frame);

    std::weak_ptr<XQLessStyleViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLessStyleViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<kit::ImageView>& contentImageView() const { return contentImageView_; }
    const std::shared_ptr<kit::Button>& replyButton() const { return replyButton_; }
    const std::shared_ptr<kit::Label>& replyLabel() const { return replyLabel_; }
    const std::shared_ptr<kit::Button>& favButton() const { return favButton_; }
    const std::shared_ptr<kit::Label>& favLabel() const { return favLabel_; }
    kit::Size headerSize() const { return headerSize_; }
    float conentWidth() const { return conentWidth_; }
    std::shared_ptr<ATTrendModel> model() const { return model_.lock(); }

    // Shows the trend and remembers it (weakly: the list owns its models).
    void fill(const std::shared_ptr<ATTrendModel>& model);
    // Empties the card and hides its buttons; the remembered model stays.
    void clear();

    void favButtonTaped();
    void replyButtonTaped();
    void headerTaped();

    // The server refused the like or unlike the card applied: when the model still holds what the
    // tap set (`isFav` equal to `appliedIsFav`), the tap is taken back, count and button included.
    void undoFav(int32_t appliedIsFav);

protected:
    friend class kit::Creation;
    explicit XQLessStyleView(const kit::Rect& frame);
    void setup() override;

private:
    void layout();
    void showCounts();

    std::weak_ptr<XQLessStyleViewDelegate> delegate_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> subTitleLabel_;
    std::shared_ptr<kit::ImageView> contentImageView_;
    std::shared_ptr<kit::Button> replyButton_;
    std::shared_ptr<kit::Label> replyLabel_;
    std::shared_ptr<kit::Button> favButton_;
    std::shared_ptr<kit::Label> favLabel_;
    kit::Size headerSize_{38, 38};
    float conentWidth_ = 0;
    std::weak_ptr<ATTrendModel> model_;
};
