#include "ui/XQActionSheetView.h"

#include "api/client/ATClientAccuseFacade.h"
#include "api/identify/ATIdentifyResultsQuestionedFacade.h"
#include "api/users/ATUsersAntispamFacade.h"
#include "api/users/ATUsersBannedUserFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtil.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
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
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQNavigationController.h"
#include "ui/XQClassName.h"

namespace {

constexpr double kRowHeight = 50;
constexpr double kCancelGap = 6;
constexpr double kLineHeight = 0.5;
constexpr double kHiddenPanelHeight = 106;
constexpr double kAnimationDuration = 0.25;
constexpr kit::Color kRowColor = kit::Color::fromRGB255(247, 247, 247);
constexpr kit::Color kRowTitleColor = kit::Color::fromRGB255(72, 76, 90);
constexpr kit::Color kNamedLineColor = kit::Color::fromRGB255(170, 170, 187);
constexpr kit::Color kListLineColor = kit::Color::fromRGB255(170, 170, 186);

// Ban rows from the lowest up: title and ban time in days (1000 for ever, 9999 marks a spammer).
struct BanRow {
    const char* title;
    int64_t tag;
};
constexpr BanRow kBanRows[] = {{"一天", 1}, {"三天", 3}, {"七天", 7}, {"永久", 1000}, {"反垃圾", 9999}};
constexpr int64_t kAntispamTag = 9999;

double screenWidth() {
    return kit::Screen::mainScreen().bounds().size.width;
}

std::vector<ATAccuseModel> reportReasons() {
    auto model = XQDefaultModel::sharedInstance().iniModel();
    return model ? model->accuse : std::vector<ATAccuseModel>{};
}

// Where a toast goes once the sheet is away: the topmost visible window that is not `sheet`.
std::shared_ptr<kit::View> toastHost(const std::shared_ptr<kit::Window>& sheet) {
    auto windows = kit::Window::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (*it != sheet)
            return *it;
    }
    return nullptr;
}

// The goods page is told apart by its class (the goods folder depends on this one, not the
// other way round).
bool isGoodsDetailPage(const kit::ViewController& controller) {
    std::string name = XQClassName(typeid(controller));
    size_t scope = name.rfind("::");
    if (scope != std::string::npos)
        name = name.substr(scope + 2);
    return name == "XQGoodsDetailFrameViewController";
}

// What the member sees when a request of the sheet did not go through: the server's reason when
// it answered, the timeout when nothing came back (the request client shows every other
// transport error itself).
void showRefusal(const std::string* msg, const std::optional<kit::Error>& error, const std::shared_ptr<kit::View>& host) {
    if (msg) {
        KQUtil::showText(*msg, host);
        return;
    }
    if (error && error->code == kit::net::kURLErrorTimedOut)
        KQUtil::showText(error->localizedDescription(), host);
}

} // namespace

XQActionSheetView::XQActionSheetView() = default;

XQActionSheetView::~XQActionSheetView() {
    if (shareWindow_)
        shareWindow_->setHidden(true);
}

std::shared_ptr<XQActionSheetView> XQActionSheetView::self() {
    return std::static_pointer_cast<XQActionSheetView>(shared_from_this());
}

// --- Views ------------------------------------------------------------------------------------------

std::shared_ptr<kit::Window> XQActionSheetView::shareWindow() {
    if (!shareWindow_) {
        shareWindow_ = kit::Window::create(kit::Screen::mainScreen().bounds());
        shareWindow_->setBackgroundColor(kit::Color::clearColor());
    }
    return shareWindow_;
}

std::shared_ptr<kit::View> XQActionSheetView::backgroundView() {
    if (!backgroundView_) {
        backgroundView_ = kit::View::create();
        backgroundView_->setBackgroundColor(kit::Color::fromRGBA(0, 0, 0, 0.5));
    }
    return backgroundView_;
}

std::shared_ptr<kit::BlurView> XQActionSheetView::bgView() {
    if (!bgView_)
        bgView_ = kit::BlurView::create();
    return bgView_;
}

