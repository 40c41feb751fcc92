/*
 * Builds a topic's header from a model copied at construction, and turns taps into delegate calls,
 * analytics events or shares. setup() fills the labels and starts the picture loads, then
 * setUPConstraints() styles, attaches and constrains the views. The vertical chain of constraints
 * has to reach the bottom edge, because the header's height comes from it. The four share buttons
 * meet in shareTaped(), which settles on a thumbnail, sometimes after a download, and passes it to
 * share(). Callbacks hold the header weakly, so one that outlives it does nothing.
 */
#include "View/Forum/XQFourmTitleExpandView.h"

#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"

#include "Util/VexorConstants.h"
#include "View/Base/XQTrendShareService.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kExpandCoverSide = 90;
constexpr double kExpandAvatarSide = 38;
constexpr double kExpandShareSide = 35;
constexpr double kExpandArrowY = 23;

// An empty cover stays empty instead of going through matchUrl, which lets shareTaped() see from
// url.empty() that there is nothing to download. setup() and shareTaped() both get the address
// here, so they ask for the same 90 by 90 variant.
std::string expandCoverUrl(const ATForumModel& model)
{
    return model.cover.empty() ? std::string() : KQUtil::matchUrl(model.cover, {kExpandCoverSide, kExpandCoverSide});
}

} // namespace

std::shared_ptr<XQFourmTitleExpandView> XQFourmTitleExpandView::initWithModel(const ATForumModel& model)
{
    return kit::create<XQFourmTitleExpandView>(model);
}

// The limit is exclusive, so a screen of exactly 320 gets the tighter set. At 375 the result is
// 40, 25 and 283: buttons 35 wide start at 40, 100, 160 and 220, and the last ends at 255, short
// of the arrow. At 320 it is 25, 20 and 242, with the last button ending at 225.
XQFourmTitleExpandView::ShareSpacing XQFourmTitleExpandView::shareSpacing(double screenWidth)
{
    if (screenWidth > 320)
        return {40, 25, screenWidth - 92};
    return {25, 20, screenWidth - 78};
}

// The model is copied, so replacing the caller's model later does not change the header. The type
// is cast without a range check; a value outside the enum is kept and laid out like the kinds
// other than Official.
XQFourmTitleExpandView::XQFourmTitleExpandView(const ATForumModel& model)
    : kit::View(kit::Rect{}), coverImageView_(kit::ImageView::create()), descLabel_(kit::Label::create()),
      titleLabel_(kit::Label::create()), headerImageView_(kit::ImageView::create()),
      userNameLabel_(kit::Label::create()), createTimeLabel_(kit::Label::create()), readLabel_(kit::Label::create()),
      postsLabel_(kit::Label::create()), line_(kit::View::create()), shareView_(kit::View::create()),
      weichatButton_(kit::create<kit::Button>()), momentButton_(kit::create<kit::Button>()),
      sinaButton_(kit::create<kit::Button>()), qqButton_(kit::create<kit::Button>()),
      closeButton_(kit::create<kit::Button>()),
      closeArrow_(kit::ImageView::createWithImage(kit::Image::named("forumHeaderClose"))), forumModel_(model),
      topicType_(static_cast<XQTopicType>(model.type))
{}

// Needs a shared owner to exist already: weak_from_this() would be empty inside the constructor
// and the callbacks below would then do nothing.
void XQFourmTitleExpandView::setup()
{
    kit::View::setup();
    setAutoresizingMask(kit::Autoresizing::none);
    setBackgroundColor(kit::Color::whiteColor());
    // The recognizers hang on subviews that the header owns. A strong capture would close an
    // ownership cycle and keep the header alive.
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<XQFourmTitleExpandView>(weak.lock()); };

    titleLabel_->setText(forumModel_.title);
    titleLabel_->setNumberOfLines(2);
    // An empty icon goes to loadImage as it is, without asking matchUrl for a 38 by 38 variant of
    // nothing.
    std::string icon = forumModel_.userInfo.icon;
    KQUtil::loadImage(headerImageView_,
                      icon.empty() ? icon : KQUtil::matchUrl(icon, {kExpandAvatarSide, kExpandAvatarSide}),
                      kCoverPlaceholderImage());
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([self](kit::GestureRecognizer&) {
        if (auto header = self())
            header->headerTaped();
    }));
    // Loaded for every kind: the share row sends it as the thumbnail.
    KQUtil::loadImage(coverImageView_, expandCoverUrl(forumModel_), kCoverPlaceholderImage());
    descLabel_->setText(forumModel_.desc);
    descLabel_->setNumberOfLines(2);
    descLabel_->setTextColor(XQTheme::grayText);
    descLabel_->setFont(XQTheme::fontRegular(14));
    userNameLabel_->setText(forumModel_.userInfo.userName);
    createTimeLabel_->setText(forumModel_.formatTime + " 创建");
    readLabel_->setText(std::to_string(forumModel_.readCount) + " 浏览");
    postsLabel_->setText(std::to_string(forumModel_.postsCount) + " 发帖");
    shareView_->setBackgroundColor(kit::Color::whiteColor());
    coverImageView_->setUserInteractionEnabled(true);
    coverImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([self](kit::GestureRecognizer&) {
        if (auto header = self())
            header->coverImageTaped();
    }));
    setUPConstraints();
}

