/*
 * Shows either a post or an identify request in one row of a picture, a title, two small texts and
 * a divider. Unlike a constraint-based row, it computes its frames by hand in layoutSubviews(),
 * and setupConstraints() merely adds the views. Both fill methods load the picture, set the three
 * texts and ask for a new layout, because the text frames depend on the measured strings. The row
 * keeps no reference to the model it was filled from.
 */
#include "View/Goods/XQGoodsDetailCell.h"

#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
constexpr double kDetailRowPictureSide = 45;
}

std::shared_ptr<XQGoodsDetailCell> XQGoodsDetailCell::initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier)
{
    return kit::create<XQGoodsDetailCell>(style, std::move(reuseIdentifier));
}

XQGoodsDetailCell::XQGoodsDetailCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

void XQGoodsDetailCell::setup()
{
    XQTableViewCell::setup();
    headerImageView_ = kit::ImageView::create();
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setClipsToBounds(true);
    titleLabel_ = kit::Label::create();
    titleLabel_->setNumberOfLines(1);
    subLabel_ = kit::Label::create();
    subLabel_->setFont(kit::Font::systemFont(13));
    subLabel_->setTextColor(XQTheme::grayText);
    sub2Label_ = kit::Label::create();
    sub2Label_->setFont(kit::Font::systemFont(13));
    sub2Label_->setTextColor(XQTheme::grayText);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    // Runs last, when all five views exist to be added.
    setupConstraints();
}

void XQGoodsDetailCell::setupConstraints()
{
    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{headerImageView_, titleLabel_, subLabel_,
                                                                             sub2Label_, line_})
        cv->addSubview(view);
}

void XQGoodsDetailCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    const double width = contentView()->bounds().size.width;
    headerImageView_->setFrame({15, 10, kDetailRowPictureSide, kDetailRowPictureSide});
    // Text starts at 15 + 45 + 10 = 70, clear of the picture.
    const double textX = 15 + kDetailRowPictureSide + 10;
    // A practically unlimited box makes sizeThatFits() return the text's natural size; just the
    // height is used for the title.
    kit::Size title = titleLabel_->sizeThatFits({1e6, 1e6});
    // The title ends 30 short of the right edge: a content width of 375 leaves 275 for it. The
    // clamp stops the width from going negative while the content view is narrower than 100, such
    // as before it has a size.
    titleLabel_->setFrame({textX, 10, std::max(0.0, width - 30 - textX), title.height});
    kit::Size sub = subLabel_->sizeThatFits({1e6, 1e6});
    subLabel_->setFrame({textX, titleLabel_->frame().maxY() + 5, sub.width, sub.height});
    kit::Size sub2 = sub2Label_->sizeThatFits({1e6, 1e6});
    // Follows the first text after a gap of 20, so it shifts with that text's length. Half the
    // height difference centres the two on one line.
    sub2Label_->setFrame({subLabel_->frame().maxX() + 20, subLabel_->frame().origin.y + (sub.height - sub2.height) / 2,
                          sub2.width, sub2.height});
    // The top is 10 + 45 + 9.5 = 64.5, so the half-point line ends exactly at kCellHeight.
    line_->setFrame({0, 10 + kDetailRowPictureSide + 9.5, kit::Screen::mainScreen().bounds().size.width, 0.5});
}

void XQGoodsDetailCell::loadPicture(const std::string& url)
{
    // The placeholder alone when there is no picture, never the previous row's.
    headerImageView_->setFrame({15, 10, kDetailRowPictureSide, kDetailRowPictureSide});
    // The frame is set before loading because a fill can come before the first layoutSubviews(),
    // when the image view would still have no size.
    KQUtil::loadImage(headerImageView_, url.empty() ? std::string() : KQUtil::matchUrl(url, {kDetailRowPictureSide, kDetailRowPictureSide}));
}

void XQGoodsDetailCell::fillModel(const kit::Object& model)
{
    // Dereferencing the typed pointer selects the ATPostsModel overload; passing the object on as
    // a kit::Object would call this method again without end.
    if (auto post = model.as<ATPostsModel>())
        fillModel(*post);
    else if (auto identify = model.as<ATIdentifyModel>())
        fillIdentifyModel(*identify);
}

void XQGoodsDetailCell::fillModel(const ATPostsModel& post)
{
    loadPicture(post.userInfo.icon);
    titleLabel_->setText(post.content);
    subLabel_->setText(std::to_string(post.fav) + "人点赞");
    sub2Label_->setText(std::to_string(post.reply) + "人回复");
    // The second text's position depends on the first one's new width, so changed texts need their
    // frames computed again.
    setNeedsLayout();
}

std::string XQGoodsDetailCell::verdictText(int64_t question)
{
    static const char* const kVerdicts[] = {"未鉴定", "鉴定为真", "鉴定为假", "待补图", "无法鉴定"};
    // Guards the array lookup below: the five entries have indexes 0 to 4, so 2 gives "鉴定为假" and 5
    // or -1 gives an empty string.
    if (question < 0 || question > 4)
        return "";
    return kVerdicts[question];
}

void XQGoodsDetailCell::fillIdentifyModel(const ATIdentifyModel& identify)
{
    // A request without pictures passes an empty url, which loadPicture() accepts; calling front()
    // on the empty list would be undefined.
    loadPicture(identify.images.empty() ? std::string() : identify.images.front().url);
    titleLabel_->setText(identify.title);
    subLabel_->setText(identify.formatTime);
    sub2Label_->setText(verdictText(identify.question));
    setNeedsLayout();
}
