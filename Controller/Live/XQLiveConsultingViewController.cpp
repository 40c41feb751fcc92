/*
 * Lists the two-sided dialog of a consultation in a table half a screen wide. Live messages enter
 * one by one through processingMessage and earlier ones in bulk through showMessagesBeforeJoined;
 * both pass acceptedLine, which needs the current question, so the question has to be set before
 * messages can be listed. Accepted lines are kept in dialogArray_, which the table callbacks read
 * through lineAt. Height, cell class and content are settled in separate callbacks that all depend
 * on the same two facts about a line: whether it is a picture and whether the host sent it.
 */
#include "Controller/Live/XQLiveConsultingViewController.h"

#include <algorithm>
#include <cmath>

#include "Controller/Live/XQLiveRoomMainController.h"
#include "Model/Routes/MeRoutes.h"
#include "Tools/Compose/XQChatPictureViewer.h"
#include "Util/IM/XQChatConversListModel.h"
#include "Util/VexorConstants.h"
#include "View/Live/XQLiveConsultingHeaderIntroView.h"
#include "View/Live/XQLiveConsultingImageLeftCell.h"
#include "View/Live/XQLiveConsultingImageRightCell.h"
#include "View/Live/XQLiveConsultingTextLeftCell.h"
#include "View/Live/XQLiveConsultingTextRightCell.h"
#include "core/KQUtilLayout.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/Log.h"
#include "kit/ui/LayoutConstraint.h"

