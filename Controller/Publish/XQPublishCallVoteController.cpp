/*
 * Edits the options of a vote in a table with two sections: one row per option, then an add row
 * that is there while the list is below kMaxOptions. voteArray_ holds the models, and a row shares
 * its model with the list, so text a row stores is at once in the list. A field stores its text
 * when editing ends, which is why saving and removing call cancelInput first. Adding or removing
 * an option changes voteArray_ and then the table's rows to match. Saving passes the texts to the
 * delegate and closes the editor; cancelling just closes it.
 */
#include "Controller/Publish/XQPublishCallVoteController.h"

#include "Controller/Base/XQNavItemTool.h"
#include "Util/VexorConstants.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextInput.h"
#include "ui/XQLayout.h"

namespace {

// An alert with the text as its title, an empty message and the single button "确定".
void showVoteTitleAlert(const std::string& title)
{
    kit::AlertView::makeWithTitle(title, std::string(), {}, std::string("确定"))->show();
}

// Strips just spaces and tabs; line breaks and full-width spaces stay. For "  a\t" begin stops at
// 2 and end at 3, giving "a". For blanks alone the two meet, giving an empty string, which is how
// saveTaped finds a blank option.
std::string voteTrimSpacesAndTabs(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

// The model is shared, not copied, between the controller's list and the row showing it; that lets
// a row save its text without calling the controller.
std::shared_ptr<XQPublishVoteOptionModel> XQPublishVoteOptionModel::initWithContent(std::string content)
{
    return std::make_shared<XQPublishVoteOptionModel>(std::move(content));
}

// --- Option row --------------------------------------------------------------------------------------

XQPublishCallVoteCell::XQPublishCallVoteCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQPublishCallVoteCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    auto content = contentView();
    content->setBackgroundColor(XQTheme::background);
    const double W = kit::Screen::mainScreen().bounds().size.width;

    optionField_ = kit::TextField::create();
    optionField_->setTextColor(XQTheme::black);
    optionField_->setFont(XQTheme::fontRegular(15));
    optionField_->setTextAlignment(kit::TextAlignment::center);
    optionField_->setTintColor(XQTheme::theme);
    optionField_->setBorderStyle(kit::TextBorderStyle::none);
    // The row is its own field's delegate, so it learns of the end of editing itself and can write
    // to its model.
    optionField_->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(kit::sharedFrom(this)));
    delButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    delButton_->setImage(kit::Image::named("trends_rubbish"), kit::ControlState::normal);
    std::weak_ptr<kit::View> weak = weak_from_this();
    delButton_->addTarget(kit::weakAction(weak, &XQPublishCallVoteCell::removeTaped),
                          kit::ControlEvents::touchUpInside);
    line_ = kit::View::create();
    // The table draws no separators, so this strip of 5 points at the bottom of the row parts it
    // from the next one.
    line_->setBackgroundColor(kit::Color::whiteColor());
    content->addSubview(optionField_);
    content->addSubview(delButton_);
    content->addSubview(line_);

    std::shared_ptr<kit::View> field = optionField_;
    kit::makeConstraints(field, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.centerY().equalTo(content).offset(-5);
        // Centred at W − 100, the field leaves 50 points at both sides, enough for the 45-point
        // delete button on the right without overlap.
        make.size().equalTo(kit::Size{W - 100, 50});
    });
    std::shared_ptr<kit::View> del = delButton_;
    kit::makeConstraints(del, [&](kit::ConstraintMaker& make) {
        make.top().right().equalTo(content);
        make.size().equalTo(kit::Size{45, 45});
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.left().bottom().equalTo(content);
        make.size().equalTo(kit::Size{W, 5});
    });
}

// Binds the row to a model, and text typed afterwards goes to that model. It runs on reuse and
// again after a removal, so everything that depends on the position is set here. Row 2 shows "投票选项
// 3" and has a delete button; rows 0 and 1 have none, which keeps the first two options from being
// removed. It also resets the field from the model, so typed text must be stored before a refill.
void XQPublishCallVoteCell::fillOption(int64_t row, const std::shared_ptr<XQPublishVoteOptionModel>& model)
{
    optionModel_ = model;
    delButton_->setHidden(row < 2);
    optionField_->setPlaceholder("投票选项 " + std::to_string(row + 1));
    optionField_->setText(model ? model->content : std::string());
}

