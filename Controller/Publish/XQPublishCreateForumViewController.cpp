/*
 * Writes the first post of a new topic and sends it together with the topic's name. The
 * constructor reserves room above the text field, and addStepView fills it with the step
 * indicator, a separator and the topic label. readyForPublish checks the text, raises uploading_
 * and starts the upload controller, whose answer arrives in firPostsUploadControllerFinish. That
 * call lowers the flag, then either leaves the form open or tells the delegate and closes.
 */
#include "Controller/Publish/XQPublishCreateForumViewController.h"

#include "View/Forum/XQCreateForumStepView.h"
#include "api/forum/ATForumAddFacade.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

std::shared_ptr<XQPublishCreateForumViewController> XQPublishCreateForumViewController::initWithForumTitle(
    std::string title)
{
    return kit::create<XQPublishCreateForumViewController>(std::move(title));
}

XQPublishCreateForumViewController::XQPublishCreateForumViewController(std::string title)
    : newForumTitle_(std::move(title))
{
    setTextViewHeight(80);
    // The header must fit in this offset. Its gaps, separator and label take 20 + 20 + 0.5 + 50 =
    // 90.5 of the 130 points, which leaves 39.5 for the step view.
    setTextViewTopOffset(kHeaderHeight);
}

void XQPublishCreateForumViewController::viewDidLoad()
{
    XQPublishBaseViewController::viewDidLoad();
    setTitle("创建话题");
    setPlaceholder("为我创建的话题发第一帖...");
    addStepView();
}

void XQPublishCreateForumViewController::addStepView()
{
    auto scroll = scrollView();
    const double W = kit::Screen::mainScreen().bounds().size.width;
    stepView_ = XQCreateForumStepView::init();
    stepView_->setStep(XQCreateForumStep::post);
    auto separator = kit::View::create();
    separator->setBackgroundColor(XQTheme::line);
    topicLabel_ = kit::Label::create();
    topicLabel_->setText(" [话题]" + newForumTitle_);
    topicLabel_->setFont(XQTheme::fontRegular(17));
    // All three join the scroll view before any constraint is made, since the constraints tie them
    // to it and to one another.
    scroll->addSubview(stepView_);
    scroll->addSubview(separator);
    scroll->addSubview(topicLabel_);

    std::shared_ptr<kit::View> host = scroll;
    std::shared_ptr<kit::View> step = stepView_;
    kit::makeConstraints(step, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{XQCreateForumStepView::kWidth, XQCreateForumStepView::kHeight});
        make.top().equalTo(host).offset(20);
        make.left().equalTo(host).offset((W - XQCreateForumStepView::kWidth) / 2); // centred on the screen
    });
    kit::makeConstraints(separator, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{W, 0.5});
        make.left().equalTo(host);
        make.top().equalTo(kit::bottomAnchor(step)).offset(20);
    });
    std::shared_ptr<kit::View> label = topicLabel_;
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
        // The margin is taken off both sides: with a width of 375 and a margin of 15 the label is
        // 345 wide.
        make.size().equalTo(kit::Size{W - 2 * edgeMargin(), 50});
        make.left().equalTo(host).offset(edgeMargin());
        make.top().equalTo(kit::bottomAnchor(separator));
    });
}

double XQPublishCreateForumViewController::scrollHeight()
{
    // Adds the same constant that moves the text field down, so the scroll height grows by as much
    // as the header takes.
    return XQPublishBaseViewController::scrollHeight() + kHeaderHeight;
}

void XQPublishCreateForumViewController::readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>&,
                                                         const std::string& content,
                                                         const std::vector<ATGoodsModel>& goods,
                                                         const std::vector<std::string>& atUsers)
{
    // Tested before the text, so a repeated publish during an upload raises no alert either.
    if (uploading_)
        return; // the topic is being created already
    auto titleAlert = [](const char* title) {
        kit::AlertView::makeWithTitle(std::string(title), std::string(), {}, std::string("确定"))->show();
    };
    // Lengths 1 and 500 pass, 0 and 501 stop at an alert. Pictures are not required here.
    const size_t length = kit::composedCharacters(content).size();
    if (length == 0) {
        titleAlert("请添加内容");
        return;
    }
    if (length > kMaxCharacters) {
        titleAlert("长度不超过500字");
        return;
    }
    // Raised before the upload controller exists, so even an answer given during its creation
    // would find the flag set and leave it lowered.
    uploading_ = true;
    auto self = kit::sharedFrom(this);
    uploadController_ = XQFirPostsUploadController::initWithForumTitle(
        newForumTitle_, imageModelArray(), content, atUsers, goods,
        std::static_pointer_cast<XQFirPostsUploadControllerDelegate>(self));
}

void XQPublishCreateForumViewController::firPostsUploadControllerFinish(const std::shared_ptr<ATForumAddResult>& result)
{
    // Lowered ahead of every return, so the form can be sent again after a failure or a refusal.
    uploading_ = false;
    // A null result has no status or message to read, so it must stop here.
    if (!result)
        return;
    if (result->status != 200) {
        KQUtil::showText(result->msg, view());
        return;
    }
    // The delegate hears of the success before the screen starts to close; if it no longer exists,
    // the screen just closes.
    if (auto owner = delegate_.lock())
        owner->publishCreateForumViewControllerDidSucceed();
    controllerDismiss();
}
