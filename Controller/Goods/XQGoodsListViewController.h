#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Routes/GoodsRoutes.h"
#include "api/goods/ATGoodsListModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewController.h"

// One of a member's goods lists (marked, wanted or owned), paged from "/goods/my" 20 at a time. A
// row opens the goods page on `topViewController`'s navigation controller. In the logged-in
// member's own wanted and owned lists a swipe deletes a row at once and lowers its total; a
// refused or failed delete puts the row back with the old totals (unless the list shows it again
// already) and shows the server's message or the network's error. The first
// page is kept per list type and member, so one member never sees another's goods. Without a
// member the list sends nothing.
class XQGoodsListViewController final : public XQTableViewController, public XQGoodsListDelegateTarget {
public:
    enum class ListType : int32_t { link = 0, want = 1, owned = 2 };

    static constexpr const char* kCellIdentifier = "XQGoodsListCell";
    static constexpr const char* kHeightIdentifier = "XQGoodsListCellForHeight";
    static constexpr int32_t kPageLimit = 20;
    // Shown when a delete failed without a message of its own.
    static constexpr const char* kDeleteFailedText = "网络不给力，请稍后重试";

    static std::shared_ptr<XQGoodsListViewController> init(std::optional<ATUsersModel> userInfo, ListType listType);
    // The route's member (none when its userId is 0) and list type (0 to 2; others list marked goods).
    static std::shared_ptr<XQGoodsListViewController> initWithRoute(const XQGoodsListRoute& route);

    std::weak_ptr<XQGoodsListViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsListViewControllerDelegate> delegate) override { delegate_ = std::move(delegate); }
    ListType listType() const { return listType_; }
    const std::optional<ATUsersModel>& userInfo() const { return userInfo_; }
    const std::optional<ATGoodsListModel>& goodsListModel() const { return goodsListModel_; }
    bool isMySelf() const { return isMySelf_; }
    std::shared_ptr<kit::View> emptyView();
    void setEmptyView(std::shared_ptr<kit::View> view) { emptyView_ = std::move(view); }

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void requestFirstPage() override;
    void requestNextPage() override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void commitEditingStyle(kit::TableView& tableView, kit::TableViewCellEditingStyle style,
                            const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQGoodsListViewController(std::optional<ATUsersModel> userInfo, ListType listType);
    void viewDidLoad() override;

private:
    // A refused or failed delete: the row goes back where it was and the total up again.
    // A row the list already shows again is left as it is.
    void deleteRefused(kit::Object row, size_t index, int32_t goodsId, const std::string& message);
    // Saves the kept first page without the goods (later pages are never saved).
    void deleteAccepted(int32_t goodsId);
    bool containsGoods(int32_t goodsId);
    int32_t* countOfList();

    std::weak_ptr<XQGoodsListViewControllerDelegate> delegate_;
    ListType listType_;
    std::optional<ATUsersModel> userInfo_;
    std::optional<ATGoodsListModel> goodsListModel_;
    std::vector<kit::Object> firstPageRows_; // the rows of the last first page, as the record keeps them
    bool isMySelf_ = true;
    std::shared_ptr<kit::View> emptyView_;
};
