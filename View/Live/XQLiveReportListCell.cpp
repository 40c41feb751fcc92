/*
 * Builds and fills one row that sums up a consulting and offers a button to thank its host. The
 * factory creates the cell, setup builds the views and their constraints, and from then on a fill
 * changes only texts and the button's visibility. A fill for display also stores a copy of the
 * model, which a later tap on the button hands to the delegate. A fill for measuring writes the
 * same texts but stores nothing, so both give the same height.
 */
#include "View/Live/XQLiveReportListCell.h"

#include <initializer_list>

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {

// Margin at both sides of the row. On a 375-point screen it leaves the question 375 - 2 * 15 = 345
// points.
constexpr double kEdge = 15;
constexpr double kLineHeight = 0.5;
constexpr kit::Color kDetailColor = colorFromHex(0x5A5F5D);

std::shared_ptr<kit::Label> reportLabel(const kit::Font& font, const kit::Color& color)
{
    auto label = kit::Label::create();
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

std::shared_ptr<kit::View> lineView(const kit::Color& color)
{
    auto line = kit::View::create();
    line->setBackgroundColor(color);
    return line;
}

} // namespace

std::shared_ptr<XQLiveReportListCell> XQLiveReportListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                          std::string reuseIdentifier)
{
    return kit::create<XQLiveReportListCell>(style, std::move(reuseIdentifier));
}

XQLiveReportListCell::XQLiveReportListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
    // The row itself shows no highlight when touched; the button is its one control.
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
}

void XQLiveReportListCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleHeight);
    setupConstraints();
}

// Creates the views, adds them to the content view and only then constrains them, because the
// constraints tie them to that view and to each other. It needs a cell already owned by a
// shared_ptr: in the constructor weak_from_this would still be empty and the button would have no
// target.
void XQLiveReportListCell::setupConstraints()
{
    // Read once, when the views are built. The lines and the band get fixed widths from it and do
    // not follow a later change of the screen's width.
    const double screenWidth = kScreenSize().width;
    titleLabel_ = reportLabel(XQTheme::fontRegular(15), XQTheme::black);
    titleLabel_->setNumberOfLines(2);
    // Tells the label where its text wraps, so that its height can be worked out for one or two
    // lines before layout has given it a width.
    titleLabel_->setPreferredMaxLayoutWidth(screenWidth - 2 * kEdge);
    tipsLabel_ = reportLabel(XQTheme::fontRegular(12), XQTheme::lightGrayText);
    tipsLabel_->setNumberOfLines(1);
    nameLabel_ = reportLabel(XQTheme::fontRegular(11), kDetailColor);
    audienceNumLabel_ = reportLabel(XQTheme::fontRegular(11), kDetailColor);
    rewardLabel_ = reportLabel(XQTheme::fontRegular(11), kDetailColor);

    presentButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    presentButton_->setTitle("感谢主播", kit::ControlState::normal);
    presentButton_->titleLabel()->setFont(XQTheme::fontMedium(16));
    presentButton_->setBackgroundColor(XQTheme::theme);
    presentButton_->layer().setCornerRadius(3);
    presentButton_->setClipsToBounds(true);
    // The cell owns the button and the button holds the action, so a strong pointer here would
    // keep the cell alive through its own button.
    std::weak_ptr<kit::View> weak = weak_from_this();
    presentButton_->addTarget(kit::weakAction(weak, &XQLiveReportListCell::presentTaped),
                              kit::ControlEvents::touchUpInside);

    topLine_ = lineView(XQTheme::line);
    middleLine_ = lineView(XQTheme::line);
    bottomLine_ = lineView(XQTheme::line);
    bottomBand_ = lineView(XQTheme::background);

    auto content = contentView();
    // The element type is spelled out because the list mixes labels, a button and plain views,
    // from which no common type could be deduced.
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
             topLine_, titleLabel_, tipsLabel_, middleLine_, nameLabel_, audienceNumLabel_, rewardLabel_,
             presentButton_, bottomLine_, bottomBand_})
        content->addSubview(view);

    kit::makeConstraints(topLine_, [&](kit::ConstraintMaker& make) {
        make.top().left().equalTo(content);
        make.size().equalTo(kit::Size{screenWidth, kLineHeight});
    });
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content).offset(kEdge);
        make.left().equalTo(content).offset(kEdge);
        // Two lines wrap inside the row instead of running past its edge.
        make.right().lessThanOrEqualTo(content).offset(-kEdge);
    });
    kit::makeConstraints(tipsLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(titleLabel_)).offset(5);
        make.left().equalTo(content).offset(kEdge);
        make.right().lessThanOrEqualTo(content).offset(-kEdge);
    });
    kit::makeConstraints(middleLine_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(tipsLabel_)).offset(10);
        make.left().equalTo(content).offset(kEdge);
        // Starts at the left margin and runs to the screen's right edge: 375 - 15 = 360 points
        // wide.
        make.size().equalTo(kit::Size{screenWidth - kEdge, kLineHeight});
    });
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        // Measured from the line's top, not its bottom, so 9.5 points remain below the half-point
        // line.
        make.top().equalTo(middleLine_).offset(10);
        make.left().equalTo(content).offset(kEdge);
    });
    kit::makeConstraints(audienceNumLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(nameLabel_)).offset(2);
        make.left().equalTo(nameLabel_);
    });
    kit::makeConstraints(rewardLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(audienceNumLabel_)).offset(2);
        make.left().equalTo(nameLabel_);
    });
    kit::makeConstraints(presentButton_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kPresentWidth, kPresentHeight});
        make.right().equalTo(content).offset(-kEdge);
        // Centred on the middle one of the three detail labels. The button is not part of the
        // vertical chain, so hiding it leaves the row's height unchanged.
        make.centerY().equalTo(audienceNumLabel_);
    });
    kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(rewardLabel_)).offset(10);
        make.left().equalTo(content);
        make.size().equalTo(kit::Size{screenWidth, kLineHeight});
    });
    kit::makeConstraints(bottomBand_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(bottomLine_));
        make.left().equalTo(content);
        make.size().equalTo(kit::Size{screenWidth, kBandHeight});
        // Closes the chain: without this pin nothing would tie the content view's bottom to the
        // views above it.
        make.bottom().equalTo(content);
    });
}

