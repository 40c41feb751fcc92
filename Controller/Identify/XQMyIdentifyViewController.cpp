/*
 * Shows a member's identify requests as a table with two sections and lets a reminder row ask for
 * quicker handling. Section 0 reads modelArray and section 1 reads modelSubArray, which
 * parseResultList fills itself while it returns the rows for the first list. Cells, row heights
 * and taps fetch their rows through section(), so they work on the same typed list. A tap on the
 * reminder button goes from the cell through its weak delegate to the screen, which sends the
 * request and reloads the first page on status 200. When both lists are empty, the header of
 * section 0 becomes the whole page.
 */
#include "Controller/Identify/XQMyIdentifyViewController.h"

#include "Controller/Identify/XQIdentifyHomeController.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "api/identify/ATIdentifyMyFacade.h"
#include "api/identify/ATIdentifyResetTimeFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {} // namespace

// --- Row ---------------------------------------------------------------------------------------------

std::shared_ptr<XQMyIdentifyCell> XQMyIdentifyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier)
{
    return kit::create<XQMyIdentifyCell>(style, std::move(reuseIdentifier), false);
}

// Whether a cell is rich is fixed here for its whole life, because the reminder views are built
// once in setupViews. Rich and plain cells therefore need separate reuse identifiers; a plain cell
// handed out for a reminder row would have neither button nor strip.
std::shared_ptr<XQMyIdentifyCell> XQMyIdentifyCell::initWithRichReuseIdent(std::string reuseIdentifier)
{
    return kit::create<XQMyIdentifyCell>(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier), true);
}

XQMyIdentifyCell::XQMyIdentifyCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool rich)
    : XQTableViewCell(style, std::move(reuseIdentifier)), rich_(rich)
{}

XQMyIdentifyCell::StateText XQMyIdentifyCell::stateText(int32_t question)
{
    // 1 and 2 share a text. Values not listed, for example 3 or -1, fall to the default, the one
    // state drawn in the theme colour.
    switch (question) {
    case 0: return {"未鉴定", false};
    case 1:
    case 2: return {"已鉴定", false};
    case 4: return {"无法鉴定", false};
    default: return {"待补全", true};
    }
}

std::optional<std::string> XQMyIdentifyCell::getImages(const std::vector<ATImageModel>& images, size_t index)
{
    // There are three outcomes: no entry gives nullopt, an entry without an address gives an empty
    // string, and any other address is matched to 70 by 70. fillModel starts a load for the last
    // two and skips it for the first.
    if (index >= images.size())
        return std::nullopt;
    if (images[index].url.empty())
        return std::string();
    return KQUtil::matchUrl(images[index].url, {70, 70});
}

// This work can't move into the constructor: setupViews takes a shared handle to the cell, which
// exists only once a shared_ptr owns it.
void XQMyIdentifyCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setSeparatorInset({});
    setupViews();
}

void XQMyIdentifyCell::setupViews()
{
    auto content = contentView();
    leftImageView_ = genImageView();
    titleLabel_ = genLabel();
    titleLabel_->setFont(kit::Font::systemFont(16));
    titleLabel_->setTextColor(kit::Color::blackColor());
    titleLabel_->setNumberOfLines(2);
    timeLabel_ = genLittleLabel();
    stateLabel_ = genLittleLabel();
    arrowImageView_ = kit::ImageView::createWithImage(kit::Image::named("superStarCountArrow"));
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{leftImageView_, titleLabel_, timeLabel_,
                                                                              stateLabel_, arrowImageView_})
        content->addSubview(view);
    // A plain cell stops here, so its three reminder views stay null. layoutSubviews checks rich_
    // and fillModel checks remindLabel_ before using them.
    if (!rich_)
        return;
    remindButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    remindButton_->setTitle(std::string("提醒鉴定师"), kit::ControlState::normal);
    remindButton_->setTitleColor(XQTheme::linkText, kit::ControlState::normal);
    remindButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    // The cell owns the button, so a strong handle in the button's action would form a cycle and
    // neither would be freed.
    std::weak_ptr<XQMyIdentifyCell> weak = kit::sharedFrom(this);
    remindButton_->addTarget(
        kit::weakAction(weak, &XQMyIdentifyCell::remindIdentifier),
        kit::ControlEvents::touchUpInside);
    remindLabel_ = kit::Label::create();
    remindLabel_->setFont(kit::Font::systemFont(12));
    remindLabel_->setTextColor(XQTheme::grayText);
    remindLabel_->setBackgroundColor(XQTheme::background);
    remindLine_ = kit::View::create();
    remindLine_->setBackgroundColor(XQTheme::line);
    content->addSubview(remindButton_);
    content->addSubview(remindLabel_);
    content->addSubview(remindLine_);
}

