/*
 * Builds the reply composer and carries its text, mentioned users and pictures through one
 * asynchronous send. sendReply checks the input and asks for a storage token; its answer leads to
 * uploadPictures, then to sendRequest, which picks the endpoint from replyType_, and finally to
 * replyAnswered. Failures on the way end in stopSending, which clears the flag that blocks a
 * second send. Picture models and thumbnail slots are matched by index, so code that changes the
 * models must also drop uploads_ and call refreshImageViews. The picker, viewer, mention row and
 * uploader come from XQMessageCenterServices, whose makers may be unset.
 */
#include "Controller/MessageCenter/XQQuickReplyViewController.h"

#include "Controller/Base/XQNavItemTool.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/goods/ATGoodsAddReplyFacade.h"
#include "api/identify/ATIdentifyReplyFacade.h"
#include "api/news/ATNewsAddReplyFacade.h"
#include "api/posts/ATPostsAddReplyFacade.h"
#include "api/sell/ATSellAddReplyFacade.h"
#include "api/trend/ATTrendAddReplyFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilPictures.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace {
// Counted in composed characters, not bytes, and after trimming; the alert text in sendReply
// repeats the number, so the two must change together.
constexpr size_t kMaxContentLength = 500;

double composerWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Spaces and tabs off both ends; line breaks stay.
std::string trimmedSpaces(const std::string& text)
{
    // Text of nothing but spaces and tabs gives an empty string. Without the npos test, substr
    // would throw. Example: " \tok \n" becomes "ok \n", because the trailing line break ends the
    // search and shields the space before it.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
} // namespace

XQMessageCenterServices& XQMessageCenterServices::shared()
{
    // One instance for the whole program, built on the first call. Callers get a reference, so a
    // maker set on it is seen by every later use.
    static XQMessageCenterServices services;
    return services;
}

std::shared_ptr<XQQuickReplyViewController> XQQuickReplyViewController::initWithNoticeModel(
    const ATNoticeTrendsModel& notice)
{
    // The constructor is protected, so outside code comes through here. The screen has to be owned
    // by a shared_ptr, since the delegates and callbacks below rely on shared_from_this and
    // weak_from_this.
    return kit::create<XQQuickReplyViewController>(notice);
}

// Maps the notice's numeric type to the kind of target, which decides both the endpoint and
// whether pictures are offered. A number not listed is treated as Trends: 14 gives Posts, while 13
// falls through to Trends.
XQQuickReplyType XQQuickReplyViewController::replyTypeOf(int32_t noticeType)
{
    switch (noticeType) {
    case 14:
    case 15: return XQQuickReplyType::Posts;
    case 12: return XQQuickReplyType::Sell;
    case 11: return XQQuickReplyType::News;
    case 6:
    case 7: return XQQuickReplyType::Identify;
    case 24:
    case 27: return XQQuickReplyType::GoodsComment;
    default: return XQQuickReplyType::Trends;
    }
}

// The kind is worked out once from the notice and is not changed afterwards, so layout and
// endpoint agree for the life of the screen.
XQQuickReplyViewController::XQQuickReplyViewController(const ATNoticeTrendsModel& notice)
    : noticeModel_(notice), replyType_(replyTypeOf(notice.type))
{
}

double XQQuickReplyViewController::imageWidth() const
{
    // Four columns fill the picture area exactly: 60 is the 15-point inset on both sides plus
    // three gaps of kImageMargin. On a 375-point screen a slot is 78.75 wide, and 4 * 78.75 + 3 *
    // 10 = 345 = 375 - 30. Changing the inset or margin means changing this 60.
    return (composerWidth() - 60) / 4;
}

// Created on first use, like the other view getters here. It must not be called from the
// constructor, because shared_from_this needs an existing owner to hand out the delegate.
std::shared_ptr<kit::TextView> XQQuickReplyViewController::contentTextView()
{
    if (!contentTextView_) {
        contentTextView_ = kit::TextView::create();
        contentTextView_->setFont(XQTheme::fontRegular(14));
        contentTextView_->setBackgroundColor(kit::Color::whiteColor());
        contentTextView_->setDelegate(
            std::dynamic_pointer_cast<kit::TextViewDelegate>(shared_from_this()));
    }
    return contentTextView_;
}