// Passes the row itself, not an index: positions shift when options are removed, so the controller
// looks up the present one.
void XQPublishCallVoteCell::removeTaped()
{
    if (auto owner = delegate_.lock())
        owner->publishCallVoteCellDidRemove(*this);
}

// This is where typed text reaches the model. While the field is still being edited the model
// holds the older text, so code that needs the current options ends editing first.
void XQPublishCallVoteCell::textFieldDidEndEditing(kit::TextField& field)
{
    if (!optionModel_ || field.text().empty())
        return;
    XQAnalytics::recordEventVersion2Value("publishTrend", "clickVote");
    std::string text = field.text();
    auto characters = kit::composedCharacters(text);
    // Length is counted and cut in composed characters, not bytes. In UTF-8 a common Chinese
    // character takes three bytes, so a cut by bytes would come too early and could split a
    // character.
    if (characters.size() > kMaxCharacters) {
        showVoteTitleAlert("投票名称不能超过15个字");
        text.clear();
        for (size_t i = 0; i < kMaxCharacters; ++i)
            text += characters[i];
        // The shortened text goes back into the field so that the row shows what the model stores.
        field.setText(text);
    }
    optionModel_->content = text;
}

// --- Add row -----------------------------------------------------------------------------------------

XQPublishCallVoteAddCell::XQPublishCallVoteAddCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQPublishCallVoteAddCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    auto content = contentView();
    content->setBackgroundColor(XQTheme::background);
    const double W = kit::Screen::mainScreen().bounds().size.width;
    addButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    addButton_->setImage(kit::Image::named("232_vote_add"), kit::ControlState::normal);
    std::weak_ptr<kit::View> weak = weak_from_this();
    addButton_->addTarget(kit::weakAction(weak, &XQPublishCallVoteAddCell::addTaped),
                          kit::ControlEvents::touchUpInside);
    line_ = kit::View::create();
    line_->setBackgroundColor(kit::Color::whiteColor());
    content->addSubview(addButton_);
    content->addSubview(line_);
    std::shared_ptr<kit::View> add = addButton_;
    kit::makeConstraints(add, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.centerY().equalTo(content).offset(-5);
        // The button spans the whole row, so a tap beside the icon adds an option too.
        make.size().equalTo(kit::Size{W, 50});
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.left().bottom().equalTo(content);
        make.size().equalTo(kit::Size{W, 5});
    });
}

// No position is passed, because a new option goes to the end of the list.
void XQPublishCallVoteAddCell::addTaped()
{
    if (auto owner = delegate_.lock())
        owner->publishCallVoteCellWillAddOption();
}

// --- Editor ------------------------------------------------------------------------------------------

std::shared_ptr<XQPublishCallVoteController> XQPublishCallVoteController::initWithOptions(
    const std::vector<std::string>& options)
{
    // The texts are copied into fresh models, so edits do not touch the caller's list; it learns
    // of them through the delegate when the user saves.
    std::vector<std::shared_ptr<XQPublishVoteOptionModel>> models;
    for (const auto& text : options)
        models.push_back(XQPublishVoteOptionModel::initWithContent(text));
    // A new vote starts with two blank rows, the same two that fillOption leaves without a delete
    // button. A list that is not empty is kept as given.
    if (models.empty()) {
        models.push_back(XQPublishVoteOptionModel::initWithContent(""));
        models.push_back(XQPublishVoteOptionModel::initWithContent(""));
    }
    return kit::create<XQPublishCallVoteController>(std::move(models));
}

XQPublishCallVoteController::XQPublishCallVoteController(std::vector<std::shared_ptr<XQPublishVoteOptionModel>> options)
    : voteArray_(std::move(options))
{}

// Made on first use, with a weak target, because the editor owns the tool and a strong one would
// keep both alive.
std::shared_ptr<XQNavItemTool> XQPublishCallVoteController::leftNavItems()
{
    if (!leftNavItems_) {
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        leftNavItems_ = XQNavItemTool::makeWithTarget(weak,
                                                      kit::weakAction(weak, &XQPublishCallVoteController::cancelTaped));
    }
    return leftNavItems_;
}

