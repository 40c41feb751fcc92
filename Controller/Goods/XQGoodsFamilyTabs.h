#pragma once

// The four one-kind tabs of a goods page: trends (three per row), news, topic posts and identify
// requests, each a paged /goods/detailInfo list of its own type. A row opens its content's page
// on the goods page's navigation controller.

#include <memory>

#include "Controller/Goods/XQGoodsDetailSubViewController.h"
#include "View/Trends/XQTrendsNewestListCell.h"

inline constexpr const char* kGoodsFamilyEmptyText = "暂时没有标识物品\n可以从动态、话题、求鉴定中标识物品";

// What differs between the news, topic and identify tabs: the type, the list read and the row.
class XQGoodsOneKindTab : public XQGoodsDetailSubViewController {
public:
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    using XQGoodsDetailSubViewController::XQGoodsDetailSubViewController;
    void viewDidLoad() override;
    // The row's page; none for a row of another kind.
    virtual std::shared_ptr<kit::ViewController> destination(const kit::Object& row) = 0;
    virtual const char* cellEvent() const = 0;
    virtual double rowHeight(const kit::Object& row);
};

class XQGoodsNewsViewController final : public XQGoodsOneKindTab {
public:
    static std::shared_ptr<XQGoodsNewsViewController> initWithGoodsId(int32_t goodsId);
    XQGoodsDetailType detailType() const override { return XQGoodsDetailType::news; }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

protected:
    friend class kit::Creation;
    using XQGoodsOneKindTab::XQGoodsOneKindTab;
    std::shared_ptr<kit::ViewController> destination(const kit::Object& row) override;
    const char* cellEvent() const override { return "newsCell"; }
    double rowHeight(const kit::Object& row) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
};

class XQGoodsTopicViewController final : public XQGoodsOneKindTab {
public:
    static std::shared_ptr<XQGoodsTopicViewController> initWithGoodsId(int32_t goodsId);
    XQGoodsDetailType detailType() const override { return XQGoodsDetailType::topic; }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

protected:
    friend class kit::Creation;
    using XQGoodsOneKindTab::XQGoodsOneKindTab;
    std::shared_ptr<kit::ViewController> destination(const kit::Object& row) override;
    const char* cellEvent() const override { return "topicCell"; }
};

class XQGoodsIdentifyViewController final : public XQGoodsOneKindTab {
public:
    static std::shared_ptr<XQGoodsIdentifyViewController> initWithGoodsId(int32_t goodsId);
    XQGoodsDetailType detailType() const override { return XQGoodsDetailType::identify; }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

protected:
    friend class kit::Creation;
    using XQGoodsOneKindTab::XQGoodsOneKindTab;
    std::shared_ptr<kit::ViewController> destination(const kit::Object& row) override;
    const char* cellEvent() const override { return "identifyCell"; }
};

// Trends three to a row, 10 pt under the header; its first page's goods record goes to the page.
class XQGoodsTrendsViewController final : public XQGoodsDetailSubViewController, public XQTrendsNewsListCellDelegate {
public:
    static std::shared_ptr<XQGoodsTrendsViewController> initWithGoodsId(int32_t goodsId);
    XQGoodsDetailType detailType() const override { return XQGoodsDetailType::trends; }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void showTrendsDetailFromTrendsHotCategoryCell(const ATTrendCoterieModel& model) override;

protected:
    friend class kit::Creation;
    using XQGoodsDetailSubViewController::XQGoodsDetailSubViewController;
    void viewDidLoad() override;
};
