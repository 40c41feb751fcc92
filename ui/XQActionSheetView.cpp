/*
 * Shows a bottom sheet in a window of its own and turns a tap on a row into a delegate call, a
 * picker or a server request. configShareWithStyle sets the style and the page before the view
 * loads; loading looks the style up in kStyles and builds its rows upwards from the cancel row.
 * The rows hang on the panel by constraints, so moving panelBottom_ carries them along.
 * hideActionSheet zeroes trendId and trendReplyId, so a report has to be put together before it
 * runs. Server completions hold the window weakly and do not hold the sheet.
 */
#include "ui/XQActionSheetView.h"

#include "Model/Routes/PicturesRoutes.h"
#include "api/client/ATClientAccuseFacade.h"
#include "api/identify/ATIdentifyResultsQuestionedFacade.h"
#include "api/users/ATUsersAntispamFacade.h"
#include "api/users/ATUsersBannedUserFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/graphics/Font.h"
#include "kit/net/Error.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQNavigationController.h"
#include "ui/XQClassName.h"

namespace {

constexpr double kRowHeight = XQTheme::sheetRowHeight;
constexpr double kCancelGap = 6;
constexpr double kLineHeight = XQTheme::hairline;
// Cancel row 50, gap 6 and one more row 50 make 106, so a sheet with a single row is just out of
// view at this distance and needs no other.
constexpr double kHiddenPanelHeight = 106;
constexpr double kAnimationDuration = 0.25;
constexpr kit::Color kRowColor = XQTheme::sheetRow;
constexpr kit::Color kRowTitleColor = XQTheme::rowTitle;
constexpr kit::Color kNamedLineColor = XQTheme::lightGrayText;
constexpr kit::Color kListLineColor = XQTheme::paleBlueGray;

// Ban rows from the lowest up: title and ban time in days (1000 for ever, 9999 marks a spammer).
struct BanRow {
    const char* title;
    int64_t tag;
};
constexpr BanRow kBanRows[] = {{"一天", 1}, {"三天", 3}, {"七天", 7}, {"永久", 1000}, {"反垃圾", 9999}};
// Must match the last entry of kBanRows and differ from any real ban time, because sendBannedUser
// tests for it before it reads the tag as days.
constexpr int64_t kAntispamTag = 9999;

using Style = XQActionSheetStyle;

// How a style's rows are built.
enum class Layout { replyMenu, singleRow, pictureSource, reportList, banList, questionList, reportAndRestrict };

// An analytics event of the page a sheet belongs to, in the shape that page writes its events.
struct PageEvent {
    enum Shape { none, eventValue, version1, version2 } shape = none;
    const char* name = nullptr;
    const char* value = nullptr;
};

// What a report row sends: the reported reply (0: none), the report type of the server, the
// conversation (private chat only) and the trend, review, post or member it belongs to.
struct Report {
    // The table below fills these by position. Reply id, type and union id are all int32_t, so a
    // swapped order would still compile.
    int32_t replyId, type;
    std::string content;
    int32_t unionId;
};

// One row per style: how its rows are built, how far its panel slides, the analytics of its page
// and, for the report lists, what a report sends (nothing when the ids set do not make a report).
struct StyleRow {
    Style style;
    Layout layout;
    // A pointer to the getter and not a button, because the table is shared by all sheets while
    // the button belongs to one of them. It must be set wherever the layout is singleRow, since
    // buildStyleRows calls it without a null check.
    std::shared_ptr<kit::Button> (XQActionSheetView::*singleRow)() = nullptr; // Layout::singleRow
    double slide = 0;                                                         // 0: the distance the layout sets
    PageEvent cancel = {}, album = {}, camera = {};
    // Called when a reason is tapped, not when the sheet is built, so it reads the ids the sheet
    // holds at that moment.
    std::optional<Report> (*report)(const XQActionSheetView&) = nullptr;
};

// A new style needs an entry here to get any rows. Fields left out keep their defaults: no event,
// no report and no slide of its own. The event values belong to the page: "photo" is the camera
// for avatarSource but the album for goodsPictureSource, so they cannot be merged.
const StyleRow kStyles[] = {
    {.style = Style::replyMenu, .layout = Layout::replyMenu, .slide = 206},
    {.style = Style::savePicture, .layout = Layout::singleRow, .singleRow = &XQActionSheetView::savePhotoButton},
    {.style = Style::avatarSource,
     .layout = Layout::pictureSource,
     .cancel = {PageEvent::version1, "myDetail", "cancel"},
     .album = {PageEvent::version1, "myDetail", "album"},
     .camera = {PageEvent::version1, "myDetail", "photo"}},
    {.style = Style::reportTrend,
     .layout = Layout::reportList,
     .report = [](const XQActionSheetView& s) -> std::optional<Report> {
         // A reply takes precedence over its trend: trendId 7 with trendReplyId 42 sends reply 42
         // as type 2 under 7, while trendReplyId 0 sends type 1 for trend 7 itself.
         if (s.trendReplyId != 0)
             return Report{s.trendReplyId, 2, "", s.trendId};
         return Report{0, 1, "", s.trendId};
     }},
    {.style = Style::reportReviewReply,
     .layout = Layout::reportList,
     .report = [](const XQActionSheetView& s) -> std::optional<Report> {
         // Without a reply id there is nothing to report, and sendReport then closes the sheet
         // without sending a request.
         if (s.scoreReplyId == 0)
             return std::nullopt;
         return Report{s.scoreReplyId, 5, "", s.scoreId};
     }},
    {.style = Style::goodsPictureSource,
     .layout = Layout::pictureSource,
     .cancel = {PageEvent::eventValue, "goodsDetail", "cancel"},
     .album = {PageEvent::eventValue, "goodsDetail", "photo"},
     .camera = {PageEvent::eventValue, "goodsDetail", "camera"}},
    {.style = Style::reportPost,
     .layout = Layout::reportList,
     .report = [](const XQActionSheetView& s) -> std::optional<Report> {
         return Report{0, 3, "", s.postsId};
     }},
    {.style = Style::reportPostReply,
     .layout = Layout::reportList,
     .report = [](const XQActionSheetView& s) -> std::optional<Report> {
         return Report{s.postsReplyId, 4, "", s.postsId};
     }},
    {.style = Style::reportConversation,
     .layout = Layout::reportList,
     .report = [](const XQActionSheetView& s) -> std::optional<Report> {
         // The only style that fills the content field: it carries the conversation id, and the
         // member goes in as the union id.
         return Report{0, 6, s.conversationId, s.userId};
     }},
    {.style = Style::banMember, .layout = Layout::banList, .slide = 206},
    {.style = Style::questionIdentifyResult,
     .layout = Layout::questionList,
     .cancel = {PageEvent::version2, "identifyDetail", "questionCancel"}},
    {.style = Style::saveVideoDraft, .layout = Layout::singleRow, .singleRow = &XQActionSheetView::saveTempVideoButton},
    {.style = Style::blacklist, .layout = Layout::singleRow, .singleRow = &XQActionSheetView::restrictButton},
    {.style = Style::reportAndBlacklist, .layout = Layout::reportAndRestrict},
};

// The row of a style; null for a number no style has (such a sheet shows only "取消").
const StyleRow* styleRow(Style style)
{
    // The result points into the constant table, so it stays valid for the whole run and must not
    // be freed.
    for (const auto& row : kStyles) {
        if (row.style == style)
            return &row;
    }
    return nullptr;
}

void record(const PageEvent& event)
{
    // The none case has to return before name and value are touched, as both are null in a default
    // event.
    switch (event.shape) {
    case PageEvent::none: return;
    case PageEvent::eventValue: XQAnalytics::recordEventValue(event.name, event.value); return;
    case PageEvent::version1: XQAnalytics::recordEvent(event.name, kit::Json{{"version_1", event.value}}); return;
    case PageEvent::version2: XQAnalytics::recordEventVersion2Value(event.name, event.value); return;
    }
}

// Read at the moment constraints are made. They keep the number and not a link to the window, so
// rows already built do not follow a later change of width.
double screenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

std::vector<ATAccuseModel> reportReasons()
{
    // Without a loaded model the list is empty, and a report sheet then shows the cancel row
    // alone. The result is a copy, so callers can loop over it freely.
    auto model = XQDefaultModel::sharedInstance().iniModel();
    return model ? model->accuse : std::vector<ATAccuseModel>{};
}

// Where a toast goes once the sheet is away: the topmost visible window that is not `sheet`.
std::shared_ptr<kit::View> toastHost(const std::shared_ptr<kit::Window>& sheet)
{
    // Walks from the back, where the topmost window stands. A null `sheet`, as when the sheet's
    // window is already gone, matches no window, so the topmost one is taken.
    auto windows = kit::Window::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (*it != sheet)
            return *it;
    }
    return nullptr;
}

