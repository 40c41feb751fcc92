/*
 * Stacks a picture tile, a shade and a caption, and switches between looks by setting their
 * contents and hiding or showing the overlays. Each fill sets the caption, the shade's visibility,
 * the text cover and the live badge, so a reused preview keeps no overlay from its previous look.
 * The text look leaves the tile's picture alone, because the cover lies over it.
 */
#include "View/Base/XQSimpleStyleView.h"

#include "Util/VexorConstants.h"
#include "View/Base/XQTextImageView.h"
#include "core/ImageViewUrl.h"
#include "core/KQUtilImages.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/graphics/Geometry.h"
#include "core/XQTheme.h"

std::shared_ptr<XQSimpleStyleView> XQSimpleStyleView::create(const kit::Rect& frame)
{
    return kit::create<XQSimpleStyleView>(frame);
}

// Only makes the parts. Adding and constraining them waits for setup(), because shared_from_this()
// needs a shared owner, which doesn't exist yet inside a constructor.
XQSimpleStyleView::XQSimpleStyleView(const kit::Rect& frame)
    : kit::View(frame), textImageView_(XQTextImageView::create()),
      imageView_(kit::ImageView::createWithImage(kit::Image::named("231_mask"))), titleLabel_(kit::Label::create())
{}

void XQSimpleStyleView::setup()
{
    kit::View::setup();
    // The order of adding is the stacking order: the shade must lie over the picture and the
    // caption over the shade.
    addSubview(textImageView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    titleLabel_->setFont(XQTheme::fontRegular(11));
    titleLabel_->setTextColor(kit::Color::fromHex(0xE4E4EF));
    titleLabel_->setNumberOfLines(1);

    auto self = shared_from_this();
    kit::makeConstraints(textImageView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
    auto picture = std::static_pointer_cast<kit::View>(textImageView_);
    kit::makeConstraints(imageView_, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(40.0);
        make.left().right().bottom().equalTo(picture);
    });
    // The caption is inset by 10 on both sides, so a preview 117 wide leaves it 97 for its single
    // line.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(23.0);
        make.bottom().equalTo(picture);
        make.left().equalTo(picture).offset(10);
        make.right().equalTo(picture).offset(-10);
    });
}

void XQSimpleStyleView::fillWithTextStyle(const std::string& posts, const std::string& postsContent,
                                          const std::string& desc, bool darkMode)
{
    textImageView_->fillPosts(posts, postsContent, darkMode);
    titleLabel_->setText(desc);
    textImageView_->setLiveTagWithHideLiveTag(true);
    imageView_->setHidden(true);
}

void XQSimpleStyleView::fillWithImageStyle(const std::string& url, const std::string& desc)
{
    KQUtil::loadImage(textImageView_, url);
    titleLabel_->setText(desc);
    textImageView_->hideTextCover();
    textImageView_->setLiveTagWithHideLiveTag(true);
    // The shade only backs the caption, so a picture without one stays unshaded.
    imageView_->setHidden(desc.empty());
}

void XQSimpleStyleView::fillWithLive(const std::string& url, int64_t online)
{
    KQUtil::loadImage(textImageView_, url);
    titleLabel_->setText(kit::integerText(online) + "人正在观看");
    textImageView_->hideTextCover();
    textImageView_->setLiveTagWithHideLiveTag(false);
    // The caption is never empty here, so the shade needs no condition.
    imageView_->setHidden(false);
}

void XQSimpleStyleView::clear()
{
    titleLabel_->setText("");
    imageView_->setImage(nullptr);
    textImageView_->setImage(nullptr);
    // A picture still on its way for an earlier look must not land on the cleared preview.
    setImageViewUrl(*textImageView_, std::nullopt);
    // Empty texts also bring the cover back in its light colours, which leaves a blank panel.
    textImageView_->fillPosts("", "", false);
}
