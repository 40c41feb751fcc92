#pragma once

#include <memory>
#include <string>

#include "Controller/Publish/XQClockInUploadController.h"
#include "Controller/Publish/XQPublishBaseViewController.h"
#include "Model/Routes/PublishRoutes.h"
#include "View/ClockIn/XQClockInAlertPickerView.h"
#include "api/clockIn/ATClockInModel.h"
#include "api/trend/ATTrendModel.h"
#include "kit/base/Date.h"

// One day's record of a clock-in, published as a trend carrying the clock-in's id. A member who has
// not joined yet gets the daily reminder panel under the goods, switched on at the clock-in's hour.
// "发布" needs a picture and at most 500 characters; while a publish runs another is ignored. Every
// end of the upload takes the progress indicator away and allows the next "发布"; a failure before
// the server answered says so in a toast. On success the reminder is scheduled (switch on), the flow
// closes and the delegate gets the trend. A quick clock-in (`isImg` 0) has a close icon, and
// leaving it reports the reminder choice.
class XQPublishClockInViewController final : public XQPublishBaseViewController,
                                             public XQClockInUploadControllerDelegate,
                                             public XQClockInAlertPickerViewDelegate,
                                             public XQPublishClockInReceiver {
public:
    static constexpr size_t kMaxCharacters = 500;
    static constexpr const char* kUploadFailedText = "发布失败，请重试";

    static std::shared_ptr<XQPublishClockInViewController> initWithClockIn(const ATClockInModel& clockIn,
                                                                           bool haveAttended);

    std::weak_ptr<XQPublishClockInViewControllerDelegate> delegate() const { return delegate_; }
    // Opened by route (XQPublishClockInRoute) from the screens of other features.
    static void registerScreens();
    void setDelegate(std::weak_ptr<XQPublishClockInViewControllerDelegate> delegate) override
    {
        delegate_ = std::move(delegate);
    }
    void setPlaceHolderText(const std::string& text) override;
    const ATClockInModel& clockInModel() const { return clockInModel_; }
    bool haveAttended() const { return haveAttended_; }
    bool doingPublish() const { return doingPublish_; }
    const std::shared_ptr<XQClockInUploadController>& uploader() const { return uploader_; }
    const std::shared_ptr<XQClockInAlertPickerView>& alertPicker() const { return alertPicker_; }

    void readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images, const std::string& content,
                         const std::vector<ATGoodsModel>& goods, const std::vector<std::string>& atUsers) override;
    double scrollHeight() override;
    void controllerDismiss() override;
    void clockInUploadControllerFinish(const std::shared_ptr<ATTrendAddResult>& result) override;
    void clockInAlertPickerViewDidSwitch(bool on) override { (void)on; }

protected:
    friend class kit::Creation;
    XQPublishClockInViewController(ATClockInModel clockIn, bool haveAttended);
    void setup() override;
    void viewDidLoad() override;

private:
    std::weak_ptr<XQPublishClockInViewControllerDelegate> delegate_;
    ATClockInModel clockInModel_;
    std::shared_ptr<XQClockInUploadController> uploader_;
    bool haveAttended_ = false;
    bool doingPublish_ = false;
    std::shared_ptr<XQClockInAlertPickerView> alertPicker_;
};
