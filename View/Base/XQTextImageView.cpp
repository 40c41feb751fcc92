#include "View/Base/XQTextImageView.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "kit/ui/Label.h"
#include "core/XQTheme.h"

std::shared_ptr<XQTextImageView> XQTextImageView::create(const kit::Rect& frame)
{
    return kit::create<XQTextImageView>(frame);
}

XQTextImageView::XQTextImageView(const kit::Rect& frame)
    : kit::ImageView(frame), textCover_(kit::View::create()), postsLabel_(kit::Label::create()),
      contentLabel_(kit::Label::create()), liveTagLabel_(kit::Label::create())
{
    setImage(kPlaceholderImage());
    setContentMode(kit::ContentMode::scaleAspectFill);
    setClipsToBounds(true);

    textCover_->setHidden(true);
    postsLabel_->setFont(XQTheme::fontRegular(11));
    postsLabel_->setNumberOfLines(2);
    contentLabel_->setFont(XQTheme::fontMedium(13));
    contentLabel_->setNumberOfLines(3);
    textCover_->addSubview(postsLabel_);
    textCover_->addSubview(contentLabel_);

    liveTagLabel_->setText("直播中");
    liveTagLabel_->setFont(XQTheme::fontRegular(10));
    liveTagLabel_->setTextColor(kit::Color::whiteColor());
    liveTagLabel_->setTextAlignment(kit::TextAlignment::center);
    liveTagLabel_->setBackgroundColor(kit::Color::fromWhite(0, 0.5));
    liveTagLabel_->layer().setCornerRadius(2);
    liveTagLabel_->setClipsToBounds(true);
    liveTagLabel_->setHidden(true);
}

void XQTextImageView::setup()
{
    kit::ImageView::setup();
    addSubview(textCover_);
    addSubview(liveTagLabel_);
}

void XQTextImageView::fillPosts(const std::string& posts, const std::string& content, bool darkMode)
{
    textCover_->setHidden(false);
    postsLabel_->setText(posts);
    contentLabel_->setText(content);
    kit::Color textColor = darkMode ? kit::Color::whiteColor() : XQTheme::black;
    textCover_->setBackgroundColor(darkMode ? kit::Color::fromRGB255(44, 44, 49) : XQTheme::background);
    postsLabel_->setTextColor(textColor);
    contentLabel_->setTextColor(textColor);
    setNeedsLayout();
}

void XQTextImageView::hideTextCover()
{
    textCover_->setHidden(true);
}

void XQTextImageView::setLiveTagWithHideLiveTag(bool hideLiveTag)
{
    liveTagLabel_->setHidden(hideLiveTag);
}

void XQTextImageView::layoutSubviews()
{
    kit::ImageView::layoutSubviews();
    kit::Rect b = bounds();
    textCover_->setFrame(b);
    double inset = 8;
    double width = std::max(0.0, b.width() - 2 * inset);
    postsLabel_->setFrame({inset, inset, width, 30});
    contentLabel_->setFrame({inset, inset + 32, width, std::max(0.0, b.height() - inset * 2 - 32)});
    liveTagLabel_->setFrame({6, 6, 40, 16});
}