std::shared_ptr<kit::Label> XQPublishCallVoteController::footerView()
{
    if (!footerView_) {
        footerView_ = kit::Label::create();
        footerView_->setFrame({0, 0, kit::Screen::mainScreen().bounds().size.width, 27});
        footerView_->setText("投票名称15个汉字以内");
        footerView_->setTextColor(XQTheme::faintText);
        footerView_->setFont(XQTheme::fontRegular(12));
        footerView_->setTextAlignment(kit::TextAlignment::center);
    }
    return footerView_;
}

void XQPublishCallVoteController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // An opaque bar before the navigation controller places this view: the first option shows.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    setTitle("发起投票");
    navigationItem().setLeftBarButtonItems(leftNavItems()->registorLeftItem("取消", XQTheme::grayText));
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    rightNavItems_ = XQNavItemTool::makeWithTarget(weak,
                                                   kit::weakAction(weak, &XQPublishCallVoteController::saveTaped));
    navigationItem().setRightBarButtonItems(rightNavItems_->registorRightItem("保存", XQTheme::theme));

    tableView_ = kit::TableView::create(view()->bounds(), kit::TableViewStyle::plain);
    tableView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    auto self = kit::sharedFrom(this);
    tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    view()->addSubview(tableView_);

    // A tap outside the fields closes the keyboard; the rows' buttons still get their taps.
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto editor = std::dynamic_pointer_cast<XQPublishCallVoteController>(weak.lock()))
            editor->cancelInput();
    });
    tap->cancelsTouchesInView = false;
    tableView_->addGestureRecognizer(tap);

    // cellForRowAtIndexPath casts the dequeued cells to these two types and uses the result
    // unchecked, so an identifier and the class it builds must be changed together.
    tableView_->registerCell(kIdentifier, [](const std::string& identifier) {
        return std::static_pointer_cast<kit::TableViewCell>(
            kit::create<XQPublishCallVoteCell>(kit::TableViewCellStyle::defaultStyle, identifier));
    });
    tableView_->registerCell(kAddIdentifier, [](const std::string& identifier) {
        return std::static_pointer_cast<kit::TableViewCell>(
            kit::create<XQPublishCallVoteAddCell>(kit::TableViewCellStyle::defaultStyle, identifier));
    });
    tableView_->setTableFooterView(footerView());
    tableView_->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    // The extra space at the bottom lets the last rows and the footer scroll up beyond the table's
    // lower edge.
    XQLayout::changeInsets(*tableView_, kit::EdgeInsets{0, 0, XQTheme::navigationBarHeight + 44, 0});
}

// Despite the name, nothing typed is thrown away: ending the edit makes the active field run
// textFieldDidEndEditing, which stores its text in the model. Before the table exists there is
// nothing to end.
void XQPublishCallVoteController::cancelInput()
{
    if (tableView_)
        kit::endEditing(*tableView_, true);
}

// Ends editing first, because the text of the field in use is not yet in its model and the check
// below would judge the old one. The options are checked before anything is sent: the first blank
// one brings up the alert and leaves the editor open.
void XQPublishCallVoteController::saveTaped()
{
    cancelInput();
    for (const auto& option : voteArray_) {
        if (voteTrimSpacesAndTabs(option->content).empty()) {
            showVoteTitleAlert("选项不能为空！");
            return;
        }
    }
    XQAnalytics::recordEventVersion2Value("publishTrend", "completeVote");
    std::vector<std::string> texts;
    // The texts go out as stored; trimming serves the check for blanks alone, so spaces around an
    // option are kept.
    for (const auto& option : voteArray_)
        texts.push_back(option->content);
    // The owner is told before the editor closes. If it is already gone, the editor still closes
    // and the texts are dropped.
    if (auto owner = delegate_.lock())
        owner->publishCallVoteControllerDidSave(texts);
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

// Closes without asking and without telling the delegate, so the caller keeps the options it had.
void XQPublishCallVoteController::cancelTaped()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

int64_t XQPublishCallVoteController::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

// These counts must agree with the rows that the add and remove methods insert and delete. The add
// row counts as 1 while there is room and 0 once the list holds kMaxOptions, which is why both
// methods treat reaching or leaving that size as a change in section 1.
int64_t XQPublishCallVoteController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (section == 0)
        return int64_t(voteArray_.size());
    if (section == 1)
        return voteArray_.size() < kMaxOptions ? 1 : 0;
    return 0;
}

