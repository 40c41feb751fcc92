/*
 * Shows one member's place in a ranking: rank, avatar, name and total from the left, the day count
 * and its unit from the right. setup creates the labels with placeholder texts, and fillModel
 * replaces those that depend on the record. changeUsername may then put "我" in place of the name,
 * so it has to be called after fillModel. Each of these changes asks for a layout, where widths
 * are measured from the current texts.
 */
#include "View/ClockIn/XQClockInUserRankCell.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "View/Base/XQUserAvatorView.h"
#include "core/XQTheme.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Label.h"

namespace {

// The left columns follow from these: the rank takes 10 to 45, the avatar 45 to 83, and the name
// starts 8 points later at 91.
constexpr double kRankAvatarSide = 38;
constexpr double kRankAvatarLeft = 45;
constexpr double kRankLabelWidth = 35;
constexpr double kRankNameMaxWidth = 110;

std::shared_ptr<kit::Label> rankLabelMade(const kit::Font& font, const kit::Color& color, const std::string& text)
{
    auto label = kit::Label::create();
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(1);
    label->setText(text);
    return label;
}

} // namespace

std::shared_ptr<XQClockInUserRankCell> XQClockInUserRankCell::initWithStyle(kit::TableViewCellStyle style,
                                                                            std::string reuseIdentifier)
{
    return kit::create<XQClockInUserRankCell>(style, std::move(reuseIdentifier));
}

XQClockInUserRankCell::XQClockInUserRankCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQClockInUserRankCell::setup()
{
    XQTableViewCell::setup();
    rankLabel_ = rankLabelMade(kit::Font::systemFont(20), XQTheme::black, "");
    rankLabel_->setTextAlignment(kit::TextAlignment::center);
    nameLabel_ = rankLabelMade(XQTheme::fontRegular(15), XQTheme::black, "用户名");
    avatarImageView_ = XQUserAvatorView::create();
    avatarImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    avatarImageView_->setUserInteractionEnabled(true);
    totalLabel_ = rankLabelMade(XQTheme::fontRegular(13), XQTheme::lightGrayText, "累计 天");
    constantLabel_ = rankLabelMade(XQTheme::fontRegular(22), XQTheme::black, "");
    dayAppendLabel_ = rankLabelMade(XQTheme::fontRegular(12), XQTheme::black, "天");
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    auto content = contentView();
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
             rankLabel_, avatarImageView_, nameLabel_, totalLabel_, constantLabel_, dayAppendLabel_, line_})
        content->addSubview(view);
}

void XQClockInUserRankCell::setLine(std::shared_ptr<kit::View> line)
{
    // Setting the present line again changes nothing. Another one replaces it in the content view,
    // and null leaves the row without a separator, which layoutSubviews allows for.
    if (line == line_)
        return;
    if (line_)
        line_->removeFromSuperview();
    line_ = std::move(line);
    if (line_)
        contentView()->addSubview(line_);
    setNeedsLayout();
}

// Longer ranks get smaller type to suit the fixed 35-point column: 5 gives 20, 50 gives 17 and 500
// gives 14. A rank of 0 or less falls into the first step, so the "-" shown for it is drawn at 20.
double XQClockInUserRankCell::rankFontSize(int64_t rank)
{
    if (rank < 10)
        return 20;
    if (rank < 99)
        return 17;
    if (rank < 999)
        return 14;
    if (rank < 9999)
        return 10;
    if (rank < 99999)
        return 8;
    return 10;
}

void XQClockInUserRankCell::fillModel(const kit::Object& model)
{
    // An object of another type leaves the row's contents unchanged.
    if (auto record = model.as<ATClockInUsersModel>())
        fillModel(*record);
}

void XQClockInUserRankCell::fillModel(const ATClockInUsersModel& model)
{
    // Ranks start at 1; 0 or a negative number means no place and shows as "-".
    rankLabel_->setText(model.rank > 0 ? std::to_string(model.rank) : "-");
    nameLabel_->setText(model.userInfo.userName);
    constantLabel_->setText(std::to_string(model.num));
    totalLabel_->setText("累计" + std::to_string(model.total) + "天");
    // A record without a member keeps the avatar and the rank's type it showed.
    if (model.userInfo.userId != 0 || !model.userInfo.userName.empty() || !model.userInfo.icon.empty()) {
        avatarImageView_->fillModel(kRankAvatarSide, 1, model.userInfo);
        rankLabel_->setFont(XQTheme::fontMedium(rankFontSize(model.rank)));
    }
    setNeedsLayout();
}

void XQClockInUserRankCell::changeUsername(bool mine)
{
    // False does not bring a name back; the name set by fillModel simply stays.
    if (!mine)
        return;
    nameLabel_->setText("我");
    setNeedsLayout();
}

void XQClockInUserRankCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Rect b = contentView()->bounds();
    const double midY = b.height() / 2;
    avatarImageView_->setFrame({kRankAvatarLeft, midY - kRankAvatarSide / 2, kRankAvatarSide, kRankAvatarSide});
    kit::Size rank = rankLabel_->intrinsicContentSize();
    rankLabel_->setFrame({kRankAvatarLeft - kRankLabelWidth, midY - rank.height / 2, kRankLabelWidth, rank.height});
    kit::Size name = nameLabel_->intrinsicContentSize();
    // A long name is held to 110 points so that the total beside it keeps its place: a 60-point
    // name puts the total at 91 + 60 + 8 = 159, and a capped one puts it at 209 at the latest.
    double nameWidth = std::min(kRankNameMaxWidth, name.width);
    double nameX = kRankAvatarLeft + kRankAvatarSide + 8;
    nameLabel_->setFrame({nameX, midY - name.height / 2, nameWidth, name.height});
    kit::Size total = totalLabel_->intrinsicContentSize();
    totalLabel_->setFrame({nameX + nameWidth + 8, midY - total.height / 2, total.width, total.height});
    kit::Size count = constantLabel_->intrinsicContentSize();
    // The count's right edge stays 35 points from the content's edge, so more digits grow to the
    // left and the unit, which ends 20 points from that edge, does not move.
    kit::Rect countFrame{b.width() - 35 - count.width, midY - count.height / 2, count.width, count.height};
    constantLabel_->setFrame(countFrame);
    kit::Size unit = dayAppendLabel_->intrinsicContentSize();
    // Set by the count's lower edge, not by the row's middle: the small unit ends 3 points above
    // the bottom of the larger number's frame.
    dayAppendLabel_->setFrame(
        {b.width() - 20 - unit.width, countFrame.maxY() - 3 - unit.height, unit.width, unit.height});
    if (line_)
        line_->setFrame({20, b.height() - 0.5, kit::Screen::mainScreen().bounds().size.width - 20, 0.5});
}