// The goods page is told apart by its class (the goods folder depends on this one, not the
// other way round).
bool isGoodsDetailPage(const kit::ViewController& controller)
{
    // typeid on the reference gives the object's actual class, so a subclass of the goods page
    // would not match. Any scope is cut off first: "a::b::Name" is compared as "Name".
    std::string name = XQClassName(typeid(controller));
    size_t scope = name.rfind("::");
    if (scope != std::string::npos)
        name = name.substr(scope + 2);
    return name == "XQGoodsDetailFrameViewController";
}

// What the member sees when a request of the sheet did not go through: the server's reason when
// it answered, the timeout when nothing came back (the request client shows every other
// transport error itself).
void showRefusal(const std::string* msg, const std::optional<kit::Error>& error, const std::shared_ptr<kit::View>& host)
{
    // `msg` is null when no result came back. It points into the result without owning it, so it
    // is used during this call and not stored.
    if (msg) {
        KQUtil::showText(*msg, host);
        return;
    }
    if (error && error->code == kit::net::kURLErrorTimedOut)
        KQUtil::showText(error->localizedDescription(), host);
}

} // namespace

XQActionSheetView::XQActionSheetView() = default;

XQActionSheetView::~XQActionSheetView()
{
    // The slide-out's completion holds the sheet weakly and does nothing once the sheet is gone.
    // Hiding the window here covers a sheet released while it is still showing or moving.
    if (shareWindow_)
        shareWindow_->setHidden(true);
}

