#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "ui/XQTableViewCell.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Label;
} // namespace kit
class XQNavItemTool;
class XQPublishCallVoteCell;

// One option of a vote being written: its text as typed (empty for a new option).
class XQPublishVoteOptionModel final {
public:
    static std::shared_ptr<XQPublishVoteOptionModel> initWithContent(std::string content);
    explicit XQPublishVoteOptionModel(std::string content) : content(std::move(content)) {}

    std::string content;
    int64_t index = 0;
};

class XQPublishCallVoteControllerDelegate {
public:
    virtual ~XQPublishCallVoteControllerDelegate() = default;
    // The texts of all options in row order, as stored (untrimmed).
    virtual void publishCallVoteControllerDidSave(const std::vector<std::string>& options) = 0;
};

class XQPublishCallVoteCellDelegate {
public:
    virtual ~XQPublishCallVoteCellDelegate() = default;
    virtual void publishCallVoteCellDidRemove(XQPublishCallVoteCell& cell) = 0;
    virtual void publishCallVoteCellWillAddOption() = 0;
};

// An option row: a centred text field showing and editing its record (the same object as the
// editor's list entry) and, from the third row on, a delete button at the top right.
class XQPublishCallVoteCell final : public XQTableViewCell, public kit::TextFieldDelegate {
public:
    static constexpr size_t kMaxCharacters = 15;

    void fillOption(int64_t row, const std::shared_ptr<XQPublishVoteOptionModel>& model);
    void removeTaped();
    void textFieldDidEndEditing(kit::TextField& field) override;

    std::weak_ptr<XQPublishCallVoteCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPublishCallVoteCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XQPublishVoteOptionModel>& optionModel() const { return optionModel_; }
    const std::shared_ptr<kit::Button>& delButton() const { return delButton_; }
    const std::shared_ptr<kit::TextField>& optionField() const { return optionField_; }

protected:
    friend class kit::Creation;
    XQPublishCallVoteCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::weak_ptr<XQPublishCallVoteCellDelegate> delegate_;
    std::shared_ptr<XQPublishVoteOptionModel> optionModel_;
    std::shared_ptr<kit::Button> delButton_;
    std::shared_ptr<kit::TextField> optionField_;
    std::shared_ptr<kit::View> line_;
};

// The row under the options that adds one.
class XQPublishCallVoteAddCell final : public XQTableViewCell {
public:
    void addTaped();
    std::weak_ptr<XQPublishCallVoteCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPublishCallVoteCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::Button>& addButton() const { return addButton_; }

protected:
    friend class kit::Creation;
    XQPublishCallVoteAddCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::weak_ptr<XQPublishCallVoteCellDelegate> delegate_;
    std::shared_ptr<kit::Button> addButton_;
    std::shared_ptr<kit::View> line_;
};

// "发起投票": the modal editor of a vote's options, one row each (2 to 6; the first two cannot be
// deleted), each at most 15 characters and not blank. "保存" hands the texts back and closes;
// "取消" closes and hands nothing back. Shown as the root of its own navigation controller.
class XQPublishCallVoteController final : public XQViewController,
                                          public kit::TableViewDataSource,
                                          public kit::TableViewDelegate,
                                          public XQPublishCallVoteCellDelegate {
public:
    static constexpr size_t kMaxOptions = 6;
    static constexpr double kRowHeight = 55;
    static constexpr const char* kIdentifier = "XQPublishCallVoteCell";
    static constexpr const char* kAddIdentifier = "XQPublishCallVoteAddCell";

    static std::shared_ptr<XQPublishCallVoteController> initWithOptions(const std::vector<std::string>& options);

    std::weak_ptr<XQPublishCallVoteControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPublishCallVoteControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<XQPublishVoteOptionModel>>& voteArray() const { return voteArray_; }
    const std::shared_ptr<kit::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<XQNavItemTool> leftNavItems();
    const std::shared_ptr<XQNavItemTool>& rightNavItems() const { return rightNavItems_; }
    std::shared_ptr<kit::Label> footerView();

    void saveTaped();
    void cancelInput();

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void publishCallVoteCellDidRemove(XQPublishCallVoteCell& cell) override;
    void publishCallVoteCellWillAddOption() override;

protected:
    friend class kit::Creation;
    explicit XQPublishCallVoteController(std::vector<std::shared_ptr<XQPublishVoteOptionModel>> options);
    void viewDidLoad() override;

private:
    // The action of its control (taps reach it through the control).
    void cancelTaped();
    void renumberOptionRows();

    std::vector<std::shared_ptr<XQPublishVoteOptionModel>> voteArray_;
    std::weak_ptr<XQPublishCallVoteControllerDelegate> delegate_;
    std::shared_ptr<XQNavItemTool> leftNavItems_;
    std::shared_ptr<XQNavItemTool> rightNavItems_;
    std::shared_ptr<kit::Label> footerView_;
    std::shared_ptr<kit::TableView> tableView_;
};
