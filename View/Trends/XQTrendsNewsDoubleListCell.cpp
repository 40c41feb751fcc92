/*
 * Shows two trend cards side by side and passes the id of a tapped card's trend to the host. The
 * cards are created on first access through makeCard, which also wires their taps to
 * singleViewTaped. The row keeps no models itself: fillWithLeftModel hands them to the cards, and
 * a tap reads the trend back from the card it hit.
 */
#include "View/Trends/XQTrendsNewsDoubleListCell.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Trends/XQTrendsSingleView.h"
#include "core/XQAnalytics.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"

std::shared_ptr<XQTrendsNewsDoubleListCell> XQTrendsNewsDoubleListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                      std::string reuseIdentifier)
{
    return kit::create<XQTrendsNewsDoubleListCell>(style, std::move(reuseIdentifier));
}

XQTrendsNewsDoubleListCell::XQTrendsNewsDoubleListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQTrendsNewsDoubleListCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

std::shared_ptr<XQTrendsSingleView> XQTrendsNewsDoubleListCell::makeCard(int64_t type)
{
    auto card = XQTrendsSingleView::initWithType(type);
    // The card belongs to the row, so its tap handler holds the row weakly to avoid an ownership
    // cycle.
    std::weak_ptr<View> weak = weak_from_this();
    card->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
        if (auto row = std::static_pointer_cast<XQTrendsNewsDoubleListCell>(weak.lock()))
            row->singleViewTaped(recognizer);
    }));
    return card;
}

std::shared_ptr<XQTrendsSingleView> XQTrendsNewsDoubleListCell::leftView()
{
    if (!leftView_)
        leftView_ = makeCard(0);
    return leftView_;
}

std::shared_ptr<XQTrendsSingleView> XQTrendsNewsDoubleListCell::rightView()
{
    if (!rightView_)
        rightView_ = makeCard(1);
    return rightView_;
}

void XQTrendsNewsDoubleListCell::setupConstraints()
{
    auto content = contentView();
    auto left = leftView();
    auto right = rightView();
    content->addSubview(left);
    content->addSubview(right);
    setBackgroundColor(kit::Color::whiteColor());
    const XQMarginManager& margins = kMarginManager();
    kit::makeConstraints(left, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content);
        make.left().equalTo(content);
        make.width().equalTo(margins.recommendTrendsWidth);
        make.height().equalTo(margins.recommendTrendsHeight);
    });
    kit::makeConstraints(right, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content);
        // The right card starts exactly where the left one ends, so any visible gap has to come
        // from the cards themselves.
        make.left().equalTo(kit::rightAnchor(left));
        make.width().equalTo(margins.recommendTrendsWidth);
        make.height().equalTo(margins.recommendTrendsHeight);
    });
}

void XQTrendsNewsDoubleListCell::fillWithLeftModel(const std::shared_ptr<ATTrendModel>& left,
                                                   const std::shared_ptr<ATTrendModel>& right)
{
    // Visibility is set on every fill because rows are reused. Five trends make the pairs (1, 2),
    // (3, 4) and (5, none), and the last row must hide the right card that an earlier pair may
    // have shown.
    leftView()->setHidden(!left);
    rightView()->setHidden(!right);
    if (left)
        leftView()->fillModel(left);
    if (right)
        rightView()->fillModel(right);
}

void XQTrendsNewsDoubleListCell::singleViewTaped(kit::GestureRecognizer& recognizer)
{
    // Without a login the tap ends here: no event is recorded and the host is not told.
    if (!isLogin())
        return;
    auto card = std::dynamic_pointer_cast<XQTrendsSingleView>(recognizer.view());
    auto owner = delegate_.lock();
    if (!card || !owner)
        return;
    // Null when the card's trend is already gone, since the card does not keep it alive.
    auto trend = card->trendModel();
    if (!trend)
        return;
    // Keeps the row alive until this method returns, even if the host drops it during the call.
    // The event is recorded only now, so it counts just the taps that reach the host.
    auto keepAlive = shared_from_this();
    XQAnalytics::recordEventVersion2Value("trendsDetail", "moreTrends");
    owner->showTrendsDetail(trend->trendId);
}