void XQFourmTitleExpandView::setUPConstraints()
{
    titleLabel_->setFont(XQTheme::fontRegular(18));
    userNameLabel_->setFont(kit::Font::systemFont(14));
    createTimeLabel_->setFont(XQTheme::fontRegular(14));
    createTimeLabel_->setTextColor(XQTheme::grayText);
    readLabel_->setFont(kit::Font::systemFont(14));
    readLabel_->setTextColor(XQTheme::lightGrayText);
    postsLabel_->setFont(kit::Font::systemFont(14));
    postsLabel_->setTextColor(XQTheme::lightGrayText);
    // Ties a button to its picture and to the share target, which shareTaped() reads back from the
    // tag. The rows follow the screen order, not the tag order: the third button carries 4 and the
    // fourth 3, and share() relies on those numbers.
    struct ShareButton {
        std::shared_ptr<kit::Button> button;
        const char* image;
        int64_t tag;
    };
    const ShareButton shareButtons[] = {{weichatButton_, "share_weixin", 1},
                                        {momentButton_, "share_memont", 2},
                                        {sinaButton_, "share_weibo", 4},
                                        {qqButton_, "share_qq", 3}};
    std::weak_ptr<kit::View> weak = weak_from_this();
    for (const auto& entry : shareButtons) {
        entry.button->setImage(kit::Image::named(entry.image), kit::ControlState::normal);
        entry.button->setTag(entry.tag);
        // The action is stored in the button itself, so capturing the button strongly would make
        // it own itself and keep it from being freed.
        std::weak_ptr<kit::Button> weakButton = entry.button;
        entry.button->addTarget(
            [weak, weakButton] {
                auto header = std::static_pointer_cast<XQFourmTitleExpandView>(weak.lock());
                if (header && weakButton.lock())
                    header->shareTaped(weakButton.lock());
            },
            kit::ControlEvents::touchUpInside);
    }
    closeButton_->setTitle(" 收起", kit::ControlState::normal);
    closeButton_->titleLabel()->setFont(kit::Font::systemFont(15));
    closeButton_->setTitleColor(XQTheme::headerCloseTitle, kit::ControlState::normal);
    closeButton_->addTarget(kit::weakAction(weak, &XQFourmTitleExpandView::closeHeader),
                            kit::ControlEvents::touchUpInside);
    line_->setBackgroundColor(XQTheme::line);

    // The backdrop ends where the header begins: 40 high with its bottom on the header's top, it
    // fills y -40 to 0 with white, outside the header's own bounds.
    auto backdrop = kit::View::create();
    backdrop->setBackgroundColor(kit::Color::whiteColor());
    // The constraints below relate these views to each other and to the header, so they are
    // attached first. The cover and description are attached for every kind of topic, though only
    // an official one constrains them.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             backdrop, titleLabel_, headerImageView_, userNameLabel_, createTimeLabel_, readLabel_, postsLabel_, line_,
             coverImageView_, descLabel_})
        addSubview(view);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             sinaButton_, weichatButton_, momentButton_, qqButton_, closeArrow_, closeButton_})
        shareView_->addSubview(view);
    addSubview(shareView_);

    // Row widths and share spacings are fixed here from the main screen and are not recomputed if
    // the header's own width changes later.
    double width = kit::Screen::mainScreen().bounds().size.width;
    ShareSpacing spacing = shareSpacing(width);
    auto self = shared_from_this();
    auto cover = std::static_pointer_cast<kit::View>(coverImageView_);
    auto title = std::static_pointer_cast<kit::View>(titleLabel_);
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView_);
    kit::makeConstraints(backdrop, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(width);
        make.height().equalTo(40.0);
        make.bottom().equalTo(kit::topAnchor(self));
        make.left().equalTo(self);
    });
    // The avatar hangs from the cover rather than the title, so a one-line and a two-line title
    // give the same height: 10 + 90 + 10 + 38 + 15 + 0.5 + 55 = 218.5.
    if (topicType_ == XQTopicType::Official) {
        kit::makeConstraints(cover, [&](kit::ConstraintMaker& make) {
            make.width().height().equalTo(kExpandCoverSide);
            make.left().equalTo(self).offset(15);
            make.top().equalTo(self).offset(10);
        });
        kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(self).offset(8);
            make.left().equalTo(kit::rightAnchor(cover)).offset(15);
            make.right().equalTo(self).offset(-15);
        });
        kit::makeConstraints(descLabel_, [&](kit::ConstraintMaker& make) {
            make.left().equalTo(title);
            make.right().equalTo(self).offset(-15);
            make.top().equalTo(kit::bottomAnchor(title)).offset(8);
        });
        kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
            make.width().height().equalTo(kExpandAvatarSide);
            make.left().equalTo(self).offset(15);
            make.top().equalTo(kit::bottomAnchor(cover)).offset(10);
        });
    } else {
        // Without a cover the title spans the width less 15 on either side and the avatar hangs
        // from it, so a second title line pushes everything down: 12 + title + 10 + 38 + 15 + 0.5
        // + 55.
        kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(self).offset(12);
            make.left().equalTo(self).offset(15);
            make.right().equalTo(self).offset(-15);
        });
        kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
            make.width().height().equalTo(kExpandAvatarSide);
            make.left().equalTo(self).offset(15);
            make.top().equalTo(kit::bottomAnchor(title)).offset(10);
        });
    }
    // Name and time reach 2 beyond the avatar at top and bottom, so the two lines share 42 points
    // instead of 38. The counts on the right align to these two labels and follow them if they
    // move.
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatar).offset(-2);
        make.left().equalTo(kit::rightAnchor(avatar)).offset(7);
    });
    kit::makeConstraints(createTimeLabel_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(avatar).offset(2);
        make.left().equalTo(kit::rightAnchor(avatar)).offset(7);
    });
    kit::makeConstraints(readLabel_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-15);
        make.top().equalTo(std::static_pointer_cast<kit::View>(userNameLabel_));
    });
    kit::makeConstraints(postsLabel_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-15);
        make.bottom().equalTo(std::static_pointer_cast<kit::View>(createTimeLabel_));
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(avatar)).offset(15);
        make.left().equalTo(self);
        make.width().equalTo(width);
        make.height().equalTo(0.5);
    });
    // This row closes the vertical chain, held by line_ above and the header's bottom below.
    // Without the bottom pin the constraints would not determine the header's height.
    kit::makeConstraints(shareView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(line_));
        make.width().equalTo(width);
        make.height().equalTo(55.0);
        make.left().equalTo(self);
        make.bottom().equalTo(self);
    });
    auto wechat = std::static_pointer_cast<kit::View>(weichatButton_);
    kit::makeConstraints(wechat, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(shareView_).offset(10);
        make.width().height().equalTo(kExpandShareSide);
        make.left().equalTo(shareView_).offset(spacing.a); // the share row starts at the header's left
    });
    std::shared_ptr<kit::View> previous = wechat;
    // Each button starts from the right edge of the one before, so the list order is the screen
    // order. The block captures previous by reference and therefore has to run before previous
    // moves on.
    for (const auto& next : {momentButton_, sinaButton_, qqButton_}) {
        kit::makeConstraints(next, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(wechat);
            make.width().height().equalTo(kExpandShareSide);
            make.left().equalTo(kit::rightAnchor(previous)).offset(spacing.b);
        });
        previous = next;
    }
    kit::makeConstraints(closeButton_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(qqButton_));
        make.right().equalTo(shareView_).offset(-spacing.a);
    });
    // Placed by frame and not by constraints, which lets closeArrowAnimation() move the arrow by
    // changing y alone.
    closeArrow_->setFrame({spacing.x, kExpandArrowY, 17, 11});

    // Hiding leaves the constraints in place: the row keeps its height of 55, and closeButton_ can
    // still centre on the hidden qqButton_.
    if (XQDefaultModel::sharedInstance().appStoreVerify() == 1) {
        for (const auto& button : {weichatButton_, momentButton_, sinaButton_, qqButton_})
            button->setHidden(true);
    }
}

