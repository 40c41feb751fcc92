#pragma once

#include <array>
#include <memory>

#include "kit/ui/View.h"

namespace kit {
class Button;
class Label;
class ProgressView;
} // namespace kit
struct ATVoteModel;

class XQVoteViewDelegate {
public:
    virtual ~XQVoteViewDelegate() = default;
    // After the member voted, and again after a refused vote was rolled back.
    virtual void voteSelected(const std::shared_ptr<ATVoteModel>& voteModel) = 0;
};

// The vote of a trend as up to six full-width rows. Not voted: each row is a tappable option title in
// the theme colour. Voted (after a tap, or when the model's `elect` is set): every row is a bar filled
// to the option's share, the share as "12.3%" at the right end, and "我投给" on the chosen row; the
// rows fill one after another, 0.05 s apart. The host owns the model; the widget holds it weakly.
// A tap by a logged-in member votes at once and sends "/trend/vote"; a refused or failed vote puts
// back `elect` and both counts, shows the titles again, tells the delegate and shows the message.
// Rows are 41 high with 1.5 between them: the host makes the widget 42.5 x options + 5 high.
class XQVoteView final : public kit::View {
public:
    static constexpr size_t kRows = 6;
    static constexpr double kRowHeight = 41;
    static constexpr double kRowGap = 1.5;
    static constexpr double kRowStagger = 0.05;

    static std::shared_ptr<XQVoteView> init();

    std::shared_ptr<ATVoteModel> voteModel() const { return voteModel_.lock(); }
    std::weak_ptr<XQVoteViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQVoteViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::View>& topLine() const { return topLine_; }
    const std::array<std::shared_ptr<kit::ProgressView>, kRows>& progress() const { return progress_; }
    const std::array<std::shared_ptr<kit::Button>, kRows>& progressButtonArray() const { return buttons_; }
    const std::array<std::shared_ptr<kit::Label>, kRows>& progressLabelArray() const { return labels_; }
    const std::array<std::shared_ptr<kit::View>, kRows>& lineArray() const { return lines_; }
    const std::array<std::shared_ptr<kit::Label>, kRows>& myVoteLabelArray() const { return myVoteLabels_; }

    // Shows the vote (the voted look when `elect` is 1 or more); null hides the widget.
    void updateVoteModel(const std::shared_ptr<ATVoteModel>& voteModel);
    void refreshInitStatus();
    void refreshVoteDone();
    void refreshProgressHidden(bool hidden, size_t index, bool labelHidden);
    // Fills one row to `precent` (0 to 100) `delay` seconds from now, with its label.
    void animationProgress(const std::shared_ptr<kit::ProgressView>& bar, float precent,
                           const std::shared_ptr<kit::Label>& precentLabel, float delay);
    void changeProgressColor(const std::shared_ptr<kit::ProgressView>& bar, const kit::Color& color);
    void buttonTaped(const kit::Button& button);

    // The share text of `count` votes out of `total` ("33.3%"; "0.0%" for no votes at all).
    static std::string percentText(int32_t count, int32_t total);
    // The fill alpha of row `index` of `options`: 0.2 for the first up to 1.0 for the last (1.0 alone).
    static double rowAlpha(size_t index, size_t options);

protected:
    friend class kit::Creation;
    XQVoteView();
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> topLine_;
    std::array<std::shared_ptr<kit::ProgressView>, kRows> progress_;
    std::array<std::shared_ptr<kit::Button>, kRows> buttons_;
    std::array<std::shared_ptr<kit::Label>, kRows> labels_;
    std::array<std::shared_ptr<kit::View>, kRows> lines_;
    std::array<std::shared_ptr<kit::Label>, kRows> myVoteLabels_;
    std::weak_ptr<ATVoteModel> voteModel_;
    std::weak_ptr<XQVoteViewDelegate> delegate_;
    // Counts refreshes: a fill scheduled before the latest refresh does not run.
    uint64_t fillGeneration_ = 0;
};
