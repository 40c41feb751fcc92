#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"

namespace kit {
class ImageView;
}

// A small selectable topic chip: a title in a thin rounded border coloured by a hex text, or a pair
// of pictures for the normal and the selected state. A selected chip shows a corner mark at its
// lower right. The owner toggles it with topicButtonTap; the chip has no tap action of its own.
class XQTopicButton final : public kit::Button {
public:
    static std::shared_ptr<XQTopicButton> makeWithString(const std::string& title,
                                                         const std::optional<std::string>& textColor);
    static std::shared_ptr<XQTopicButton> makeWithNormalImageURL(const std::string& normalImageURL,
                                                                 const std::string& selectedImageURL);

    // Flips the selected state; with an empty or absent text it also restyles the corner mark and
    // the border.
    void topicButtonTap(const std::optional<std::string>& text);

    const std::shared_ptr<kit::ImageView>& corner() const { return corner_; }
    // The colour text of a text chip; none for an image chip or a chip made without a colour.
    const std::optional<std::string>& color() const { return color_; }

    // The colour of a hex text: blanks and line breaks around it dropped, upper-cased, one leading
    // "#" dropped from a text of six or more characters; exactly six hex digits give the colour,
    // anything else white.
    static kit::Color colorWithHexString(const std::string& text);

protected:
    friend class kit::Creation;
    XQTopicButton();

private:
    void addCorner();
    void loadStateImage(const std::string& url, uint32_t state);

    std::shared_ptr<kit::ImageView> corner_;
    std::optional<std::string> color_;
};