void XQFourmTitleExpandView::closeArrowAnimation()
{
    // The animation block leaves y at 20 in the frame. Putting it back to 23 first gives a
    // repeated call its distance of 3 again; otherwise start and end would coincide.
    auto frame = closeArrow_->frame();
    frame.origin.y = kExpandArrowY;
    closeArrow_->setFrame(frame);
    // The animation repeats without end, so its block holds the arrow weakly and does not prolong
    // its life.
    std::weak_ptr<kit::ImageView> arrow = closeArrow_;
    kit::ViewAnimation::animateWithDuration(
        0.5, 0, kit::ViewAnimationOptions::repeat | kit::ViewAnimationOptions::autoreverse, [arrow] {
            if (auto view = arrow.lock()) {
                auto moved = view->frame();
                moved.origin.y = 20;
                view->setFrame(moved);
            }
        });
}

void XQFourmTitleExpandView::headerTaped()
{
    // Recorded before the delegate is looked up, so the tap counts even when nobody is listening.
    XQAnalytics::recordEventValue("topicSpread", "avatar");
    if (auto delegate = delegate_.lock())
        delegate->enterMyPage();
}

void XQFourmTitleExpandView::coverImageTaped()
{
    // Passes the model's own cover address, not the 90 by 90 variant loaded here, together with
    // the view that was tapped.
    if (auto delegate = delegate_.lock())
        delegate->showImage(forumModel_.cover, coverImageView_);
}

