#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Image;

// What a controller shows in the tab bar: title, image, selected image and badge.
class TabBarItem final {
public:
    static std::shared_ptr<TabBarItem> makeWithTitle(std::string title, std::shared_ptr<Image> image,
                                                     std::shared_ptr<Image> selectedImage);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<Image> image);
    // None: no badge.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge);
    int64_t tag = 0;

    // Tells the bar that shows the item to redraw it.
    std::function<void()> onChange;

private:
    void changed()
    {
        if (onChange)
            onChange();
    }
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    std::optional<std::string> badge_;
};

} // namespace kit