namespace {
constexpr kit::Color kConsultingWindowBackground = kit::Color::fromHex(0x21232B);
// Compared with a line's type; a line of another type is laid out as text.
constexpr int64_t kConsultingPictureType = 1;

// The window's view: its list follows its bounds on every layout pass.
class ConsultingRootView final : public kit::View {
public:
    std::function<void()> onLayout;

protected:
    friend class kit::Creation;
    ConsultingRootView() = default;
    void layoutSubviews() override
    {
        // The base pass runs first, so the callback has the last word on the frames it sets.
        kit::View::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};
} // namespace

std::shared_ptr<XQLiveConsultingViewController> XQLiveConsultingViewController::initWithRoom(const ATRoomModel& room)
{
    // The constructor is protected, so instances come from here, already held by a shared_ptr.
    // loadView and viewDidLoad rely on that when they call shared_from_this.
    return kit::create<XQLiveConsultingViewController>(room);
}

// The header's height of 70 is provisional: setCurrentQuestion changes it to 70 or 55 once there
// is a text to measure.
XQLiveConsultingViewController::XQLiveConsultingViewController(ATRoomModel room)
    : introHeaderView_(XQLiveConsultingHeaderIntroView::create({0, 0, kScreenSize().width * 0.5, 70})),
      roomModel_(std::move(room))
{}

XQLiveConsultingViewController::~XQLiveConsultingViewController()
{
    kit::log::debug("XQLiveConsultingViewController被释放");
}

void XQLiveConsultingViewController::loadView()
{
    auto root = kit::create<ConsultingRootView>();
    root->setFrame({0, 0, kScreenSize().width * 0.5, kScreenSize().height});
    // The root view belongs to this controller and keeps the callback, so a strong pointer in it
    // would make the controller keep itself alive.
    std::weak_ptr<XQLiveConsultingViewController> weak = std::static_pointer_cast<XQLiveConsultingViewController>(
        shared_from_this());
    root->onLayout = [weak] {
        if (auto self = weak.lock())
            self->tableView()->setFrame(self->view()->bounds());
    };
    setView(root);
}

void XQLiveConsultingViewController::viewDidLoad()
{
    // These three are set before the base viewDidLoad, so that its setup already finds them.
    setNavgationBarStyle(XQBarStyle::untouched);
    setDonotAddRefresh(true);
    setDonotCache(true);
    XQTableViewController::viewDidLoad();
    view()->setBackgroundColor(kConsultingWindowBackground);
    XQIMManager::shareInstance().addObserver(
        std::static_pointer_cast<XQLiveConsultingViewController>(shared_from_this()), XQIMType::ConsultingChat);
    registered_ = true;
    auto table = tableView();
    table->setBackgroundColor(kConsultingWindowBackground);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    table->setContentInset({25, 0, 0, 0});
    table->setScrollIndicatorInsets({25, 0, 0, 0});
    // With a top inset of 25, the resting position at the top is -25. At offset 0 the first row
    // would touch the upper edge and the inset would be scrolled out of sight.
    table->setContentOffset({0, -25});
    table->registerCell(textLeftCellIdent, [](const std::string& ident) {
        return XQLiveConsultingTextLeftCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(textRightCellIdent, [](const std::string& ident) {
        return XQLiveConsultingTextRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(imageLeftCellIdent, [](const std::string& ident) {
        return XQLiveConsultingImageLeftCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(imageRightCellIdent, [](const std::string& ident) {
        return XQLiveConsultingImageRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
}

// Before the view is loaded only the array is emptied. The current question is left as it is, so
// new messages are still filtered against it.
void XQLiveConsultingViewController::setRoomMode(XQLiveRoomMode mode)
{
    roomMode_ = mode;
    dialogArray_.clear();
    if (isViewLoaded())
        tableView()->reloadData();
}

// Rows already listed stay when the question changes; the new asker counts only for messages that
// arrive later. With a null question acceptedLine refuses every message.
void XQLiveConsultingViewController::setCurrentQuestion(std::shared_ptr<ATSolveModel> question)
{
    currentQuestion_ = std::move(question);
    if (!currentQuestion_)
        return;
    const kit::Font font = XQTheme::fontRegular(15);
    const kit::Size measured = vexorTextSize(kScreenSize().width * 0.5 - 30, font, currentQuestion_->question);
    // 70 for a question of two lines, 55 for one: a line of this face measures a little over 20
    // here, so one line counts up to one and a half of its line height.
    const bool twoLines = measured.height > std::max(20.0, font.lineHeight() * 1.5);
    KQUtil::changeHeight(introHeaderView_, twoLines ? 70 : 55);
    tableView()->setTableHeaderView(introHeaderView_);
    introHeaderView_->fillModel(*currentQuestion_);
}

std::shared_ptr<XQChatMessageModel> XQLiveConsultingViewController::acceptedLine(const XQIMCommonModel& model) const
{
    // get_if yields null when the attachment holds another kind of message, so such a message is
    // dropped without an exception.
    auto* dialog = std::get_if<XQLiveMsgDialogModel>(&model.attachment);
    if (!dialog || !currentQuestion_ || model.category() != XQIMType::ConsultingChat)
        return nullptr;
    // Only the asker and the host speak in a consultation.
    const int32_t sender = dialog->userInfo.userId;
    // An id of 0 is refused first, because it would otherwise match a question or room whose own
    // user id is 0. With asker 12 and host 7, lines from 12 and 7 pass and one from 30 does not.
    if (sender == 0 || (sender != currentQuestion_->userInfo.userId && sender != roomModel_.kol.userInfo.userId))
        return nullptr;
    return XQChatMessageModel::initWithCommonModel(model);
}

void XQLiveConsultingViewController::processingMessage(const XQIMCommonModel& model)
{
    auto line = acceptedLine(model);
    if (!line)
        return;
    // The line is stored before the table hears of the row, since numberOfRowsInSection must
    // already count it. With three lines listed, the new one becomes row 3, and the scroll needs
    // that row to exist.
    dialogArray_.push_back(std::move(line));
    auto table = tableView();
    const kit::IndexPath last{0, static_cast<int64_t>(dialogArray_.size()) - 1};
    table->insertRowsAtIndexPaths({last}, kit::TableViewRowAnimation::none);
    table->scrollToRowAtIndexPath(last, kit::TableViewScrollPosition::bottom, true);
}

void XQLiveConsultingViewController::showMessagesBeforeJoined(const std::vector<XQIMCommonModel>& messages)
{
    std::vector<std::shared_ptr<XQChatMessageModel>> earlier;
    for (const auto& message : messages)
        if (auto line = acceptedLine(message))
            earlier.push_back(std::move(line));
    // The accepted lines keep their given order and go in front, which shifts every listed row,
    // hence the full reload. Measured heights live on the lines, not on row numbers, so they
    // survive the shift.
    dialogArray_.insert(dialogArray_.begin(), earlier.begin(), earlier.end());
    tableView()->reloadData();
}

void XQLiveConsultingViewController::removeNoticeObserving()
{
    // The flag makes a second call, or one before viewDidLoad has registered, do nothing.
    if (registered_)
        XQIMManager::shareInstance().removeObserver(this, XQIMType::ConsultingChat);
    registered_ = false;
}

// --- Table --------------------------------------------------------------------------------------------

std::shared_ptr<XQChatMessageModel> XQLiveConsultingViewController::lineAt(int64_t row) const
{
    // A row outside the list gives null, which callers must expect.
    if (row < 0 || row >= static_cast<int64_t>(dialogArray_.size()))
        return nullptr;
    return dialogArray_[static_cast<size_t>(row)];
}

bool XQLiveConsultingViewController::isHost(const XQChatMessageModel& line) const
{
    // acceptedLine admits only the host and the asker, so a line that is not the host's is treated
    // as the asker's.
    return line.userInfo.userId == roomModel_.kol.userInfo.userId;
}

int64_t XQLiveConsultingViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dialogArray_.size());
}

std::optional<double> XQLiveConsultingViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                              const kit::IndexPath& path)
{
    auto line = lineAt(path.row);
    if (!line)
        return 0.0;
    // A height below 1 counts as not yet measured. The unrounded value is stored and floored on
    // each return, so 64.6 is reported as 64 both the first time and later.
    if (line->cellHeight >= 1)
        return std::floor(line->cellHeight);
    const bool picture = line->type == kConsultingPictureType;
    std::shared_ptr<XQLiveConsultingBaseCell> cell;
    if (isHost(*line))
        cell = picture ? std::static_pointer_cast<XQLiveConsultingBaseCell>(
                             cellForReuseidentifier<XQLiveConsultingImageLeftCell>(imageLeftCellIdentForHeight))
                       : cellForReuseidentifier<XQLiveConsultingTextLeftCell>(textLeftCellIdentForHeight);
    else
        cell = picture ? std::static_pointer_cast<XQLiveConsultingBaseCell>(
                             cellForReuseidentifier<XQLiveConsultingImageRightCell>(imageRightCellIdentForHeight))
                       : cellForReuseidentifier<XQLiveConsultingTextRightCell>(textRightCellIdentForHeight);
    cell->fillDialogForHeight(line, nullptr);
    auto content = cell->contentView();
    // Before the first layout the view may have no width, so the half screen that loadView uses
    // stands in. Measuring at width 0 would wrap the text wrongly and store that height.
    const double width = view()->bounds().width() > 0 ? view()->bounds().width() : kScreenSize().width * 0.5;
    content->setFrame({0, 0, width, content->frame().height()});
    line->cellHeight =
        kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{width, 0}, kit::layoutPriorityRequired).height;
    return std::floor(line->cellHeight);
}

// The cell is returned with its delegate but without content, which willDisplayCell fills in. A
// row without a line falls through to the right-hand text cell.
std::shared_ptr<kit::TableViewCell> XQLiveConsultingViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                          const kit::IndexPath& path)
{
    auto line = lineAt(path.row);
    const bool picture = line && line->type == kConsultingPictureType;
    const bool host = line && isHost(*line);
    const char* ident = picture ? (host ? imageLeftCellIdent : imageRightCellIdent)
                                : (host ? textLeftCellIdent : textRightCellIdent);
    auto cell = table.dequeueReusableCellWithIdentifier(ident, path);
    // The cast goes through the concrete class because the delegate interface is a separate base,
    // which a static cast cannot reach directly from the pointer shared_from_this returns.
    if (auto row = std::dynamic_pointer_cast<XQLiveConsultingBaseCell>(cell))
        row->setDelegate(std::static_pointer_cast<XQLiveConsultingBaseCellDelegate>(
            std::static_pointer_cast<XQLiveConsultingViewController>(shared_from_this())));
    return cell;
}

void XQLiveConsultingViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell,
                                                     const kit::IndexPath& path)
{
    if (auto* row = dynamic_cast<XQLiveConsultingBaseCell*>(&cell))
        row->fillDialog(lineAt(path.row), nullptr);
}

// --- Cell taps ----------------------------------------------------------------------------------------

void XQLiveConsultingViewController::liveConsultingCellEnterUserPage(int32_t userId)
{
    // The room's main controller does the navigation; when another controller is on top, the tap
    // is ignored.
    auto room = std::dynamic_pointer_cast<XQLiveRoomMainController>(topViewController());
    if (!room)
        return;
    if (auto page = ScreenRouter::shared().make(XQMyPageRoute{.userId = userId}))
        room->uinifiedPush(page, true);
}

void XQLiveConsultingViewController::liveConsultingCellShowImage(const std::shared_ptr<XQChatMessageModel>& model)
{
    auto room = std::dynamic_pointer_cast<XQLiveRoomMainController>(topViewController());
    if (!room || !model)
        return;
    // The address came from the other side: only web pictures are opened.
    auto browser = XQChatPictureBrowser(model->content);
    // No browser means the address was not accepted, and the tap then has no effect.
    if (browser)
        room->uinifiedPresent(browser, true);
}