// Places the views by hand from the measured texts, which is why fillModel has to ask for a new
// layout. The upper 80 points are arranged alike in both kinds of row: the picture spans 10 to 70,
// and the time and state texts end at 70.
void XQMyIdentifyCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    double width = contentView()->bounds().size.width;
    double screen = kit::Screen::mainScreen().bounds().size.width;
    leftImageView_->setFrame({15, 10, 60, 60});
    double titleX = 15 + 60 + 10;
    // The right 45 points are kept for the arrow. A width of 375 leaves 375 - 45 - 85 = 245 for
    // the title; the max prevents a negative width when the content view is narrower than 130.
    double titleWidth = std::max(0.0, width - 45 - titleX);
    kit::Size title = titleLabel_->sizeThatFits({titleWidth, 1000});
    titleLabel_->setFrame({titleX, 10, titleWidth, title.height});
    kit::Size time = timeLabel_->sizeThatFits({1000, 100});
    // Aligned to the bottom of the picture: a text 14 high starts at 70 - 14 = 56.
    timeLabel_->setFrame({titleX, 70 - time.height, time.width, time.height});
    kit::Size state = stateLabel_->sizeThatFits({1000, 100});
    stateLabel_->setFrame({timeLabel_->frame().maxX() + 20, 70 - state.height, state.width, state.height});
    kit::Size arrow = arrowImageView_->image() ? arrowImageView_->image()->size() : kit::Size{16, 16};
    // A rich row centres the arrow in its upper 80 points, not in the full 110, so that it stays
    // level with the picture. An arrow 16 high starts at 40 - 8 = 32.
    arrowImageView_->setFrame({width - 15 - arrow.width,
                               (rich_ ? 80 : contentView()->bounds().size.height) / 2 - arrow.height / 2, arrow.width,
                               arrow.height});
    if (!rich_)
        return;
    // The button follows the state text, so a longer time or state pushes it to the right. It is
    // centred on that label because the two heights can differ.
    kit::Size remind = remindButton_->sizeThatFits({1000, 100});
    remindButton_->setFrame({stateLabel_->frame().maxX() + 20, stateLabel_->frame().midY() - remind.height / 2,
                             remind.width, remind.height});
    // The strip fills 80 to 110, the extra 30 points that heightForRowAtIndexPath grants a
    // reminder row. The line below ends exactly where the strip begins.
    remindLabel_->setFrame({0, 80, screen, 30});
    remindLine_->setFrame({0, 79.5, screen, 0.5});
}

// A reused cell may have shown another request before, so the id has to change together with the
// texts; otherwise the reminder button would act on the earlier request.
void XQMyIdentifyCell::fillModel(const ATIdentifyModel& model)
{
    identId_ = model.identifyId;
    titleLabel_->setText(model.title);
    StateText state = stateText(model.question);
    stateLabel_->setText(state.text);
    stateLabel_->setTextColor(state.theme ? XQTheme::theme : XQTheme::lightGrayText);
    timeLabel_->setText(model.formatTime);
    if (auto url = getImages(model.images, 0))
        KQUtil::loadImage(leftImageView_, *url);
    // The four spaces serve as a left margin, since the label starts at x 0 to let its grey
    // background reach the screen edge.
    if (remindLabel_ && !model.remindWord.empty())
        remindLabel_->setText("    " + model.remindWord);
    setNeedsLayout();
}