std::shared_ptr<XQActionSheetView> XQActionSheetView::self()
{
    // Needs an owning shared pointer to exist already, so nothing that calls this, such as the row
    // builders, can run from the constructor.
    return kit::sharedFrom(this);
}

// --- Views ------------------------------------------------------------------------------------------

std::shared_ptr<kit::Window> XQActionSheetView::shareWindow()
{
    // Made on first use and then kept, like the veil, the panel and the named rows, so repeated
    // calls give the same object and the order of first use does not matter.
    if (!shareWindow_) {
        shareWindow_ = kit::Window::create(kit::Screen::mainScreen().bounds());
        shareWindow_->setBackgroundColor(kit::Color::clearColor());
    }
    return shareWindow_;
}

std::shared_ptr<kit::View> XQActionSheetView::backgroundView()
{
    if (!backgroundView_) {
        backgroundView_ = kit::View::create();
        backgroundView_->setBackgroundColor(XQTheme::veil);
    }
    return backgroundView_;
}

std::shared_ptr<kit::BlurView> XQActionSheetView::bgView()
{
    if (!bgView_)
        bgView_ = kit::BlurView::create();
    return bgView_;
}

std::shared_ptr<kit::Button> XQActionSheetView::genButton(const std::string& title)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTitle(title, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(17));
    button->setBackgroundColor(kRowColor);
    button->setTitleColor(kRowTitleColor, kit::ControlState::normal);
    return button;
}

std::shared_ptr<kit::Button> XQActionSheetView::namedRow(std::shared_ptr<kit::Button>& slot, const char* title,
                                                         void (XQActionSheetView::*action)())
{
    // The slot doubles as the "already built" mark, so the tap action is attached once however
    // often the getter is called. A title changed later on the button also survives, as the early
    // return does not set it again.
    if (slot)
        return slot;
    slot = genButton(title);
    slot->addTarget(
        [weak = std::weak_ptr<XQActionSheetView>(self()), action] {
            if (auto sheet = weak.lock())
                ((*sheet).*action)();
        },
        kit::ControlEvents::touchUpInside);
    return slot;
}

// Unlike namedRow this makes a new button on each call. The tag carries the row's meaning to the
// action, which gets the tapped button and reads the tag or title from it.
std::shared_ptr<kit::Button> XQActionSheetView::listRow(const std::string& title, int64_t tag,
                                                        void (XQActionSheetView::*action)(const kit::Button&))
{
    auto row = genButton(title);
    row->setTag(tag);
    row->addTarget(
        [weak = std::weak_ptr<XQActionSheetView>(self()), weakRow = std::weak_ptr<kit::Button>(row), action] {
            auto sheet = weak.lock();
            auto tapped = weakRow.lock();
            if (sheet && tapped)
                ((*sheet).*action)(*tapped);
        },
        kit::ControlEvents::touchUpInside);
    return row;
}