std::shared_ptr<kit::Button> XQActionSheetView::genButton(const std::string& title) {
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTitle(title, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(17));
    button->setBackgroundColor(kRowColor);
    button->setTitleColor(kRowTitleColor, kit::ControlState::normal);
    return button;
}

std::shared_ptr<kit::Button> XQActionSheetView::namedRow(std::shared_ptr<kit::Button>& slot, const char* title,
                                                         void (XQActionSheetView::*action)()) {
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

std::shared_ptr<kit::Button> XQActionSheetView::listRow(const std::string& title, int64_t tag,
                                                        void (XQActionSheetView::*action)(const kit::Button&)) {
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

std::shared_ptr<kit::Button> XQActionSheetView::cancelButton() {
    return namedRow(cancelButton_, "取消", &XQActionSheetView::hideActionSheet);
}
std::shared_ptr<kit::Button> XQActionSheetView::replyButton() {
    return namedRow(replyButton_, "回复", &XQActionSheetView::replyButtonTaped);
}
std::shared_ptr<kit::Button> XQActionSheetView::replyCopyButton() {
    return namedRow(replyCopyButton_, "复制", &XQActionSheetView::replyCopy);
}
std::shared_ptr<kit::Button> XQActionSheetView::replyDeleteButton() {
    return namedRow(replyDeleteButton_, "删除", &XQActionSheetView::replyDelete);
}
std::shared_ptr<kit::Button> XQActionSheetView::restrictButton() {
    return namedRow(restrictButton_, "加入黑名单", &XQActionSheetView::restrictTaped);
}
std::shared_ptr<kit::Button> XQActionSheetView::reportButton() {
    return namedRow(reportButton_, "举报该评论", &XQActionSheetView::replyReport);
}
std::shared_ptr<kit::Button> XQActionSheetView::savePhotoButton() {
    return namedRow(savePhotoButton_, "保存图片", &XQActionSheetView::savePhoto);
}
std::shared_ptr<kit::Button> XQActionSheetView::photoAlbumButton() {
    return namedRow(photoAlbumButton_, "相册", &XQActionSheetView::photoAlbum);
}
std::shared_ptr<kit::Button> XQActionSheetView::takeAPictureButton() {
    return namedRow(takeAPictureButton_, "拍照", &XQActionSheetView::takeAPicture);
}
std::shared_ptr<kit::Button> XQActionSheetView::saveTempVideoButton() {
    return namedRow(saveTempVideoButton_, "临时保存小视频", &XQActionSheetView::saveTempVideTaped);
}

std::shared_ptr<kit::View> XQActionSheetView::separator(const kit::Color& color) {
    auto line = kit::View::create();
    line->setBackgroundColor(color);
    return line;
}

// --- Building ---------------------------------------------------------------------------------------

void XQActionSheetView::viewDidLoad() {
    XQViewController::viewDidLoad();
    buildContents();
}

void XQActionSheetView::viewWillAppear(bool animated) {
    XQViewController::viewWillAppear(animated);
}

void XQActionSheetView::didReceiveMemoryWarning() {
    XQViewController::didReceiveMemoryWarning();
}

void XQActionSheetView::buildContents() {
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
    window->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(hide));
    panel->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto sheet = weak.lock())
            sheet->bgViewTaped();
    }));

    windowHeight_ = kHiddenPanelHeight;
    double width = screenWidth();
    kit::makeConstraints(veil, [&](kit::ConstraintMaker& make) { make.edges().equalTo(window); });
    auto panelConstraints = kit::makeConstraints(panel, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(kit::bottomAnchor(window)).offset(kHiddenPanelHeight);
        make.left().equalTo(kit::leftAnchor(window));
        make.width().equalTo(width);
        make.height().equalTo(kHiddenPanelHeight);
    });
    panelBottom_ = panelConstraints.front();
    kit::makeConstraints(cancel, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(panel));
        make.bottom().equalTo(kit::bottomAnchor(panel));
        make.size().equalTo(kit::Size{width, kRowHeight});
    });

    buildStyleRows();
    window->layoutIfNeeded();
}

