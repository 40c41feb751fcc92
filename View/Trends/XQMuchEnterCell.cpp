/*
 * Fills a scrolling row of entrance tiles under two count labels. A fill writes the labels, reuses
 * or creates tiles, places them from left to right and collects their descriptions in descArray_.
 * Each tile carries the entry's id as its tag and its position as its index; a tap uses the index
 * to find the description again. Label frames depend on their text, so a fill ends by asking for a
 * new layout.
 */
#include "View/Trends/XQMuchEnterCell.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQEntryButton.h"
#include "api/trend/ATEntryModel.h"
#include "core/KQUtilLayout.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

namespace {

// Both weights share size and colour, so only the numbers stand out in a sentence.
kit::TextAttributes muchEnterRun(bool bold)
{
    return kit::TextAttributes::make(bold ? kit::Font::boldSystemFont(12) : kit::Font::systemFont(12), XQTheme::grayText);
}

} // namespace

std::shared_ptr<XQMuchEnterCell> XQMuchEnterCell::initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQMuchEnterCell>(style, std::move(reuseIdentifier));
}

XQMuchEnterCell::XQMuchEnterCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQMuchEnterCell::setup()
{
    XQTableViewCell::setup();
    scrollView_ = kit::ScrollView::create();
    scrollContainerView_ = kit::View::create();
    totalLabel_ = kit::Label::create();
    todayLabel_ = kit::Label::create();
    // Four tiles are made ahead but join the scroll container only when a fill uses them.
    for (int i = 0; i < 4; ++i)
        enterArray_.push_back(makeEntryButton());
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::darkLine);
    setUpUI();
}

std::shared_ptr<XQEntryButton> XQMuchEnterCell::makeEntryButton()
{
    auto button = XQEntryButton::init();
    // The button is owned by the cell and holds this action, so both are captured weakly to avoid
    // a cycle.
    std::weak_ptr<kit::View> weak = weak_from_this();
    std::weak_ptr<kit::View> weakButton = button;
    button->addTarget(
        [weak, weakButton] {
            auto cell = std::static_pointer_cast<XQMuchEnterCell>(weak.lock());
            auto tapped = std::static_pointer_cast<XQEntryButton>(weakButton.lock());
            if (cell && tapped)
                cell->entryTaped(*tapped);
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

void XQMuchEnterCell::setUpUI()
{
    auto content = contentView();
    content->addSubview(scrollView_);
    content->addSubview(totalLabel_);
    content->addSubview(todayLabel_);
    scrollView_->addSubview(scrollContainerView_);
    content->addSubview(line_);
    totalLabel_->setFont(XQTheme::fontLight(12));
    totalLabel_->setTextColor(XQTheme::grayText);
    todayLabel_->setFont(XQTheme::fontLight(12));
    todayLabel_->setTextColor(XQTheme::lightGrayText);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
}

void XQMuchEnterCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    const double w = kScreenSize().width;
    // The label is measured first because the scroll view's top depends on it: 12 above, the
    // text's height, then 12 more.
    kit::Size total = totalLabel_->sizeThatFits({b.width(), 20});
    totalLabel_->setFrame({15, 12, total.width, total.height});
    kit::Size today = todayLabel_->sizeThatFits({b.width(), 20});
    // Right-aligned by hand: with a width of 375 and a text of 100 the label starts at 375 - 15 -
    // 100 = 260.
    todayLabel_->setFrame({b.width() - 15 - today.width, 12, today.width, today.height});
    scrollView_->setFrame({0, 12 + total.height + 12, w, XQMarginManager::sharedInstance().enterHeight});
    line_->setFrame({0, b.height() - 0.5, w, 0.5});
}

// An object of another type is ignored and the row keeps what it showed.
void XQMuchEnterCell::fillModel(const kit::Object& model)
{
    if (auto entry = model.as<ATTrendsEntryModel>())
        fillModel(std::optional<ATTrendsEntryModel>(*entry));
}

void XQMuchEnterCell::fillModel(const std::optional<ATTrendsEntryModel>& model)
{
    if (!model)
        return;
    kit::AttributedString total;
    total.append(std::to_string(model->today), muchEnterRun(true));
    total.append(" 人今天记录了自己的状态", muchEnterRun(false));
    totalLabel_->setAttributedText(total);
    kit::AttributedString today;
    today.append("今天我记录了 ", muchEnterRun(false));
    today.append(std::to_string(model->count), muchEnterRun(true));
    today.append(" 次", muchEnterRun(false));
    todayLabel_->setAttributedText(today);
    // Emptied and refilled in entry order, so a tile's index is also the position of its
    // description. After seven entries and then three, a kept tile with index 5 finds no
    // description.
    descArray_.clear();

    const auto& margins = XQMarginManager::sharedInstance();
    // Up to four entries use the normal tile size; a fifth switches the whole row to the large
    // one.
    const bool large = model->entry.size() > 4;
    const double tileWidth = large ? margins.enterLargeWidth : margins.enterWidth;
    const double tileHeight = large ? margins.enterLargeHeight : margins.enterHeight;
    for (size_t i = 0; i < model->entry.size(); ++i) {
        const ATEntryModel& entrance = model->entry[i];
        // The loop moves up by one place at a time, so adding a single tile is enough to make
        // index i valid.
        if (enterArray_.size() <= i)
            enterArray_.push_back(makeEntryButton());
        auto button = enterArray_[i];
        scrollContainerView_->addSubview(button);
        // Each position is read from the frame of the tile before it, so tiles must be placed in
        // order. With a tile width of 80 they start at 10, 95 and 180.
        double x = i == 0 ? 10 : enterArray_[i - 1]->frame().maxX() + 5;
        button->setFrame({x, 0, tileWidth, tileHeight});
        button->setTitle(entrance.title, kit::ControlState::normal);
        button->loadImage(entrance.icon);
        button->setTag(entrance.entryId);
        button->setBackgroundColor(KQUtil::colorWithHexString(entrance.color));
        button->setIndex(static_cast<int64_t>(i));
        descArray_.push_back(entrance.desc);
    }
    // Counts the tiles made so far, not the entries of this fill.
    const double n = static_cast<double>(enterArray_.size());
    const double w = kScreenSize().width;
    // Below five tiles the content is just as wide as the screen. Otherwise n large tiles starting
    // at 10 with gaps of 5 end at (width + 5) * n + 5, and the 15 in the formula leaves 10 free
    // after the last.
    kit::Size contentSize = enterArray_.size() < 5 ? kit::Size{w, margins.enterHeight}
                                                   : kit::Size{(margins.enterLargeWidth + 5) * n + 15, margins.enterHeight};
    scrollView_->setContentSize(contentSize);
    kit::Rect frame = scrollContainerView_->frame();
    scrollContainerView_->setFrame({frame.origin, contentSize});
    // The new texts have new widths, and layoutSubviews is where the labels are measured.
    setNeedsLayout();
}

void XQMuchEnterCell::entryTaped(XQEntryButton& sender)
{
    // Recorded before the delegate is looked up, so the event does not depend on anyone listening.
    // An id of 12 gives "entrance[12]".
    XQAnalytics::recordEventVersion2Value("trendsHome", "entrance[" + std::to_string(sender.tag()) + "]");
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // A tile left from an earlier, longer fill only records its event.
    auto index = sender.index();
    if (!index || *index < 0 || *index >= static_cast<int64_t>(descArray_.size()))
        return;
    delegate->entryButtonTaped(sender.tag(), descArray_[static_cast<size_t>(*index)]);
}