std::shared_ptr<kit::Button> XQActionSheetView::cancelButton()
{
    return namedRow(cancelButton_, "取消", &XQActionSheetView::hideActionSheet);
}
std::shared_ptr<kit::Button> XQActionSheetView::replyButton()
{
    return namedRow(replyButton_, "回复", &XQActionSheetView::replyButtonTaped);
}
std::shared_ptr<kit::Button> XQActionSheetView::replyCopyButton()
{
    return namedRow(replyCopyButton_, "复制", &XQActionSheetView::replyCopy);
}
std::shared_ptr<kit::Button> XQActionSheetView::replyDeleteButton()
{
    return namedRow(replyDeleteButton_, "删除", &XQActionSheetView::replyDelete);
}
std::shared_ptr<kit::Button> XQActionSheetView::restrictButton()
{
    return namedRow(restrictButton_, "加入黑名单", &XQActionSheetView::restrictTaped);
}
std::shared_ptr<kit::Button> XQActionSheetView::reportButton()
{
    return namedRow(reportButton_, "举报该评论", &XQActionSheetView::replyReport);
}
std::shared_ptr<kit::Button> XQActionSheetView::savePhotoButton()
{
    return namedRow(savePhotoButton_, "保存图片", &XQActionSheetView::savePhoto);
}
std::shared_ptr<kit::Button> XQActionSheetView::photoAlbumButton()
{
    return namedRow(photoAlbumButton_, "相册", &XQActionSheetView::photoAlbum);
}
std::shared_ptr<kit::Button> XQActionSheetView::takeAPictureButton()
{
    return namedRow(takeAPictureButton_, "拍照", &XQActionSheetView::takeAPicture);
}
std::shared_ptr<kit::Button> XQActionSheetView::saveTempVideoButton()
{
    return namedRow(saveTempVideoButton_, "临时保存小视频", &XQActionSheetView::saveTempVideTaped);
}

std::shared_ptr<kit::View> XQActionSheetView::separator(const kit::Color& color)
{
    auto line = kit::View::create();
    line->setBackgroundColor(color);
    return line;
}

// --- Building ---------------------------------------------------------------------------------------

void XQActionSheetView::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // Uses style_, so the style has to be set before anything loads the view. Loading happens
    // once, and later calls to configShareWithStyle do not build other rows.
    buildContents();
}

void XQActionSheetView::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
}

void XQActionSheetView::didReceiveMemoryWarning()
{
    XQViewController::didReceiveMemoryWarning();
}

void XQActionSheetView::buildContents()
{
    auto window = shareWindow();
    auto veil = backgroundView();
    auto panel = bgView();
    auto cancel = cancelButton();
    window->addSubview(veil);
    window->addSubview(panel);
    panel->addSubview(cancel);

    std::weak_ptr<XQActionSheetView> weak = self();
    auto hide = [weak](kit::GestureRecognizer&) {
        if (auto sheet = weak.lock())
            sheet->hideActionSheet();
    };
    // A tap on the window closes the sheet, while the panel has a recognizer of its own that calls
    // bgViewTaped.
    window->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(hide));
    panel->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto sheet = weak.lock())
            sheet->bgViewTaped();
    }));

    // The default distance. It has to be set before buildStyleRows, which may replace it with the
    // distance a style needs.
    windowHeight_ = kHiddenPanelHeight;
    double width = screenWidth();
    kit::makeConstraints(veil, [&](kit::ConstraintMaker& make) { make.edges().equalTo(window); });
    auto panelConstraints = kit::makeConstraints(panel, [&](kit::ConstraintMaker& make) {
        // Offsets count downwards, so the panel starts 106 points lower than the window's bottom
        // edge, wholly out of sight.
        make.bottom().equalTo(kit::bottomAnchor(window)).offset(kHiddenPanelHeight);
        make.left().equalTo(kit::leftAnchor(window));
        make.width().equalTo(width);
        make.height().equalTo(kHiddenPanelHeight);
    });
    // Takes the first constraint made, so the bottom rule has to stay first in the block above.
    // With another one in front, movePanel would shift the wrong edge.
    panelBottom_ = panelConstraints.front();
    kit::makeConstraints(cancel, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(panel));
        make.bottom().equalTo(kit::bottomAnchor(panel));
        make.size().equalTo(kit::Size{width, kRowHeight});
    });

    buildStyleRows();
    // Settles the hidden position now, so that the first show has a laid-out place to slide up
    // from.
    window->layoutIfNeeded();
}

