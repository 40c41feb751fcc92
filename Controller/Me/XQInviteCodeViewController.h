#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Model/Routes/MeRoutes.h"
#include "api/users/ATUsersCodeModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// The kinds of an invite code's details; any other number has a text and no link.
enum class XQInviteDetailType : int32_t { none = 0, trends = 1, webview = 3 };

// The logged-in member's invite code with the server's details ("[点击查看]" opens a trend or a
// web page) and the four share targets: WeChat friends, Moments, Weibo and QQ (tags 1, 2, 4, 3).
class XQInviteCodeViewController final : public XQViewController, public XQInviteCodeImageTarget {
public:
    static std::shared_ptr<XQInviteCodeViewController> initWithInviteCode(std::string inviteCode,
                                                                         std::shared_ptr<kit::Image> headerImage,
                                                                         std::string userName);
    static void registerScreens();
    // The share-row gap: four 50-pt buttons between margins of 20.
    static double shareGap(double screenWidth) { return (screenWidth - 40 - 200) / 3; }

    void setHeaderImage(std::shared_ptr<kit::Image> image) override { headerImage_ = std::move(image); }
    void updateDesc();
    void detailButtonTaped();
    void shareWithTarget(int64_t target);
    void tapBackButton() override;

    const std::optional<ATUsersCodeModel>& userCodeModel() const { return userCodeModel_; }
    const std::string& inviteCode() const { return inviteCode_; }
    const std::shared_ptr<kit::Label>& inviteCodeLabel() const { return inviteCodeLabel_; }
    const std::shared_ptr<kit::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<kit::Button>& detailButton() const { return detailButton_; }
    const std::shared_ptr<kit::Button>& weiChatButton() const { return weiChatButton_; }
    const std::shared_ptr<kit::Button>& momentButton() const { return momentButton_; }
    const std::shared_ptr<kit::Button>& sinaButton() const { return sinaButton_; }
    const std::shared_ptr<kit::Button>& qqButton() const { return qqButton_; }

protected:
    friend class kit::Creation;
    XQInviteCodeViewController(std::string inviteCode, std::shared_ptr<kit::Image> headerImage, std::string userName)
        : inviteCode_(std::move(inviteCode)), headerImage_(std::move(headerImage)), userName_(std::move(userName))
    {
    }
    void viewDidLoad() override;

private:
    void layoutPage();
    std::shared_ptr<kit::Button> shareButton(const char* image, int64_t tag);

    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Label> titleLabel_, inviteCodeLabel_, descLabel_, shareLabel_;
    std::shared_ptr<kit::Button> detailButton_, weiChatButton_, momentButton_, sinaButton_, qqButton_;
    std::shared_ptr<kit::View> line_;
    std::optional<ATUsersCodeModel> userCodeModel_;
    std::string inviteCode_;
    std::shared_ptr<kit::Image> headerImage_;
    std::string userName_;
};
