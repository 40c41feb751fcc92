/*
 * Fills a table with one member's collected articles and keeps it in step with what the member
 * does in an opened article. viewDidLoad sets up paging and asks for the first page; each answer
 * goes through parseResultList, and the table methods read the resulting rows back from
 * dataSource()->modelArray(). A tap builds the article screen and makes this controller its
 * delegate, which is the way removeCell gets called. Index checks come before each row access, so
 * a row number the array no longer has is answered without touching it.
 */
#include "Controller/Me/XQCollectViewController.h"

#include "api/users/ATCollectModel.h"
#include "api/users/ATUsersCollectListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQUtilImages.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"

XQCollectViewCell::XQCollectViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

void XQCollectViewCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
}

void XQCollectViewCell::setupConstraints()
{
    auto content = contentView();
    leftImageView_ = genImageView();
    contentLabel_ = genLabel();
    contentLabel_->setFont(kit::Font::systemFont(14));
    contentLabel_->setTextColor(kit::Color::blackColor());
    contentLabel_->setNumberOfLines(0);
    timeLabel_ = genLittleLabel();
    timeLabel_->setFont(kit::Font::systemFont(12));
    timeLabel_->setTextColor(XQTheme::lightGrayText);
    content->addSubview(leftImageView_);
    content->addSubview(contentLabel_);
    content->addSubview(timeLabel_);
    kit::makeConstraints(leftImageView_, [&](kit::ConstraintMaker& make) {
        // The picture sets the row's measure: 10 above it plus its height of 70 plus 10 below
        // gives the 90 that heightForRowAtIndexPath returns, so a change here has to be made there
        // too, and in the {90, 70} of getImages.
        make.size().equalTo(kit::Size{90, 70});
        make.left().equalTo(content).offset(15);
        make.top().equalTo(content).offset(10);
    });
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(leftImageView_)).offset(10);
        make.top().equalTo(kit::topAnchor(leftImageView_));
        // The 130 is everything beside the text: 15 left of the picture, 90 for the picture, 10
        // between the two and 15 at the right edge. On a screen 375 wide the label gets 245 and
        // ends at 360.
        make.width().equalTo(kit::Screen::mainScreen().bounds().size.width - 130);
    });
    // The time shares the text's left edge and the picture's bottom edge, so moving the picture
    // moves both labels with it.
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(contentLabel_));
        make.bottom().equalTo(kit::bottomAnchor(leftImageView_));
    });
}

std::optional<std::string> XQCollectViewCell::getImages(const std::vector<ATImageModel>& images, size_t index)
{
    // The two ways of having no picture stay apart. No entry at the index gives nullopt, and
    // fillModel then makes no load call; an entry without an address gives an empty string, which
    // fillModel still passes to loadImage.
    if (index >= images.size())
        return std::nullopt;
    if (images[index].url.empty())
        return std::string();
    return KQUtil::matchUrl(images[index].url, {90, 70});
}

void XQCollectViewCell::fillModel(const kit::Object& model)
{
    auto m = model.as<ATCollectModel>();
    if (!m)
        return;
    if (auto url = getImages(m->articleInfo.images, 0))
        KQUtil::loadImage(leftImageView_, *url);
    contentLabel_->setText(m->articleInfo.title);
    timeLabel_->setText(m->formatTime);
}

std::shared_ptr<XQCollectViewController> XQCollectViewController::initWithUserInfo(const ATUsersModel& userInfo)
{
    return kit::create<XQCollectViewController>(userInfo);
}

// Each member's collection keeps its own first page.
std::string XQCollectViewController::cacheFileName()
{
    return "XQCollectViewController_" + std::to_string(userInfo_.userId);
}

void XQCollectViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    // The facade and its parameters are registered before requestFirstPage is called. The user id
    // here is the same one that cacheFileName puts in the file name.
    registerPageationMethodClass<ATUsersCollectListFacade, ATUsersCollectListResult>(
        {{"limit", 20}, {"userId", userInfo_.userId}, {"lastId", ""}});
    requestFirstPage();
    setTitle("我的收藏");
    tableView()->setBackgroundColor(XQTheme::background);
    tableView()->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    tableView()->setSeparatorColor(XQTheme::line);
}

std::vector<kit::Object> XQCollectViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATUsersCollectListResult>();
    // An answer of another type yields no rows and, because the check comes before setLastId,
    // leaves the stored paging position as it was.
    if (!answer)
        return rows;
    setLastId(answer->data.lastId);
    for (const auto& item : answer->data.list)
        rows.emplace_back(std::make_shared<ATCollectModel>(item));
    return rows;
}

int64_t XQCollectViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::shared_ptr<kit::TableViewCell> XQCollectViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                   const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    // The negative test has to come before the cast to size_t below, where -1 would turn into a
    // huge index. A plain cell is returned here, so the table gets a cell even for a row outside
    // the array.
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto cell = table.dequeueOrMake<XQCollectViewCell>(XQCollectViewCell::kReuseIdentifier,
                                                       kit::TableViewCellStyle::defaultStyle);
    cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> XQCollectViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    auto item = rows[static_cast<size_t>(path.row)].as<ATCollectModel>();
    // An entry whose article has newsId 0 stays in the array but takes no height. Hiding it this
    // way keeps table rows and array positions equal, which the other methods rely on when they
    // index by path.row.
    return item && item->articleInfo.newsId != 0 ? 90.0 : 0.0;
}

std::optional<double> XQCollectViewController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::optional<double> XQCollectViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

void XQCollectViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    XQAnalytics::recordEvent("favourPage", {{"version_1", "newsCell"}});
    // Logging and deselecting come before the checks, so a tap that opens nothing still clears the
    // highlight.
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto item = rows[static_cast<size_t>(path.row)].as<ATCollectModel>();
    auto top = topViewController();
    if (!item || !top || !top->navigationController())
        return;
    XQNewsContentRoute route;
    route.newsId = item->articleInfo.newsId;
    auto page = ScreenRouter::shared().make(route);
    // Only a screen that accepts the news delegate is given one; another kind of screen is still
    // pushed. The delegate is set before the push, so it is in place when the article appears.
    if (auto target = std::dynamic_pointer_cast<XQNewsContentDelegateTarget>(page))
        target->setDelegate(std::static_pointer_cast<XQNewsContentViewControllerDelegate>(kit::sharedFrom(this)));
    if (page)
        top->navigationController()->pushViewController(page, true);
}

void XQCollectViewController::removeCell(const ATNewsModel& news)
{
    // Taken by reference, so the erase changes the data source itself and numberOfRowsInSection
    // reports the new count on the reload below.
    auto& rows = dataSource()->modelArray();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        auto item = it->as<ATCollectModel>();
        // The entry is found by articleId, while a tap opens it by articleInfo.newsId, so the list
        // depends on both naming the same article.
        if (item && item->articleId == news.newsId) {
            rows.erase(it);
            // The erase has made the iterator invalid, so the loop must end here. At most one
            // entry is removed per call.
            break;
        }
    }
    tableView()->reloadSections({0}, kit::TableViewRowAnimation::automatic);
}

void XQCollectViewController::tapBackButton()
{
    XQAnalytics::recordEvent("collectPage", {{"version_1", "back"}});
    XQTableViewController::tapBackButton();
}
