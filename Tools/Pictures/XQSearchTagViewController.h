#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
} // namespace kit

class XQSearchTagViewControllerDelegate {
public:
    virtual ~XQSearchTagViewControllerDelegate() = default;
    virtual void addTag(const std::string& name) = 0;
};

// The screen on which the user names a new tag: a field, "取消" and a list whose first row offers
// the typed text ("添加标签:%@") and whose other rows are the server's suggestions for it. A row or
// the return key hands the name to the delegate and closes the screen; names have at most 16
// characters. Each presentation starts empty with the keyboard up.
class XQSearchTagViewController : public XQViewController,
                                  public kit::TableViewDelegate,
                                  public kit::TableViewDataSource,
                                  public kit::TextFieldDelegate {
public:
    static constexpr size_t kMaxTagLength = 16;
    static constexpr int32_t kSuggestionLimit = 40;
    static constexpr double kRowHeight = 40;

    std::weak_ptr<XQSearchTagViewControllerDelegate> delegate;

    std::shared_ptr<kit::ImageView> backgroundImageView() const { return backgroundImageView_; }
    std::shared_ptr<kit::TextField> searchTextField() const { return searchTextField_; }
    std::shared_ptr<kit::TableView> resultTableView() const { return resultTableView_; }
    std::shared_ptr<kit::Button> cancelButton() const { return cancelButton_; }
    const std::vector<std::string>& suggestions() const { return dataSource_; }

    // The field's text trimmed of white space and line breaks.
    std::string trimmedText() const;
    // The first `count` characters of a text, never splitting one (counted in UTF-16 units).
    static std::string cutToLength(const std::string& text, size_t count);

    void textDidChange();
    void becomeFirstResponseder();

    // kit::TextFieldDelegate
    bool textFieldShouldReturn(kit::TextField& field) override;
    // kit::TableView
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQSearchTagViewController() = default;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The action of its control (taps reach it through the control).
    void cancelButtonTaped();
    std::vector<std::string> dataSource_;
    std::shared_ptr<kit::ImageView> backgroundImageView_;
    std::shared_ptr<kit::TextField> searchTextField_;
    std::shared_ptr<kit::TableView> resultTableView_;
    std::shared_ptr<kit::Button> cancelButton_;
};
