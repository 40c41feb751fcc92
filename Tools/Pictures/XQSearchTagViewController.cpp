/*
 * Runs a tag search: the text typed in the field drives a list whose first row offers that text
 * itself, followed by suggestions from the server. Each edit goes through textDidChange(), which
 * checks the length, requests suggestions and reloads the table. Row counting, cell filling and
 * row selection all decide by trimmedText() whether the typed row exists, so they must keep the
 * same shift of one between rows and dataSource_. A chosen name goes to the delegate, and then
 * cancelButtonTaped() clears and closes the screen.
 */
#include "Tools/Pictures/XQSearchTagViewController.h"

#include "api/tag/ATTagFillTagFacade.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Font.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"

namespace {

constexpr double kSearchMargin = 15;
constexpr double kSearchButtonWidth = 50;
constexpr double kSearchHeight = 40;
constexpr double kSearchTop = 30;
constexpr double kListTop = 80;
// Suggestions: grey-blue text and separators.
constexpr kit::Color kListSeparator = kit::Color::fromHex(0xC7C7D7);

} // namespace

// Counts UTF-16 units but cuts only between composed characters, so an emoji is not split. With a
// count of 16, fifteen letters followed by a two-unit emoji give the fifteen letters, as 15 + 2
// exceeds 16. It stops at the first character that does not fit, so the result is always a prefix
// of the text.
std::string XQSearchTagViewController::cutToLength(const std::string& text, size_t count)
{
    std::string out;
    size_t used = 0;
    for (const auto& character : kit::composedCharacters(text)) {
        size_t units = kit::utf16Length(character);
        if (used + units > count)
            break;
        used += units;
        out += character;
    }
    return out;
}

// Gives an empty string while the field does not exist yet, which the row methods treat as no
// typed row.
std::string XQSearchTagViewController::trimmedText() const
{
    return searchTextField_ ? kit::trim(searchTextField_->text()) : std::string();
}

void XQSearchTagViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // On a 375 point wide screen the field is 375 - 30 - 50 = 295 wide and ends at 310; the cancel
    // button starts at 22.5 + 295 = 317.5, leaving half a margin on both its sides.
    double fieldWidth = screen.width - 2 * kSearchMargin - kSearchButtonWidth;
    dataSource_.clear();
    auto root = view();
    root->setBackgroundColor(kit::Color::whiteColor());

    backgroundImageView_ = kit::ImageView::create(root->bounds());
    root->addSubview(backgroundImageView_);

    searchTextField_ = kit::TextField::create({kSearchMargin, kSearchTop, fieldWidth, kSearchHeight});
    searchTextField_->setTextColor(XQTheme::black);
    searchTextField_->layer().setCornerRadius(4);
    searchTextField_->setClipsToBounds(true);
    searchTextField_->layer().setBorderWidth(0.5);
    searchTextField_->layer().setBorderColor(XQTheme::black);
    searchTextField_->setLeftView(kit::View::create({0, 0, 5, kSearchHeight}));
    searchTextField_->setLeftViewMode(kit::TextFieldViewMode::always);
    searchTextField_->setPlaceholder("输入标签名称");
    searchTextField_->setReturnKeyType(kit::ReturnKeyType::done);
    searchTextField_->setClearButtonMode(kit::TextFieldViewMode::whileEditing);
    auto self = kit::sharedFrom(this);
    searchTextField_->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
    std::weak_ptr<XQSearchTagViewController> weak = self;
    searchTextField_->addTarget(
        kit::weakAction(weak, &XQSearchTagViewController::textDidChange),
        kit::ControlEvents::editingChanged);
    root->addSubview(searchTextField_);

    resultTableView_ = kit::TableView::create({0, kListTop, screen.width, screen.height - kListTop},
                                              kit::TableViewStyle::plain);
    resultTableView_->setSeparatorColor(kListSeparator);
    resultTableView_->setBackgroundColor(kit::Color::clearColor());
    resultTableView_->setRowHeight(kRowHeight);
    resultTableView_->setSeparatorInset({0, 15, 0, 15});
    resultTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    resultTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    root->addSubview(resultTableView_);

    cancelButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    cancelButton_->setTitle("取消", kit::ControlState::normal);
    cancelButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    cancelButton_->setFrame({1.5 * kSearchMargin + fieldWidth, kSearchTop, kSearchButtonWidth, kSearchHeight});
    cancelButton_->addTarget(
        kit::weakAction(weak, &XQSearchTagViewController::cancelButtonTaped),
        kit::ControlEvents::touchUpInside);
    root->addSubview(cancelButton_);
}

void XQSearchTagViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    becomeFirstResponseder();
}

void XQSearchTagViewController::viewDidLayoutSubviews()
{
    XQViewController::viewDidLayoutSubviews();
    if (resultTableView_)
        resultTableView_->setSeparatorInset({0, 15, 0, 15});
}