void XQActionSheetView::buildStyleRows()
{
    // An unknown style leaves the sheet with its cancel row and the default distance of 106.
    const StyleRow* row = styleRow(style_);
    if (!row)
        return;
    switch (row->layout) {
    case Layout::replyMenu: buildReplyMenu(); break;
    case Layout::singleRow: buildSingleRow((this->*(row->singleRow))()); break;
    case Layout::pictureSource: buildPictureSource(); break;
    case Layout::reportList: buildReportList(); break;
    case Layout::banList: buildBanList(); break;
    case Layout::questionList: buildQuestionList(); break;
    case Layout::reportAndRestrict: buildReportAndRestrict(); break;
    }
    // Runs after the layout because builders set windowHeight_ too, and the table's value wins:
    // five ban rows give 306 in buildList, and the slide of 206 then replaces it.
    if (row->slide > 0)
        windowHeight_ = row->slide;
}

void XQActionSheetView::buildReportList()
{
    std::vector<std::shared_ptr<kit::Button>> list;
    // The reason's id travels as the tag, and sendReport reads it back. The first reason in the
    // model becomes the lowest row.
    for (const auto& reason : reportReasons())
        list.push_back(listRow(reason.title, reason.accuseId, &XQActionSheetView::sendReport));
    buildList(list);
}

void XQActionSheetView::buildBanList()
{
    std::vector<std::shared_ptr<kit::Button>> list;
    for (const auto& ban : kBanRows)
        list.push_back(listRow(ban.title, ban.tag, &XQActionSheetView::sendBannedUser));
    buildList(list);
}

void XQActionSheetView::buildQuestionList()
{
    std::vector<std::shared_ptr<kit::Button>> list;
    // The tag is 0 for all of these, since the question is told by its text:
    // sendIdentifyResultsQuestioned sends the row's title.
    for (const auto& text : resultsQuestionedArray)
        list.push_back(listRow(text, 0, &XQActionSheetView::sendIdentifyResultsQuestioned));
    buildList(list);
}

void XQActionSheetView::placeRow(const std::shared_ptr<kit::Button>& row, const std::shared_ptr<kit::View>& below,
                                 double gap)
{
    // Rows are children of the window, not of the panel, and follow the panel only through their
    // constraints. `below` must already be in the window, or the two views would share no parent
    // to be tied in.
    shareWindow()->addSubview(row);
    double width = screenWidth();
    kit::makeConstraints(row, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(bgView()));
        // The gap is negated because a positive offset would push the row down over the view below
        // it.
        make.bottom().equalTo(kit::topAnchor(below)).offset(-gap);
        make.size().equalTo(kit::Size{width, kRowHeight});
    });
}

void XQActionSheetView::placeSeparator(const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::View>& row,
                                       double bottomOffset)
{
    shareWindow()->addSubview(line);
    double width = screenWidth();
    kit::makeConstraints(line, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(bgView()));
        make.bottom().equalTo(kit::bottomAnchor(row)).offset(bottomOffset);
        make.size().equalTo(kit::Size{width, kLineHeight});
    });
}

void XQActionSheetView::buildSingleRow(const std::shared_ptr<kit::Button>& row)
{
    // This row fills the default distance exactly (50 + 6 + 50 = 106), so windowHeight_ is left as
    // it is.
    placeRow(row, cancelButton(), kCancelGap);
    rows_ = {row};
}

// The reply menu: every row but the highest has a separator on its top edge, and the row above stands on
// that separator. The report row keeps its place when nobody is logged in, but is hidden.
void XQActionSheetView::buildReplyMenu()
{
    // rows_ is kept from the highest row to the lowest in all layouts, so the reply row comes
    // first and the report row last.
    rows_ = {replyButton(), replyCopyButton()};
    if (showDelButton)
        rows_.push_back(replyDeleteButton());
    if (showRestrictButton)
        rows_.push_back(restrictButton());
    rows_.push_back(reportButton());
    reportButton()->setHidden(!KQUserManager::sharedInstance().isLogin());

    // Two to four rows can precede the report row, so there are at most five rows and four
    // separators, which is just what this array holds.
    std::shared_ptr<kit::View>* lines[] = {&line_, &line2_, &line3_, &line4_};
    size_t nextLine = 0;
    std::shared_ptr<kit::View> below = cancelButton();
    double gap = kCancelGap;
    // Counts down from the lowest row, as each row is placed on the one before it. The test comes
    // before the decrement, so the unsigned index stops after 0 without wrapping into the body.
    for (size_t i = rows_.size(); i-- > 0;) {
        placeRow(rows_[i], below, gap);
        below = rows_[i];
        // Only the lowest row stands off from the cancel row; the others rest directly on the
        // separator beneath them.
        gap = 0;
        if (i == 0)
            break;
        auto& line = *lines[nextLine++];
        line = separator(kNamedLineColor);
        shareWindow()->addSubview(line);
        double width = screenWidth();
        kit::makeConstraints(line, [&](kit::ConstraintMaker& make) {
            make.left().equalTo(kit::leftAnchor(bgView()));
            make.bottom().equalTo(kit::topAnchor(rows_[i]));
            make.size().equalTo(kit::Size{width, kLineHeight});
        });
        below = line;
    }
}

