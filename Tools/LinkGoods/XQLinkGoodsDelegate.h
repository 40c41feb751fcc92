#pragma once

#include <memory>

#include "api/goods/ATGoodsModel.h"

// The opener of the link-goods screen (reached through the screen router as
// "XQLinkGoodsViewController"): told once the member named a brand and a goods name.
class XQLinkGoodsViewControllerDelegate {
public:
    virtual ~XQLinkGoodsViewControllerDelegate() = default;
    // `goods` is the module's own item (not a copy): brand and title are not empty, the brand id and
    // the price are whatever the member entered.
    virtual void linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods) = 0;
};

// What the link-goods screen offers an opener that reaches it by name: the weakly held delegate.
class XQLinkGoodsDelegating {
public:
    virtual ~XQLinkGoodsDelegating() = default;
    virtual void setLinkGoodsDelegate(std::weak_ptr<XQLinkGoodsViewControllerDelegate> delegate) = 0;
};
