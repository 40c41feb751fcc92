/*
 * Runs a composer laid out with computed frames, plus a topic variant that replaces its publish
 * step and its analytics events. Pictures and their thumbnails sit in two parallel arrays; goods
 * are owned by the goods group once the form exists, and goodsArray_ mirrors them. Changes to
 * either end in layoutGrid, which places the lower half of the form again. Input given before the
 * view loads is stored and applied in viewDidLoad. The publish button passes the collected input
 * to the virtual publishTrendsWith, so both composers share the form and differ in limits and
 * receiver.
 */
#include "Controller/Publish/XQPublishViewController.h"

#include <algorithm>

#include "Model/Routes/GoodsRoutes.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "core/ScreenRouter.h"
#include "core/KQUtilImageProcessing.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextInput.h"

namespace {

constexpr double kLegacyGoodsButtonHeight = 60; // one row of the goods group

// Holds the one provider shared by the composers. As a function-local static it is constructed on
// first use, so it can be set or read without depending on the initialization order of other
// globals. The reference lets the setter assign to it.
std::function<std::shared_ptr<XQTrendsPublisher>()>& trendsHomeProvider()
{
    static std::function<std::shared_ptr<XQTrendsPublisher>()> provider;
    return provider;
}

// The button keeps the action and the navigation item keeps the button, so an action that held the
// controller strongly would keep the controller alive through its own bar.
std::shared_ptr<kit::Button> legacyBarButton(const char* title, const kit::Color& colour, std::function<void()> action)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setFrame({0, 0, 40, 12});
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(colour, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(15));
    button->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
    return button;
}

} // namespace

void XQPublishViewController::setTrendsHomeProvider(std::function<std::shared_ptr<XQTrendsPublisher>()> provider)
{
    trendsHomeProvider() = std::move(provider);
}

std::shared_ptr<XQTrendsPublisher> XQPublishViewController::currentTrendsHome()
{
    // Calling an empty std::function throws, so the provider is tested first. It is asked afresh
    // on each call, and its answer is not cached here.
    return trendsHomeProvider() ? trendsHomeProvider()() : nullptr;
}

std::shared_ptr<XQPublishViewController> XQPublishViewController::initWithTagImageArray(
    std::vector<std::shared_ptr<XQTagImageModel>> tagImages)
{
    return kit::create<XQPublishViewController>(std::move(tagImages));
}

XQPublishViewController::XQPublishViewController(std::vector<std::shared_ptr<XQTagImageModel>> tagImages)
    : tagImageArray_(std::move(tagImages))
{
    // Null models go first because the loop below dereferences each model. The loop then gives
    // thumbnailArray_ one entry per picture, in the same order.
    std::erase(tagImageArray_, nullptr);
    double w = kit::Screen::mainScreen().bounds().size.width;
    // A quarter of the screen width after 15 points at each side and three gaps of kInterMargin.
    // On a screen 375 points wide that is (375 - 30 - 30) / 4 = 78.75.
    imageWidth_ = (w - 30 - 3 * kInterMargin) / 4;
    for (const auto& model : tagImageArray_)
        thumbnailArray_.push_back(model->image);
}

void XQPublishViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // An opaque bar before the navigation controller places this view: the form starts under the
    // bar instead of behind it.
    if (auto nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    setupNavigationBar();
    view()->setBackgroundColor(XQTheme::background);
    // The view owns the recognizer and the recognizer owns this closure, so a strong pointer here
    // would form a cycle and the controller would never be freed.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto endEditing = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            kit::endEditing(*self->view(), true);
    });
    // Lets the touch continue to the view under the finger, so a tap on a picture or button still
    // works while it also closes the keyboard.
    endEditing->cancelsTouchesInView = false;
    view()->addGestureRecognizer(endEditing);
    setupContent();
    // Goods linked before the form was built go into the group now, the first goods last.
    std::vector<ATGoodsModel> early = std::move(goodsArray_);
    // The array has to be empty before relinking: linkNewGoods tests its size against kMaxGoods,
    // and old entries would use up places. The group then refills it through
    // goodsButtonGroupViewGoodsCountChanged. As the first goods item comes last, it is dropped
    // when six early items already fill the group.
    goodsArray_.clear();
    for (const auto& goods : early)
        linkNewGoods(goods);
    if (firstGoods_)
        linkNewGoods(*firstGoods_);
    // Needed even when no goods were linked, because the goods group, separator, grid and bottom
    // line have no frames until layoutGrid gives them one.
    layoutGrid();
}

void XQPublishViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Applied on every appearance and not just on load, because the composer also comes back after
    // a pushed screen such as the picture viewer, which shares the same navigation bar.
    if (auto nav = navigationController()) {
        nav->setToolbarHidden(true);
        nav->navigationBar()->setTranslucent(false);
    }
}

void XQPublishViewController::setupNavigationBar()
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Yields a strong pointer for the length of one tap, or null once the composer is gone. The
    // cast is needed because weak_from_this is kept as a pointer to the base controller.
    auto me = [weak] { return std::dynamic_pointer_cast<XQPublishViewController>(weak.lock()); };
    auto cancel = legacyBarButton("取消", XQTheme::blueGray, [me] {
        if (auto self = me())
            self->cancelButtonTaped();
    });
    auto publish = legacyBarButton("发布", XQTheme::theme, [me] {
        if (auto self = me())
            self->publishButtonTaped();
    });
    navigationItem().setLeftBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-3), kit::BarButtonItem::makeWithCustomView(cancel)});
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-3), kit::BarButtonItem::makeWithCustomView(publish)});
}

void XQPublishViewController::setupContent()
{
    const double w = kit::Screen::mainScreen().bounds().size.width;
    scrollView_ = kit::ScrollView::create(view()->bounds());
    scrollView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scrollView_);
    topWhiteView_ = kit::View::create({0, 0, w, 0});
    topWhiteView_->setBackgroundColor(kit::Color::whiteColor());
    scrollView_->addSubview(topWhiteView_);

    contentTextView_ = kit::TextView::create({10, 10, w - 20, 160});
    contentTextView_->setFont(kit::Font::systemFont(14));
    auto self = kit::sharedFrom(this);
    // The aliasing constructor gives a pointer to the delegate part of this object that shares
    // ownership with `self`. The weak delegate therefore expires together with the controller and
    // does not keep it alive.
    contentTextView_->setDelegate(
        std::weak_ptr<kit::TextViewDelegate>(std::shared_ptr<kit::TextViewDelegate>(self, this)));
    scrollView_->addSubview(contentTextView_);
    placeHolderLabel_ = kit::Label::create({5, 9, 310, 16});
    placeHolderLabel_->setFont(kit::Font::systemFont(14));
    placeHolderLabel_->setTextColor(XQTheme::editorPlaceholder);
    placeHolderLabel_->setText(placeholder_);
    placeHolderLabel_->setUserInteractionEnabled(false);
    contentTextView_->addSubview(placeHolderLabel_);

    atContainerView_ = XQAtContainerView::initWithNav(navigationController());
    atContainerView_->setFrame({0, 180, w, 30});
    atContainerView_->setAtType(0);
    scrollView_->addSubview(atContainerView_);

    goodsLabel_ = kit::Label::create({kEdgeMargin, 240, 100, 18});
    goodsLabel_->setFont(kit::Font::systemFont(13));
    goodsLabel_->setTextColor(XQTheme::theme);
    goodsLabel_->setText("标识物品");
    scrollView_->addSubview(goodsLabel_);
    goodsCountLabel_ = kit::Label::create({w - kEdgeMargin - 100, 240, 100, 18});
    goodsCountLabel_->setFont(kit::Font::systemFont(16));
    goodsCountLabel_->setTextColor(XQTheme::blueGray);
    goodsCountLabel_->setTextAlignment(kit::TextAlignment::right);
    goodsCountLabel_->setText("0 / 6");
    scrollView_->addSubview(goodsCountLabel_);

    goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(static_cast<int64_t>(kMaxGoods), false);
    goodsGroupView_->setDelegate(std::weak_ptr<XQGoodsButtonGroupViewDelegate>(kit::sharedFrom(this)));
    scrollView_->addSubview(goodsGroupView_);

    goodsSeparatorLine_ = kit::View::create({});
    goodsSeparatorLine_->setBackgroundColor(XQTheme::line);
    scrollView_->addSubview(goodsSeparatorLine_);
    imagesContainerView_ = kit::View::create({});
    scrollView_->addSubview(imagesContainerView_);
    bottomLine_ = kit::View::create({});
    bottomLine_->setBackgroundColor(XQTheme::line);
    scrollView_->addSubview(bottomLine_);

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The image views are created once and reused; layoutGrid attaches as many as there are
    // pictures. Each tap closure captures its slot number, which stays right after a removal
    // because the remaining pictures are filled into the slots again from 0.
    for (size_t i = 0; i < kMaxPictures; ++i) {
        auto image = kit::ImageView::create({});
        image->setContentMode(kit::ContentMode::scaleAspectFill);
        image->setClipsToBounds(true);
        image->setUserInteractionEnabled(true);
        image->setTag(static_cast<int64_t>(i));
        image->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
            if (auto self = std::dynamic_pointer_cast<XQPublishViewController>(weak.lock()))
                self->thumbnailTaped(i);
        }));
        imageViewArray_.push_back(image);
    }
    addImageButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    addImageButton_->setBackgroundImage(kit::Image::named("reply_add_image"), kit::ControlState::normal);
    addImageButton_->addTarget(kit::weakAction(weak, &XQPublishViewController::addImageButtonTaped),
                               kit::ControlEvents::touchUpInside);
}