// Without a living delegate the tap does nothing.
void XQMyIdentifyCell::remindIdentifier()
{
    if (auto delegate = delegate_.lock())
        delegate->remindIdentify(identId_);
}

// --- Screen ------------------------------------------------------------------------------------------

std::shared_ptr<XQMyIdentifyViewController> XQMyIdentifyViewController::init()
{
    return kit::create<XQMyIdentifyViewController>();
}

XQMyIdentifyViewController::XQMyIdentifyViewController()
    : XQTableViewController(kit::TableViewStyle::grouped), userInfo_(KQUserManager::sharedInstance().getUserInfo())
{}

// The user id keeps the cached pages of different members apart: id 42 gives a name ending in
// "_42". It comes from the member data stored by the constructor, so the name stays the same for
// as long as this screen lives.
std::string XQMyIdentifyViewController::cacheFileName()
{
    return className() + "_" + std::to_string(userInfo_.userId);
}

void XQMyIdentifyViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("我的鉴定");
    auto table = tableView();
    table->setSeparatorColor(XQTheme::line);
    table->setBackgroundColor(XQTheme::background);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    table->setSeparatorInset({});
    // Registration has to precede the first request, because it supplies the facade, the result
    // type and the starting parameters. lastId starts out empty and is moved on by
    // parseResultList.
    registerPageationMethodClass<ATIdentifyMyFacade, ATIdentifyMyResult>({{"limit", 20}, {"lastId", ""}});
    requestFirstPage();
}

void XQMyIdentifyViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    // The flag is set by a row tap, so coming back from the detail screen reloads the list. On the
    // first appearance it is still false, which avoids a second request next to the one from
    // viewDidLoad.
    if (needRefresh_)
        requestFirstPage();
}

// The return value carries only the sent requests; the attended ones are written straight into the
// data source. A result of another type returns early and leaves both lastId and the attended list
// as they were.
std::vector<kit::Object> XQMyIdentifyViewController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATIdentifyMyResult>();
    if (!page)
        return {};
    setLastId(page->data.lastId);
    auto& attended = dataSource()->modelSubArray();
    // The list is replaced, not extended, so parsing the same page twice doesn't double its rows.
    attended.clear();
    // Each request is wrapped in a shared_ptr, the form in which section() casts the rows back.
    for (const auto& request : page->data.attend)
        attended.emplace_back(std::make_shared<ATIdentifyModel>(request));
    std::vector<kit::Object> rows;
    for (const auto& request : page->data.identify)
        rows.emplace_back(std::make_shared<ATIdentifyModel>(request));
    return rows;
}

// An index other than 0 reads the attended list. Rows of another type are left out, so the result
// can be shorter than the count from numberOfRowsInSection, and callers have to check their row
// against it. Each call builds a new vector, so hold it in a local while using a reference into
// it.
std::vector<std::shared_ptr<ATIdentifyModel>> XQMyIdentifyViewController::section(int64_t section)
{
    std::vector<std::shared_ptr<ATIdentifyModel>> out;
    const auto& list = section == 0 ? dataSource()->modelArray() : dataSource()->modelSubArray();
    for (const auto& row : list)
        if (auto model = row.as<ATIdentifyModel>())
            out.push_back(model);
    return out;
}

bool XQMyIdentifyViewController::bothEmpty()
{
    return dataSource()->modelArray().empty() && dataSource()->modelSubArray().empty();
}

int64_t XQMyIdentifyViewController::numberOfSectionsInTableView(kit::TableView&)
{
    // Fixed at two even without data, since the header of section 0 has to exist to carry the
    // empty page.
    return 2;
}

int64_t XQMyIdentifyViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    return static_cast<int64_t>(section == 0 ? dataSource()->modelArray().size()
                                             : dataSource()->modelSubArray().size());
}

