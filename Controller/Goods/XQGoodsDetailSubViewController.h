#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/goods/ATGoodsDetailInfoFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/View.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Label;
}

// The six tabs of a goods page, in page order; the raw value is also the "type" of
// /goods/detailInfo and the kind of a row of the everything tab.
enum class XQGoodsDetailType : int32_t { all = 0, reply = 1, trends = 2, news = 3, topic = 4, identify = 5 };
// The tab of a raw value; none outside 0 to 5.
std::optional<XQGoodsDetailType> goodsDetailTypeFromRaw(int64_t raw);

// The header (235) and tab bar (40) over every tab list.
inline constexpr double kGoodsDetailHeaderHeight = 275.0;
inline constexpr double kGoodsDetailTabHeight = 40.0;

// How a tab list talks to its goods page.
class XQGoodsDetailScrollDelegate {
public:
    virtual ~XQGoodsDetailScrollDelegate() = default;
    // The tab's table scrolled: the page moves its header with it.
    virtual void didScroll(kit::ScrollView& scrollView) = 0;
    // The `data` of a tab's first page: the page takes the goods record and the want flag.
    virtual void detailResponsed(const ATGoodsDetailModel& detail) = 0;
};

// The empty state of a tab: a centred grey label a fifth of the visible list down.
class XQGoodsEmptyView final : public kit::View {
public:
    static std::shared_ptr<XQGoodsEmptyView> init();
    const std::shared_ptr<kit::Label>& label() const { return label_; }

protected:
    friend class kit::Creation;
    XQGoodsEmptyView() = default;
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> label_;
};

// The base of the goods page's tabs: a paged list of one goods item whose table reaches up under
// the 275 pt header while its first row starts just below it, that reports every scroll to the
// page and carries an empty-state view. A tab registers its type with /goods/detailInfo, names its
// cache after its class and the goods id, and pushes screens on `topViewController`'s navigation
// controller (it is not on the navigation stack itself).
class XQGoodsDetailSubViewController : public XQTableViewController {
public:
    int32_t goodsId() const { return goodsId_; }
    void setGoodsId(int32_t goodsId) { goodsId_ = goodsId; }
    const std::shared_ptr<XQGoodsEmptyView>& emptyView() const { return emptyView_; }
    std::weak_ptr<XQGoodsDetailScrollDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsDetailScrollDelegate> delegate) { delegate_ = std::move(delegate); }

    virtual XQGoodsDetailType detailType() const = 0;
    // "vexor.<class name><goods id>": one cached first page per tab and goods item.
    std::string cacheFileName() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    explicit XQGoodsDetailSubViewController(int32_t goodsId);
    void viewDidLoad() override;

    // Registers the tab's type, asks for the first page and sets the empty-state text.
    void startList(const std::string& emptyText);
    // The page's data, or none when the answer held no data object.
    std::shared_ptr<ATGoodsDetailInfoResult> pageResult(const kit::Object& result);
    // The first page's data goes to the goods page (tabs that carry the goods record).
    void reportFirstPage(const ATGoodsDetailModel& data);
    // Shows the empty view when there are no rows.
    void updateEmptyView(size_t rowCount);
    // Pushes on the goods page's navigation controller; false without one.
    bool pushOnTop(const std::shared_ptr<kit::ViewController>& screen);
    // The rows' model at `row` as T; none for a missing row or another kind.
    template <class T> std::shared_ptr<T> rowModel(int64_t row)
    {
        const auto& rows = dataSource()->modelArray();
        if (row < 0 || row >= static_cast<int64_t>(rows.size()))
            return nullptr;
        return rows[static_cast<size_t>(row)].as<T>();
    }

private:
    int32_t goodsId_ = 0;
    std::shared_ptr<XQGoodsEmptyView> emptyView_;
    std::weak_ptr<XQGoodsDetailScrollDelegate> delegate_;
};