std::shared_ptr<kit::Label> XQQuickReplyViewController::placeHolderLabel()
{
    if (!placeHolderLabel_) {
        placeHolderLabel_ = kit::Label::create();
        // The frame is in the text view's own coordinates, since the label is added as its
        // subview.
        placeHolderLabel_->setFrame({5, 9, 310, 16});
        placeHolderLabel_->setFont(XQTheme::fontRegular(14));
        placeHolderLabel_->setTextColor(XQTheme::editorPlaceholder);
        placeHolderLabel_->setText("回复" + noticeModel_.userInfo.userName);
    }
    return placeHolderLabel_;
}

std::shared_ptr<kit::View> XQQuickReplyViewController::imagesContainerView()
{
    if (!imagesContainerView_)
        imagesContainerView_ = kit::View::create();
    return imagesContainerView_;
}

std::shared_ptr<kit::Button> XQQuickReplyViewController::addImageButton()
{
    if (!addImageButton_) {
        addImageButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        addImageButton_->setBackgroundImage(kit::Image::named("reply_add_image"), kit::ControlState::normal);
        // The button belongs to the screen, so its action holds the screen weakly; a strong
        // reference would form a cycle and keep both alive.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        addImageButton_->addTarget(kit::weakAction(weak, &XQQuickReplyViewController::addImageTaped),
                                   kit::ControlEvents::touchUpInside);
    }
    return addImageButton_;
}

std::shared_ptr<kit::Button> XQQuickReplyViewController::sendButton() const
{
    return navTool_ ? navTool_->rightButton() : nullptr;
}

// Lays the screen out from top to bottom: text, mention row, then pictures. Each part must be in
// the view tree before the next is constrained to its bottom edge.
void XQQuickReplyViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("回复");
    view()->setBackgroundColor(XQTheme::background);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    navTool_ = XQNavItemTool::makeWithTarget(weak, kit::weakAction(weak, &XQQuickReplyViewController::sendReply));
    navigationItem().setRightBarButtonItems(navTool_->registorRightItem("发送", XQTheme::theme));
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<XQQuickReplyViewController>(weak.lock()))
            self->cancelInput();
    });
    // Lets the tap that closes the keyboard also reach the views beneath it, so buttons and
    // thumbnails still respond.
    tap->cancelsTouchesInView = false;
    view()->addGestureRecognizer(tap);

    const double width = composerWidth();
    auto root = view();
    auto text = contentTextView();
    root->addSubview(text);
    kit::makeConstraints(text, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(root).offset(10);
        make.top().equalTo(root).offset(XQTheme::navigationBarHeight + 10);
        make.width().equalTo(width - 20);
        make.height().equalTo(100.0);
    });
    if (auto& services = XQMessageCenterServices::shared(); services.makeAtRow)
        atRow_ = services.makeAtRow(navigationController());
    // With no maker, or a maker that returns no view, an empty view stands in. The picture area is
    // anchored to this row, so it must exist in every case.
    if (!atRow_.view)
        atRow_.view = kit::View::create();
    root->addSubview(atRow_.view);
    kit::makeConstraints(atRow_.view, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(root);
        make.top().equalTo(kit::bottomAnchor(text)).offset(10);
        make.width().equalTo(width);
        make.height().equalTo(30.0);
    });
    text->addSubview(placeHolderLabel());
    // Goods reviews take no pictures. Returning here leaves imageViewArray_ empty, which
    // refreshImageViews reads as the sign not to place the add button.
    if (replyType_ == XQQuickReplyType::GoodsComment)
        return;
    const double w = imageWidth();
    auto area = imagesContainerView();
    root->addSubview(area);
    kit::makeConstraints(area, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(root).offset(15);
        make.top().equalTo(kit::bottomAnchor(atRow_.view)).offset(30);
        make.width().equalTo(width - 30);
        // Room for two rows of slots and the gap between them, which fits kMaxImageCount of 6 at
        // four per row. A higher maximum may need another row here.
        make.height().equalTo(2 * w + kImageMargin);
    });
    // All slots are made once and then only shown, hidden or given another image. The captured i
    // stays valid because a slot keeps its position while the models move between slots.
    for (int64_t i = 0; i < kMaxImageCount; ++i) {
        auto slot = kit::ImageView::create();
        slot->setUserInteractionEnabled(true);
        slot->setClipsToBounds(true);
        slot->setContentMode(kit::ContentMode::scaleAspectFill);
        slot->setTag(i);
        slot->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
            if (auto self = std::static_pointer_cast<XQQuickReplyViewController>(weak.lock()))
                self->thumbnailTaped(i);
        }));
        // Column is i % 4 and row is i / 4. Slot 5 lies in column 1, row 1, so with w = 78.75 its
        // origin is (88.75, 88.75).
        slot->setFrame({static_cast<double>(i % 4) * (w + kImageMargin), static_cast<double>(i / 4) * (w + kImageMargin),
                        w, w});
        imageViewArray_.push_back(slot);
        area->addSubview(slot);
    }
    refreshImageViews(0);
}

void XQQuickReplyViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    if (!firstAppear_)
        return;
    // The keyboard opens by itself only on the first appearance, not when the member comes back
    // from another screen.
    firstAppear_ = false;
    contentTextView()->becomeFirstResponder();
}

// Brings the slots from the given index onward in line with the models and moves the add button.
// Slots before that index are left alone, so callers pass the first index whose picture changed.
void XQQuickReplyViewController::refreshImageViews(size_t from)
{
    auto button = addImageButton();
    button->removeFromSuperview();
    for (size_t i = from; i < imageViewArray_.size(); ++i) {
        auto& slot = imageViewArray_[i];
        // Hidden first, so a slot past the last model disappears after a removal.
        slot->setHidden(true);
        if (i < imageModelArray_.size()) {
            slot->setHidden(false);
            slot->setImage(imageModelArray_[i]->image);
        }
    }
    const size_t count = imageModelArray_.size();
    // With the maximum reached, or no slots at all, the button stays removed.
    if (count >= static_cast<size_t>(kMaxImageCount) || imageViewArray_.empty())
        return;
    const double w = imageWidth();
    // The button sits in the first free slot, whose index equals the picture count: with 4
    // pictures it opens the second row at column 0.
    button->setFrame({static_cast<double>(count % 4) * (w + kImageMargin),
                      static_cast<double>(count / 4) * (w + kImageMargin), w, w});
    imagesContainerView()->addSubview(button);
}

void XQQuickReplyViewController::cancelInput()
{
    if (contentTextView()->isFirstResponder())
        contentTextView()->resignFirstResponder();
}

// The placeholder is in the view tree exactly while the text is empty. The superview test keeps it
// from being added again when it is already there.
void XQQuickReplyViewController::textViewDidChange(kit::TextView& textView)
{
    if (!textView.text().empty()) {
        placeHolderLabel()->removeFromSuperview();
        return;
    }
    if (!placeHolderLabel()->superview())
        contentTextView()->addSubview(placeHolderLabel());
}

// --- Pictures -------------------------------------------------------------------------------------

void XQQuickReplyViewController::addImageTaped()
{
    cancelInput();
    auto& services = XQMessageCenterServices::shared();
    auto navigation = navigationController();
    if (!services.makeReplyPicker || !navigation)
        return;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The picker is told how many pictures still fit: with 4 attached it gets 2. It can be opened
    // during a send too, and its answer then arrives through addTagImages.
    auto picker = services.makeReplyPicker(
        shared_from_this(), kMaxImageCount - static_cast<int64_t>(imageModelArray_.size()),
        [weak](const std::vector<std::shared_ptr<XQTagImageModel>>& images) {
            if (auto self = std::static_pointer_cast<XQQuickReplyViewController>(weak.lock()))
                self->addTagImages(images);
        });
    // Kept in a member so that the link outlives this call; the next picker replaces it.
    pickerLink_ = picker.link;
    if (picker.screen)
        navigation->presentViewController(picker.screen, true);
}

