#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class TabBarItem;
class ImageView;
class Label;

// The bar of a tab bar controller: 49 points high, one equal-width button per item with the image
// above a 10-point title, the selected one in the tint (template images) or with its selected image
// (original rendering), and a red badge at the image's top right.
class TabBar : public View {
public:
    static constexpr double height = 49;

    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    std::shared_ptr<TabBarItem> selectedItem() const;
    void setSelectedIndex(size_t index);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    // Colour of the titles and template images of unselected items.
    Color unselectedItemTintColor = Color::fromWhite(0.57);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }

    // The views of item `i` (tests look at them).
    std::shared_ptr<View> buttonAt(size_t i) const { return i < buttons_.size() ? buttons_[i] : nullptr; }
    std::shared_ptr<Label> badgeAt(size_t i) const { return i < badges_.size() ? badges_[i] : nullptr; }

    std::function<void(size_t index)> onTap;

protected:
    friend class Creation;
    explicit TabBar(const Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;
    void tintColorDidChange() override { refresh(); }

private:
    void rebuild();
    void refresh();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<View>> buttons_;
    std::vector<std::shared_ptr<ImageView>> images_;
    std::vector<std::shared_ptr<Label>> titles_;
    std::vector<std::shared_ptr<Label>> badges_;
    std::shared_ptr<View> hairline_;
    size_t selected_ = 0;
    std::optional<Color> barTint_;
    bool translucent_ = true;
};

} // namespace kit