// The picture sources: the album row above the camera row (when the device has one), 0.5 points apart,
// with a separator over the album row's lowest half point.
void XQActionSheetView::buildPictureSource()
{
    // Without a camera the album row takes the single-row place, and neither the camera button nor
    // the separator is made.
    if (!XQTakePhotoViewController::isCameraAvailable()) {
        buildSingleRow(photoAlbumButton());
        return;
    }
    placeRow(takeAPictureButton(), cancelButton(), kCancelGap);
    placeRow(photoAlbumButton(), takeAPictureButton(), kLineHeight);
    line_ = separator(kNamedLineColor);
    placeSeparator(line_, photoAlbumButton(), 0);
    rows_ = {photoAlbumButton(), takeAPictureButton()};
    // Cancel row and gap take 56, and two rows add 100.
    windowHeight_ = 156;
}

void XQActionSheetView::buildReportAndRestrict()
{
    // The button is shared with the reply menu, where its title speaks of a comment, so it is
    // renamed here before it is placed.
    reportButton()->setTitle(std::string("举报TA"), kit::ControlState::normal);
    placeRow(restrictButton(), cancelButton(), kCancelGap);
    placeRow(reportButton(), restrictButton(), kLineHeight);
    rows_ = {reportButton(), restrictButton()};
}

// The list styles: row i (0 the lowest) has its bottom 50 i + 6 points above the cancel row; rows
// from 1 on get a separator reaching half a point below their bottom edge.
void XQActionSheetView::buildList(const std::vector<std::shared_ptr<kit::Button>>& rowsFromBottom)
{
    for (size_t i = 0; i < rowsFromBottom.size(); ++i) {
        const auto& row = rowsFromBottom[i];
        // Rows are measured from the cancel row and not from each other: row 0 stands 6 points
        // above it, row 1 56 and row 2 106.
        placeRow(row, cancelButton(), kRowHeight * double(i) + kCancelGap);
        if (i >= 1) {
            auto line = separator(kListLineColor);
            placeSeparator(line, row, kLineHeight);
            listLines_.push_back(line);
        }
    }
    // The input runs from the bottom up, so it is reversed to keep rows_ in its top-down order.
    rows_.assign(rowsFromBottom.rbegin(), rowsFromBottom.rend());
    // The distance from the panel's bottom to the top of the highest row: four reasons give 56 +
    // 200 = 256. An empty list gives 56.
    windowHeight_ = 56 + kRowHeight * double(rowsFromBottom.size());
}

// --- Showing and hiding -------------------------------------------------------------------------

void XQActionSheetView::configShareWithStyle(XQActionSheetStyle style,
                                             const std::shared_ptr<kit::ViewController>& topController)
{
    style_ = style;
    // Both are cleared first so that at most one page is set, even when the sheet is used again
    // from another page. They are weak and do not keep the page alive; with a null controller both
    // stay empty and the pickers do not open.
    goodsDetailController.reset();
    userInfoController.reset();
    if (topController && isGoodsDetailPage(*topController))
        goodsDetailController = topController;
    else
        userInfoController = topController;

    // Must follow the assignment of style_, as the rows are built during this call if the view is
    // not loaded yet.
    loadViewIfNeeded();
    backgroundView()->setAlpha(0.01);
    // Set before the slide starts, so that the completion of a hide still under way sees it and
    // leaves the window visible.
    showing_ = true;
    shareWindow()->makeKeyAndVisible();
    std::weak_ptr<XQActionSheetView> weak = self();
    kit::ViewAnimation::animateWithDuration(kAnimationDuration, [weak] {
        if (auto sheet = weak.lock())
            sheet->movePanel(true);
    });
}

