#pragma once

#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "kit/ui/TextInput.h"

namespace kit {

class Button;
class SearchBar;
class TextField;

// The search bar's conversation with its owner; every operation is optional.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& bar)
    {
        (void)bar;
        return true;
    }
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
    virtual bool searchBarShouldEndEditing(SearchBar& bar)
    {
        (void)bar;
        return true;
    }
    virtual void searchBarTextDidEndEditing(SearchBar& bar) { (void)bar; }
    // After every change of the text, pre-edit text included (the field's marked range tells).
    virtual void textDidChange(SearchBar& bar, const std::string& searchText)
    {
        (void)bar;
        (void)searchText;
    }
    virtual bool shouldChangeTextInRange(SearchBar& bar, TextRange range, const std::string& text)
    {
        (void)bar;
        (void)range;
        (void)text;
        return true;
    }
    virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
    virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
};

enum class SearchBarStyle { defaultStyle, prominent, minimal };

// A search field on a grey bar, 44 points high, with an optional cancel button. Its view tree is
// the platform's: one content view holding the background, the text field and the cancel button.
// It can stand as a navigation item's title view.
class SearchBar : public View {
public:
    static std::shared_ptr<SearchBar> create(const Rect& frame = {0, 0, 320, 44});
    ~SearchBar() override;

    const std::string& text() const;
    void setText(std::string text);
    const std::string& placeholder() const;
    void setPlaceholder(std::string placeholder);
    std::weak_ptr<SearchBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    SearchBarStyle searchBarStyle() const { return style_; }
    void setSearchBarStyle(SearchBarStyle style);
    Color barTintColor() const { return barTint_; }
    void setBarTintColor(const Color& color);
    void setKeyboardType(KeyboardType type);
    // Moves where the search text (and its placeholder) starts in the field, rightwards for a
    // positive value, in points; 0 puts it back.
    double searchTextHorizontalAdjustment() const { return textAdjustment_; }
    void setSearchTextHorizontalAdjustment(double points);

    // The search field (also found among the content view's subviews).
    const std::shared_ptr<TextField>& searchField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    // The appearance of bar buttons inside search bars (the cancel button): a tint every search bar
    // gives its cancel button when it makes it; none leaves the button's own colour.
    static void setAppearanceCancelButtonTintColor(std::optional<Color> color);
    static std::optional<Color> appearanceCancelButtonTintColor();

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Whether the search field edits.
    bool isFirstResponder() const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, 44}; }

protected:
    friend class Creation;
    explicit SearchBar(const Rect& frame = {0, 0, 320, 44});
    void setup() override;

    void layoutSubviews() override;

private:
    class FieldDelegate;

    std::shared_ptr<View> content_;
    std::shared_ptr<View> background_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    uint64_t changeTarget_ = 0;
    bool showsCancelButton_ = false;
    double textAdjustment_ = 0;
    SearchBarStyle style_ = SearchBarStyle::defaultStyle;
    Color barTint_ = Color::fromRGB255(201, 201, 206);
};

} // namespace kit
