/*
 * Shows a member's release reminders as a table of two fixed sections fed from two stores. The
 * first answer fills oldSellListArray_ for section 0, while the paged rows go through the base's
 * data source into section 1. Row counts, cells and taps use the same split, with modelAt as the
 * single lookup for cells and taps. Section headers depend on which of the two stores is empty,
 * and when both are, the header of section 0 becomes the whole empty screen with its button to the
 * calendar.
 */
#include "Controller/News/XQRemindViewController.h"

#include <cmath>

#include "Controller/News/XQSellCalendarController.h"
#include "Controller/News/XQSellDetailViewController.h"
#include "View/News/XQSellListCell.h"
#include "api/sell/ATSellRemindFacade.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr const char* kRemindEvent = "calendarPage";
constexpr kit::Color kRemindStripColour = kit::Color::fromRGB255(245, 245, 249);

kit::Size remindScreenSize()
{
    return kit::Screen::mainScreen().bounds().size;
}

} // namespace

std::shared_ptr<XQRemindViewController> XQRemindViewController::init()
{
    return kit::create<XQRemindViewController>();
}

// The user id keeps members' cached rows apart. With nobody logged in, the name simply ends after
// the underscore.
std::string XQRemindViewController::cacheFileName()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    return "XQRemindViewController_" + (user ? user->userId : std::string());
}

void XQRemindViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    // Registration names the facade, the result type and the starting parameters, so it has to
    // come before requestFirstPage.
    registerPageationMethodClass<ATSellRemindFacade, ATSellRemindResult>({{"limit", kPageLimit}, {"lastId", ""}});
    requestFirstPage();
    setTitle("我的提醒");
    auto table = tableView();
    table->setBackgroundColor(kRemindStripColour);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    table->setSeparatorColor(kit::Color::fromRGB255(235, 235, 240));
}

// Splits one answer: the paged list is returned as rows for the base, while lastId and the old
// list are stored on the side. A result of another type yields no rows and leaves both stored
// values untouched.
std::vector<kit::Object> XQRemindViewController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATSellRemindResult>();
    if (!page)
        return {};
    setLastId(page->data.lastId);
    // Only a first page replaces the upper section; later pages add to the released rows and must
    // not disturb it.
    if (currentPage() <= 1)
        oldSellListArray_ = page->data.oldList;
    std::vector<kit::Object> rows;
    for (const auto& sell : page->data.list)
        rows.emplace_back(std::make_shared<ATSellModel>(sell));
    return rows;
}

// Objects of another type are skipped, so an index into this result need not equal the row index
// in section 1.
std::vector<std::shared_ptr<ATSellModel>> XQRemindViewController::releasedRows()
{
    std::vector<std::shared_ptr<ATSellModel>> out;
    for (const auto& row : dataSource()->modelArray())
        if (auto sell = row.as<ATSellModel>())
            out.push_back(sell);
    return out;
}

// Both sections exist even when empty, because the empty screen is drawn as the header of section
// 0.
int64_t XQRemindViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

int64_t XQRemindViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    return section == 0 ? static_cast<int64_t>(oldSellListArray_.size())
                        : static_cast<int64_t>(dataSource()->modelArray().size());
}

// Returns null for a negative row, a row past the end or, in section 1, an object of another type.
// Section 0 hands out a fresh copy, so changing it does not alter the stored list; section 1 hands
// out the shared object itself.
std::shared_ptr<ATSellModel> XQRemindViewController::modelAt(const kit::IndexPath& indexPath)
{
    if (indexPath.row < 0)
        return nullptr;
    auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.section == 0)
        return row < oldSellListArray_.size() ? std::make_shared<ATSellModel>(oldSellListArray_[row]) : nullptr;
    const auto& list = dataSource()->modelArray();
    return row < list.size() ? list[row].as<ATSellModel>() : nullptr;
}

std::shared_ptr<kit::TableViewCell> XQRemindViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                  const kit::IndexPath& indexPath)
{
    XQAnalytics::recordEvent(kRemindEvent, kit::Json{{"version_1", "cell"}});
    auto model = modelAt(indexPath);
    // The table still needs a cell when the row has no model, so it gets a blank one.
    if (!model)
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto cell = std::dynamic_pointer_cast<XQSellViewCell>(tableView.dequeueReusableCellWithIdentifier("XQSellViewCell"));
    if (!cell)
        cell = XQSellViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQSellViewCell");
    cell->fillSell(*model);
    return cell;
}

std::optional<double> XQRemindViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return kRowHeight;
}