void XQActionSheetView::buildStyleRows() {
    switch (style_) {
    case 0:
        buildReplyMenu();
        windowHeight_ = 206;
        return;
    case 1:
        buildSingleRow(savePhotoButton());
        return;
    case 2:
    case 5:
        buildPictureSource();
        return;
    case 3:
    case 4:
    case 6:
    case 7:
    case 8: {
        std::vector<std::shared_ptr<kit::Button>> list;
        for (const auto& reason : reportReasons())
            list.push_back(listRow(reason.title, reason.accuseId, &XQActionSheetView::sendReport));
        buildList(list);
        return;
    }
    case 9: {
        std::vector<std::shared_ptr<kit::Button>> list;
        for (const auto& ban : kBanRows)
            list.push_back(listRow(ban.title, ban.tag, &XQActionSheetView::sendBannedUser));
        buildList(list);
        windowHeight_ = 206;
        return;
    }
    case 10: {
        std::vector<std::shared_ptr<kit::Button>> list;
        for (const auto& text : resultsQuestionedArray)
            list.push_back(listRow(text, 0, &XQActionSheetView::sendIdentifyResultsQuestioned));
        buildList(list);
        return;
    }
    case 11:
        buildSingleRow(saveTempVideoButton());
        return;
    case 12:
        buildSingleRow(restrictButton());
        return;
    case 13:
        buildReportAndRestrict();
        return;
    default:
        return;
    }
}

void XQActionSheetView::placeRow(const std::shared_ptr<kit::Button>& row, const std::shared_ptr<kit::View>& below,
                                 double gap) {
    shareWindow()->addSubview(row);
    double width = screenWidth();
    kit::makeConstraints(row, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(bgView()));
        make.bottom().equalTo(kit::topAnchor(below)).offset(-gap);
        make.size().equalTo(kit::Size{width, kRowHeight});
    });
}

void XQActionSheetView::placeSeparator(const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::View>& row,
                                       double bottomOffset) {
    shareWindow()->addSubview(line);
    double width = screenWidth();
    kit::makeConstraints(line, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(bgView()));
        make.bottom().equalTo(kit::bottomAnchor(row)).offset(bottomOffset);
        make.size().equalTo(kit::Size{width, kLineHeight});
    });
}

void XQActionSheetView::buildSingleRow(const std::shared_ptr<kit::Button>& row) {
    placeRow(row, cancelButton(), kCancelGap);
    rows_ = {row};
}