std::shared_ptr<kit::TableViewCell> XQMyIdentifyViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                      const kit::IndexPath& indexPath)
{
    auto rows = section(indexPath.section);
    // A row outside the list still gets an unfilled plain cell, so the table is never handed null.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size())
        return XQMyIdentifyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                               XQMyIdentifyCell::kReuseIdentifier);
    const auto& model = rows[static_cast<size_t>(indexPath.row)];
    std::shared_ptr<XQMyIdentifyCell> cell;
    if (!model->remindWord.empty()) {
        cell = std::dynamic_pointer_cast<XQMyIdentifyCell>(
            tableView.dequeueReusableCellWithIdentifier(XQMyIdentifyCell::kRemindReuseIdentifier));
        if (!cell) {
            cell = XQMyIdentifyCell::initWithRichReuseIdent(XQMyIdentifyCell::kRemindReuseIdentifier);
            // Set once at creation, the delegate stays with the cell through reuse. It is weak, so
            // the cell doesn't keep the screen alive. Plain cells get none because they have no
            // reminder button.
            cell->setDelegate(std::weak_ptr<XQMyIdentifyCellDelegate>(
                std::dynamic_pointer_cast<XQMyIdentifyViewController>(shared_from_this())));
        }
    } else {
        cell = std::dynamic_pointer_cast<XQMyIdentifyCell>(
            tableView.dequeueReusableCellWithIdentifier(XQMyIdentifyCell::kReuseIdentifier));
        if (!cell)
            cell = XQMyIdentifyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                   XQMyIdentifyCell::kReuseIdentifier);
    }
    cell->fillModel(*model);
    return cell;
}

void XQMyIdentifyViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The event depends on the section alone and is recorded before the row is checked.
    XQAnalytics::recordEventVersion2Value("myIdentify", indexPath.section == 0 ? "post" : "participate");
    auto rows = section(indexPath.section);
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < rows.size()) {
        if (auto navigation = navigationController()) {
            const auto& row = rows[static_cast<size_t>(indexPath.row)];
            navigation->pushViewController(ScreenRouter::shared().make(XQIdentifyDetailRoute{
                                               .identifyModel = *row, .identifyId = row->identifyId}),
                                           true);
        }
    }
    // Read by viewWillAppear on the way back, as the request may have changed while its details
    // were open.
    needRefresh_ = true;
}

std::optional<double> XQMyIdentifyViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    // The empty page needs the screen height less 64, for example 667 - 64 = 603. emptyView uses
    // the same 64, so change both together. In the other cases a filled section gets 40 and an
    // empty one shrinks to 0.01, practically nothing.
    if (bothEmpty())
        return section == 0 ? kit::Screen::mainScreen().bounds().size.height - 64 : 0.01;
    bool empty = section == 0 ? dataSource()->modelArray().empty() : dataSource()->modelSubArray().empty();
    return empty ? 0.01 : 40;
}

std::optional<double> XQMyIdentifyViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::optional<std::string> XQMyIdentifyViewController::titleForHeaderInSection(kit::TableView&, int64_t section)
{
    return std::string(section == 0 ? "我发布的" : "我参与的");
}

// Each call builds a new page, and seeButton_ then refers to the newest button. The positions are
// chained: the picture starts at 18 percent of the height (0.18 * 603 = 108.54), the text 40 below
// it and the button 40 below the text, so a taller picture moves everything under it.
std::shared_ptr<kit::View> XQMyIdentifyViewController::emptyView()
{
    kit::Rect screen = kit::Screen::mainScreen().bounds();
    double height = screen.size.height - 64;
    auto empty = kit::View::create({0, 0, screen.size.width, height});
    empty->setBackgroundColor(kit::Color::whiteColor());
    auto picture = kit::ImageView::createWithImage(kit::Image::named("sell_list_empty"));
    kit::Size size = picture->image() ? picture->image()->size() : kit::Size{120, 120};
    picture->setFrame({(screen.size.width - size.width) / 2, 0.18 * height, size.width, size.height});
    empty->addSubview(picture);
    auto text = kit::Label::create();
    text->setText("暂未参与鉴定，去看看大家的鉴定～");
    text->setFont(kit::Font::systemFont(14));
    text->setTextColor(XQTheme::lightGrayText);
    kit::Size textSize = text->sizeThatFits({screen.size.width, 100});
    text->setFrame(
        {(screen.size.width - textSize.width) / 2, picture->frame().maxY() + 40, textSize.width, textSize.height});
    empty->addSubview(text);
    seeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    seeButton_->setTitle(std::string("去看看"), kit::ControlState::normal);
    seeButton_->titleLabel()->setFont(kit::Font::systemFont(14));
    seeButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    seeButton_->layer().setBorderWidth(1);
    seeButton_->layer().setBorderColor(XQTheme::theme);
    seeButton_->layer().setCornerRadius(4);
    seeButton_->setClipsToBounds(true);
    seeButton_->setFrame({(screen.size.width - 120) / 2, text->frame().maxY() + 40, 120, 40});
    std::weak_ptr<XQMyIdentifyViewController> weak = std::dynamic_pointer_cast<XQMyIdentifyViewController>(
        shared_from_this());
    seeButton_->addTarget(
        kit::weakAction(weak, &XQMyIdentifyViewController::seeButtonTaped),
        kit::ControlEvents::touchUpInside);
    empty->addSubview(seeButton_);
    return empty;
}

