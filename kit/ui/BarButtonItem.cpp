/*
 * Builds the items a bar shows and tells whoever listens on onChange when one of them is altered.
 * The factories fill the fields directly, so building an item reports nothing, while the setters
 * defined here store the value and then call changed(). Setters for titles and flags first compare
 * with the old value and stay silent when it is the same; those for images, views, colours and
 * item lists report on every call.
 */
#include "kit/ui/BarButtonItem.h"

namespace kit {

std::shared_ptr<BarButtonItem> BarButtonItem::makeWithImage(std::shared_ptr<Image> image, Style style,
                                                            std::function<void()> action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::makeWithTitle(std::string title, Style style,
                                                            std::function<void()> action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::makeWithBarButtonSystemItem(SystemItem system,
                                                                          std::function<void()> action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = system;
    item->style_ = system == SystemItem::done ? Style::done : Style::plain;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::makeWithCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

// Built as a system item so that isSpace() recognises it; the width is the only thing added, and
// there is no action.
std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width)
{
    auto item = makeWithBarButtonSystemItem(SystemItem::fixedSpace, nullptr);
    item->width_ = width;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace()
{
    return makeWithBarButtonSystemItem(SystemItem::flexibleSpace, nullptr);
}

// An item that no bar listens to has an empty slot, so it can be changed freely.
void BarButtonItem::changed()
{
    if (onChange)
        onChange();
}

void BarButtonItem::setTitle(std::string title)
{
    if (title_ == title)
        return;
    title_ = std::move(title);
    changed();
}

// The pointer is not compared: setting the same image again still reports a change.
void BarButtonItem::setImage(std::shared_ptr<Image> image)
{
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view)
{
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color)
{
    tint_ = color;
    changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    changed();
}

// A system item's own text wins over title_, so setTitle on a "done" item reports a change but
// still shows "完成". Kinds without a text here, such as search or the spaces, answer title_, which
// their factory leaves empty.
std::string BarButtonItem::displayTitle() const
{
    if (!systemItem_)
        return title_;
    switch (*systemItem_) {
    // The platform's own texts in the program's language.
    case SystemItem::done: return "完成";
    case SystemItem::cancel: return "取消";
    case SystemItem::edit: return "编辑";
    case SystemItem::save: return "存储";
    case SystemItem::add: return "+";
    default: return title_;
    }
}

void NavigationItem::setTitle(std::string title)
{
    if (title_ == title)
        return;
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    titleView_ = std::move(view);
    changed();
}

// Replaces the whole left list: with two items held, setting one leaves just that one. Null
// empties the list instead of storing a null entry. The unnamed flag has no effect here.
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    left_.clear();
    if (item)
        left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    left_ = std::move(items);
    changed();
}

// Works as on the left side: null clears the list, and an item becomes its sole entry.
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    right_.clear();
    if (item)
        right_.push_back(std::move(item));
    changed();
}

// The list is taken over as given, in its order; rightBarButtonItem() then answers its first
// entry.
void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    back_ = std::move(item);
    changed();
}

// Reports only a real switch, so repeating the current value does not disturb the listener.
void NavigationItem::setHidesBackButton(bool hides, bool)
{
    if (hidesBackButton_ == hides)
        return;
    hidesBackButton_ = hides;
    changed();
}

} // namespace kit