void XQActionSheetView::movePanel(bool shown)
{
    // 0 rests the panel's bottom on the window's edge; windowHeight_ pushes the panel down by that
    // much, and the rows hung above it go along.
    panelBottom_->offset(shown ? 0 : windowHeight_);
    backgroundView()->setAlpha(shown ? 1 : 0.01);
    // Laying out here, inside the callers' animation block, makes the constraint change part of
    // the animation.
    shareWindow()->layoutIfNeeded();
}

void XQActionSheetView::hideActionSheet()
{
    // The ids are cleared even if the view was never loaded. style_, goodsId and the page pointers
    // are kept, which lets photoAlbum and takeAPicture go on using them after hiding.
    trendId = 0;
    trendReplyId = 0;
    XQAnalytics::recordEvent("previewPhoto", kit::Json{{"version_1", "cancel"}});
    if (const StyleRow* row = styleRow(style_))
        record(row->cancel);

    // Without a loaded view there is no panelBottom_ to move.
    if (!isViewLoaded())
        return;
    showing_ = false;
    std::weak_ptr<XQActionSheetView> weak = self();
    kit::ViewAnimation::animateWithDuration(
        kAnimationDuration,
        [weak] {
            if (auto sheet = weak.lock())
                sheet->movePanel(false);
        },
        [weak](bool) {
            auto sheet = weak.lock();
            // A show that came while the sheet was sliding away keeps the window.
            if (sheet && !sheet->showing_)
                sheet->shareWindow()->setHidden(true);
        });
}

// --- Rows handed back to the delegate ---------------------------------------------------------------

void XQActionSheetView::savePhoto()
{
    // The delegate is called before hiding, so it still finds the sheet's ids as they were. In the
    // reply actions below it is called after, when trendId and trendReplyId are already 0.
    if (auto d = delegate.lock())
        d->savePhoto();
    hideActionSheet();
}

void XQActionSheetView::replyCopy()
{
    hideActionSheet();
    if (auto d = delegate.lock())
        d->copyTrendReply();
}

void XQActionSheetView::replyReport()
{
    hideActionSheet();
    if (auto d = delegate.lock())
        d->reportTrendReply();
}

void XQActionSheetView::replyButtonTaped()
{
    hideActionSheet();
    if (auto d = delegate.lock())
        d->replyTaped();
}

void XQActionSheetView::restrictTaped()
{
    hideActionSheet();
    // restrictUserId is not among the ids that hiding clears, so it still holds the member here.
    if (auto d = delegate.lock())
        d->restrictUser(restrictUserId);
}

void XQActionSheetView::saveTempVideTaped()
{
    if (auto d = delegate.lock())
        d->saveTempVideo();
    hideActionSheet();
}

void XQActionSheetView::replyDelete()
{
    // Nothing is deleted yet: the alert answers through clickedButtonAtIndex. It gets the sheet as
    // a weak delegate, so a sheet that has gone away simply receives no answer.
    std::weak_ptr<kit::AlertViewDelegate> weak = std::static_pointer_cast<kit::AlertViewDelegate>(self());
    kit::AlertView::makeWithTitle(std::nullopt, std::string("删除此评论?"), weak, std::string("取消"), {"确定"})
        ->show();
}

void XQActionSheetView::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Index 1 is the confirming button. Any other answer leaves the sheet open and the comment in
    // place.
    if (buttonIndex != 1)
        return;
    hideActionSheet();
    if (auto d = delegate.lock())
        d->deleteTrendReply();
}

// --- Album and camera -------------------------------------------------------------------------------

void XQActionSheetView::photoAlbum()
{
    hideActionSheet();
    if (const StyleRow* row = styleRow(style_))
        record(row->album);
    presentPicker(true);
}

void XQActionSheetView::takeAPicture()
{
    hideActionSheet();
    if (const StyleRow* row = styleRow(style_))
        record(row->camera);
    presentPicker(false);
}

