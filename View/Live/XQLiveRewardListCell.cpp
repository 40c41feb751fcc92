/*
 * Lays out and fills a single-line ranking row: place, avatar, name and amount from left to right.
 * The views are made once in setup; each fill then writes the place, picture, name and amount
 * again, so nothing is carried over on purpose from an earlier row. The cell keeps no copy of the
 * model.
 */
#include "View/Live/XQLiveRewardListCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kRowAvatarSide = 38;
// Serves three times: as the width of the place column, the avatar's left edge and the part of the
// row the separator leaves free. The avatar therefore spans 45 to 83 points.
constexpr double kRowAvatarLeft = 45;
} // namespace

std::shared_ptr<XQLiveRewardListCell> XQLiveRewardListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                          std::string reuseIdentifier)
{
    return kit::create<XQLiveRewardListCell>(style, std::move(reuseIdentifier));
}

XQLiveRewardListCell::XQLiveRewardListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQLiveRewardListCell::setup()
{
    XQTableViewCell::setup();
    auto content = contentView();
    rankLabel_ = genLittleLabel();
    headerView_ = genImageView();
    nameLabel_ = genLabel();
    commentLabel_ = genLittleLabel();
    line_ = kit::View::create();
    for (const std::shared_ptr<kit::View>& v :
         std::initializer_list<std::shared_ptr<kit::View>>{rankLabel_, headerView_, nameLabel_, commentLabel_, line_})
        content->addSubview(v);

    rankLabel_->setFont(XQTheme::fontRegular(15));
    rankLabel_->setTextColor(kit::Color::blackColor());
    rankLabel_->setTextAlignment(kit::TextAlignment::center);
    kit::makeConstraints(rankLabel_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.left().equalTo(content);
        // The column has the full width up to the avatar, so centred numbers line up from row to
        // row whatever their digits.
        make.width().equalTo(kRowAvatarLeft);
    });
    kit::makeConstraints(headerView_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(rankLabel_);
        make.left().equalTo(content).offset(kRowAvatarLeft);
        make.size().equalTo(kit::Size{kRowAvatarSide, kRowAvatarSide});
    });
    nameLabel_->setNumberOfLines(1);
    nameLabel_->setFont(XQTheme::fontRegular(15));
    nameLabel_->setTextColor(XQTheme::black);
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(headerView_);
        make.left().equalTo(kit::rightAnchor(headerView_)).offset(10);
        // A limit, not a fixed width: a short name draws the amount closer. The name starts at 83
        // + 10 = 93, so the amount starts at 93 + 140 + 10 = 243 at the latest.
        make.width().lessThanOrEqualTo(140.0);
    });
    commentLabel_->setFont(XQTheme::fontRegular(13));
    commentLabel_->setTextColor(XQTheme::grayText);
    kit::makeConstraints(commentLabel_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(headerView_);
        make.left().equalTo(kit::rightAnchor(nameLabel_)).offset(10);
    });
    line_->setBackgroundColor(XQTheme::line);
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(content);
        make.left().equalTo(kit::leftAnchor(headerView_));
        // Starting at the avatar's left edge, this reaches the right edge of the screen: 375 - 45
        // = 330 points.
        make.width().equalTo(kScreenSize().width - kRowAvatarLeft);
        make.height().equalTo(0.5);
    });
}

// An object of another type leaves the row as it was. The typed overload does the work and is the
// better match here, so there is no recursion.
void XQLiveRewardListCell::fillModel(const kit::Object& model)
{
    if (auto row = model.as<ATRewardTopModel>())
        fillModel(*row);
}

void XQLiveRewardListCell::fillModel(const ATRewardTopModel& model)
{
    // The place comes from the model as it is, with no range check and no link to the row's
    // position in the table.
    rankLabel_->setText(std::to_string(model.index));
    const std::string& icon = model.userInfo.icon;
    // Cut round at the avatar's size (the cell may not be laid out yet when it is filled).
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kDefaultAvatarImage();
    options.scaleSize = {kRowAvatarSide, kRowAvatarSide};
    // An empty icon bypasses matchUrl and goes on as an empty string; the default picture is set
    // in the options in either case.
    KQUtil::loadImage(headerView_, icon.empty() ? std::string() : KQUtil::matchUrl(icon, {kRowAvatarSide, kRowAvatarSide}), options);
    nameLabel_->setText(model.userInfo.userName);
    commentLabel_->setText("送出" + std::to_string(model.amount) + "Kiv币");
}
