#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
class XQTextImageView;

// A small square preview with a one-line caption at its foot, in one of three looks: a text cover
// (a post without pictures), a picture with an optional caption over a shade, or a live room's
// cover with the live badge and its viewer count. The owner picks the look and passes ready-made
// addresses and texts; each look sets only what it names.
class XQSimpleStyleView final : public kit::View {
public:
    static std::shared_ptr<XQSimpleStyleView> create(const kit::Rect& frame = {});

    const std::shared_ptr<XQTextImageView>& textImageView() const { return textImageView_; }
    // The shade behind the caption ("231_mask").
    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

    void fillWithTextStyle(const std::string& posts, const std::string& postsContent, const std::string& desc,
                           bool darkMode);
    // `url` is used as given (the owner sizes it).
    void fillWithImageStyle(const std::string& url, const std::string& desc);
    void fillWithLive(const std::string& url, int64_t online);
    void clear();

protected:
    friend class kit::Creation;
    explicit XQSimpleStyleView(const kit::Rect& frame = {});
    void setup() override;

private:
    std::shared_ptr<XQTextImageView> textImageView_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Label> titleLabel_;
};
