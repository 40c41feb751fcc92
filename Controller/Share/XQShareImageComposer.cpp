#include "Controller/Share/XQShareImageComposer.h"

#include <cmath>

#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"

#include "api/trend/ATImageModel.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace XQShareImageComposer {

namespace {

constexpr double kFooterHeight = 54;
constexpr double kAvatarSide = 38;

} // namespace

std::shared_ptr<kit::Image> resizedImageToFitInSize(const std::shared_ptr<kit::Image>& image, kit::Size size,
                                                    bool scaleIfSmaller)
{
    if (!image)
        return nullptr;
    kit::Size own = image->size();
    if (own.width <= 0 || own.height <= 0)
        return image;
    double ratio = std::min(size.width / own.width, size.height / own.height);
    if (ratio >= 1 && !scaleIfSmaller)
        return image;
    kit::Size target{std::floor(own.width * ratio), std::floor(own.height * ratio)};
    if (target.width < 1 || target.height < 1)
        return image;
    return image->resized(target);
}

std::vector<std::shared_ptr<kit::Image>> genTagImagesWithImageModels(
    const std::vector<ATImageModel>& models, const std::vector<std::shared_ptr<kit::Image>>& images, kit::Size size)
{
    std::vector<std::shared_ptr<kit::Image>> out;
    for (size_t i = 0; i < models.size() && i < images.size(); ++i) {
        if (!images[i])
            continue;
        kit::Size area = out.empty() ? size : kit::Size{size.width / 2, size.height / 2};
        auto view = kit::View::create({0, 0, area.width, area.height});
        auto picture = kit::ImageView::createWithImage(images[i]);
        picture->setFrame(view->bounds());
        picture->setContentMode(kit::ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        view->addSubview(picture);
        out.push_back(kit::snapshotView(*view, true));
    }
    return out;
}

std::shared_ptr<kit::Image> genSharedImageWithTagImages(const std::vector<std::shared_ptr<kit::Image>>& tagImages,
                                                        const std::shared_ptr<kit::Image>& headImage,
                                                        const std::string& userName)
{
    std::vector<std::shared_ptr<kit::Image>> pictures;
    for (const auto& image : tagImages)
        if (image)
            pictures.push_back(image);
    if (pictures.empty())
        return nullptr;
    double width = pictures.front()->size().width;
    if (width <= 0)
        return nullptr;
    double height = 0;
    for (const auto& image : pictures) {
        kit::Size s = image->size();
        height += s.width > 0 ? s.height * width / s.width : 0;
    }
    bool footer = headImage || !userName.empty();
    auto canvas = kit::View::create({0, 0, width, height + (footer ? kFooterHeight : 0)});
    canvas->setBackgroundColor(kit::Color::whiteColor());
    double y = 0;
    for (const auto& image : pictures) {
        kit::Size s = image->size();
        double h = s.width > 0 ? s.height * width / s.width : 0;
        auto view = kit::ImageView::createWithImage(image);
        view->setFrame({0, y, width, h});
        canvas->addSubview(view);
        y += h;
    }
    if (footer) {
        double top = y + (kFooterHeight - kAvatarSide) / 2;
        if (headImage) {
            auto avatar = kit::ImageView::createWithImage(headImage);
            avatar->setFrame({12, top, kAvatarSide, kAvatarSide});
            avatar->layer().setCornerRadius(kAvatarSide / 2);
            avatar->layer().setBorderWidth(1);
            avatar->layer().setBorderColor(XQTheme::theme);
            avatar->setClipsToBounds(true);
            canvas->addSubview(avatar);
        }
        auto name = kit::Label::create({12 + kAvatarSide + 8, top, width - kAvatarSide - 32, kAvatarSide});
        name->setText(userName);
        name->setFont(XQTheme::fontRegular(14));
        name->setTextColor(XQTheme::black);
        canvas->addSubview(name);
    }
    return kit::snapshotView(*canvas, true);
}

std::shared_ptr<kit::Image> namedOrStandIn(const std::string& name, kit::Size size)
{
    if (auto image = kit::Image::namedIfExists(name))
        return image;
    return kit::Image::withColor(XQTheme::theme, size, 2);
}

} // namespace XQShareImageComposer
