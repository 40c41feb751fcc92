/*
 * Adds a vote block to the common publish form and turns the finished form into a trend. The
 * pictures and the first goods item wait in members until the form can take them. The vote's
 * options live in the vote block: the editor is opened with them, its saved result is written back
 * there, and both the scroll height and the publish step read them from there. Publishing checks
 * the input, finds the trends home, hands over and then closes.
 */
#include "Controller/Publish/XQPublishTrendsViewController.h"

#include "Controller/Publish/XQPublishViewController.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "core/KQUtilJson.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "ui/RZNavigationBaseViewController.h"

std::shared_ptr<XQPublishTrendsViewController> XQPublishTrendsViewController::initWithModelArray(
    std::vector<std::shared_ptr<XQTagImageModel>> images, std::optional<ATGoodsModel> firstGoods)
{
    return kit::create<XQPublishTrendsViewController>(std::move(images), std::move(firstGoods));
}

XQPublishTrendsViewController::XQPublishTrendsViewController(std::vector<std::shared_ptr<XQTagImageModel>> images,
                                                             std::optional<ATGoodsModel> firstGoods)
    : startImages_(std::move(images)), firstGoodsModel_(std::move(firstGoods))
{}

void XQPublishTrendsViewController::setup()
{
    XQPublishBaseViewController::setup();
    // setupSubviews and scrollHeight dereference voteModule_ without a null check, so it has to
    // exist before either of them runs.
    voteModule_ = XQPublishVoteModuleView::initWithMaxOption(6);
    // startImages_ merely carries the pictures from the constructor to this point. From here on
    // the base class holds them, and later code asks imageModelArray().
    setImageModelArray(std::move(startImages_));
    startImages_.clear();
}

void XQPublishTrendsViewController::viewDidLoad()
{
    XQPublishBaseViewController::viewDidLoad();
    // Linked after the base viewDidLoad, because the item goes straight into the goods group view.
    if (firstGoodsModel_)
        goodsGroupView()->linkNewGoods(*firstGoodsModel_);
}

void XQPublishTrendsViewController::setupSubviews()
{
    XQPublishBaseViewController::setupSubviews();
    auto scroll = scrollView();
    scroll->addSubview(voteModule_);
    auto self = kit::sharedFrom(this);
    voteModule_->setDelegate(std::static_pointer_cast<XQPublishVoteModuleViewDelegate>(self));
    std::shared_ptr<kit::View> vote = voteModule_;
    std::shared_ptr<kit::View> host = scroll;
    auto line = imagesContainerLine();
    kit::makeConstraints(vote, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(line));
        make.left().equalTo(host);
    });
    std::shared_ptr<kit::View> link = linkGoodsButton();
    // Remade rather than added to: the button's earlier constraints are dropped, so its top now
    // follows the bottom of the vote block and it moves down as that block grows.
    kit::remakeConstraints(link, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(vote)).offset(edgeMargin());
        make.left().equalTo(host);
        make.size().equalTo(kit::Size{120, goodsTagHieght()});
    });
}

// Extends the base height by the vote header, which counts even without options, and by one row
// per option. Three options add kHeaderHeight + 3 * kOptionHeight.
double XQPublishTrendsViewController::scrollHeight()
{
    return XQPublishBaseViewController::scrollHeight() +
           XQPublishVoteModuleView::kOptionHeight * double(voteModule_->optionContentArr().size()) +
           XQPublishVoteModuleView::kHeaderHeight;
}

void XQPublishTrendsViewController::publishVoteModuleViewWillCallVote()
{
    // With no options yet, the event says a vote is being asked for; otherwise it says an existing
    // one is being edited. The same options prefill the editor, which is presented inside its own
    // navigation controller.
    const auto& options = voteModule_->optionContentArr();
    XQAnalytics::recordEventVersion2Value("publishTrend", options.empty() ? "askVote" : "editVote");
    auto editor = XQPublishCallVoteController::initWithOptions(options);
    auto self = kit::sharedFrom(this);
    editor->setDelegate(std::static_pointer_cast<XQPublishCallVoteControllerDelegate>(self));
    auto flow = kit::NavigationController::makeWithRootViewController<RZNavigationBaseViewController>(editor);
    if (auto navigation = navigationController())
        navigation->presentViewController(flow, true);
}

void XQPublishTrendsViewController::publishCallVoteControllerDidSave(const std::vector<std::string>& options)
{
    // The options must be stored before the refresh, since scrollHeight derives the vote block's
    // share from their current number.
    voteModule_->updateOptions(options);
    refreshContentSize();
}

void XQPublishTrendsViewController::readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images,
                                                    const std::string& content, const std::vector<ATGoodsModel>& goods,
                                                    const std::vector<std::string>& atUsers)
{
    auto titleAlert = [](const char* title) {
        kit::AlertView::makeWithTitle(std::string(title), std::string(), {}, std::string("确定"))->show();
    };
    if (imageModelArray().empty()) {
        titleAlert("请至少添加一张图片喔");
        return;
    }
    // Just the upper limit is tested, so a trend may have no text at all. Exactly 500 composed
    // characters still pass.
    if (kit::composedCharacters(content).size() > kMaxCharacters) {
        titleAlert("长度不超过500字");
        return;
    }
    if (XQDefaultModel::sharedInstance().publishFromTrySticker())
        XQAnalytics::recordEventVersion2Value("login", "empty");
    // The vote travels as JSON text: options A and B become ["A","B"], and a trend without a vote
    // sends []. The same [] stands in when the conversion yields no string.
    kit::Json titles = kit::Json::array();
    for (const auto& option : voteModule_->optionContentArr())
        titles.push_back(option);
    const std::string voteTitles = KQUtil::parseJsonStr(titles).value_or("[]");
    auto home = XQPublishViewController::currentTrendsHome();
    if (!home)
        return; // nowhere to publish: the member keeps everything entered
    // Handing over comes before closing, and both come after the check for a home, so an early
    // return leaves the form untouched.
    home->publishTrends(images, voteTitles, content, goods, atUsers);
    controllerDismiss();
    kit::NotificationCenter::defaultCenter().post("kNotificationPublishTaped");
}
