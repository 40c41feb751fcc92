#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Control.h"

namespace kit {

class ImageView;
class Label;

// A control with a title and an image per state (a state without its own value takes the normal
// one), an optional background image, and edge insets for the content, the title and the image.
// A system button tints its title and template images and dims them while highlighted; a custom
// button darkens its image while highlighted when adjustsImageWhenHighlighted is set.
class Button : public Control {
public:
    enum class Type { custom, system, detailDisclosure, infoLight, infoDark, contactAdd };

    static std::shared_ptr<Button> buttonWithType(Type type);

    Type buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, uint32_t state);
    std::optional<std::string> titleForState(uint32_t state) const;
    void setTitleColor(std::optional<Color> color, uint32_t state);
    Color titleColorForState(uint32_t state) const;
    void setImage(std::shared_ptr<Image> image, uint32_t state);
    std::shared_ptr<Image> imageForState(uint32_t state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, uint32_t state);
    std::shared_ptr<Image> backgroundImageForState(uint32_t state) const;
    void setAttributedTitle(std::optional<AttributedString> title, uint32_t state);
    std::optional<AttributedString> attributedTitleForState(uint32_t state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }

    // The title's label (font, alignment, lines) and the image's view; made on first use.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool value) { adjustsImageWhenHighlighted_ = value; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool value) { adjustsImageWhenDisabled_ = value; }

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

    // Where the title and the image go for the current content (in the button's bounds).
    Rect titleRectForContentRect(const Rect& contentRect) const;
    Rect imageRectForContentRect(const Rect& contentRect) const;

protected:
    friend class Creation;
    explicit Button(const Rect& frame = {}, Type type = Type::custom);

    void layoutSubviews() override;
    void stateDidChange() override;
    void tintColorDidChange() override;

private:
    template <class T> static T lookup(const std::map<uint32_t, T>& values, uint32_t state, T fallback);
    Size titleSize() const;
    Size imageSize() const;
    void refresh();

    Type type_;
    std::map<uint32_t, std::string> titles_;
    std::map<uint32_t, Color> titleColors_;
    std::map<uint32_t, std::shared_ptr<Image>> images_;
    std::map<uint32_t, std::shared_ptr<Image>> backgrounds_;
    std::map<uint32_t, AttributedString> attributedTitles_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<ImageView> backgroundView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
};

} // namespace kit