std::optional<double> XQPublishCallVoteController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<kit::TableViewCell> XQPublishCallVoteController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                       const kit::IndexPath& indexPath)
{
    auto self = kit::sharedFrom(this);
    // Rows get a weak pointer, as the controller owns the table that holds them.
    std::weak_ptr<XQPublishCallVoteCellDelegate> delegate = std::static_pointer_cast<XQPublishCallVoteCellDelegate>(
        self);
    if (indexPath.section == 0 && indexPath.row >= 0 && size_t(indexPath.row) < voteArray_.size()) {
        auto cell = std::dynamic_pointer_cast<XQPublishCallVoteCell>(
            tableView.dequeueReusableCellWithIdentifier(kIdentifier, indexPath));
        // A dequeued row may still carry another option's text and model, so it is filled on every
        // request.
        cell->fillOption(indexPath.row, voteArray_[size_t(indexPath.row)]);
        cell->setDelegate(delegate);
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = std::dynamic_pointer_cast<XQPublishCallVoteAddCell>(
            tableView.dequeueReusableCellWithIdentifier(kAddIdentifier, indexPath));
        cell->setDelegate(delegate);
        return cell;
    }
    // Reached for a path outside both sections or past the end of the list; an empty cell is
    // returned instead of reading beyond voteArray_.
    return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
}

// The list grows first, because the table asks numberOfRowsInSection for the new counts when the
// updates end. With two options held, the third is appended and row 2 of section 0 is inserted.
void XQPublishCallVoteController::publishCallVoteCellWillAddOption()
{
    voteArray_.push_back(XQPublishVoteOptionModel::initWithContent(""));
    tableView_->beginUpdates();
    tableView_->insertRowsAtIndexPaths({kit::IndexPath::forRow(int64_t(voteArray_.size()) - 1, 0)},
                                       kit::TableViewRowAnimation::automatic);
    // The option that fills the list also takes the add row away. Both changes belong in one
    // batch, since the row counts already reflect both.
    if (voteArray_.size() == kMaxOptions)
        tableView_->deleteRowsAtIndexPaths({kit::IndexPath::forRow(0, 1)}, kit::TableViewRowAnimation::automatic);
    tableView_->endUpdates();
}

void XQPublishCallVoteController::publishCallVoteCellDidRemove(XQPublishCallVoteCell& cell)
{
    // The position is looked up at the time of the tap. A row no longer in the table has none, and
    // then nothing is removed.
    auto place = tableView_->indexPathForCell(cell);
    if (!place || place->section != 0)
        return;
    // Stores the text of a field still being edited while the rows and the list still match; the
    // renumbering below refills rows from their models and would otherwise put older text back.
    cancelInput();
    const size_t row = size_t(place->row);
    if (row >= voteArray_.size())
        return;
    // Must be read before the erase, which changes the size. Leaving a full list is the case in
    // which the add row has to come back.
    const bool wasFull = voteArray_.size() == kMaxOptions;
    voteArray_.erase(voteArray_.begin() + std::ptrdiff_t(row));
    tableView_->beginUpdates();
    tableView_->deleteRowsAtIndexPaths({*place}, kit::TableViewRowAnimation::automatic);
    // When full, section 1 had no row and now reports one, so the insertion must be in the same
    // batch as the deletion.
    if (wasFull)
        tableView_->insertRowsAtIndexPaths({kit::IndexPath::forRow(0, 1)}, kit::TableViewRowAnimation::automatic);
    tableView_->endUpdates();
    renumberOptionRows();
}

void XQPublishCallVoteController::renumberOptionRows()
{
    // The rows below a deleted one move up: their placeholders and delete buttons follow their new
    // positions.
    for (size_t i = 0; i < voteArray_.size(); ++i) {
        // A row that is not on screen may have no cell; it gets its number from
        // cellForRowAtIndexPath when it is shown.
        auto shown = std::dynamic_pointer_cast<XQPublishCallVoteCell>(
            tableView_->cellForRowAtIndexPath(kit::IndexPath::forRow(int64_t(i), 0)));
        // Refills a cell only if it already shows this very model, so a cell bound to another
        // option is left alone. After row 2 of four is removed, the old "投票选项 4" is found at index
        // 2 and becomes "投票选项 3".
        if (shown && shown->optionModel() == voteArray_[i])
            shown->fillOption(int64_t(i), voteArray_[i]);
    }
}
