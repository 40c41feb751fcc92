#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "api/goods/ATGoodsModel.h"
#include "kit/ui/TextView.h"
#include "ui/XQViewController.h"

namespace kit {
class AlertController;
class Button;
class Label;
class View;
} // namespace kit
class XQAtContainerView;
class XQGoodsButtonGroupView;
class XQVideoPlayerView;

// The last step of publishing a short video: the recording loops in a 125-pt square beside the
// text; mentions and up to six linked goods below. "发布" records the video's length, refuses more
// than 500 characters ("内容不能超过500字"), hands the file, text, goods and mentioned ids to the trends
// home, closes the recording flow and posts "kNotificationPublishTaped". Without a trends home
// nothing is handed over and the screen stays with everything entered. "取消" asks "取消发送？".
class XQVidePublishViewController final : public XQViewController,
                                          public kit::TextViewDelegate,
                                          public XQLinkGoodsViewControllerDelegate {
public:
    static constexpr size_t kMaxCharacters = 500;
    static constexpr size_t kMaxGoods = 6;

    static std::shared_ptr<XQVidePublishViewController> initWithFileUrl(std::string fileUrl);

    double edgeMargin() const { return 10; }
    const std::optional<ATGoodsModel>& firstGoods() const { return firstGoods_; }
    void setFirstGoods(std::optional<ATGoodsModel> goods) { firstGoods_ = std::move(goods); }
    const std::string& contentUrl() const { return contentUrl_; }
    std::shared_ptr<XQVideoPlayerView> playerView();
    const std::shared_ptr<kit::TextView>& textView() const { return textView_; }
    const std::shared_ptr<kit::Label>& placeHolderLabel() const { return placeHolderLabel_; }
    std::shared_ptr<XQAtContainerView> atContainerView();
    std::shared_ptr<kit::Button> linkGoodsButton();
    const std::shared_ptr<XQGoodsButtonGroupView>& goodsGroupView() const { return goodsGroupView_; }
    // The leave confirmation or the goods alert while it shows.
    const std::shared_ptr<kit::AlertController>& closeAlert() const { return closeAlert_; }

    // "time" and the length rounded to hundredths, without trailing zeros ("time12.35", "time12").
    static std::string durationValue(double seconds);

    void hideKeyboard();
    void close();
    void publish();
    void linkGoodsTaped();
    void textViewDidChange(kit::TextView& textView) override;
    void linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods) override;

protected:
    friend class kit::Creation;
    explicit XQVidePublishViewController(std::string fileUrl);
    void setup() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::optional<ATGoodsModel> firstGoods_;
    std::string contentUrl_;
    std::shared_ptr<XQVideoPlayerView> playerView_;
    std::shared_ptr<kit::TextView> textView_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
    std::shared_ptr<XQAtContainerView> atContainerView_;
    std::shared_ptr<kit::Button> linkGoodsButton_;
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    std::shared_ptr<kit::View> goodsGroupLine_;
    std::shared_ptr<kit::AlertController> closeAlert_;
};
