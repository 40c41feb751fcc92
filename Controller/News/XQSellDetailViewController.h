#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Controller/News/XQNewsWebPageController.h"
#include "api/sell/ATSellModel.h"
#include "kit/ui/AlertView.h"

namespace kit {
class Button;
class ImageView;
class Label;
class Window;
struct CalendarEvent;
} // namespace kit

// One release: the configuration's release template fed each page of /sell/detail (limit 200).
// When the page turns the reminder on ("sellRemind") the screen registers it (/sell/status) and
// offers, in its own dialog, an event with two alarms in the device calendar.
class XQSellDetailViewController final : public XQNewsWebPageController, public kit::AlertViewDelegate {
public:
    static constexpr int32_t kPageLimit = 200;
    static constexpr double kBoxHeight = 220;

    static std::shared_ptr<XQSellDetailViewController> initWithSellId(int32_t sellId);
    ~XQSellDetailViewController() override;

    int32_t sellId() const { return sellId_; }
    const std::optional<ATSellModel>& sellModel() const { return sellModel_; }
    float newsContentHeight() const { return newsContentHeight_; }
    bool haveReply() const { return haveReply_; }
    const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<kit::Window>& alertView() const { return alertView_; }
    const std::shared_ptr<kit::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<kit::Button>& okButton() const { return okButton_; }
    bool isDialogShown() const;
    std::shared_ptr<kit::AlertView> deleteAlert() const { return deleteAlert_.lock(); }

    // The event "title--clock" starting and ending at `clock`, with an alarm at each of `clock1`
    // and `clock2` that reads ("yyyy-MM-dd HH"); none when there is no release or `clock` does not read.
    static std::optional<kit::CalendarEvent> reminderEvent(const ATSellModel& sell);

    void enterShare();
    void saveEventDate();
    void cancel();
    void show();
    void hide();
    void scrollToReply();
    void setReplyText(int32_t count);

    std::string templateUrl() const override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void processOriginResponse(const kit::LazyJson& response) override;
    void tapBackButton() override;
    void replyFinished(const std::optional<kit::Json>& data) override;
    void bottomReplyButtonTaped() override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    explicit XQSellDetailViewController(int32_t sellId) : sellId_(sellId) {}
    std::shared_ptr<KQPostReplyViewController> makeReplyController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupNavigationBar();
    void setupSubViews();
    void setupJSAction();
    void setupConstraints();
    void sellRemind(const kit::Json& payload, Vantle::Completion done);
    void deleteReply(int32_t replyId, Vantle::Completion done);
    void addToCalendar();

    std::optional<ATSellModel> sellModel_;
    int32_t sellId_ = 0;
    float newsContentHeight_ = 0;
    std::shared_ptr<kit::Button> shareButton_;
    bool haveReply_ = false;
    std::shared_ptr<kit::Window> alertView_;
    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::View> cacheView_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Label> wordLabel1_;
    std::shared_ptr<kit::Label> wordLabel_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::View> centerLine_;
    std::shared_ptr<kit::Button> cancelButton_;
    std::shared_ptr<kit::Button> okButton_;
    int32_t delReplyId_ = 0;
    Vantle::Completion delReplyComplete_;
    std::weak_ptr<kit::AlertView> deleteAlert_;
};
