/*
 * Shows a vote as a fixed header above a stack of option rows, and keeps rows, header texts and
 * height in step with one list of option strings. That list changes only in updateOptions: setup
 * calls it with an empty list to reach the starting state, and a confirmed clear does the same
 * again. The header button edits nothing itself; it tells the delegate, and new options take
 * effect once updateOptions is called with them.
 */
#include "Controller/Publish/XQPublishVoteModuleView.h"

#include "Util/XQAlertWindow.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kVoteOptionBackground = kit::Color::fromHex(0xFCFCFC);

// Read anew on each call, but the header keeps the width found in setup as a constraint constant,
// while the rows and the line get a fresh value at each updateOptions.
double voteScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

// --- Option row ---------------------------------------------------------------------------------------

std::shared_ptr<XQPublishVoteOptionView> XQPublishVoteOptionView::init()
{
    return kit::create<XQPublishVoteOptionView>();
}

XQPublishVoteOptionView::XQPublishVoteOptionView() : kit::View(kit::Rect{}) {}

void XQPublishVoteOptionView::setup()
{
    kit::View::setup();
    setBackgroundColor(kVoteOptionBackground);
    optionLabel_ = kit::Label::create();
    optionLabel_->setNumberOfLines(1);
    optionLabel_->setTextColor(XQTheme::black);
    optionLabel_->setFont(XQTheme::fontRegular(15));
    optionLabel_->setTextAlignment(kit::TextAlignment::center);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    addSubview(optionLabel_);
    addSubview(line_);
    // Constraints are made against shared pointers, so a shared_ptr must already own this view.
    // That cannot be so inside the constructor, which is why the subviews are built here.
    std::shared_ptr<kit::View> self = kit::sharedFrom(static_cast<kit::View*>(this));
    std::shared_ptr<kit::View> label = optionLabel_;
    // The insets keep long text off the edges: on a 375-point row the label runs from 15 to 360,
    // 345 points wide.
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
        make.center().equalTo(self);
        make.left().equalTo(self).offset(15);
        make.right().equalTo(self).offset(-15);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(self);
        make.height().equalTo(0.5);
    });
}

// Rows are reused for other options, so the stored text and the label are overwritten together;
// otherwise content() would still report the previous option.
void XQPublishVoteOptionView::fillContent(const std::string& content)
{
    content_ = content;
    optionLabel_->setText(content);
}

// --- Module ---------------------------------------------------------------------------------------------

std::shared_ptr<XQPublishVoteModuleView> XQPublishVoteModuleView::initWithMaxOption(int64_t maxNum)
{
    return kit::create<XQPublishVoteModuleView>(maxNum);
}

XQPublishVoteModuleView::XQPublishVoteModuleView(int64_t maxNum) : kit::View(kit::Rect{}), maxNum_(maxNum) {}

void XQPublishVoteModuleView::setup()
{
    kit::View::setup();
    setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    const double W = voteScreenWidth();
    std::shared_ptr<kit::View> self = kit::sharedFrom(static_cast<kit::View*>(this));
    // The view owns both buttons, so their actions hold it weakly; a strong reference would form a
    // cycle and keep the module alive.
    std::weak_ptr<kit::View> weak = self;

    callButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    callButton_->setTitle(std::string("添加投票"), kit::ControlState::normal);
    callButton_->setImage(kit::Image::named("232_pub_vote"), kit::ControlState::normal);
    callButton_->titleLabel()->setFont(XQTheme::fontMedium(14));
    callButton_->setTitleColor(XQTheme::buttonGray, kit::ControlState::normal);
    callButton_->setImageEdgeInsets({0, -6, 0, 0});
    callButton_->setTitleEdgeInsets({0, 4, 0, 0});
    callButton_->addTarget(kit::weakAction(weak, &XQPublishVoteModuleView::callTaped),
                           kit::ControlEvents::touchUpInside);
    clearButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    clearButton_->setTitle(std::string("清除"), kit::ControlState::normal);
    clearButton_->titleLabel()->setFont(XQTheme::fontRegular(14));
    clearButton_->setTitleColor(XQTheme::buttonGray, kit::ControlState::normal);
    clearButton_->addTarget(kit::weakAction(weak, &XQPublishVoteModuleView::clearTaped),
                            kit::ControlEvents::touchUpInside);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    optionAreaView_ = kit::View::create();

    auto header = kit::View::create();
    addSubview(header);
    header->addSubview(callButton_);
    header->addSubview(clearButton_);
    header->addSubview(line_);
    addSubview(optionAreaView_);

    kit::makeConstraints(header, [&](kit::ConstraintMaker& make) {
        make.top().left().right().equalTo(self);
        make.size().equalTo(kit::Size{W, kHeaderHeight});
    });
    std::shared_ptr<kit::View> call = callButton_;
    kit::makeConstraints(call, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(header);
        make.size().equalTo(kit::Size{120, kHeaderHeight});
    });
    std::shared_ptr<kit::View> clear = clearButton_;
    kit::makeConstraints(clear, [&](kit::ConstraintMaker& make) {
        make.right().top().equalTo(header);
        make.size().equalTo(kit::Size{50, kHeaderHeight});
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.bottom().right().equalTo(header);
        make.height().equalTo(0.5);
        make.width().equalTo(W - 15);
    });
    // Pinned between the header's bottom and the module's bottom, so the constraints also give the
    // module 60 points plus this height. The height starts at 0 and updateOptions changes it
    // later.
    kit::makeConstraints(optionAreaView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(header));
        make.left().equalTo(kit::leftAnchor(header));
        make.bottom().equalTo(self);
        make.width().equalTo(W);
        make.height().equalTo(0.0);
    });
    // Must come last: it touches both buttons, the line and the option area made above. It also
    // hides the clear button for the empty start.
    updateOptions({});
}

