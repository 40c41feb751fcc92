#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

namespace kit {

class BarButtonItem;
class Button;
class Image;
class ImageView;
class Label;
class NavigationItem;

// Title text attributes of a bar: colour and font (unset keys keep the bar's defaults).
struct TitleTextAttributes {
    std::optional<Color> foregroundColor;
    std::optional<Font> font;
};

// The bar at the top of a navigation controller: 44 points below the 20-point status bar, with its
// background reaching up behind the status bar. It shows the top item's title (or title view),
// its left and right items, or a back button naming the item below.
//
// Items are placed as the platform does: left items from 16 points (20 on a 414-point screen)
// rightwards, right items from the same margin leftwards, 8 points apart; a fixed space takes its
// width (negative widths pull the next item outwards) and no spacing; the title, text or view, is
// centred on the bar when it fits between the items, else moved and at last narrowed into the room
// between them, so that it never covers an item. A narrowed title view takes its own width back
// when the room returns.
class NavigationBar : public View {
public:
    static constexpr double height = 44;
    static constexpr double interItemSpacing = 8;
    static double edgeMargin();

    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes);
    void setBackgroundImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> backgroundImage() const { return backgroundImage_; }
    void setShadowImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> shadowImage() const { return shadowImage_; }

    // The items shown: the top one and the one below it (for the back button).
    void showItems(NavigationItem* top, NavigationItem* below);
    // Views made for the shown items (tests look at their frames).
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<View> titleView() const { return titleView_; }
    std::shared_ptr<Button> backButton() const { return backButton_; }
    std::vector<std::shared_ptr<View>> leftItemViews() const { return leftViews_; }
    std::vector<std::shared_ptr<View>> rightItemViews() const { return rightViews_; }
    // The background view (tinted) and the hairline below the bar.
    std::shared_ptr<View> backgroundView() const { return background_; }

    std::function<void()> onBack;

    Size sizeThatFits(Size size) const override;

protected:
    friend class Creation;
    explicit NavigationBar(const Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;
    void tintColorDidChange() override;

private:
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    void rebuild();
    void styleTitle();

    bool translucent_ = true;
    std::optional<Color> barTint_;
    TitleTextAttributes titleAttributes_;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<Image> shadowImage_;
    std::shared_ptr<View> background_;
    std::shared_ptr<ImageView> backgroundImageView_;
    std::shared_ptr<View> hairline_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::weak_ptr<View> placedTitle_; // the title view laid out last, at placedTitleWidth_
    double placedTitleWidth_ = 0;
    double wantedTitleWidth_ = 0; // the width its owner gave it
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
    std::vector<std::shared_ptr<BarButtonItem>> leftItems_;
    std::vector<std::shared_ptr<BarButtonItem>> rightItems_;
    NavigationItem* top_ = nullptr;
    NavigationItem* below_ = nullptr;
};

} // namespace kit
