/*
 * Builds a like row once and refills it for each model. setup calls setupConstraints, which makes
 * the views and pins them to the avatar or to the content view's edges; fillModel afterwards
 * changes only texts and images, so it needs setup to have run. The generic fillModel unwraps the
 * object it gets and hands it to the typed one, which takes the liker from the row itself and the
 * author and cover from the row's trend.
 */
#include "View/Trends/XQTrendsFavCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "core/XQTheme.h"

std::shared_ptr<XQTrendsFavCell> XQTrendsFavCell::initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQTrendsFavCell>(style, std::move(reuseIdentifier));
}

XQTrendsFavCell::XQTrendsFavCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQTrendsFavCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

// Both makes and places the views, so it should run once per cell: a second run would add another
// set on top and leave the first one in the content view.
void XQTrendsFavCell::setupConstraints()
{
    auto content = contentView();
    headerImageView_ = genImageView();
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(15));
    userNameLabel_->setTextColor(XQTheme::black);
    contentLabel_ = genLabel();
    contentLabel_->setFont(kit::Font::systemFont(14));
    contentLabel_->setTextColor(XQTheme::lightGrayText);
    coverImageView_ = genImageView();
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{headerImageView_, userNameLabel_,
                                                                              contentLabel_, coverImageView_, line_})
        content->addSubview(view);
    auto avatar = headerImageView_;
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(38.0);
        make.height().equalTo(38.0);
        make.left().equalTo(content).offset(10);
        make.top().equalTo(content).offset(16);
    });
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(avatar));
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
    });
    // The two texts share the avatar's height: the name hangs from its top at 16 and this label
    // stands on its bottom at 54.
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(kit::bottomAnchor(avatar));
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
    });
    kit::makeConstraints(coverImageView_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(60.0);
        make.height().equalTo(60.0);
        make.right().equalTo(content).offset(-15);
        // 5 above and a side of 60 leave 5 below in the 70 high row.
        make.top().equalTo(content).offset(5);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kit::Screen::mainScreen().bounds().size.width);
        make.height().equalTo(0.5);
        // This puts the line at the row's very end: 16 + 38 + 15.5 = 69.5, and its own 0.5 makes
        // 70, which is kHeight. A change to the avatar's top or side has to be balanced here.
        make.top().equalTo(kit::bottomAnchor(avatar)).offset(15.5);
        make.left().equalTo(content);
    });
}

void XQTrendsFavCell::fillModel(const kit::Object& model)
{
    // An object of another type is ignored, and the row keeps what it showed.
    if (auto row = model.as<ATTrendCoterieModel>())
        fillModel(*row);
}

void XQTrendsFavCell::fillModel(const ATTrendCoterieModel& row)
{
    userNameLabel_->setText(row.userInfo.userName);
    contentLabel_->setText("喜欢 " + row.trends.userInfo.userName + " 的动态");

    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.scaleSize = {38, 38};
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(row.userInfo.icon, {30, 30}), avatar);

    // The address stays empty for a picture trend without images; the emptiness check also guards
    // front(), which is undefined on an empty vector.
    const ATTrendModel& trend = row.trends;
    std::string url;
    // Type 1 is a video trend; every other type is a picture trend.
    if (trend.type == 1)
        url = KQUtil::videoCoverUrl(trend.videoUrl, {50, 50});
    else if (!trend.images.empty())
        url = KQUtil::matchUrl(trend.images.front().url, {50, 50});
    KQUtil::ImageLoadOptions cover;
    // A plain image in the separator colour stands in while the cover loads.
    cover.defaultImage = KQUtil::createImageWithColor(XQTheme::line);
    cover.scaleSize = {60, 60};
    cover.placeHolderContentMode = 2;
    // A liked trend without a picture shows the placeholder, never the cover of the row's
    // previous use.
    KQUtil::loadImage(coverImageView_, url, cover);
}
