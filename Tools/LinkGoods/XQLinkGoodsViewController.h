#pragma once

#include <memory>

#include "Tools/LinkGoods/XQLinkGoodsDelegate.h"
#include "api/goods/ATGoodsModel.h"
#include "ui/XQViewController.h"

class XQLinkGoodsController;

// "标识物品": a full screen that embeds the link-goods module (light style) at its top, screen width ×
// 140, and hands the named item back on "完成". The brand is checked before the goods name; the
// price is optional. After a successful "完成" the delegate hears of the item, then the screen pops;
// backing out never tells the delegate.
class XQLinkGoodsViewController final : public XQViewController, public XQLinkGoodsDelegating {
public:
    static std::shared_ptr<XQLinkGoodsViewController> init();

    std::weak_ptr<XQLinkGoodsViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLinkGoodsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setLinkGoodsDelegate(std::weak_ptr<XQLinkGoodsViewControllerDelegate> delegate) override
    {
        setDelegate(std::move(delegate));
    }
    // Made on first use and kept for the screen's life.
    std::shared_ptr<XQLinkGoodsController> linkModule();

    void finishTaped();

protected:
    friend class kit::Creation;
    XQLinkGoodsViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::weak_ptr<XQLinkGoodsViewControllerDelegate> delegate_;
    std::shared_ptr<XQLinkGoodsController> linkModule_;
};
