/*
 * Creates the views that news rows share, fills their texts and offers helpers for loading
 * pictures and placing the counters and separator. setup builds the views and then calls the
 * virtual setupConstraints, where a derived row can add views or change sizes. Later, fillModel
 * passes an article to fillNews, which writes the texts and asks for a new layout, and the derived
 * row's layoutSubviews sets the frames.
 */
#include "View/Base/XQNewsBaseCell.h"

#include <cmath>

#include "Util/XQMarginManager.h"
#include "View/Base/XQNewsLook.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

XQNewsBaseCell::XQNewsBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQNewsBaseCell::setup()
{
    XQTableViewCell::setup();
    // Defaults, set before setupConstraints runs so that an override there can replace them.
    width = XQMarginManager::sharedInstance().newsNormalWidth;
    height = XQMarginManager::sharedInstance().newsNormalHeight;

    // The cell owns the button, so the button's action must hold the cell weakly or neither would
    // be freed.
    std::weak_ptr<XQNewsBaseCell> weak = kit::sharedFrom(this);
    logoButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    logoButton_->addTarget(kit::weakAction(weak, &XQNewsBaseCell::goodsDetail), kit::ControlEvents::touchUpInside);
    logoButton_->setHidden(true);
    logoImageView_ = genImageView();
    logoImageView_->setHidden(true);
    logoLabel_ = genTitleLabel();
    logoLabel_->setNumberOfLines(1);
    logoLabel_->setFont(XQNewsLook::titleFont());
    logoLabel_->setTextColor(kit::Color::fromRGB255(21, 20, 26));
    logoLabel_->setHidden(true);
    isAd_ = genTitleLabel();
    isAd_->setText(" 推广 ");
    isAd_->setNumberOfLines(1);
    isAd_->setFont(kit::Font::systemFont(12));
    isAd_->setTextColor(kit::Color::fromRGB255(170, 170, 187));
    isAd_->layer().setBorderWidth(1);
    isAd_->layer().setBorderColor(kit::Color::fromRGB255(170, 170, 187));
    isAd_->layer().setCornerRadius(1.5);
    isAd_->setHidden(true);
    focusImageView_ = genImageView();
    titleLabel_ = genTitleLabel();
    titleLabel_->setFont(XQNewsLook::titleFont());
    readNumImageView_ = genImageView();
    readNumImageView_->setImage(kit::Image::named("news_read"));
    readNumImageView_->setContentMode(kit::ContentMode::center);
    readNumLabel_ = genLittleLabel();
    replyNumImageView_ = genImageView();
    replyNumImageView_->setImage(kit::Image::named("news_reply"));
    replyNumImageView_->setContentMode(kit::ContentMode::center);
    replyNumLabel_ = genLittleLabel();
    fromTime_ = genLittleLabel();
    fromTime_->setHidden(true);
    line_ = kit::View::create();
    line_->setBackgroundColor(kit::Color::fromRGB255(235, 235, 240));
    // Has to come last: it adds the views created above, and overrides use titleLabel_ straight
    // away.
    setupConstraints();
}

void XQNewsBaseCell::setupConstraints()
{
    // logoButton_ is added last so that it lies over the logo and its label and receives their
    // taps.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             logoImageView_, logoLabel_, isAd_, focusImageView_, titleLabel_, readNumImageView_, readNumLabel_,
             replyNumImageView_, replyNumLabel_, fromTime_, line_, logoButton_})
        contentView()->addSubview(view);
}

void XQNewsBaseCell::fillModel(const kit::Object& model)
{
    // An object that is not an article is ignored, and the row keeps what it showed before.
    if (auto news = model.as<ATNewsModel>())
        fillNews(*news);
}

void XQNewsBaseCell::fillNews(const ATNewsModel& news)
{
    titleLabel_->setText(news.title);
    replyNumLabel_->setText(std::to_string(news.replyCount));
    readNumLabel_->setText(std::to_string(news.readCount));
    fromTime_->setText(news.formatTime);
    setNeedsLayout();
}

std::optional<std::string> XQNewsBaseCell::getImages(const std::vector<ATImageModel>& images, size_t index,
                                                     kit::Size size)
{
    // The bounds test comes first, so a short list is not read past its end; an entry with an
    // empty address counts as missing.
    if (index >= images.size() || images[index].url.empty())
        return std::nullopt;
    return KQUtil::matchUrl(images[index].url, size);
}

double XQNewsBaseCell::screenWidth() const
{
    return kit::Screen::mainScreen().bounds().size.width;
}

void XQNewsBaseCell::placeCounters(double counterTop)
{
    kit::Size content = contentView()->bounds().size;
    kit::Size icon = readNumImageView_->image() ? readNumImageView_->image()->size() : kit::Size{12, 12};
    // The margin is added, so a negative one moves the icons in from the right edge. With a
    // content width of 320, a margin of -120 and 12 wide icons, the read icon starts at 188, its
    // count at 205, the reply icon at 250 and its count at 267.
    double iconRight = content.width + XQMarginManager::sharedInstance().newsSeeMargin;
    readNumImageView_->setFrame({iconRight - icon.width, counterTop, icon.width, icon.height});
    // The whole row is centred on the read icon: a top of 100 and a height of 12 give 106, and a
    // label 15 high then starts at round(98.5) = 99.
    double centre = counterTop + icon.height / 2;
    auto placeLabel = [centre](const std::shared_ptr<kit::Label>& label, double x) {
        kit::Size fit = label->sizeThatFits({200, 40});
        label->setFrame({x, std::round(centre - fit.height / 2), std::ceil(fit.width), std::ceil(fit.height)});
    };
    placeLabel(readNumLabel_, iconRight + 5);
    kit::Size replyIcon = replyNumImageView_->image() ? replyNumImageView_->image()->size() : icon;
    replyNumImageView_->setFrame({iconRight + 50, centre - replyIcon.height / 2, replyIcon.width, replyIcon.height});
    placeLabel(replyNumLabel_, replyNumImageView_->frame().maxX() + 5);
    kit::Size time = fromTime_->sizeThatFits({200, 40});
    // The time is aligned by its right edge, 15 in from the content's, so a longer text grows to
    // the left.
    fromTime_->setFrame({content.width - 15 - std::ceil(time.width), std::round(centre - time.height / 2),
                         std::ceil(time.width), std::ceil(time.height)});
}

void XQNewsBaseCell::placeLine(double lineAnchor)
{
    kit::Size content = contentView()->bounds().size;
    double w = screenWidth() - 10;
    // Flush with the content's right edge and 10 shorter than the screen: at 320 for both, it runs
    // from 10 to 320.
    line_->setFrame({content.width - w, lineAnchor + kLineInset, w, 0.5});
}

void XQNewsBaseCell::loadPicture(const std::shared_ptr<kit::ImageView>& imageView,
                                 const std::optional<std::string>& url, kit::Size size)
{
    if (!imageView)
        return;
    auto placeholder = KQUtil::createImageWithColor(kit::Color::fromRGB255(235, 235, 240));
    KQUtil::ImageLoadOptions options;
    options.defaultImage = placeholder;
    options.scaleSize = size;
    // An empty address still goes through the loader: it shows the placeholder and makes the view
    // drop a late answer for the previous row's picture.
    KQUtil::loadImage(imageView, url.value_or(std::string()), options);
}