// Style 0: every row but the highest has a separator on its top edge, and the row above stands on
// that separator. The report row keeps its place when nobody is logged in, but is hidden.
void XQActionSheetView::buildReplyMenu() {
    rows_ = {replyButton(), replyCopyButton()};
    if (showDelButton)
        rows_.push_back(replyDeleteButton());
    if (showRestrictButton)
        rows_.push_back(restrictButton());
    rows_.push_back(reportButton());
    reportButton()->setHidden(!KQUserManager::sharedInstance().isLogin());

    std::shared_ptr<kit::View>* lines[] = {&line_, &line2_, &line3_, &line4_};
    size_t nextLine = 0;
    std::shared_ptr<kit::View> below = cancelButton();
    double gap = kCancelGap;
    for (size_t i = rows_.size(); i-- > 0;) {
        placeRow(rows_[i], below, gap);
        below = rows_[i];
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

// Styles 2 and 5: the album row above the camera row (when the device has one), 0.5 points apart,
// with a separator over the album row's lowest half point.
void XQActionSheetView::buildPictureSource() {
    if (!XQTakePhotoViewController::isCameraAvailable()) {
        buildSingleRow(photoAlbumButton());
        return;
    }
    placeRow(takeAPictureButton(), cancelButton(), kCancelGap);
    placeRow(photoAlbumButton(), takeAPictureButton(), kLineHeight);
    line_ = separator(kNamedLineColor);
    placeSeparator(line_, photoAlbumButton(), 0);
    rows_ = {photoAlbumButton(), takeAPictureButton()};
    windowHeight_ = 156;
}

void XQActionSheetView::buildReportAndRestrict() {
    reportButton()->setTitle(std::string("举报TA"), kit::ControlState::normal);
    placeRow(restrictButton(), cancelButton(), kCancelGap);
    placeRow(reportButton(), restrictButton(), kLineHeight);
    rows_ = {reportButton(), restrictButton()};
}

// The list styles: row i (0 the lowest) has its bottom 50 i + 6 points above the cancel row; rows
// from 1 on get a separator reaching half a point below their bottom edge.
void XQActionSheetView::buildList(const std::vector<std::shared_ptr<kit::Button>>& rowsFromBottom) {
    for (size_t i = 0; i < rowsFromBottom.size(); ++i) {
        const auto& row = rowsFromBottom[i];
        placeRow(row, cancelButton(), kRowHeight * double(i) + kCancelGap);
        if (i >= 1) {
            auto line = separator(kListLineColor);
            placeSeparator(line, row, kLineHeight);
            listLines_.push_back(line);
        }
    }
    rows_.assign(rowsFromBottom.rbegin(), rowsFromBottom.rend());
    windowHeight_ = 56 + kRowHeight * double(rowsFromBottom.size());
}

// --- Showing and hiding -------------------------------------------------------------------------

void XQActionSheetView::configShareWithStyle(uint64_t style, const std::shared_ptr<kit::ViewController>& topController) {
    style_ = style;
    goodsDetailController.reset();
    userInfoController.reset();
    if (topController && isGoodsDetailPage(*topController))
        goodsDetailController = topController;
    else
        userInfoController = topController;

    loadViewIfNeeded();
    backgroundView()->setAlpha(0.01);
    showing_ = true;
    shareWindow()->makeKeyAndVisible();
    std::weak_ptr<XQActionSheetView> weak = self();
    kit::ViewAnimation::animateWithDuration(kAnimationDuration, [weak] {
        if (auto sheet = weak.lock())
            sheet->movePanel(true);
    });
}

void XQActionSheetView::movePanel(bool shown) {
    panelBottom_->offset(shown ? 0 : windowHeight_);
    backgroundView()->setAlpha(shown ? 1 : 0.01);
    shareWindow()->layoutIfNeeded();
}

void XQActionSheetView::hideActionSheet() {
    trendId = 0;
    trendReplyId = 0;
    XQAnalytics::recordEvent("previewPhoto", kit::Json{{"version_1", "cancel"}});
    if (style_ == 10)
        XQAnalytics::recordEventVersion2Value("identifyDetail", "questionCancel");
    else if (style_ == 5)
        XQAnalytics::recordEventValue("goodsDetail", "cancel");
    else if (style_ == 2)
        XQAnalytics::recordEvent("myDetail", kit::Json{{"version_1", "cancel"}});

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

void XQActionSheetView::savePhoto() {
    if (auto d = delegate.lock())
        d->savePhoto();
    hideActionSheet();
}

void XQActionSheetView::replyCopy() {
    hideActionSheet();
    if (auto d = delegate.lock())
        d->copyTrendReply();
}

void XQActionSheetView::replyReport() {
    hideActionSheet();
    if (auto d = delegate.lock())
        d->reportTrendReply();
}

void XQActionSheetView::replyButtonTaped() {
    hideActionSheet();
    if (auto d = delegate.lock())
        d->replyTaped();
}

void XQActionSheetView::restrictTaped() {
    hideActionSheet();
    if (auto d = delegate.lock())
        d->restrictUser(restrictUserId);
}

void XQActionSheetView::saveTempVideTaped() {
    if (auto d = delegate.lock())
        d->saveTempVideo();
    hideActionSheet();
}

void XQActionSheetView::replyDelete() {
    std::weak_ptr<kit::AlertViewDelegate> weak = std::static_pointer_cast<kit::AlertViewDelegate>(self());
    kit::AlertView::makeWithTitle(std::nullopt, std::string("删除此评论?"), weak, std::string("取消"), {"确定"})->show();
}

void XQActionSheetView::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex) {
    if (buttonIndex != 1)
        return;
    hideActionSheet();
    if (auto d = delegate.lock())
        d->deleteTrendReply();
}

// --- Album and camera -------------------------------------------------------------------------------

void XQActionSheetView::photoAlbum() {
    hideActionSheet();
    if (style_ == 5)
        XQAnalytics::recordEventValue("goodsDetail", "photo");
    else if (style_ == 2)
        XQAnalytics::recordEvent("myDetail", kit::Json{{"version_1", "album"}});
    presentPicker(true);
}

void XQActionSheetView::takeAPicture() {
    hideActionSheet();
    if (style_ == 5)
        XQAnalytics::recordEventValue("goodsDetail", "camera");
    else if (style_ == 2)
        XQAnalytics::recordEvent("myDetail", kit::Json{{"version_1", "photo"}});
    presentPicker(false);
}

void XQActionSheetView::presentPicker(bool album) {
    std::shared_ptr<kit::ViewController> presenter;
    std::shared_ptr<kit::ViewController> screen;
    if (auto info = userInfoController.lock()) {
        presenter = info;
        if (album)
            screen = ZPKImagePickerController::initPickerHeaderPhoto();
        else
            screen = XQNavigationController::makeWithRoot(XQTakePhotoViewController::initWithType(1));
    } else if (auto goods = goodsDetailController.lock()) {
        presenter = goods;
        if (album) {
            screen = ZPKImagePickerController::initEditGoods(goodsId);
        } else {
            auto camera = XQTakePhotoViewController::initWithType(3);
            camera->setGoodsId(goodsId);
            screen = XQNavigationController::makeWithRoot(camera);
        }
    }
    if (!presenter)
        return;
    if (auto navigation = presenter->navigationController())
        navigation->presentViewController(screen, true);
}

// --- Requests ---------------------------------------------------------------------------------------

void XQActionSheetView::sendReport(const kit::Button& row) {
    int32_t accuseId = static_cast<int32_t>(row.tag());
    for (const auto& reason : reportReasons()) {
        if (reason.accuseId == accuseId) {
            XQAnalytics::recordEventValue("trendsHome", "reportSort[" + reason.title + "]");
            break;
        }
    }

    struct Report {
        int32_t replyId, type;
        std::string content;
        int32_t unionId;
    };
    std::optional<Report> report;
    if (style_ == 3 && trendReplyId != 0)
        report = Report{trendReplyId, 2, "", trendId};
    else if (style_ == 3)
        report = Report{0, 1, "", trendId};
    else if (style_ == 4 && scoreReplyId != 0)
        report = Report{scoreReplyId, 5, "", scoreId};
    else if (style_ == 6)
        report = Report{0, 3, "", postsId};
    else if (style_ == 7)
        report = Report{postsReplyId, 4, "", postsId};
    else if (style_ == 8)
        report = Report{0, 6, conversationId, userId};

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
template <class R>
ATCompletion<R> noticeOnAcceptance(std::string notice, std::weak_ptr<kit::Window> window) {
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

void XQActionSheetView::sendBannedUser(const kit::Button& row) {
    hideActionSheet();
    std::weak_ptr<kit::Window> window = shareWindow();
    if (row.tag() == kAntispamTag) {
        ATUsersAntispamFacade().antispamuserId(bannedUserId, noticeOnAcceptance<ATUsersAntispamResult>("bannedUserOK", window));
        return;
    }
    ATUsersBannedUserFacade().bannedUserbannedTime(static_cast<int32_t>(row.tag()), bannedUserId,
                                                   noticeOnAcceptance<ATUsersBannedUserResult>("bannedUserOK", window));
}

void XQActionSheetView::sendIdentifyResultsQuestioned(const kit::Button& row) {
    hideActionSheet();
    std::string question = row.titleForState(kit::ControlState::normal).value_or("");
    ATIdentifyResultsQuestionedFacade().resultsQuestionedidentifyId(
        identifyId, question,
        noticeOnAcceptance<ATIdentifyResultsQuestionedResult>("identifyResultsQuestionedOK", shareWindow()));
}
