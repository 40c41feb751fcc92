/*
 * Builds and fills the feed row for an identify request. The picture, text and time views come
 * from XQGAllBaseCell, and this class adds a status label and places all four with constraints.
 * setup() has to run before fillModel(), which writes into the label created there. fillModel()
 * copies what it needs into the views and keeps no reference to the request.
 */
#include "View/Goods/XQGIdentifyCell.h"

#include "Util/VexorConstants.h"
#include "View/Goods/XQGoodsDetailCell.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kIdentifyRowPicture = 45;
}

std::shared_ptr<XQGIdentifyCell> XQGIdentifyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQGIdentifyCell>(style, std::move(reuseIdentifier));
}

XQGIdentifyCell::XQGIdentifyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQGAllBaseCell(style, std::move(reuseIdentifier))
{
}

void XQGIdentifyCell::setup()
{
    // Created before setupConstraints() runs, since that method adds the label to the content view
    // and anchors it.
    statusLabel_ = kit::Label::create();
    statusLabel_->setFont(kit::Font::systemFont(13));
    statusLabel_->setTextColor(XQTheme::lightGrayText);
    XQGAllBaseCell::setup();
    setupConstraints();
}

void XQGIdentifyCell::setupConstraints()
{
    XQGAllBaseCell::setupConstraints();
    auto cv = contentView();
    auto picture = std::static_pointer_cast<kit::View>(headerImageView());
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{picture, contentLabel(), statusLabel_, timeLabel()})
        cv->addSubview(view);
    // A top margin of 10 and a side of 45 end the picture at y = 55, which leaves 10 below it in a
    // 65 pt row.
    kit::updateConstraints(picture, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kIdentifyRowPicture);
        make.height().equalTo(kIdentifyRowPicture);
        make.left().equalTo(cv).offset(10);
        make.top().equalTo(cv).offset(10);
    });
    kit::updateConstraints(contentLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(picture)).offset(7);
        make.top().equalTo(kit::topAnchor(picture));
        make.right().equalTo(cv).offset(-10);
    });
    // Bottom-aligned with the picture, as is the time label, so title and verdict span exactly the
    // picture's height.
    kit::updateConstraints(statusLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(contentLabel()));
        make.bottom().equalTo(kit::bottomAnchor(picture));
    });
    kit::updateConstraints(timeLabel(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(cv).offset(-10);
        make.bottom().equalTo(kit::bottomAnchor(picture));
    });
}

void XQGIdentifyCell::fillModel(const kit::Object& object)
{
    auto identify = object.as<ATIdentifyModel>();
    if (!identify)
        return;
    // The emptiness test must come first, because front() on an empty vector is undefined
    // behaviour.
    const std::string url = identify->images.empty() ? std::string() : identify->images.front().url;
    // An empty url skips matchUrl and is passed on as it is, with the placeholder as the image to
    // show.
    KQUtil::loadImage(headerImageView(), url.empty() ? std::string() : KQUtil::matchUrl(url, {kIdentifyRowPicture, kIdentifyRowPicture}),
                      kPlaceholderImage());
    contentLabel()->setText(identify->title);
    // The wording is shared with XQGoodsDetailCell, so a changed verdict text shows in both rows.
    // A question of 3, for example, gives "待补图".
    statusLabel_->setText(XQGoodsDetailCell::verdictText(identify->question));
    timeLabel()->setText(identify->formatTime);
}