void XQFourmTitleExpandView::closeHeader()
{
    // The header does not remove itself. Closing is left to the delegate, and without one the tap
    // is merely recorded.
    XQAnalytics::recordEventValue("topicDetail", "hide");
    if (auto delegate = delegate_.lock())
        delegate->closeHeader();
}

void XQFourmTitleExpandView::shareTaped(const std::shared_ptr<kit::Button>& button)
{
    // While a cover download is running, further share taps are dropped, so one wait cannot end in
    // several shares.
    if (!button || fetchingCover_)
        return;
    // Read now and captured by value, so the share after a download still goes to the button that
    // started it.
    int64_t target = button->tag();
    if (forumModel_.type == 1) {
        share(target, kit::Image::named("icon_sharelogo"));
        return;
    }
    std::string url = expandCoverUrl(forumModel_);
    // The image pointer is compared with the placeholder to tell a loaded cover from a pending
    // one, which relies on kCoverPlaceholderImage() returning the same object on every call. With
    // no cover address there is nothing to wait for, and whatever the view shows is sent, even if
    // that is null.
    auto shown = coverImageView_->image();
    if (url.empty() || (shown && shown != kCoverPlaceholderImage())) {
        share(target, shown);
        return;
    }
    // The cover has not arrived yet: fetch it first, so the share carries the topic's picture.
    fetchingCover_ = true;
    auto self = kit::sharedFrom(this);
    KQUtil::showHud(self);
    std::weak_ptr<XQFourmTitleExpandView> weak = self;
    // Taken whole for the share alone, which no view shows: kept out of the memory tier, where it
    // would push out pictures on screen.
    kit::net::ImageLoader::shared().loadImage(
        url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::keepOutOfMemory, nullptr,
        [weak, target](std::shared_ptr<kit::Image> image, const auto&, auto, bool finished, const std::string&) {
            // Calls not marked finished are skipped, so an interim result does not trigger a
            // share.
            auto header = weak.lock();
            if (!header || !finished)
                return;
            // Cleared on success and failure alike; left set, it would block the share buttons for
            // the rest of the header's life. A null image then falls back to what the cover view
            // shows by now, possibly the placeholder.
            header->fetchingCover_ = false;
            KQUtil::hideHud(header);
            header->share(target, image ? image : header->coverImageView_->image());
        });
}

void XQFourmTitleExpandView::share(int64_t target, std::shared_ptr<kit::Image> thumbnail)
{
    // Targets 1, 2 and 4 have their own event value; anything else, 3 included, is recorded as
    // "qq". The number itself goes to the service unchanged, and the event is recorded even when
    // there is no service.
    const char* value = target == 1 ? "wechat" : target == 2 ? "wechatMoment" : target == 4 ? "weibo" : "qq";
    XQAnalytics::recordEventValue("topicDetail", value);
    if (auto service = XQTrendShareService::shared())
        service->shareTopicWithTarget(target, std::to_string(forumModel_.forumId), forumModel_.title,
                                      std::move(thumbnail));
}