// Must use the same row counts as layoutGrid, or the content size no longer matches the form.
// Goods take two places per row, with one further place until the limit: 0 or 1 item gives 1 row,
// 2 or 3 give 2, and 4 to 6 give 3.
double XQPublishViewController::scrollHeight() const
{
    const size_t count = tagImageArray_.size();
    const size_t goodsRows = goodsArray_.size() / 2 + (goodsArray_.size() < kMaxGoods ? 1 : 0);
    return imageWidth_ * static_cast<double>(1 + (count + 1) / 4) + 399 +
           static_cast<double>(goodsRows) * kLegacyGoodsButtonHeight;
}

// Rebuilds the picture grid from the arrays, then stacks the goods group, separator, grid and
// bottom line from top to bottom and sets the scroll size. It can be repeated at will, as it
// detaches the old cells first. Before setupContent has run it does nothing, so pictures may be
// added or removed earlier; viewDidLoad calls it once the views exist.
void XQPublishViewController::layoutGrid()
{
    if (!imagesContainerView_)
        return;
    const double w = kit::Screen::mainScreen().bounds().size.width;
    for (const auto& image : imageViewArray_)
        image->removeFromSuperview();
    addImageButton_->removeFromSuperview();
    const size_t count = tagImageArray_.size();
    auto slot = [this](size_t i) {
        // Four cells per row. With cells 78.75 wide, index 5 is column 1 of row 1: x = 83.75 + 15
        // = 98.75 and y = 83.75.
        return kit::Rect{static_cast<double>(i % 4) * (imageWidth_ + 5) + 15,
                         static_cast<double>(i / 4) * (imageWidth_ + 5), imageWidth_, imageWidth_};
    };
    // The second bound matters because the constructor does not limit the number of pictures it is
    // given, while there are just kMaxPictures image views.
    for (size_t i = 0; i < count && i < imageViewArray_.size(); ++i) {
        auto view = imageViewArray_[i];
        view->setFrame(slot(i));
        auto picture = thumbnailArray_[i];
        kit::Size size = picture ? picture->size() : kit::Size{1, 1};
        // Keeps the picture's proportions at cell width: 400 x 200 in a cell 78.75 wide gives a
        // height of 39.375. A width of zero falls back to a square instead of dividing by zero,
        // and a missing thumbnail leaves the cell without an image.
        double height = size.width > 0 ? imageWidth_ * size.height / size.width : imageWidth_;
        view->setImage(picture ? KQUtil::roundImage(picture, {imageWidth_, height}) : nullptr);
        imagesContainerView_->addSubview(view);
    }
    // The add button takes the slot right after the last picture and is left out once the limit is
    // reached.
    if (count < kMaxPictures) {
        addImageButton_->setFrame(slot(count));
        imagesContainerView_->addSubview(addImageButton_);
    }
    // The form below the goods group: separator, grid, bottom line.
    const size_t goodsRows = goodsArray_.size() / 2 + (goodsArray_.size() < kMaxGoods ? 1 : 0);
    const double groupTop = 240 + 18 + 15;
    // The form shifts with the goods rows. Without goods it is 273 + 60 + 20 = 353; three goods
    // take two rows and move it to 413. The grid begins 15 points further down.
    const double separatorY = groupTop + static_cast<double>(goodsRows) * kLegacyGoodsButtonHeight + 20;
    const double edge = kMarginManager().goodsGroupViewEdgeMargin;
    goodsGroupView_->setFrame(
        {edge, groupTop, w - 2 * edge, static_cast<double>(goodsRows) * kLegacyGoodsButtonHeight});
    goodsSeparatorLine_->setFrame({15, separatorY, w - 30, 0.5});
    const double gridHeight = static_cast<double>(1 + (count + 1) / 4) * imageWidth_;
    imagesContainerView_->setFrame({0, separatorY + 15, w, gridHeight});
    bottomLine_->setFrame({15, separatorY + 15 + gridHeight + 15, w - 30, 0.5});
    topWhiteView_->setFrame({0, 0, w, separatorY + 15 + gridHeight + 15});
    scrollView_->setContentSize({view()->bounds().size.width, scrollHeight()});
}

