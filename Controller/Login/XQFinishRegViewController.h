/*
 * Declares the profile form that ends a registration, along with the state it carries from the
 * earlier steps to the request. The optional strings arrive through the static factories and are
 * handed on when the member finishes; icon_ and sex_ can still change on the way. The handlers are
 * public so that closures, the text field delegate and the shared button helpers can reach them.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TextField.h"
#include "Tools/Pictures/XQPhotoSelecteController.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
class XQButton;
class XQLeftTextField;

// The last step of every registration ("完善个人资料"): avatar, nickname, sex and an optional invite
// code; creates the account with /users/mobileRegister, logs the member in and opens the
// recommendations. Reached from the SMS-code registration (mobile, code, password) and from a
// social login the server does not know (social id, avatar, nickname, sex).
class XQFinishRegViewController final : public XQViewController, public kit::TextFieldDelegate {
public:
    // The nickname's limit in UTF-8 bytes.
    static constexpr size_t kNickNameMaxBytes = 24;

    static std::shared_ptr<XQFinishRegViewController> makeWithMobile(std::optional<std::string> mobile);
    // The full form of the factory, which makeWithSocialId also uses. A sex other than 1 is stored
    // as 2.
    static std::shared_ptr<XQFinishRegViewController> makeWithMobile(std::optional<std::string> mobile,
                                                                     std::optional<std::string> socialId,
                                                                     std::optional<std::string> checkCode,
                                                                     std::optional<std::string> icon,
                                                                     std::optional<std::string> nickName, int32_t sex,
                                                                     std::optional<std::string> pwd);
    static std::shared_ptr<XQFinishRegViewController> makeWithSocialId(std::optional<std::string> socialId,
                                                                       std::optional<std::string> icon,
                                                                       std::optional<std::string> nickName,
                                                                       int32_t sex);

    const std::optional<std::string>& mobileNo() const { return mobileNo_; }
    const std::optional<std::string>& socialId() const { return socialId_; }
    const std::optional<std::string>& icon() const { return icon_; }
    int32_t sex() const { return sex_; }
    bool goRecommend() const { return goRecommend_; }

    // These getters create their view on the first call and return the same one from then on, so
    // building, layout and the tap handlers work on one object. They need a screen already owned
    // by a shared_ptr.
    const std::shared_ptr<kit::ImageView>& headerImageView();
    const std::shared_ptr<XQLeftTextField>& nickNameTextField();
    const std::shared_ptr<XQLeftTextField>& invitationCodeTextField();
    const std::shared_ptr<kit::Button>& boyButton();
    const std::shared_ptr<kit::Button>& grilButton();
    const std::shared_ptr<XQButton>& loginButton();

    void headerImageViewTaped();
    // 0 "相册", 1 "拍照", 2 "取消".
    void actionSheetClickedButtonAtIndex(int index);
    void textFieldDidBeginEditing(kit::TextField& field) override;
    void sexButtonTaped(kit::Button& button);
    void finishedRegister();
    // Called with the address of an uploaded avatar, which replaces the one the screen was opened
    // with.
    void uploadSuccess(const std::string& url);
    void cancelKeyBoard();
    void tapBackButton() override;

protected:
    // The constructor is protected, so a screen comes from kit::create, which gives it the shared
    // owner that self() depends on.
    friend class kit::Creation;
    XQFinishRegViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<XQFinishRegViewController> self();
    std::shared_ptr<kit::Button> makeSexButton(const char* title, int64_t tag);
    void layoutViews();

    std::optional<std::string> mobileNo_;
    // Kept as text and turned into a number only for the request; when absent, 0 is sent.
    std::optional<std::string> checkCode_;
    // The password as typed. It leaves the screen only as a digest, and an absent or empty one
    // leaves the digest out.
    std::optional<std::string> pwd_;
    std::optional<std::string> socialId_;
    std::optional<std::string> icon_;
    std::optional<std::string> nickName_;
    // 1 for the first button ("男"), 2 for the second ("女"); no other value is stored.
    int32_t sex_ = 2;
    // The bar's state before this screen showed it, read anew at each appearance.
    bool originNavBarHidden_ = false;
    // Becomes true once the account is accepted and is not set back; from then on leaving keeps
    // the bar visible.
    bool goRecommend_ = false;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<XQLeftTextField> nickNameTextField_;
    std::shared_ptr<XQLeftTextField> invitationCodeTextField_;
    std::shared_ptr<kit::Button> boyButton_;
    std::shared_ptr<kit::Button> grilButton_;
    // Unlike the other views it has no getter and is null until viewDidLoad creates it.
    std::shared_ptr<kit::Label> sexLabel_;
    std::shared_ptr<XQButton> loginButton_;
    kit::ObserverToken uploadObserver_;
};
