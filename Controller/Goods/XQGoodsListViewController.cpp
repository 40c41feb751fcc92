/*
 * Shows one member's goods list, keeps its first page on record and lets members delete from their
 * own lists. Answers pass through parseResultList, which fills the rows, the totals in
 * goodsListModel_ and the copy in firstPageRows_; the table callbacks then read
 * dataSource()->modelArray(). A delete changes the total and the rows at once and sends its
 * request, whose answer ends in deleteAccepted or deleteRefused. The totals reach the delegate
 * whenever the table asks for its row count, so they must be changed before the table is told of a
 * row change.
 */
#include "Controller/Goods/XQGoodsListViewController.h"

#include <algorithm>

#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "View/Goods/XQGoodsListCell.h"
#include "api/goods/ATGoodsDelPossessFacade.h"
#include "api/goods/ATGoodsDelWantFacade.h"
#include "api/goods/ATGoodsMyFacade.h"
#include "core/KQMemberId.h"
#include "kit/net/Error.h"
#include "core/KQUserManager.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "ui/XQEmptyNotice.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQGoodsListViewController> XQGoodsListViewController::init(std::optional<ATUsersModel> userInfo,
                                                                          ListType listType)
{
    return kit::create<XQGoodsListViewController>(std::move(userInfo), listType);
}

std::shared_ptr<XQGoodsListViewController> XQGoodsListViewController::initWithRoute(const XQGoodsListRoute& route)
{
    std::optional<ATUsersModel> member;
    if (route.userInfo.userId != 0)
        member = route.userInfo;
    // The number is compared and not cast, so an unknown one such as 7 becomes link and never a
    // ListType outside the enum.
    ListType type = route.listType == 1 ? ListType::want : route.listType == 2 ? ListType::owned : ListType::link;
    return init(std::move(member), type);
}

XQGoodsListViewController::XQGoodsListViewController(std::optional<ATUsersModel> userInfo, ListType listType)
    : listType_(listType), userInfo_(std::move(userInfo))
{
    // Set in the constructor so that the style is in place before viewDidLoad first asks for the
    // table.
    setTableViewStyle(kit::TableViewStyle::plain);
}

// The owned list of member 42 is kept as "XQGoodsListViewController_2_42", and a list without a
// member ends in "_0". The enum's numbers are part of the name, so renumbering ListType would pair
// lists with the wrong records.
std::string XQGoodsListViewController::cacheFileName()
{
    // One record per list type and member: the rows of one member never show in another's list.
    return "XQGoodsListViewController_" + std::to_string(static_cast<int32_t>(listType_)) + "_" +
           std::to_string(userInfo_ ? userInfo_->userId : 0);
}

void XQGoodsListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    view()->addSubview(emptyView());
    // The flag starts as true and gets its real value here, before the title that depends on it.
    // Without a member or a login it is false, which also turns deleting off.
    isMySelf_ = userInfo_ && KQUserManager::sharedInstance().isLogin() &&
                userInfo_->userId == KQUserManager::sharedInstance().getUserInfo().userId;
    setTitle(isMySelf_ ? "我的物品" : "TA的物品");
    auto table = tableView();
    table->setBackgroundColor(XQTheme::background);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table),
                   kit::EdgeInsets{0, 0, XQTheme::navigationBarHeight + 44, 0});
    table->setContentOffset({0, 0}); // the first row at the top of the new inset
    // The paged request has to be registered before requestFirstPage below. The list type is sent
    // as its enum number, so those values are part of the request too.
    registerPageationMethodClass<ATGoodsMyFacade, ATGoodsMyResult>(
        {{"type", static_cast<int32_t>(listType_)}, {"userId", userInfo_ ? userInfo_->userId : 0}, {"limit", kPageLimit}});
    // deleteAccepted saves firstPageRows_ as the record. Without this copy, a delete made before a
    // first page has arrived would save an empty list over the kept one.
    firstPageRows_ = dataSource()->modelArray(); // the kept first page, until a new one comes
    requestFirstPage();
}

void XQGoodsListViewController::requestFirstPage()
{
    if (!userInfo_)
        return; // nobody to list: the cached rows stay
    XQTableViewController::requestFirstPage();
}

void XQGoodsListViewController::requestNextPage()
{
    if (!userInfo_)
        return;
    XQTableViewController::requestNextPage();
}

// Made on first use from the view's bounds. A view given through setEmptyView is used instead, but
// only one set before viewDidLoad is added to the screen there.
std::shared_ptr<kit::View> XQGoodsListViewController::emptyView()
{
    if (!emptyView_)
        emptyView_ = makeEmptyNotice(view()->bounds(), "没有标识物品", -100).view;
    return emptyView_;
}