void XQPublishViewController::setPlaceholder(const std::string& text)
{
    placeholder_ = text;
    // Before the form is built the text just waits in placeholder_, which setupContent reads when
    // it creates the label.
    if (placeHolderLabel_)
        placeHolderLabel_->setText(text);
}

void XQPublishViewController::textViewDidChange(kit::TextView& textView)
{
    if (textView.text().empty()) {
        // The label is a subview of the text view and is taken out while there is text. The
        // superview test avoids adding it again when it is already in place.
        if (!placeHolderLabel_->superview())
            contentTextView_->addSubview(placeHolderLabel_);
        return;
    }
    placeHolderLabel_->removeFromSuperview();
}

void XQPublishViewController::addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models)
{
    for (const auto& model : models) {
        // Null models and pictures beyond the limit are skipped without a message. What is
        // accepted goes into both arrays, because layoutGrid, the viewer and removePhoto use one
        // index for the two.
        if (!model || tagImageArray_.size() >= kMaxPictures)
            continue;
        tagImageArray_.push_back(model);
        thumbnailArray_.push_back(model->image);
        layoutGrid();
    }
}

void XQPublishViewController::removePhoto(int64_t index)
{
    // An index outside the array removes nothing. Both arrays lose the same position, so later
    // pictures move up one slot together with their thumbnails.
    if (index >= 0 && static_cast<size_t>(index) < tagImageArray_.size()) {
        tagImageArray_.erase(tagImageArray_.begin() + index);
        thumbnailArray_.erase(thumbnailArray_.begin() + index);
    }
    layoutGrid();
}

