/*
 * Helpers for picture tiles: one picks and sizes the address, one loads it over a plain
 * placeholder, one builds the tappable view. The result of firstPictureUrl can go straight into
 * load with the same size.
 */
#include "View/Trends/XQHotPieceImage.h"

#include "View/Base/XQTextImageView.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"

std::optional<std::string> XQHotPieceImage::firstPictureUrl(const std::vector<ATImageModel>& images, kit::Size size)
{
    if (images.empty())
        return std::nullopt;
    const std::string& url = images.front().url;
    // An empty address skips the size matching and stays empty, which keeps it distinct from the
    // empty list's nullopt.
    return url.empty() ? std::string() : KQUtil::matchUrl(url, size);
}

void XQHotPieceImage::load(const std::shared_ptr<kit::ImageView>& imageView, const std::optional<std::string>& url,
                           kit::Size size)
{
    KQUtil::ImageLoadOptions options;
    options.defaultImage = KQUtil::createImageWithColor(XQTheme::line);
    options.scaleSize = size;
    options.placeHolderContentMode = 2;
    // Here the two cases meet: nullopt is loaded as empty text too.
    KQUtil::loadImage(imageView, url.value_or(std::string()), options);
}

std::shared_ptr<XQTextImageView> XQHotPieceImage::makeTile(std::function<void(kit::GestureRecognizer&)> onTap)
{
    auto view = XQTextImageView::create();
    view->setContentMode(kit::ContentMode::scaleAspectFill);
    view->setClipsToBounds(true);
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(std::move(onTap)));
    return view;
}