// The cases here must match those in viewForHeaderInSection. Any old rows give both headers 40;
// released rows alone give 0.01 and 40; no rows give section 0 the screen height less 64, so 603
// on a screen 667 high.
std::optional<double> XQRemindViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    bool old = !oldSellListArray_.empty();
    bool list = !dataSource()->modelArray().empty();
    if (old)
        return 40.0;
    if (list)
        return section == 0 ? 0.01 : 40.0;
    return section == 0 ? remindScreenSize().height - 64 : 0.01;
}

std::shared_ptr<kit::View> XQRemindViewController::strip(const std::string& text)
{
    double width = remindScreenSize().width;
    auto view = kit::View::create();
    view->setFrame({0, 0, width, 30});
    view->setBackgroundColor(kRemindStripColour);
    auto label = kit::create<kit::Label>();
    label->setFrame({15, 10, width, 30});
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(kit::Color::fromRGB255(90, 95, 109));
    label->setText(text);
    // The label is measured at full width first, then framed again with the height rounded up, so
    // that a fractional text height is not cut off.
    kit::Size fit = label->sizeThatFits({width, 30});
    label->setFrame({15, 10, width - 15, std::ceil(fit.height)});
    view->addSubview(label);
    return view;
}

// Stacks picture, text and button from top to bottom; each frame starts 40 below the one before,
// so the order of these steps matters. On a screen 375 by 667 the height is 603, and a picture of
// 100 by 100 lands at x 137.5, y 108.54.
std::shared_ptr<kit::View> XQRemindViewController::emptyState()
{
    kit::Size size = view()->bounds().size;
    double height = remindScreenSize().height - 64;
    auto state = kit::View::create();
    state->setFrame({0, 0, size.width, height});
    state->setBackgroundColor(kit::Color::whiteColor());
    auto image = kit::create<kit::ImageView>();
    image->setImage(kit::Image::named("sell_list_empty"));
    // If the named image cannot be loaded, a size of 100 by 100 still holds its place and keeps
    // the text and button where they belong.
    kit::Size picture = image->image() ? image->image()->size() : kit::Size{100, 100};
    image->setFrame({(size.width - picture.width) / 2, 0.18 * height, picture.width, picture.height});
    state->addSubview(image);
    auto label = kit::create<kit::Label>();
    label->setText("暂未添加提醒，去看看有哪些新鞋～");
    label->setFont(kit::Font::systemFont(14));
    label->setTextColor(kit::Color::fromRGB255(170, 170, 187));
    kit::Size fit = label->sizeThatFits({size.width, 100});
    label->setFrame({(size.width - std::ceil(fit.width)) / 2, image->frame().maxY() + 40, std::ceil(fit.width),
                     std::ceil(fit.height)});
    state->addSubview(label);
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setFrame({(size.width - 120) / 2, label->frame().maxY() + 40, 120, 40});
    button->setTitle(std::string("去看看"), kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(14));
    button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(XQTheme::theme);
    button->layer().setCornerRadius(4);
    button->setClipsToBounds(true);
    // The button sits in this screen's own view tree, so an owning pointer in its action would
    // keep the screen alive in a cycle.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    button->addTarget(kit::weakAction(weak, &XQRemindViewController::seeButtonTaped),
                      kit::ControlEvents::touchUpInside);
    state->addSubview(button);
    return state;
}

std::shared_ptr<kit::View> XQRemindViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    bool old = !oldSellListArray_.empty();
    bool list = !dataSource()->modelArray().empty();
    // Old rows are tested first, because with them both sections get a strip; the second one is
    // blank until there are released rows.
    if (old)
        return strip(section == 0 ? "未发售" : (list ? "已发售" : ""));
    if (list)
        return strip(section == 0 ? "" : "已发售");
    return section == 0 ? emptyState() : strip("");
}

std::optional<double> XQRemindViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::shared_ptr<kit::View> XQRemindViewController::viewForFooterInSection(kit::TableView&, int64_t)
{
    return nullptr;
}

void XQRemindViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto model = modelAt(indexPath);
    if (!model)
        return;
    // Without a navigation controller the tap just clears the row's highlight.
    if (auto navigation = navigationController())
        navigation->pushViewController(XQSellDetailViewController::initWithSellId(model->sellId), true);
}

void XQRemindViewController::seeButtonTaped()
{
    XQAnalytics::recordEvent(kRemindEvent, kit::Json{{"version_1", "see"}});
    if (auto navigation = navigationController())
        navigation->pushViewController(XQSellCalendarController::init(), true);
}

void XQRemindViewController::tapBackButton()
{
    // Recorded before the base class leaves the screen.
    XQAnalytics::recordEvent(kRemindEvent, kit::Json{{"version_1", "back"}});
    XQTableViewController::tapBackButton();
}