// Works in two phases. Until the group view exists the item waits in goodsArray_; afterwards it
// goes to the group alone, and goodsArray_ follows when the group reports its change. Adding it to
// the array here as well would bypass the group, whose list replaces the array on the next report.
void XQPublishViewController::linkNewGoods(const ATGoodsModel& goods)
{
    if (goodsArray_.size() >= kMaxGoods)
        return;
    if (!goodsGroupView_) { // before the form is built
        goodsArray_.push_back(goods);
        return;
    }
    goodsGroupView_->linkNewGoods(goods); // the group tells the new count
}

void XQPublishViewController::linkGoodsViewControllerDidSelectGoods(const ATGoodsModel& goods)
{
    linkNewGoods(goods);
}

void XQPublishViewController::linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods)
{
    if (goods)
        linkNewGoods(*goods);
}

void XQPublishViewController::goodsButtonGroupViewLinkGoods()
{
    auto screen = ScreenRouter::shared().make(XQLinkGoodsRoute{});
    // The router returns a general screen, so the cast finds out whether it can report a choice.
    // If it can, this composer becomes its delegate and the chosen item arrives in
    // linkGoodsViewControllerDidSelectGoods.
    if (auto delegating = std::dynamic_pointer_cast<XQLinkGoodsDelegating>(screen))
        delegating->setLinkGoodsDelegate(
            std::static_pointer_cast<XQLinkGoodsViewControllerDelegate>(kit::sharedFrom(this)));
    if (auto nav = navigationController())
        nav->pushViewController(screen, true);
}

void XQPublishViewController::goodsButtonGroupViewGoodsCountChanged(int64_t count)
{
    // The array is replaced by the group's list before layoutGrid runs, since the goods rows are
    // computed from its size.
    goodsArray_ = goodsGroupView_->goodsModelArray();
    goodsCountLabel_->setText(std::to_string(count) + " / 6");
    layoutGrid();
}

void XQPublishViewController::addImageButtonTaped()
{
    auto self = kit::sharedFrom(this);
    // The picker is told how many pictures may still be added: with 2 chosen it gets 4. The
    // std::min keeps the unsigned subtraction from wrapping when the composer was opened with more
    // than kMaxPictures, and the result is then 0.
    auto picker = ZPKImagePickerController::initPickerWithPublish(
        self, std::weak_ptr<XQTagImagesReceiver>(std::shared_ptr<XQTagImagesReceiver>(self, this)),
        int64_t(kMaxPictures - std::min(kMaxPictures, tagImageArray_.size())));
    if (auto nav = navigationController())
        nav->presentViewController(picker, true);
}

void XQPublishViewController::thumbnailTaped(size_t index)
{
    XQAnalytics::recordEvent("publishTrend", kit::Json{{"version_1", "photo"}});
    auto viewer = XQImagesViewerController::initWithUIImages(thumbnailArray_, static_cast<int64_t>(index));
    auto self = kit::sharedFrom(this);
    // Made the same way as the text view's delegate: it shares ownership with the controller but
    // is stored weakly, so an open viewer does not extend the composer's life.
    viewer->delegate = std::weak_ptr<XQImagesViewerControllerDelegate>(
        std::shared_ptr<XQImagesViewerControllerDelegate>(self, this));
    if (auto nav = navigationController())
        nav->pushViewController(viewer, true);
}

void XQPublishViewController::recordCancel(const char* value)
{
    XQAnalytics::recordEvent("publishTrend", kit::Json{{"version_1", value}});
}

void XQPublishViewController::finish()
{
    // Dismissing can release the last outside reference to this controller; `keep` holds the
    // object until the method has returned.
    auto keep = shared_from_this();
    if (auto nav = navigationController())
        nav->dismissViewController(true);
    else
        dismissViewController(true);
}

void XQPublishViewController::showMessage(const std::string& message)
{
    alert_ = kit::AlertView::makeWithTitle("", message, {}, "确定");
    alert_->show();
}

