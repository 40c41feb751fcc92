#include "Controller/Goods/XQGoodsAllViewController.h"

#include "core/RZAutoCodingWarp.h"

namespace {
constexpr const char* kGoodsAllEmptyText = "暂时没有标识物品\n可以从动态、话题、求鉴定中标识物品";
}

std::shared_ptr<XQGoodsAllViewController> XQGoodsAllViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQGoodsAllViewController>(goodsId);
}

void XQGoodsAllViewController::viewDidLoad()
{
    XQGoodsDetailSubViewController::viewDidLoad();
    startList(kGoodsAllEmptyText);
}

std::vector<kit::Object> XQGoodsAllViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto page = pageResult(result);
    if (!page)
        return rows;
    reportFirstPage(page->data);
    for (const auto& row : page->data.list)
        rows.emplace_back(std::make_shared<ATGoodsLabelListModel>(row));
    return rows;
}

int64_t XQGoodsAllViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    const size_t count = dataSource()->modelArray().size();
    updateEmptyView(count);
    return static_cast<int64_t>(count);
}

std::shared_ptr<kit::TableViewCell> XQGoodsAllViewController::cellForRowAtIndexPath(kit::TableView&,
                                                                                    const kit::IndexPath&)
{
    // FIXME: the feed rows of each kind are not in yet; every row is an empty one.
    return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, std::string());
}

std::optional<double> XQGoodsAllViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return 0.0;
}