std::shared_ptr<kit::View> XQMyIdentifyViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    // The cases have to match heightForHeaderInSection: this view is as tall as the screen and
    // would not fit the usual 40 points.
    if (bothEmpty())
        return section == 0 ? emptyView() : nullptr;
    double width = kit::Screen::mainScreen().bounds().size.width;
    auto header = kit::View::create({0, 0, width, 30});
    header->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create({15, 10, width - 30, 17});
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(XQTheme::sectionHeaderText);
    bool empty = section == 0 ? dataSource()->modelArray().empty() : dataSource()->modelSubArray().empty();
    if (!empty)
        label->setText(section == 0 ? "我发布的" : "我参与的");
    header->addSubview(label);
    return header;
}

std::optional<double> XQMyIdentifyViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                          const kit::IndexPath& indexPath)
{
    auto rows = section(indexPath.section);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size())
        return 80.0;
    // 80 for the common part plus 30 for the strip. The test on remindWord has to agree with the
    // one in cellForRowAtIndexPath, or a rich cell would lose its strip.
    return rows[static_cast<size_t>(indexPath.row)]->remindWord.empty() ? 80.0 : 110.0;
}

void XQMyIdentifyViewController::seeButtonTaped()
{
    XQAnalytics::recordEvent("identifyPage", {{"version_1", "see"}});
    if (auto navigation = navigationController())
        navigation->pushViewController(XQIdentifyHomeController::init(), true);
}

void XQMyIdentifyViewController::tapBackButton()
{
    XQAnalytics::recordEvent("identifyPage", {{"version_1", "back"}});
    XQTableViewController::tapBackButton();
}

void XQMyIdentifyViewController::remindIdentify(int32_t identifyId)
{
    XQAnalytics::recordEventVersion2Value("myIdentify", "remind");
    KQUtil::showHud(view());
    std::weak_ptr<XQMyIdentifyViewController> weak = std::dynamic_pointer_cast<XQMyIdentifyViewController>(
        shared_from_this());
    // The callback holds the screen weakly, so an answer that arrives after the screen is gone is
    // dropped.
    ATIdentifyResetTimeFacade().resetTimeidentifyId(
        identifyId, [weak](std::shared_ptr<ATIdentifyResetTimeResult> result, std::optional<kit::Error> error,
                           std::shared_ptr<const kit::Json>) {
            auto s = weak.lock();
            if (!s)
                return;
            // Hidden before the status is examined, so success and failure both remove the
            // indicator.
            KQUtil::hideHud(s->view());
            if (!result || result->status != 200) {
                // The server's message goes before the transport error; if neither has a text,
                // nothing is shown.
                std::string message = result ? result->msg : (error ? error->localizedDescription() : std::string());
                if (!message.empty())
                    KQUtil::showText(message, s->view());
                return;
            }
            // The alert doesn't wait for this reload.
            s->requestFirstPage();
            kit::AlertView::makeWithTitle(std::string("提醒成功"), std::string("本帖会置顶显示并优先鉴定"), {},
                                          std::string("确定"))
                ->show();
        });
}
