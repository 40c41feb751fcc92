#pragma once

#include <memory>
#include <string>

#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Label;
} // namespace kit

// The name field: the clear button sits 3 points further left than the platform puts it.
class XQModifyUserNameTextField final : public kit::TextField {
public:
    using kit::TextField::TextField;

protected:
    friend class kit::Creation;

    kit::Rect clearButtonRectForBounds(const kit::Rect& bounds) const override;
};

// The three profile editors share one request: /users/set with the whole editable profile, the
// fields they do not edit taken from the cached profile. After the server accepted a change they
// write it into the profile cache, ask for a fresh profile and pop.
namespace XQProfileLimits {
// The nickname's rule, checked on the text as typed: "" when it passes, else the message.
std::string nicknameMessage(const std::string& name);
// White space and line breaks cut at both ends, every CR and LF removed.
std::string cleaned(const std::string& text);
inline constexpr size_t kSignatureLimit = 30;
} // namespace XQProfileLimits

// "昵称": 5 to 24 bytes of UTF-8 and at most 16 characters.
class XQModifyUserNameController final : public XQViewController,
                                         public kit::TableViewDataSource,
                                         public kit::TableViewDelegate {
public:
    void save();
    void textFieldDidChange();
    std::shared_ptr<kit::TextField> userNameText() const { return userNameText_; }
    std::shared_ptr<kit::Button> saveButtom() const { return saveButtom_; }

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;

protected:
    friend class kit::Creation;
    XQModifyUserNameController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ATUsersModel userInfo_;
    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<XQModifyUserNameTextField> userNameText_;
    std::shared_ptr<kit::Button> saveButtom_;
    bool sending_ = false;
};

// "性别": 男 (1) or 女 (2). The cached profile changes only once the server has accepted the choice.
class XQModifySexController final : public XQViewController,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate {
public:
    std::shared_ptr<kit::TableView> tableView() const { return tableView_; }

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQModifySexController();

    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
    std::shared_ptr<kit::TableView> tableView_;
    bool sending_ = false;
};

// "简介": the signature, up to 30 characters, with a "n/30" counter.
class XQModifyIdiographController final : public XQViewController,
                                          public kit::TableViewDataSource,
                                          public kit::TableViewDelegate,
                                          public kit::TextViewDelegate {
public:
    void save();
    // "%lu/30" with the characters used.
    std::string getRemainNum() const;
    std::shared_ptr<kit::TextView> idiographView() const { return idiographView_; }
    std::shared_ptr<kit::Label> totalNum() const { return totalNum_; }
    std::shared_ptr<kit::Button> saveButtom() const { return saveButtom_; }

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    bool shouldChangeTextInRange(kit::TextView& textView, kit::TextRange range, const std::string& text) override;
    void textViewDidChange(kit::TextView& textView) override;

protected:
    friend class kit::Creation;
    XQModifyIdiographController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ATUsersModel userInfo_;
    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<kit::TextView> idiographView_;
    std::shared_ptr<kit::Label> totalNum_;
    std::shared_ptr<kit::Button> saveButtom_;
    bool sending_ = false;
};