// Computed from the stored list, not from the rows on screen: three options give 60 + 3 × 45 =
// 195.
kit::Size XQPublishVoteModuleView::intrinsicContentSize() const
{
    return {voteScreenWidth(), moduleHeight()};
}

// Replaces the whole list. Rows beyond the new count stay in optionViewArr_ without a superview,
// so that array can be longer than optionContentArr_: going from four options to two keeps four
// rows, of which the first two are shown and current.
void XQPublishVoteModuleView::updateOptions(const std::vector<std::string>& options)
{
    const double W = voteScreenWidth();
    optionContentArr_ = options;
    // Every row is detached first and the loop puts back those still needed; without this, rows
    // past a shorter list would stay visible.
    for (const auto& row : optionViewArr_)
        row->removeFromSuperview();
    for (size_t i = 0; i < options.size(); ++i) {
        // The index rises by one each pass, so adding a single row is enough to make position i
        // exist.
        if (optionViewArr_.size() <= i)
            optionViewArr_.push_back(XQPublishVoteOptionView::init());
        auto row = optionViewArr_[i];
        row->fillContent(options[i]);
        optionAreaView_->addSubview(row);
        std::shared_ptr<kit::View> rowView = row;
        // A reused row may already have constraints from an earlier call, so they are replaced
        // rather than added to. The offset stacks the rows: the third one, i = 2, starts at 90.
        kit::remakeConstraints(rowView, [&](kit::ConstraintMaker& make) {
            make.left().equalTo(optionAreaView_);
            make.top().equalTo(optionAreaView_).offset(kOptionHeight * double(i));
            make.size().equalTo(kit::Size{W, kOptionHeight});
        });
    }
    const double areaHeight = kOptionHeight * double(options.size());
    kit::updateConstraints(optionAreaView_, [&](kit::ConstraintMaker& make) { make.height().equalTo(areaHeight); });
    const bool empty = options.empty();
    clearButton_->setHidden(empty);
    callButton_->setTitle(std::string(empty ? "添加投票" : "编辑投票"), kit::ControlState::normal);
    // The line is pinned on the right, so a shorter width opens a gap on the left: on a 375-point
    // screen it is 360 wide with no options and 375 with some.
    kit::updateConstraints(line_, [&](kit::ConstraintMaker& make) { make.width().equalTo(empty ? W - 15 : W); });
    // The intrinsic height depends on the option count, so a parent would keep using the old size
    // without this call.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void XQPublishVoteModuleView::callTaped()
{
    if (auto owner = delegate_.lock())
        owner->publishVoteModuleViewWillCallVote();
}

void XQPublishVoteModuleView::clearTaped()
{
    // alertWindow_ is a member and its callback must outlive this method, so a strong capture
    // would let module and alert keep each other alive.
    std::weak_ptr<kit::View> weak = weak_from_this();
    alertWindow_ = XQAlertWindow::makeWithTitle(
        "清除投票？", std::string(), "取消", "确定", [] {},
        [weak] {
            // The weak pointer is typed as the base view, hence the cast; if the module is gone by
            // the time of the answer, nothing happens.
            if (auto module = std::dynamic_pointer_cast<XQPublishVoteModuleView>(weak.lock()))
                module->updateOptions({});
        });
    alertWindow_->showWindow();
}