void XQSearchTagViewController::becomeFirstResponseder()
{
    if (searchTextField_)
        searchTextField_->becomeFirstResponder();
}

void XQSearchTagViewController::textDidChange()
{
    // Marked text is an input method's unfinished composition, such as pinyin not yet turned into
    // characters. Checking or replacing the text now would disturb it, so the work waits until it
    // is committed.
    if (searchTextField_->markedTextRange())
        return;
    std::string text = trimmedText();
    // The trimmed text is measured, so spaces around the tag do not count towards the limit. The
    // field then receives the trimmed and cut text.
    if (kit::utf16Length(text) > kMaxTagLength) {
        kit::AlertView::makeWithTitle(std::string(), "长度不能超过16", {}, "确定")->show();
        searchTextField_->setText(cutToLength(text, kMaxTagLength));
        return;
    }
    if (text.empty()) {
        // With no text there is nothing to suggest for, so old rows are removed. An answer still
        // on its way is dropped by the text comparison in the callback below.
        dataSource_.clear();
        resultTableView_->reloadData();
        return;
    }
    std::weak_ptr<XQSearchTagViewController> weak = std::static_pointer_cast<XQSearchTagViewController>(
        shared_from_this());
    auto facade = std::make_shared<ATTagFillTagFacade>();
    facade->fillTaglimit(kSuggestionLimit, text,
                         [weak, facade, text](std::shared_ptr<ATTagFillTagResult> result,
                                              std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
                             auto self = weak.lock();
                             // A failed request is passed over silently and leaves the rows as
                             // they are; suggestions are an aid, and the typed text can still be
                             // added.
                             if (!self || error || !result || result->status != 200)
                                 return;
                             // Answers may arrive out of order: only the one for the text now in
                             // the field shows.
                             if (self->trimmedText() != text)
                                 return;
                             self->dataSource_ = result->data;
                             self->resultTableView_->reloadData();
                         });
    // Reloads without waiting for the answer, so the first row follows the typing at once; the
    // earlier suggestions stay below it until new ones arrive.
    resultTableView_->reloadData();
}

bool XQSearchTagViewController::textFieldShouldReturn(kit::TextField&)
{
    std::string text = trimmedText();
    auto owner = delegate.lock();
    // Without text or a delegate the return key adds nothing and the screen stays open.
    if (!text.empty() && owner) {
        owner->addTag(text);
        cancelButtonTaped();
    }
    return true;
}

// Serves both the cancel button and the end of a successful choice. The list and the field are
// emptied before the reload, so the table comes out with no rows, and a late answer no longer
// matches the field.
void XQSearchTagViewController::cancelButtonTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "addTagCancel"}});
    searchTextField_->resignFirstResponder();
    dataSource_.clear();
    searchTextField_->setText("");
    resultTableView_->reloadData();
    dismissViewController(true);
}

int64_t XQSearchTagViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    // Three suggestions with text in the field make four rows; with an empty field the extra row
    // is gone.
    return int64_t(dataSource_.size()) + (trimmedText().empty() ? 0 : 1);
}

std::shared_ptr<kit::TableViewCell> XQSearchTagViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                     const kit::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("XQSearchTagCell");
    if (!cell)
        cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "XQSearchTagCell");
    cell->setBackgroundColor(kit::Color::clearColor());
    auto label = cell->textLabel();
    // Both branches set text, font and colour, because a reused cell still carries the look of its
    // former row.
    if (indexPath.row == 0 && !trimmedText().empty()) {
        label->setText("添加标签:" + searchTextField_->text());
        label->setFont(kit::Font::boldSystemFont(15));
        label->setTextColor(XQTheme::black);
    } else {
        // While text is typed, row 1 shows dataSource_[0]. Row 0 went to the branch above, so the
        // subtraction cannot go below zero; an index past the end gives an empty label.
        size_t index = size_t(indexPath.row - (trimmedText().empty() ? 0 : 1));
        label->setText(index < dataSource_.size() ? dataSource_[index] : std::string());
        label->setFont(kit::Font::systemFont(15));
        label->setTextColor(XQTheme::buttonGray);
    }
    return cell;
}

std::optional<double> XQSearchTagViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return kRowHeight;
}

void XQSearchTagViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    auto owner = delegate.lock();
    if (!owner)
        return;
    // Read once before anything changes, so the test for the typed row and the shift below agree.
    bool typedRow = !trimmedText().empty();
    std::string name;
    if (indexPath.row == 0 && typedRow) {
        name = searchTextField_->text();
    } else {
        size_t index = size_t(indexPath.row - (typedRow ? 1 : 0));
        // A row with no suggestion behind it is ignored, and the screen stays open.
        if (index >= dataSource_.size())
            return;
        name = dataSource_[index];
    }
    // The name is a copy and is handed over before cancelButtonTaped() empties the field and the
    // list it came from.
    owner->addTag(name);
    tableView.deselectRowAtIndexPath(indexPath, true);
    cancelButtonTaped();
}
