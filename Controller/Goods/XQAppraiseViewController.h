#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "View/Goods/XQStarBarView.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TextView.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
class View;
} // namespace kit

// "写点评": a member scores one goods item with one to five stars (20 points each) and may add up to
// 200 characters (user-perceived characters, however they are typed or pasted). "发表" publishes
// once: while its request runs a second tap does nothing. A success closes the screen, then posts
// "kNotificationScoreFinished"; a refusal shows the server's message and keeps the input. "取消"
// asks "放弃点评？" once something was entered. Presented in a navigation controller of its own.
class XQAppraiseViewController final : public XQViewController,
                                       public kit::TextViewDelegate,
                                       public kit::AlertViewDelegate,
                                       public XQStarBarViewDelegate {
public:
    static constexpr size_t kMaxCharacters = 200;
    static constexpr const char* kScoreFinished = "kNotificationScoreFinished";

    static std::shared_ptr<XQAppraiseViewController> initWithGoodsId(int32_t goodsId);

    const std::shared_ptr<XQStarBarView>& starView() const { return starView_; }
    int32_t goodsId() const { return goodsId_; }
    const std::shared_ptr<kit::Label>& scoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<kit::TextView>& textView() const { return textView_; }
    const std::shared_ptr<kit::Label>& balLabel() const { return balLabel_; }
    const std::shared_ptr<kit::Label>& placeHolderLabel() const { return placeHolderLabel_; }
    int64_t score() const { return score_; }
    bool isPublishing() const { return publishing_; }

    void cancel();
    void publish();

    // Whether replacing `range` (UTF-16) of `text` by `replacement` keeps it within 200 characters.
    static bool allowsChange(const std::string& text, kit::TextRange range, const std::string& replacement);
    static size_t characterCount(const std::string& text);

    void starBarTaped(int64_t count) override;
    void textViewDidBeginEditing(kit::TextView& textView) override;
    bool shouldChangeTextInRange(kit::TextView& textView, kit::TextRange range, const std::string& text) override;
    void textViewDidChange(kit::TextView& textView) override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    explicit XQAppraiseViewController(int32_t goodsId);
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setupBarItems();
    void setupLayout();
    void published(bool ok, const std::string& message);

    std::shared_ptr<XQStarBarView> starView_;
    int32_t goodsId_;
    std::shared_ptr<kit::Label> scoreLabel_;
    std::shared_ptr<kit::TextView> textView_;
    std::shared_ptr<kit::Label> balLabel_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
    int64_t score_ = 0;
    bool publishing_ = false;
};
