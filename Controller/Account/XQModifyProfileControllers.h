#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Color.h"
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

namespace XQProfileLimits {
// The nickname's rule, checked on the text as typed: "" when it passes, else the message.
std::string nicknameMessage(const std::string& name);
// White space and line breaks cut at both ends, every CR and LF removed.
std::string cleaned(const std::string& text);
inline constexpr size_t kSignatureLimit = 30;
} // namespace XQProfileLimits

// The base of the three profile editors: a grouped table under the navigation bar with one
// section of rows, the cached profile read when the view loads, and the one request they share:
// /users/set with the whole editable profile, the fields they do not edit taken from the cached
// profile. Once the server has accepted a change, the editor writes it into the profile cache,
// asks for a fresh profile and pops; a refusal shows the server's message.
class XQModifyProfileController : public XQViewController,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate {
public:
    // Sends the edited value (editors with a save button).
    virtual void save() {}
    std::shared_ptr<kit::TableView> tableView() const { return tableView_; }

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;

protected:
    struct Options {
        const char* title;
        double rowHeight;
        int64_t rows = 1;
        // The profile is read again and the table reloaded each time the editor appears.
        bool refreshOnAppear = true;
        std::optional<kit::Color> background = std::nullopt;
    };
    // A change to send: the three edited fields as they go (the icon is the cached one), and what
    // the accepted change writes into the cached profile.
    struct Change {
        int32_t sex;
        std::string userName;
        std::string idiograph;
        std::function<void(ATUsersModel&)> apply;
        bool showsHud = false; // a progress HUD in the key window until the server answers
    };

    explicit XQModifyProfileController(Options options);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Makes the editor's own views, before the table (the table's rows show them).
    virtual void setupEditor() {}
    // A "保存" button of `width` in the navigation bar that runs save(), disabled at first.
    void addSaveButton(double width);
    void sendChange(Change change);

    ATUsersModel userInfo_;
    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<kit::Button> saveButtom_;
    bool sending_ = false;

private:
    Options options_;
    // Held while a change is on its way: the request client never answers once the login has
    // expired, so the end of the session lets the editor send again.
    kit::ObserverToken sessionEnd_;
};

// "昵称": 5 to 24 bytes of UTF-8 and at most 16 characters.
class XQModifyUserNameController final : public XQModifyProfileController {
public:
    void save() override;
    void textFieldDidChange();
    std::shared_ptr<kit::TextField> userNameText() const { return userNameText_; }
    std::shared_ptr<kit::Button> saveButtom() const { return saveButtom_; }

    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQModifyUserNameController();
    void setupEditor() override;

private:
    std::shared_ptr<XQModifyUserNameTextField> userNameText_;
};

// "性别": 男 (1) or 女 (2). The cached profile changes only once the server has accepted the choice.
class XQModifySexController final : public XQModifyProfileController {
public:
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQModifySexController();
};

// "简介": the signature, up to 30 characters, with a "n/30" counter.
class XQModifyIdiographController final : public XQModifyProfileController, public kit::TextViewDelegate {
public:
    void save() override;
    // "%lu/30" with the characters used.
    std::string getRemainNum() const;
    std::shared_ptr<kit::TextView> idiographView() const { return idiographView_; }
    std::shared_ptr<kit::Label> totalNum() const { return totalNum_; }
    std::shared_ptr<kit::Button> saveButtom() const { return saveButtom_; }

    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    bool shouldChangeTextInRange(kit::TextView& textView, kit::TextRange range, const std::string& text) override;
    void textViewDidChange(kit::TextView& textView) override;

protected:
    friend class kit::Creation;
    XQModifyIdiographController();
    void setupEditor() override;

private:
    std::shared_ptr<kit::TextView> idiographView_;
    std::shared_ptr<kit::Label> totalNum_;
};