std::vector<kit::Object> XQGoodsListViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATGoodsMyResult>();
    // The typed answer has a data member whether or not the server sent one, so only the raw JSON
    // tells a missing "data" from a page that is really empty.
    const kit::Json* response = currentResponse();
    const bool hasData = response && response->is_object() && response->contains("data") &&
                         (*response)["data"].is_object();
    if (!answer || !hasData) {
        setLastId(""); // an answer without data is an empty last page
        if (currentPage() == 1)
            firstPageRows_.clear();
        return rows;
    }
    // Totals are taken from the first page only, so loading a later page does not overwrite a
    // total that a delete has just lowered.
    if (currentPage() == 1)
        goodsListModel_ = answer->data;
    setLastId(answer->data.lastId);
    for (const auto& goods : answer->data.goods)
        rows.emplace_back(std::make_shared<ATGoodsModel>(goods));
    // This copies the vector, so erasing a shown row later leaves the kept page as it is until the
    // server accepts the delete.
    if (currentPage() == 1)
        firstPageRows_ = rows;
    return rows;
}

void XQGoodsListViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    // Judged after the base class has finished, by the rows it leaves in the data source.
    emptyView()->setHidden(!dataSource()->modelArray().empty());
}

int64_t XQGoodsListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    // The delete code never calls the delegate itself; its changed totals go out from here when
    // the table counts its rows again. Before a first page with data there are no totals and the
    // delegate hears nothing.
    if (goodsListModel_) {
        if (auto owner = delegate_.lock())
            owner->goodsListViewControllerDidChangeCellWithLinkCount(goodsListModel_->goodsNum, goodsListModel_->wantNum,
                                                                     goodsListModel_->possessNum);
    }
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::shared_ptr<kit::TableViewCell> XQGoodsListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                     const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    // A path outside the rows gets a blank cell, since the table must be handed one.
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, std::string());
    auto cell = std::dynamic_pointer_cast<XQGoodsListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = XQGoodsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
    cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> XQGoodsListViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    auto goods = rows[static_cast<size_t>(path.row)].as<ATGoodsModel>();
    if (!goods)
        return 0.0;
    // A height below 1 means not measured yet. A prototype cell, kept under its own identifier
    // apart from the shown cells, is measured at the screen's width and the result stays in the
    // model for later calls.
    if (goods->height < 1) {
        auto prototype = cellForReuseidentifier<XQGoodsListCell>(kHeightIdentifier);
        goods->height = heightForPrototype(*prototype, kit::Object(goods), kit::Screen::mainScreen().bounds().size.width);
    }
    return goods->height;
}

void XQGoodsListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto goods = rows[static_cast<size_t>(path.row)].as<ATGoodsModel>();
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (goods && navigation)
        navigation->pushViewController(XQGoodsDetailFrameViewController::initWithModel(*goods), true);
}

// Only the wanted and owned lists have a delete request, so the marked list is excluded even for
// its owner. commitEditingStyle asks this again before it changes anything.
bool XQGoodsListViewController::canEditRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return isMySelf_ && (listType_ == ListType::want || listType_ == ListType::owned);
}

// Points into goodsListModel_, so a write through it changes the total the delegate is told. It is
// null until totals have arrived, and callers then skip the count. Every type but want gets
// possessNum, which suits the delete code because it runs only for want and owned.
int32_t* XQGoodsListViewController::countOfList()
{
    if (!goodsListModel_)
        return nullptr;
    return listType_ == ListType::want ? &goodsListModel_->wantNum : &goodsListModel_->possessNum;
}