// Null entries are skipped and pictures beyond the maximum are dropped. With 4 attached and 3
// valid ones picked, the first two are added and the third is left out.
void XQQuickReplyViewController::addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& images)
{
    const size_t before = imageModelArray_.size();
    for (const auto& image : images) {
        if (image && imageModelArray_.size() < static_cast<size_t>(kMaxImageCount))
            imageModelArray_.push_back(image);
    }
    // The uploader's files match the models by index, so an added picture makes the old set
    // unusable. If nothing was added, it is kept for a retry.
    if (imageModelArray_.size() != before)
        uploads_.reset();
    refreshImageViews(before);
}

void XQQuickReplyViewController::thumbnailTaped(int64_t index)
{
    cancelInput();
    auto& services = XQMessageCenterServices::shared();
    auto navigation = navigationController();
    // Empty slots are hidden but the index is still checked, because it must name an existing
    // model before the viewer opens on it.
    if (!services.makeImagesViewer || !navigation || index < 0 ||
        index >= static_cast<int64_t>(imageModelArray_.size()))
        return;
    std::vector<std::shared_ptr<kit::Image>> pictures;
    for (const auto& model : imageModelArray_)
        pictures.push_back(model->image);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto viewer = services.makeImagesViewer(pictures, index, [weak](int64_t removed) {
        if (auto self = std::static_pointer_cast<XQQuickReplyViewController>(weak.lock()))
            self->removePhoto(removed);
    });
    viewerLink_ = viewer.link;
    if (viewer.screen)
        navigation->pushViewController(viewer.screen, true);
}

// Called back from the viewer with the position of the removed picture. An index outside the
// current models is ignored, since erasing there would be undefined behaviour.
void XQQuickReplyViewController::removePhoto(int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(imageModelArray_.size()))
        return;
    imageModelArray_.erase(imageModelArray_.begin() + index);
    uploads_.reset();
    // Later pictures move down by one, so repainting starts at the removed index. Removing index 1
    // of 4 repaints from slot 1, hides slot 3 and puts the add button there.
    refreshImageViews(static_cast<size_t>(index));
}

// --- Leaving ----------------------------------------------------------------------------------------

