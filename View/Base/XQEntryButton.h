#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Slider.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// An entrance button of the discover tab: a small picture (50 x 35, aspect fit) above a one-line white
// caption, both centred in a container on the button. Titles and pictures given for any state go to
// the caption and the picture only; the button's own title and image stay unset.
class XQEntryButton final : public kit::Button {
public:
    static std::shared_ptr<XQEntryButton> init();

    const std::shared_ptr<kit::ImageView>& topImageView() const { return topImageView_; }
    const std::shared_ptr<kit::Label>& bottomLabel() const { return bottomLabel_; }
    // Free for the owner.
    const std::optional<int64_t>& index() const { return index_; }
    void setIndex(std::optional<int64_t> index) { index_ = index; }

    // These hide the button's own: called on an entry button they fill the caption and the picture.
    void setTitle(std::optional<std::string> title, uint32_t state);
    void setImage(std::shared_ptr<kit::Image> image, uint32_t state);
    // Loads the picture of an address into the picture view, without a placeholder; a text that is no
    // web address leaves no picture.
    void loadImage(const std::string& url);

protected:
    friend class kit::Creation;
    XQEntryButton();
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> container_;
    std::shared_ptr<kit::ImageView> topImageView_;
    std::shared_ptr<kit::Label> bottomLabel_;
    std::optional<int64_t> index_;
    uint64_t loadSerial_ = 0;
};

// A progress bar with a button, a percent label (hidden at first) and a hairline 1.5 below the bar's
// bottom, as wide as the screen. The owner decides what the button does and what the label says.
class XQProgressView final : public kit::ProgressView {
public:
    static std::shared_ptr<XQProgressView> initWithProgressViewStyle(int64_t style);

    int64_t progressViewStyle() const { return style_; }
    const std::shared_ptr<kit::Button>& button() const { return button_; }
    void setButton(std::shared_ptr<kit::Button> button) { button_ = std::move(button); }
    const std::shared_ptr<kit::Label>& precentLabel() const { return precentLabel_; }
    void setPrecentLabel(std::shared_ptr<kit::Label> label) { precentLabel_ = std::move(label); }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    void setLine(std::shared_ptr<kit::View> line) { line_ = std::move(line); }

    // Lays the extras out at once, then sets the progress.
    void setProgress(double progress, bool animated);

protected:
    friend class kit::Creation;
    explicit XQProgressView(int64_t style);
    void setup() override;
    void layoutSubviews() override;

private:
    void layoutExtras();

    int64_t style_ = 0;
    std::shared_ptr<kit::Button> button_;
    std::shared_ptr<kit::Label> precentLabel_;
    std::shared_ptr<kit::View> line_;
};
