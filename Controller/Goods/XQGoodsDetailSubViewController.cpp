/*
 * Gives the goods page's tab lists their common ground: where the table and its empty view stand,
 * how the first page is requested and how an answer is checked. viewDidLoad places the views,
 * startList registers the request before asking for page one, and pageResult unpacks an answer and
 * records its last id. Scrolls and first-page data reach the goods page through a weakly held
 * delegate.
 */
#include "Controller/Goods/XQGoodsDetailSubViewController.h"

#include "api/goods/ATGoodsDetailInfoFacade.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

std::optional<XQGoodsDetailType> goodsDetailTypeFromRaw(int64_t raw)
{
    // The enum runs from 0 to 5 without a gap, so this check makes the cast valid: 5 becomes
    // identify, 6 gives none.
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return static_cast<XQGoodsDetailType>(raw);
}

std::shared_ptr<XQGoodsEmptyView> XQGoodsEmptyView::init()
{
    return kit::create<XQGoodsEmptyView>();
}

void XQGoodsEmptyView::setup()
{
    kit::View::setup();
    label_ = kit::Label::create();
    label_->setFont(XQTheme::fontRegular(15));
    label_->setTextColor(XQTheme::lightGrayText);
    label_->setNumberOfLines(2);
    label_->setTextAlignment(kit::TextAlignment::center);
    addSubview(label_);
    setHidden(true);
}

void XQGoodsEmptyView::layoutSubviews()
{
    kit::View::layoutSubviews();
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // The huge height lets the label report its natural size. On a screen 812 high it starts at
    // (812 - 275) / 5 = 107.4.
    kit::Size size = label_->sizeThatFits({bounds().size.width, 1e6});
    label_->setFrame({(bounds().size.width - size.width) / 2, (screen.height - kGoodsDetailHeaderHeight) / 5, size.width,
                      size.height});
}

XQGoodsDetailSubViewController::XQGoodsDetailSubViewController(int32_t goodsId)
    : goodsId_(goodsId), emptyView_(XQGoodsEmptyView::init())
{
    setTableViewStyle(kit::TableViewStyle::plain);
}

std::string XQGoodsDetailSubViewController::cacheFileName()
{
    // typeid(*this) yields the class of the actual object, so each tab subclass gets its own name
    // without overriding this.
    return "vexor." + kit::typeName(typeid(*this)) + std::to_string(goodsId_);
}

void XQGoodsDetailSubViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(kit::Color::whiteColor());
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    // Origin, inset and offset belong together: the table moves up by 275, the inset pushes its
    // first row down by the same 275, and offset -275 is the list's resting position at the top.
    KQUtil::changeOriginY(table, -kGoodsDetailHeaderHeight);
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table), kit::EdgeInsets{kGoodsDetailHeaderHeight, 0, 0, 0});
    table->setContentOffset({0, -kGoodsDetailHeaderHeight});
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Content y 0 is where the first row would start, as the inset lies above it.
    emptyView_->setFrame({0, 0, screen.width, screen.height - kGoodsDetailHeaderHeight});
    table->addSubview(emptyView_);
}

void XQGoodsDetailSubViewController::startList(const std::string& emptyText)
{
    // Goods id and type are read here, so a changed goods id has to be set before this call.
    registerPageationMethodClass<ATGoodsDetailInfoFacade, ATGoodsDetailInfoResult>(
        {{"goodsId", goodsId_}, {"type", static_cast<int32_t>(detailType())}});
    requestFirstPage();
    emptyView_->label()->setText(emptyText);
    emptyView_->setNeedsLayout();
}

std::shared_ptr<ATGoodsDetailInfoResult> XQGoodsDetailSubViewController::pageResult(const kit::Object& result)
{
    auto answer = result.as<ATGoodsDetailInfoResult>();
    const kit::Json* response = currentResponse();
    // Checked left to right, so "data" is looked up only in an object that has it.
    const bool hasData = response && response->is_object() && response->contains("data") &&
                         (*response)["data"].is_object();
    if (!answer || !hasData) {
        setLastId(""); // an answer without data is an empty last page
        return nullptr;
    }
    setLastId(answer->data.lastId);
    return answer;
}

void XQGoodsDetailSubViewController::reportFirstPage(const ATGoodsDetailModel& data)
{
    if (currentPage() != 1)
        return;
    if (auto page = delegate_.lock())
        page->detailResponsed(data);
}

void XQGoodsDetailSubViewController::updateEmptyView(size_t rowCount)
{
    emptyView_->setHidden(rowCount > 0);
}

bool XQGoodsDetailSubViewController::pushOnTop(const std::shared_ptr<kit::ViewController>& screen)
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (!screen || !navigation)
        return false;
    navigation->pushViewController(screen, true);
    return true;
}

void XQGoodsDetailSubViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    if (auto page = delegate_.lock())
        page->didScroll(scrollView);
}
