#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class ActionSheet;
class AlertController;

// The legacy action sheet's delegate; every operation is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet& sheet, int64_t buttonIndex)
    {
        (void)sheet;
        (void)buttonIndex;
    }
    virtual void willDismissWithButtonIndex(ActionSheet& sheet, int64_t buttonIndex)
    {
        (void)sheet;
        (void)buttonIndex;
    }
    virtual void didDismissWithButtonIndex(ActionSheet& sheet, int64_t buttonIndex)
    {
        (void)sheet;
        (void)buttonIndex;
    }
};

// The legacy action sheet. Button indices: the destructive button first when there is one, then the
// others in order, the cancel button last. Shown in a window of its own at the alert level.
class ActionSheet : public View {
public:
    static std::shared_ptr<ActionSheet> makeWithTitle(std::optional<std::string> title,
                                                      std::weak_ptr<ActionSheetDelegate> delegate,
                                                      std::optional<std::string> cancelButtonTitle,
                                                      std::optional<std::string> destructiveButtonTitle,
                                                      std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;

    const std::optional<std::string>& title() const { return title_; }
    std::weak_ptr<ActionSheetDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    int64_t addButtonWithTitle(std::string title);
    int64_t numberOfButtons() const { return int64_t(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int64_t index) const;
    int64_t cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int64_t index) { cancelButtonIndex_ = index; }
    int64_t destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void setDestructiveButtonIndex(int64_t index) { destructiveButtonIndex_ = index; }

    // Shows the sheet over the screen (the view only names where it is shown from).
    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return visible_; }
    void tapButtonAtIndex(int64_t buttonIndex);
    void dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated);
    std::shared_ptr<AlertController> controller() const { return controller_; }

    std::function<void(int64_t buttonIndex)> onClicked;

protected:
    friend class Creation;
    ActionSheet();

private:
    void finished(int64_t index, bool clicked);

    std::optional<std::string> title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int64_t cancelButtonIndex_ = -1;
    int64_t destructiveButtonIndex_ = -1;
    std::shared_ptr<AlertController> controller_;
    std::shared_ptr<ActionSheet> selfWhileShown_;
    bool visible_ = false;
};

} // namespace kit
