/*
 * Lays out and fills a taller ranking row, with a medal at the left and the amount under the name.
 * Views and constraints are made once in setup, and each fill writes picture, name, amount and
 * medal again. The medal pictures are looked up at the first fill and then kept by the cell, which
 * holds on to them but not to the model.
 */
#include "View/Live/XQLiveRewardListMedalCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kMedalAvatarSide = 70;
constexpr double kMedalAvatarLeft = 45;
// With its left edge at 10 the medal ends at 35, which leaves 10 points before the avatar at 45.
constexpr double kMedalSide = 25;
} // namespace

std::shared_ptr<XQLiveRewardListMedalCell> XQLiveRewardListMedalCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                    std::string reuseIdentifier)
{
    return kit::create<XQLiveRewardListMedalCell>(style, std::move(reuseIdentifier));
}

XQLiveRewardListMedalCell::XQLiveRewardListMedalCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQLiveRewardListMedalCell::setup()
{
    XQTableViewCell::setup();
    auto content = contentView();
    headerView_ = genImageView();
    medalView_ = genImageView();
    // Stands in only until the first fill, since every branch of the switch in fillModel replaces
    // it.
    medalView_->setImage(kit::Image::named("icon_header"));
    nameLabel_ = genLabel();
    commentLabel_ = genLittleLabel();
    line_ = kit::View::create();
    for (const std::shared_ptr<kit::View>& v :
         std::initializer_list<std::shared_ptr<kit::View>>{headerView_, medalView_, nameLabel_, commentLabel_, line_})
        content->addSubview(v);

    // Centred in the row: at a height of 85 the 70-point avatar has 7.5 points above and below it,
    // and spans 45 to 115 across.
    kit::makeConstraints(headerView_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.left().equalTo(content).offset(kMedalAvatarLeft);
        make.size().equalTo(kit::Size{kMedalAvatarSide, kMedalAvatarSide});
    });
    kit::makeConstraints(medalView_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.left().equalTo(content).offset(10);
        make.size().equalTo(kit::Size{kMedalSide, kMedalSide});
    });
    nameLabel_->setNumberOfLines(1);
    nameLabel_->setFont(XQTheme::fontRegular(16));
    nameLabel_->setTextColor(XQTheme::black);
    // Pinned on both sides, so a long name cannot pass the right margin. On a 375-point screen it
    // runs from 130 to 360, that is 230 points. The amount below hangs from this label's bottom
    // and left edges.
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(headerView_)).offset(10);
        make.left().equalTo(kit::rightAnchor(headerView_)).offset(15);
        make.right().equalTo(content).offset(-15);
    });
    commentLabel_->setFont(XQTheme::fontRegular(13));
    commentLabel_->setTextColor(XQTheme::grayText);
    kit::makeConstraints(commentLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(nameLabel_)).offset(7);
        make.left().equalTo(kit::leftAnchor(nameLabel_));
    });
    line_->setBackgroundColor(XQTheme::line);
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(content);
        make.left().equalTo(kit::leftAnchor(headerView_));
        // The separator begins under the avatar and ends at the screen's right edge.
        make.width().equalTo(kScreenSize().width - kMedalAvatarLeft);
        make.height().equalTo(0.5);
    });
}

// Ignores objects of another type, leaving the earlier row's contents; a match goes to the typed
// overload.
void XQLiveRewardListMedalCell::fillModel(const kit::Object& model)
{
    if (auto row = model.as<ATRewardTopModel>())
        fillModel(*row);
}

void XQLiveRewardListMedalCell::fillModel(const ATRewardTopModel& model)
{
    const std::string& icon = model.userInfo.icon;
    // Cut round at the avatar's size (the cell may not be laid out yet when it is filled).
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kDefaultAvatarImage();
    options.scaleSize = {kMedalAvatarSide, kMedalAvatarSide};
    // matchUrl is asked for the avatar's own size, and only when there is an icon. Without one an
    // empty string is loaded, with the default picture in the options.
    KQUtil::loadImage(headerView_, icon.empty() ? std::string() : KQUtil::matchUrl(icon, {kMedalAvatarSide, kMedalAvatarSide}), options);
    nameLabel_->setText(model.userInfo.userName);
    commentLabel_->setText("打赏" + std::to_string(model.amount) + "Kiv币");
    // The three pictures are set together, so testing the first answers for all of them. Later
    // fills of a reused cell skip the lookups; if the first came back null, the next fill would
    // look up all three again.
    if (!firMedal_) {
        firMedal_ = kit::Image::named("232_rank_fir");
        sndMedal_ = kit::Image::named("232_rank_snd");
        trdMedal_ = kit::Image::named("232_rank_trd");
    }
    // Places count from 1, so an index of 0 gets no medal.
    switch (model.index) {
    case 1: medalView_->setImage(firMedal_); break;
    case 2: medalView_->setImage(sndMedal_); break;
    case 3: medalView_->setImage(trdMedal_); break;
    // A reused cell would otherwise keep the medal of the row it showed before.
    default: medalView_->setImage(nullptr); break;
    }
}