void XQPublishViewController::cancelButtonTaped()
{
    // Leaves without asking when there are neither pictures nor text. Linked goods and mentioned
    // members do not count as input in this test.
    if (tagImageArray_.empty() && contentTextView_->text().empty()) {
        recordCancel("cancelYes");
        finish();
        return;
    }
    recordCancel("cancel");
    alert_ = kit::AlertView::makeWithTitle(std::nullopt, "退出此次编辑?", {}, "取消", {"确定"});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The controller owns alert_ and the alert owns this closure, so the capture is weak to avoid
    // a cycle.
    alert_->onClicked = [weak](int64_t index) {
        auto self = std::dynamic_pointer_cast<XQPublishViewController>(weak.lock());
        if (!self)
            return;
        // Index 1 is the confirm button, the first one after the cancel button; other indices
        // leave the composer open.
        if (index == 1) {
            self->recordCancel("cancelYes");
            self->finish();
        } else {
            self->recordCancel("cancelNo");
        }
    };
    alert_->show();
}

void XQPublishViewController::publishButtonTaped()
{
    publishTrendsWith(tagImageArray_, contentTextView_->text(), goodsArray_, atContainerView_->atUserIds());
}

void XQPublishViewController::publishTrendsWith(const std::vector<std::shared_ptr<XQTagImageModel>>& images,
                                                const std::string& content, const std::vector<ATGoodsModel>& goods,
                                                const std::vector<std::string>& atUsers)
{
    XQAnalytics::recordEvent("publishTrend", kit::Json{{"version_1", "publish"}});
    if (images.empty()) {
        showMessage("请至少添加一张图片喔");
        return;
    }
    // Counts UTF-16 units, unlike the composed characters of the newer screens. An emoji outside
    // the basic plane takes two units, so 251 of them make 502 and are refused, while exactly 500
    // units pass.
    if (kit::utf16Length(content) > 500) {
        showMessage("长度不超过500字");
        return;
    }
    auto home = trendsHomeProvider() ? trendsHomeProvider()() : nullptr;
    if (home)
        home->publishTrends(images, "", content, goods, atUsers);
    finish();
    kit::NotificationCenter::defaultCenter().post("kNotificationPublishTaped");
}

// --- The topic composer ------------------------------------------------------------------------------------

std::shared_ptr<XQPublishTopicViewController> XQPublishTopicViewController::initWithForum(
    const ATForumModel& forum, const std::shared_ptr<XQPostsPublisher>& topController)
{
    return kit::create<XQPublishTopicViewController>(forum, topController);
}

void XQPublishTopicViewController::viewDidLoad()
{
    XQPublishViewController::viewDidLoad();
    setTitle(attendedForum_.title);
}

// The base class reports its cancel steps through this virtual method, so the shared cancel dialog
// records them under the topic's own event here.
void XQPublishTopicViewController::recordCancel(const char* value)
{
    XQAnalytics::recordEventValue("publishPost", value);
}

void XQPublishTopicViewController::tapBackButton()
{
    XQAnalytics::recordEventValue("publishPost", "cancel");
    XQPublishViewController::tapBackButton();
}

void XQPublishTopicViewController::publishTrendsWith(const std::vector<std::shared_ptr<XQTagImageModel>>& images,
                                                     const std::string& content, const std::vector<ATGoodsModel>& goods,
                                                     const std::vector<std::string>& atUsers)
{
    XQAnalytics::recordEventValue("publishPost", "publish");
    // Text is what a post must have; pictures are not checked. A text of nothing but spaces
    // passes, as it is not trimmed.
    if (content.empty()) {
        showMessage("请添加内容");
        return;
    }
    if (kit::utf16Length(content) > 5000) {
        showMessage("长度不超过5000字");
        return;
    }
    // The list is held weakly and locked just for the hand-over. publishPosts takes the mentioned
    // members before the goods, the reverse of publishTrends.
    if (auto list = postsListController_.lock())
        list->publishPosts(images, content, atUsers, goods);
    finish();
    kit::NotificationCenter::defaultCenter().post("kNotificationPublishPostsTaped");
}