void XQActionSheetView::presentPicker(bool album)
{
    std::shared_ptr<kit::ViewController> presenter;
    std::shared_ptr<kit::ViewController> screen;
    // configShareWithStyle fills one of the two pointers at most, so the order of the tests does
    // not decide between pages. If the page has been released meanwhile, both locks fail and
    // nothing is presented.
    if (auto info = userInfoController.lock()) {
        presenter = info;
        if (album)
            screen = ScreenRouter::shared().make(XQImagePickerRoute{.initializer = "initPickerHeaderPhoto"});
        else
            screen = XQNavigationController::makeWithRoot(XQTakePhotoViewController::initWithType(1));
    } else if (auto goods = goodsDetailController.lock()) {
        presenter = goods;
        if (album) {
            // The goods id goes along on both the album and the camera path, so the picker knows
            // which goods the picture is for.
            screen = ScreenRouter::shared().make(
                XQImagePickerRoute{.initializer = "initEditGoods", .goodsId = goodsId});
        } else {
            auto camera = XQTakePhotoViewController::initWithType(3);
            camera->setGoodsId(goodsId);
            screen = XQNavigationController::makeWithRoot(camera);
        }
    }
    if (!presenter)
        return;
    // The picker is presented by the page's navigation controller; a page without one shows
    // nothing.
    if (auto navigation = presenter->navigationController())
        navigation->presentViewController(screen, true);
}

// --- Requests ---------------------------------------------------------------------------------------

void XQActionSheetView::sendReport(const kit::Button& row)
{
    int32_t accuseId = static_cast<int32_t>(row.tag());
    // The list is read again just to name the reason in the analytics event. An id no longer in it
    // skips the event, but the report is still sent.
    for (const auto& reason : reportReasons()) {
        if (reason.accuseId == accuseId) {
            XQAnalytics::recordEventValue("trendsHome", "reportSort[" + reason.title + "]");
            break;
        }
    }

    // Has to be built before hideActionSheet, which zeroes trendId and trendReplyId. Built
    // afterwards, a report on reply 42 would turn into one with both ids 0.
    std::optional<Report> report;
    const StyleRow* style = styleRow(style_);
    if (style && style->report)
        report = style->report(*this);

    hideActionSheet();
    if (!report)
        return;
    // The notice waits for the server: observers confirm the report to the member only when it
    // was accepted; a refusal shows the server's reason instead.
    std::weak_ptr<kit::Window> window = shareWindow();
    ATClientAccuseFacade().accusereplyId(
        report->replyId, report->type, accuseId, report->content, kit::integerText(report->unionId),
        [window](std::shared_ptr<ATClientAccuseResult> result, std::optional<kit::Error> error,
                 std::shared_ptr<const kit::Json>) {
            // A missing result and a status other than 200 count alike as a refusal; only the
            // second has a message to show.
            if (!result || result->status != 200) {
                showRefusal(result ? &result->msg : nullptr, error, toastHost(window.lock()));
                return;
            }
            kit::NotificationCenter::defaultCenter().post("reportOK");
        });
}

namespace {

// The completion of a ban or a question: the notice with the server's text once accepted, the
// server's reason as a toast when refused.
template <class R> ATCompletion<R> noticeOnAcceptance(std::string notice, std::weak_ptr<kit::Window> window)
{
    return [notice = std::move(notice), window](std::shared_ptr<R> result, std::optional<kit::Error> error,
                                                std::shared_ptr<const kit::Json>) {
        if (!result || result->status != 200) {
            showRefusal(result ? &result->msg : nullptr, error, toastHost(window.lock()));
            return;
        }
        kit::NotificationCenter::defaultCenter().post(notice, nullptr, kit::Json{{"msg", result->msg}});
    };
}

} // namespace

void XQActionSheetView::sendBannedUser(const kit::Button& row)
{
    hideActionSheet();
    std::weak_ptr<kit::Window> window = shareWindow();
    // The spammer row goes to a service of its own, which takes no ban time. Without this branch
    // 9999 would be sent as a number of days. Both paths post the same notice on success.
    if (row.tag() == kAntispamTag) {
        ATUsersAntispamFacade().antispamuserId(bannedUserId,
                                               noticeOnAcceptance<ATUsersAntispamResult>("bannedUserOK", window));
        return;
    }
    ATUsersBannedUserFacade().bannedUserbannedTime(static_cast<int32_t>(row.tag()), bannedUserId,
                                                   noticeOnAcceptance<ATUsersBannedUserResult>("bannedUserOK", window));
}

void XQActionSheetView::sendIdentifyResultsQuestioned(const kit::Button& row)
{
    hideActionSheet();
    // Taken from the button's title, so the text the member saw is the text that is sent; a row
    // without a title sends an empty one.
    std::string question = row.titleForState(kit::ControlState::normal).value_or("");
    ATIdentifyResultsQuestionedFacade().resultsQuestionedidentifyId(
        identifyId, question,
        noticeOnAcceptance<ATIdentifyResultsQuestionedResult>("identifyResultsQuestionedOK", shareWindow()));
}