void XQQuickReplyViewController::tapBackButton()
{
    // The untrimmed text is tested, so even a single space brings up the question before leaving.
    if (!contentTextView()->text().empty() || !imageModelArray_.empty()) {
        auto alert = kit::AlertView::makeWithTitle("", "退出编辑？",
                                                   std::dynamic_pointer_cast<kit::AlertViewDelegate>(shared_from_this()),
                                                   "取消", {"确定"});
        alert->setTag(kLeaveAlertTag);
        alert->show();
        return;
    }
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void XQQuickReplyViewController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    // Index 1 is "确定", the first button after the cancel button; any other answer keeps the
    // screen. The tag ties this to the leave question.
    if (alertView.tag() != kLeaveAlertTag || buttonIndex != 1)
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- Sending ----------------------------------------------------------------------------------------

void XQQuickReplyViewController::showAlert(const std::string& message)
{
    // No delegate is passed, so closing this alert never reaches clickedButtonAtIndex.
    kit::AlertView::makeWithTitle("", message, {}, "确定")->show();
}

void XQQuickReplyViewController::sendReply()
{
    cancelInput();
    const std::string content = contentTextView()->text();
    // The trimmed copy serves only the two checks; the request carries content as typed. A text of
    // line breaks alone counts as not empty.
    const std::string trimmed = trimmedSpaces(content);
    if (trimmed.empty() && imageModelArray_.empty()) {
        showAlert("内容不能为空");
        return;
    }
    // Counting composed characters treats a Chinese character as one although it takes three bytes
    // in UTF-8, so 500 of them pass and 501 are refused.
    if (kit::composedCharacters(trimmed).size() > kMaxContentLength) {
        showAlert("内容长度不能超过500字");
        return;
    }
    // Set only after the input checks, so a rejected input does not block the next try. From here
    // on a failure has to go through stopSending, or the button would stay without effect.
    if (doingSendRely_)
        return;
    doingSendRely_ = true;
    KQUtil::showHud(view());
    // What is sent is taken now: later typing or picking does not change this send.
    const std::vector<std::string> atUserIds = atRow_.atUserIds ? atRow_.atUserIds() : std::vector<std::string>{};
    // A send goes on when the member leaves the screen meanwhile: the answers hold the screen
    // until the reply is answered or the send stops.
    auto self = std::static_pointer_cast<XQQuickReplyViewController>(shared_from_this());
    // The token is requested for a text-only reply as well, so a refused token stops that send
    // too.
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion([self, content, atUserIds](auto result, auto, auto json) {
        if (!result || result->status != 200) {
            self->stopSending(result && !result->msg.empty() ? result->msg : std::string("回复失败"));
            return;
        }
        // The raw JSON is looked at besides the parsed result, so that a missing, non-object or
        // empty "data" counts as a failure even with status 200.
        const bool hasData = json && json->is_object() && json->contains("data") && (*json)["data"].is_object() &&
                             !(*json)["data"].empty();
        if (!hasData || result->data.qiNiuToken.empty()) {
            self->stopSending(!result->msg.empty() ? result->msg : std::string("回复失败"));
            return;
        }
        self->uploadPictures(result->data.qiNiuToken, result->data.domain, content, atUserIds);
    });
}

// True only when this screen is the top of the stack. It is false once the screen was popped and
// also while the picture viewer is pushed over it.
bool XQQuickReplyViewController::isShown() const
{
    auto navigation = navigationController();
    return navigation && navigation->topViewController().get() == this;
}

void XQQuickReplyViewController::stopSending(const std::string& message)
{
    // The HUD must be taken off the same view sendReply put it on. Callers here pass a fallback
    // text when the server gives none, so a failure is not silent.
    KQUtil::hideHud(view());
    doingSendRely_ = false;
    if (message.empty())
        return;
    // Told where the member is: over the screen, or on the window once the screen has gone.
    if (parentViewController())
        KQUtil::showText(message, view());
    else
        KQUtil::showText(message, kit::Window::keyWindow());
}

void XQQuickReplyViewController::uploadPictures(const std::string& token, const std::string& domain,
                                                const std::string& content, const std::vector<std::string>& atUserIds)
{
    // Without pictures the upload step is skipped and an empty string goes out as the picture
    // list.
    if (imageModelArray_.empty()) {
        sendRequest(std::string(), content, atUserIds);
        return;
    }
    auto& services = XQMessageCenterServices::shared();
    // The uploader is filled only when newly made. One left from a failed try already holds these
    // files, and adding them again would break the match between index and model.
    if (!uploads_ && services.makeUploads) {
        uploads_ = services.makeUploads();
        for (const auto& model : imageModelArray_) {
            std::shared_ptr<kit::Image> image = model->image;
            // The closures hold the image itself, not the model or the screen, so the picture
            // stays available if it is removed meanwhile. The name depends on the size of the
            // encoded data, hence the second closure receives the bytes.
            uploads_->addFile([image] { return image ? image->jpegData(0.5) : std::string(); },
                              [image](const std::string& data) {
                                  return image ? KQUtil::replyImageFileNameWithImage(*image, data.size())
                                               : std::string();
                              });
        }
    }
    if (!uploads_) {
        stopSending("图片上传失败");
        return;
    }
    // Local copies keep this upload's models and uploader together: removing or adding a picture
    // meanwhile resets uploads_ and alters the array, but the completion still pairs models[i]
    // with keyAt(i).
    auto models = imageModelArray_;
    auto uploads = uploads_;
    // The uploader lets go of this completion once it has called it.
    auto self = std::static_pointer_cast<XQQuickReplyViewController>(shared_from_this());
    uploads_->upload(token, [self, models, uploads, domain, content, atUserIds](const auto& failure) {
        if (failure) {
            self->stopSending(failure->message.empty() ? std::string("图片上传失败") : failure->message);
            return;
        }
        // Addresses are written before the JSON is built, since the list is made from these
        // models. The slash is added here, so domain "d" and key "k" give "d/k".
        for (size_t i = 0; i < models.size() && i < uploads->count(); ++i)
            models[i]->imageUrl = domain + "/" + uploads->keyAt(i);
        self->sendRequest(KQUtil::transitionImageModelJSON(models), content, atUserIds);
    });
}

// Last request of the chain. The picture list, text and mentioned users are the same for each
// kind; the facade and the ids differ.
void XQQuickReplyViewController::sendRequest(const std::optional<std::string>& images, const std::string& content,
                                             const std::vector<std::string>& atUserIds)
{
    auto self = std::static_pointer_cast<XQQuickReplyViewController>(shared_from_this());
    // Generic because each facade has its own result type. A lost answer arrives as a null result
    // and becomes a refusal with an empty message, for which replyAnswered supplies the text.
    auto answered = [self](const auto& result) {
        self->replyAnswered(result && result->status == 200, result ? result->msg : std::string());
    };
    const auto& n = noticeModel_;
    switch (replyType_) {
    case XQQuickReplyType::Trends:
        ATTrendAddReplyFacade().addReplytrendReplyId(n.trendsReplyId, n.trendsId, images, content, atUserIds,
                                                     [answered](auto r, auto, auto) { answered(r); });
        break;
    case XQQuickReplyType::Posts:
        ATPostsAddReplyFacade().addReplyreplyId(n.trendsReplyId, n.trendsId, images, content, atUserIds,
                                                [answered](auto r, auto, auto) { answered(r); });
        break;
    case XQQuickReplyType::Sell:
        ATSellAddReplyFacade().addReplysellReplyId(n.trendsReplyId, n.trendsId, images, content, atUserIds,
                                                   [answered](auto r, auto, auto) { answered(r); });
        break;
    case XQQuickReplyType::News:
        ATNewsAddReplyFacade().addReplynewsReplyId(n.trendsReplyId, n.trendsId, images, content, atUserIds,
                                                   [answered](auto r, auto, auto) { answered(r); });
        break;
    case XQQuickReplyType::Identify:
        ATIdentifyReplyFacade().replyquestion(0, n.trendsReplyId, n.trendsId, images, content, std::nullopt, atUserIds,
                                              [answered](auto r, auto, auto) { answered(r); });
        break;
    case XQQuickReplyType::GoodsComment:
        // The picture list is not passed on for this kind; the goods id from the notice's score
        // detail goes along instead.
        ATGoodsAddReplyFacade().addReplyscoreReplyId(n.trendsReplyId, n.trendsId, n.scoreDetail.goodsId, content,
                                                     atUserIds, [answered](auto r, auto, auto) { answered(r); });
        break;
    }
}

void XQQuickReplyViewController::replyAnswered(bool accepted, const std::string& message)
{
    if (!accepted) {
        // A refusal keeps the screen, its text and pictures; the member may send again.
        stopSending(message.empty() ? std::string("回复失败") : message);
        return;
    }
    KQUtil::hideHud(view());
    // Shown on the window rather than on this view, so that the toast outlasts the pop that
    // follows.
    KQUtil::showText(message.empty() ? std::string("回复成功") : message, kit::Window::keyWindow());
    // A screen the member already left pops nothing (the screen now on top stays).
    if (isShown())
        navigationController()->popViewControllerAnimated(true);
}
