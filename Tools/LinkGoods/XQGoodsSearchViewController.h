#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/goods/ATGoodsBrandsModel.h"
#include "api/goods/ATGoodsModel.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Label;
class TapGestureRecognizer;
class View;
} // namespace kit

// Told by the search list, in this order of operations: the member scrolled the list or tapped it
// while it had no rows (the list's own cancelInput ran); the list's own confirmSearchResult ran; a brand row was tapped; a goods row
// was tapped.
class XQGoodsSearchViewControllerDelegate {
public:
    virtual ~XQGoodsSearchViewControllerDelegate() = default;
    virtual void goodsSearchViewControllerDidCancelInput() = 0;
    virtual void goodsSearchViewControllerDidSelectSearchContent() = 0;
    virtual void goodsSearchViewControllerDidSelectBrand(const ATGoodsBrandsModel& brand) = 0;
    virtual void goodsSearchViewControllerDidSelectGoods(const ATGoodsModel& goods) = 0;
};

// The brand or goods search list: a clear, separator-less table of 45 pt rows (`XQLinkGoodsSearchCell`)
// showing one page (10 rows, "page" 1, an empty "lastId") of "/search/brands" (state 0) or
// "/search/authGoods" (state 1).
// Only the latest request's answer is shown: an older answer that arrives later is dropped. A
// refused or failed request keeps the rows on show. When a finished request leaves the list empty
// and `searchContent` is not empty, the table header says that nothing was found.
class XQGoodsSearchViewController final : public XQTableViewController {
public:
    static constexpr int32_t kPageLimit = 10;

    static std::shared_ptr<XQGoodsSearchViewController> init();

    std::weak_ptr<XQGoodsSearchViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsSearchViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // 0 lists brands, 1 lists goods.
    int32_t searchState() const { return searchState_; }
    void setSearchState(int32_t state) { searchState_ = state; }
    const std::string& searchContent() const { return searchContent_; }
    void setSearchContent(std::string content) { searchContent_ = std::move(content); }

    // Empties the rows, reloads the table and takes the header away; an answer still on its way is
    // dropped.
    void clearData();
    // Asks for the first page: goods of the brand (0: every brand) in goods state, brands otherwise.
    void requestData(int32_t type, const std::string& keyword, int32_t goodsBrandId);
    // The parameters of the latest request (for the record and for tests).
    const kit::Json& lastRequestParams() const { return lastParams_; }
    bool isLoading() const { return loading_; }

    void cancelInput();
    void confirmSearchResult();

    const std::vector<ATGoodsBrandsModel>& brands() const { return brands_; }
    const std::vector<ATGoodsModel>& goods() const { return goods_; }
    // The "not found" header while it shows, else null.
    std::shared_ptr<kit::Label> emptyHeaderLabel() const;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    // The not-found header (42 pt, its line 15 pt from the left) and its line, made once.
    std::shared_ptr<kit::View> headerView();
    std::shared_ptr<kit::Label> topAddDirectlyLabel();
    // On the table while it has no rows: a tap there runs cancelInput.
    std::shared_ptr<kit::TapGestureRecognizer> cancelGesture();

protected:
    friend class kit::Creation;
    XQGoodsSearchViewController();
    void viewDidLoad() override;

private:
    void answered(uint64_t serial, bool ok, std::vector<ATGoodsBrandsModel> brands, std::vector<ATGoodsModel> goods);
    void showEmptyHeaderIfNeeded();

    std::weak_ptr<XQGoodsSearchViewControllerDelegate> delegate_;
    int32_t searchState_ = 0;
    std::string searchContent_;
    std::vector<ATGoodsBrandsModel> brands_;
    std::vector<ATGoodsModel> goods_;
    kit::Json lastParams_ = kit::Json::object();
    uint64_t serial_ = 0;
    bool loading_ = false;
    std::shared_ptr<kit::TapGestureRecognizer> cancelGesture_;
    std::shared_ptr<kit::View> headerView_;
    std::shared_ptr<kit::Label> topAddDirectlyLabel_;
};