void XQGoodsListViewController::commitEditingStyle(kit::TableView& table, kit::TableViewCellEditingStyle style,
                                                   const kit::IndexPath& path)
{
    if (style != kit::TableViewCellEditingStyle::deleteStyle || !canEditRowAtIndexPath(table, path))
        return;
    auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    const size_t index = static_cast<size_t>(path.row);
    // The row is copied out because it leaves the array below, while a refusal needs it to put it
    // back.
    kit::Object row = rows[index];
    auto goods = row.as<ATGoodsModel>();
    if (!goods)
        return;
    const bool want = listType_ == ListType::want;
    XQAnalytics::recordEventValue("myGoods", want ? "desireDelete" : "ownDelete");
    // Lowered before the table is told of the deletion, so the count it asks for then already
    // carries the new total.
    if (int32_t* count = countOfList())
        --*count;
    // The answer may come after the page has gone. The weak pointer keeps the request from holding
    // the page alive, and a late answer is then dropped.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    const int32_t goodsId = goods->goodsId;
    auto answered = [weak, row, index, goodsId](bool ok, const std::string& message) {
        auto self = std::dynamic_pointer_cast<XQGoodsListViewController>(weak.lock());
        if (!self)
            return;
        if (ok)
            self->deleteAccepted(goodsId);
        else
            self->deleteRefused(row, index, goodsId, message);
    };
    // The server's message for a refusal; for an answer that never came, the transport's error,
    // unless the request client showed it already (it does for every error but a timeout).
    auto failureText = [](const std::string* msg, const std::optional<kit::Error>& error) {
        // A null msg means that no result came at all. A refusal with the text "busy" shows
        // "busy"; one with an empty text passes both tests below and gets kDeleteFailedText; a
        // timeout shows its own description if it has one.
        if (msg && !msg->empty())
            return *msg;
        if (!msg && error && error->code != kit::net::kURLErrorTimedOut)
            return std::string();
        if (!msg && error && !error->localizedDescription().empty())
            return error->localizedDescription();
        return std::string(kDeleteFailedText);
    };
    if (want) {
        ATGoodsDelWantFacade().delWantgoodsId(
            goodsId, [answered, failureText](std::shared_ptr<ATGoodsDelWantResult> result,
                                             std::optional<kit::Error> error, kit::LazyJson) {
                // Success needs both a result and status 200; a missing result counts as a failure
                // like any other status.
                const bool ok = result && result->status == 200;
                answered(ok, ok ? std::string() : failureText(result ? &result->msg : nullptr, error));
            });
    } else {
        ATGoodsDelPossessFacade().delPossessgoodsId(
            goodsId, [answered, failureText](std::shared_ptr<ATGoodsDelPossessResult> result,
                                             std::optional<kit::Error> error, kit::LazyJson) {
                const bool ok = result && result->status == 200;
                answered(ok, ok ? std::string() : failureText(result ? &result->msg : nullptr, error));
            });
    }
    // The array shrinks before the table is told, because the table counts the rows again and the
    // number has to match the deletion.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    table.deleteRowsAtIndexPaths({path}, kit::TableViewRowAnimation::automatic);
}

void XQGoodsListViewController::deleteAccepted(int32_t goodsId)
{
    // The record keeps the first page only: the rows of later pages are never saved with it.
    auto sameGoods = [goodsId](const kit::Object& kept) {
        auto goods = kept.as<ATGoodsModel>();
        return goods && goods->goodsId == goodsId;
    };
    // The goods is dropped from the kept page by id. If it came from a later page nothing matches
    // and the same rows are saved again.
    std::erase_if(firstPageRows_, sameGoods);
    auto& rows = dataSource()->modelArray();
    // save() takes no rows and works on the data source's own array, so the kept page is swapped
    // in for the call and the shown rows are moved back afterwards. With 44 rows left on screen
    // and 19 in the kept page, 19 are saved and all 44 return. Nothing that reads the array may
    // come between these steps.
    std::vector<kit::Object> shown = std::move(rows);
    rows = firstPageRows_;
    dataSource()->save();
    rows = std::move(shown);
}

// Compares ids and not objects, because a refresh builds new models for the same goods.
bool XQGoodsListViewController::containsGoods(int32_t goodsId)
{
    for (const auto& row : dataSource()->modelArray())
        if (auto goods = row.as<ATGoodsModel>(); goods && goods->goodsId == goodsId)
            return true;
    return false;
}

void XQGoodsListViewController::deleteRefused(kit::Object row, size_t index, int32_t goodsId, const std::string& message)
{
    // A pull-refresh, or another delete of the same goods refused first, may have put it back
    // already (with totals the server gave): then it stays as it is.
    if (!containsGoods(goodsId)) {
        // Undoes the decrement made when the delete was sent, and comes before the table update so
        // that the delegate gets the restored total.
        if (int32_t* count = countOfList())
            ++*count;
        auto& rows = dataSource()->modelArray();
        // The list may have become shorter since the delete. An old index of 12 in a list of 5
        // rows becomes 5, which appends the row instead of inserting past the end.
        index = std::min(index, rows.size());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
        tableView()->insertRowsAtIndexPaths({kit::IndexPath::forRow(static_cast<int64_t>(index), 0)},
                                            kit::TableViewRowAnimation::automatic);
    }
    // An empty message means that the request client has already shown the error, so nothing is
    // shown twice. The message appears even when the row was already back.
    if (!message.empty())
        KQUtil::showText(message, view());
}
