/*
 * Fills and lays out a row with text on the left and a thumbnail on the right, and works out a
 * row's height before any cell exists. The static height calculation and the layout pass measure
 * the title with the same label settings and margins, so a number changed in one has to change in
 * the other. Filling requests a new layout because the time sits below a title of varying height.
 */
#include "View/News/XQNewsTableViewCell.h"

#include <cmath>

#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

std::shared_ptr<kit::Label> newsTitleLabel()
{
    auto label = kit::Label::create();
    label->setFont(kit::Font::systemFont(16));
    label->setTextColor(XQTheme::black);
    label->setNumberOfLines(2);
    return label;
}

} // namespace

std::shared_ptr<XQNewsTableViewCell> XQNewsTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                                                        std::string reuseIdentifier)
{
    return kit::create<XQNewsTableViewCell>(style, std::move(reuseIdentifier));
}

XQNewsTableViewCell::XQNewsTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

double XQNewsTableViewCell::rowHeight(const ATNewsModel& news, double width)
{
    auto label = newsTitleLabel();
    label->setText(news.title);
    // Margins of 15, a gap of 10 and the picture leave 235 points for the title in a 375-point
    // row. The clamp stops a very narrow row from giving a negative width.
    double titleWidth = std::max(0.0, width - 15 - 10 - kPictureWidth - 15);
    double title = std::ceil(label->sizeThatFits({titleWidth, 1000}).height);
    // A 40-point title gives 12 + 40 + 10 + 17 + 12 = 91, so the picture's minimum of 75 + 24 = 99
    // decides.
    double text = 12 + title + 10 + 17 + 12;
    return std::max(text, kPictureHeight + 24);
}

void XQNewsTableViewCell::setup()
{
    XQTableViewCell::setup();
    titleLabel_ = newsTitleLabel();
    timeLabel_ = genLittleLabel();
    pictureView_ = genImageView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel_, timeLabel_, pictureView_})
        contentView()->addSubview(view);
}

void XQNewsTableViewCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Size size = contentView()->bounds().size;
    pictureView_->setFrame({size.width - 15 - kPictureWidth, 12, kPictureWidth, kPictureHeight});
    double titleWidth = std::max(0.0, size.width - 15 - 10 - kPictureWidth - 15);
    double title = std::ceil(titleLabel_->sizeThatFits({titleWidth, 1000}).height);
    titleLabel_->setFrame({15, 12, titleWidth, title});
    timeLabel_->setFrame({15, titleLabel_->frame().maxY() + 10, titleWidth, 17});
}

void XQNewsTableViewCell::fillModel(const ATNewsModel& news)
{
    titleLabel_->setText(news.title);
    std::string time = news.formatTime;
    // A count of zero is left out, and the two spaces are added only after a non-empty time.
    if (news.readCount > 0)
        time += (time.empty() ? "" : "  ") + std::to_string(news.readCount) + "阅读";
    timeLabel_->setText(time);
    // The cover wins; the first image stands in when the cover is empty.
    std::string url = news.cover.empty() && !news.images.empty() ? news.images.front().url : news.cover;
    if (!url.empty())
        KQUtil::loadImage(pictureView_, KQUtil::matchUrl(url, {kPictureWidth, kPictureHeight}));
    setNeedsLayout();
}