// Shared by both kinds of fill, so it must not touch kolModel_. awardId is printed as the total
// and also decides the button: 0 shows it, 20 hides it.
void XQLiveReportListCell::fillTexts(const ATKolModel& kol)
{
    titleLabel_->setText(kol.solve.question);
    tipsLabel_->setText(kol.solve.formatTime);
    nameLabel_->setText("主      播 " + kol.userInfo.userName);
    audienceNumLabel_->setText("围观人数 " + std::to_string(kol.solve.maxOnline) + " 人");
    rewardLabel_->setText("总打赏数 " + std::to_string(kol.solve.awardId) + " Kiv币");
    presentButton_->setHidden(kol.solve.awardId > 0);
}

void XQLiveReportListCell::fillModel(const ATKolModel& kol)
{
    // A copy, so a tap still has its row after the caller's model is gone.
    kolModel_ = kol;
    fillTexts(kol);
}

void XQLiveReportListCell::fillModel(const kit::Object& model)
{
    if (auto kol = model.as<ATKolModel>())
        fillModel(*kol);
}

// Leaves kolModel_ as it was. In a cell used for measuring alone it stays empty, and presentTaped
// then does nothing.
void XQLiveReportListCell::fillModelForHeight(const kit::Object& model)
{
    if (auto kol = model.as<ATKolModel>())
        fillTexts(*kol);
}

void XQLiveReportListCell::presentTaped()
{
    // The locked pointer keeps the delegate alive during the call. The delegate receives a
    // reference into this cell, which the next fill overwrites, so it has to copy whatever it
    // needs for longer.
    auto target = delegate.lock();
    if (!kolModel_ || !target)
        return;
    target->liveReportListCellWillThankWithKol(*kolModel_);
}
