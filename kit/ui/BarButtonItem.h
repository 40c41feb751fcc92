#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"

namespace kit {

class Image;
class View;

// An item of a navigation bar or toolbar: a custom view, an image, a title, a system item or a
// space. Its action runs when the bar's button for it is tapped.
class BarButtonItem final : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class Style { plain, bordered, done };
    enum class SystemItem {
        done,
        cancel,
        edit,
        save,
        add,
        flexibleSpace,
        fixedSpace,
        compose,
        reply,
        action,
        search,
        refresh,
        stop
    };

    static std::shared_ptr<BarButtonItem> makeWithImage(std::shared_ptr<Image> image, Style style,
                                                        std::function<void()> action);
    static std::shared_ptr<BarButtonItem> makeWithTitle(std::string title, Style style, std::function<void()> action);
    static std::shared_ptr<BarButtonItem> makeWithBarButtonSystemItem(SystemItem item, std::function<void()> action);
    static std::shared_ptr<BarButtonItem> makeWithCustomView(std::shared_ptr<View> view);
    // A fixed space of `width` points (negative widths pull the next item outwards).
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);
    static std::shared_ptr<BarButtonItem> flexibleSpace();

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    Style style() const { return style_; }
    std::optional<SystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    // The item's own tint; none takes the bar's.
    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> color);
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    bool isSpace() const { return systemItem_ == SystemItem::fixedSpace || systemItem_ == SystemItem::flexibleSpace; }
    // The text a system item shows ("完成", "取消", ...); the title otherwise.
    std::string displayTitle() const;

    std::function<void()> action;

    // Tells the bar showing the item that it changed.
    std::function<void()> onChange;

    BarButtonItem() = default;

private:
    void changed();

    std::string title_;
    std::shared_ptr<Image> image_;
    Style style_ = Style::plain;
    std::optional<SystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    std::optional<Color> tint_;
    double width_ = 0;
    bool enabled_ = true;
};

// What a controller shows in the navigation bar while it is on top: title or title view, left and
// right items, and the back item the next controller's back button takes its title from.
class NavigationItem final {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

    // Tells the bar showing the item that it changed.
    std::function<void()> onChange;

private:
    void changed()
    {
        if (onChange)
            onChange();
    }
    std::string title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
};

} // namespace kit
