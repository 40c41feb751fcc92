/*
 * Builds a form from a text, a row of mentions, a grid of pictures and linked goods, and keeps its
 * heights in step with what it holds. viewDidLoad lays it out through setupSubviews. Pictures then
 * arrive by addTagImages and leave by removePhoto, goods arrive by
 * linkGoodsViewControllerDidSelectGoods, and these paths end in refreshContentSize.
 * imageModelArray_ is the state they share: thumbnails, the add cell's place, the grid's height
 * and the published list come from it. goodsGroupView_ is made in setup, which must therefore run
 * before the views are built.
 */
#include "Controller/Publish/XQPublishBaseViewController.h"

#include <algorithm>

#include "Controller/Base/XQNavItemTool.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"
#include "kit/base/Fatal.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageDisplay.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextInput.h"

namespace {}

XQPublishBaseViewController::XQPublishBaseViewController()
{
    // Four cells share the width left after 15 points at both sides and three gaps of 10: on a
    // 375-point screen (375 − 60) / 4 = 78.75, and 4 × 78.75 + 3 × 10 = 345, the container's W −
    // 30.
    imageWidth_ = (kit::Screen::mainScreen().bounds().size.width - 60) / 4;
    if (kIsIPhone4())
        textViewHeight_ = 40;
}

void XQPublishBaseViewController::setup()
{
    XQViewController::setup();
    // This view has no getter that makes it on first use, and setupSubviews, scrollHeight and
    // publishTaped dereference it unchecked, so it has to exist before the view loads.
    goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(int64_t(kMaxGoods), false);
}

void XQPublishBaseViewController::setImageModelArray(std::vector<std::shared_ptr<XQTagImageModel>> images)
{
    // refreshImages and thumbnailTaped read model->image without a check, so null entries must not
    // get into the list. addTagImages keeps the same rule.
    std::erase(images, nullptr);
    imageModelArray_ = std::move(images);
}

// --- Views made on first use ----------------------------------------------------------------------

std::shared_ptr<XQNavItemTool> XQPublishBaseViewController::leftNavItems()
{
    if (!leftNavItems_) {
        // The screen owns the tool, so the action holds the screen weakly; a strong pointer would
        // form a cycle and keep both alive.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        leftNavItems_ = XQNavItemTool::makeWithTarget(weak,
                                                      kit::weakAction(weak, &XQPublishBaseViewController::cancelTaped));
    }
    return leftNavItems_;
}

std::shared_ptr<kit::TextView> XQPublishBaseViewController::contentTextView()
{
    if (!contentTextView_) {
        contentTextView_ = kit::TextView::create();
        contentTextView_->setFont(XQTheme::fontRegular(14));
        contentTextView_->setBackgroundColor(kit::Color::whiteColor());
        // The screen is its text view's delegate, which is how typing reaches textViewDidChange
        // and switches the placeholder. sharedFrom needs an object already held by a shared
        // pointer, so this getter must not be called from a constructor.
        auto self = kit::sharedFrom(this);
        contentTextView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
    }
    return contentTextView_;
}

std::shared_ptr<kit::Label> XQPublishBaseViewController::placeHolderLabel()
{
    if (!placeHolderLabel_) {
        placeHolderLabel_ = kit::Label::create({5, 9, 310, 16});
        placeHolderLabel_->setFont(XQTheme::fontRegular(14));
        placeHolderLabel_->setTextColor(XQTheme::editorPlaceholder);
        placeHolderLabel_->setText("我想说...");
        // The label lies over the text view, so it lets touches through; a tap on the hint then
        // starts editing as a tap on empty text would.
        placeHolderLabel_->setUserInteractionEnabled(false);
    }
    return placeHolderLabel_;
}

std::shared_ptr<XQAtContainerView> XQPublishBaseViewController::atContainerView()
{
    if (!atContainerView_) {
        // The navigation controller is read once, on first use, and later calls return the same
        // view. A call before the screen sits in its navigation controller would fix the earlier
        // value for good.
        atContainerView_ = XQAtContainerView::initWithNav(navigationController());
        atContainerView_->setAtType(4);
    }
    return atContainerView_;
}

std::shared_ptr<kit::View> XQPublishBaseViewController::imagesContainerView()
{
    if (!imagesContainerView_)
        imagesContainerView_ = kit::View::create();
    return imagesContainerView_;
}

std::shared_ptr<kit::View> XQPublishBaseViewController::imagesContainerLine()
{
    if (!imagesContainerLine_) {
        imagesContainerLine_ = kit::View::create();
        imagesContainerLine_->setBackgroundColor(XQTheme::line);
    }
    return imagesContainerLine_;
}

std::shared_ptr<kit::Button> XQPublishBaseViewController::addImageButton()
{
    if (!addImageButton_) {
        addImageButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        addImageButton_->setBackgroundImage(kit::Image::named("reply_add_image"), kit::ControlState::normal);
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        addImageButton_->addTarget(kit::weakAction(weak, &XQPublishBaseViewController::addImageTaped),
                                   kit::ControlEvents::touchUpInside);
    }
    return addImageButton_;
}

std::shared_ptr<kit::Button> XQPublishBaseViewController::linkGoodsButton()
{
    if (!linkGoodsButton_) {
        linkGoodsButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        linkGoodsButton_->setTitle(std::string("标识物品"), kit::ControlState::normal);
        linkGoodsButton_->setImage(kit::Image::named("232_pub_goods"), kit::ControlState::normal);
        linkGoodsButton_->titleLabel()->setFont(XQTheme::fontMedium(14));
        linkGoodsButton_->setTitleColor(XQTheme::buttonGray, kit::ControlState::normal);
        linkGoodsButton_->setImageEdgeInsets({0, -6, 0, 0});
        linkGoodsButton_->setTitleEdgeInsets({0, 5, 0, 0});
    }
    return linkGoodsButton_;
}

std::shared_ptr<kit::View> XQPublishBaseViewController::goodsGroupLine()
{
    if (!goodsGroupLine_) {
        goodsGroupLine_ = kit::View::create();
        goodsGroupLine_->setBackgroundColor(XQTheme::line);
    }
    return goodsGroupLine_;
}

std::shared_ptr<kit::ScrollView> XQPublishBaseViewController::scrollView()
{
    if (!scrollView_) {
        // The frame comes from view()->bounds() at first use, and the autoresizing mask makes it
        // follow later size changes. Code that may run before the form is built tests scrollView_
        // instead of calling this getter.
        scrollView_ = kit::ScrollView::create(view()->bounds());
        scrollView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
        scrollView_->setBackgroundColor(kit::Color::clearColor());
        scrollView_->setShowsVerticalScrollIndicator(false);
        scrollView_->setShowsHorizontalScrollIndicator(false);
    }
    return scrollView_;
}

// --- Building -------------------------------------------------------------------------------------

void XQPublishBaseViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // An opaque bar before the navigation controller places this view: the form starts under it.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    navigationItem().setLeftBarButtonItems(leftNavItems()->registorLeftItem("取消", XQTheme::grayText));
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto publish = XQNavItemTool::makeWithTarget(weak,
                                                 kit::weakAction(weak, &XQPublishBaseViewController::publishTaped));
    navigationItem().setRightBarButtonItems(publish->registorRightItem("发布", XQTheme::theme));
    // The call is virtual, so a subclass's setupSubviews runs here, after the bar has been set up.
    setupSubviews();
}

// Runs again when the picture viewer or the goods screen is popped, so the status bar, toolbar and
// bar style are put back in case the pushed screen changed them, and the heights are worked out
// afresh.
void XQPublishBaseViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, animated);
    if (auto navigation = navigationController()) {
        navigation->setToolbarHidden(true, animated);
        navigation->navigationBar()->setTranslucent(false);
    }
    refreshContentSize();
}

// Places a cell in rows of four, relative to the images container. Index 5 gives column 1 and row
// 1; with cells of 78.75 the step is 88.75, so its origin is (88.75, 88.75).
kit::Rect XQPublishBaseViewController::cellFrame(size_t index) const
{
    const double step = imageWidth_ + imageMargin();
    return {double(index % 4) * step, double(index / 4) * step, imageWidth_, imageWidth_};
}

// Adds the views to the scroll view and chains them from top to bottom, so a taller text or grid
// pushes down what follows. The thumbnails are made last, and the two refresh calls then fill them
// from pictures that may have been set before the view loaded.
void XQPublishBaseViewController::setupSubviews()
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto screen = std::dynamic_pointer_cast<XQPublishBaseViewController>(weak.lock()))
            screen->hideKeyboard();
    });
    // Without this the tap that closes the keyboard would swallow touches meant for the buttons
    // and thumbnails inside the form.
    tap->cancelsTouchesInView = false;
    view()->addGestureRecognizer(tap);

    auto scroll = scrollView();
    view()->addSubview(scroll);
    auto text = contentTextView();
    auto at = atContainerView();
    auto images = imagesContainerView();
    auto imagesLine = imagesContainerLine();
    auto link = linkGoodsButton();
    std::shared_ptr<kit::View> goods = goodsGroupView_;
    auto goodsLine = goodsGroupLine();
    // These views must be inside the scroll view before the constraints below tie them to it and
    // to one another.
    for (const auto& sub :
         std::initializer_list<std::shared_ptr<kit::View>>{text, at, images, imagesLine, link, goods, goodsLine})
        scroll->addSubview(sub);
    text->addSubview(placeHolderLabel());
    link->addTarget(kit::weakAction(weak, &XQPublishBaseViewController::linkGoodsTaped),
                    kit::ControlEvents::touchUpInside);

    const double W = kit::Screen::mainScreen().bounds().size.width;
    const double margin = edgeMargin();
    std::shared_ptr<kit::View> scrollHost = scroll;
    std::shared_ptr<kit::View> textView = text;
    std::shared_ptr<kit::View> atView = at;
    std::shared_ptr<kit::View> linkView = link;
    kit::makeConstraints(textView, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(scrollHost).offset(margin);
        make.top().equalTo(scrollHost).offset(textViewTopOffset());
        make.size().equalTo(kit::Size{W - 20, textViewHeight()});
    });
    kit::makeConstraints(atView, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(scrollHost);
        make.top().equalTo(kit::bottomAnchor(textView)).offset(margin);
        make.size().equalTo(kit::Size{W, kAtHeight});
    });
    kit::makeConstraints(images, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(scrollHost).offset(15);
        make.top().equalTo(kit::bottomAnchor(atView)).offset(20);
        make.width().equalTo(W - 30);
    });
    // The height starts at two rows and is only a first value: refreshContentSize updates this
    // same constraint, so it has to be made here before the first refresh.
    kit::makeConstraints(images,
                         [&](kit::ConstraintMaker& make) { make.height().equalTo(2 * imageWidth_ + imageMargin()); });
    kit::makeConstraints(imagesLine, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(scrollHost).offset(15);
        // It is the line's bottom edge that sits 20 below the grid, and the link button hangs from
        // the line's top, so a change of the grid's height moves the button and the goods too.
        make.bottom().equalTo(kit::bottomAnchor(images)).offset(20);
        make.size().equalTo(kit::Size{W - 15, 0.5});
    });
    kit::makeConstraints(linkView, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(scrollHost);
        make.top().equalTo(kit::topAnchor(imagesLine)).offset(margin);
        make.size().equalTo(kit::Size{120, goodsTagHieght()});
    });
    // Just the position is fixed here; no size is given to the goods view, and the closing line
    // follows its bottom edge.
    kit::makeConstraints(goods, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(scrollHost).offset(15);
        make.top().equalTo(kit::bottomAnchor(linkView));
    });
    kit::makeConstraints(goodsLine, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(scrollHost).offset(15);
        make.top().equalTo(kit::bottomAnchor(goods)).offset(margin);
        make.size().equalTo(kit::Size{W - 15, 0.5});
    });

    // A fixed set of views is made once and reused. The tap captures the cell's position, not a
    // picture, so it stays right after a removal, when refreshImages moves the later pictures down
    // a cell.
    for (size_t i = 0; i < kMaxImageCount; ++i) {
        auto thumbnail = kit::ImageView::create(cellFrame(i));
        thumbnail->setUserInteractionEnabled(true);
        thumbnail->setClipsToBounds(true);
        thumbnail->setContentMode(kit::ContentMode::scaleAspectFill);
        thumbnail->layer().setCornerRadius(1.5);
        thumbnail->layer().setMasksToBounds(true);
        thumbnail->setTag(int64_t(i));
        thumbnail->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
            if (auto screen = std::dynamic_pointer_cast<XQPublishBaseViewController>(weak.lock()))
                screen->thumbnailTaped(i);
        }));
        imageViewArray_.push_back(thumbnail);
        images->addSubview(thumbnail);
    }
    refreshImages(0);
    refreshContentSize();
}

// Returns a reduced copy from the cache, or makes one and stores it. A null picture comes back as
// null, and a view with no known display box gets the original, which is not cached. An entry
// matches on both source and box, so a picture that moves to another cell of the same size after a
// removal reuses its copy.
kit::ImagePtr XQPublishBaseViewController::thumbnailPicture(const kit::ImageView& view, const kit::ImagePtr& picture)
{
    if (!picture)
        return picture;
    const auto box = kit::displayBoxOf(view);
    if (!box)
        return picture;
    // Copies of pictures no longer picked go.
    std::erase_if(thumbnailPictures_, [this](const ThumbnailPicture& entry) {
        return std::none_of(imageModelArray_.begin(), imageModelArray_.end(),
                            [&](const auto& model) { return model && model->image == entry.source; });
    });
    for (const auto& entry : thumbnailPictures_)
        if (entry.source == picture && entry.box == *box)
            return entry.copy;
    auto copy = kit::reducedForDisplay(*picture, *box);
    thumbnailPictures_.push_back({picture, *box, copy});
    return copy;
}

// Redraws the cells from fromIndex on and leaves earlier ones alone, so the caller passes the
// first position that changed. With three pictures and the second removed, the call is
// refreshImages(1): cell 1 takes the old third picture, cells 2 to 5 are hidden, and the add
// button moves to cell 2.
void XQPublishBaseViewController::refreshImages(size_t fromIndex)
{
    addImageButton()->removeFromSuperview();
    const size_t n = imageModelArray_.size();
    for (size_t i = fromIndex; i < imageViewArray_.size(); ++i) {
        imageViewArray_[i]->setHidden(true);
        if (i < n) {
            imageViewArray_[i]->setHidden(false);
            imageViewArray_[i]->setImage(thumbnailPicture(*imageViewArray_[i], imageModelArray_[i]->image));
        }
    }
    // A full grid has no free cell, so the add button stays out of the view tree until a removal
    // brings it back.
    if (n >= kMaxImageCount)
        return;
    // The member can be used directly because the getter at the top of this method has already
    // made the button.
    addImageButton_->setFrame(cellFrame(n));
    imagesContainerView()->addSubview(addImageButton_);
}

void XQPublishBaseViewController::viewDidLayoutSubviews()
{
    XQViewController::viewDidLayoutSubviews();
    refreshContentSize();
}

void XQPublishBaseViewController::refreshContentSize()
{
    // Tests the member rather than calling the getter, which would create the scroll view.
    // Pictures can be added before the form is built, and then there is nothing to size yet.
    if (!scrollView_)
        return;
    scrollView_->setContentSize({kit::Screen::mainScreen().bounds().size.width, scrollHeight()});
    // Counts the rows after the first, with the add button as one more cell. Three pictures give 4
    // / 5 = 0, a single row; four give 5 / 5 = 1, since the button starts a second row; six give 7
    // / 5 = 1, still two rows. At a cell width of 78.75 two rows are 2 × 78.75 + 10 = 167.5 high.
    // The division fits counts up to kMaxImageCount; a larger limit needs another formula here and
    // in scrollHeight.
    const size_t q = (imageModelArray_.size() + 1) / 5;
    const double gridHeight = double(q + 1) * imageWidth_ + double(q) * imageMargin();
    kit::updateConstraints(imagesContainerView(),
                           [&](kit::ConstraintMaker& make) { make.height().equalTo(gridHeight); });
}

// Adds up the form's height by formula, not from laid-out frames, so a subclass that adds views
// overrides it to make room. With 78.75-point cells, a text height of 100, four pictures and three
// goods it gives the bar height + 100 + 80 + 120 + 2 × 78, plus two goods rows, because goods
// stand two to a row and (3 + 1) / 2 = 2.
double XQPublishBaseViewController::scrollHeight()
{
    const size_t rows = (imageModelArray_.size() + 1) / 5 + 1;
    const size_t goods = goodsGroupView_->goodsModelArray().size();
    return XQTheme::navigationBarHeight + textViewHeight_ + 8 * edgeMargin() + 30 + 40 + 50 +
           double(rows) * std::floor(imageWidth_) +
           double((goods + 1) / 2) * XQMarginManager::sharedInstance().goodsButtonHeight;
}

// --- Actions --------------------------------------------------------------------------------------

void XQPublishBaseViewController::readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>&,
                                                  const std::string&, const std::vector<ATGoodsModel>&,
                                                  const std::vector<std::string>&)
{
    // The class is not abstract, so a subclass without its own version still compiles and stops
    // here when "发布" is tapped.
    kit::fatal("subclass must implement this func");
}

void XQPublishBaseViewController::publishTaped()
{
    // Editing ends first, so the text is read after the keyboard has let go of it.
    hideKeyboard();
    // The lists are copied before the hand-over, so a subclass that changes the form while
    // publishing does not alter the arguments it is working with.
    const auto images = imageModelArray_;
    const std::string content = contentTextView()->text();
    const auto goods = goodsGroupView_->goodsModelArray();
    const auto atUsers = atContainerView()->atUserIds();
    readyForPublish(images, content, goods, atUsers);
}

// Appends the non-null models and redraws from the first new cell. With two pictures held and
// three added, cells 2 to 4 are filled and the add button goes to cell 5. The limit on the count
// is set on the picker in addImageTaped, not here.
void XQPublishBaseViewController::addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models)
{
    const size_t start = imageModelArray_.size();
    for (const auto& model : models)
        if (model)
            imageModelArray_.push_back(model);
    // No thumbnails means the form is not built yet; setupSubviews will draw the stored list.
    if (!imageViewArray_.empty())
        refreshImages(std::min(start, kMaxImageCount));
    refreshContentSize();
}

void XQPublishBaseViewController::setPlaceholder(const std::string& text)
{
    placeHolderLabel()->setText(text);
}

// Both ways of leaving end here: cancelTaped with nothing to lose, and the confirmed question.
// Being virtual, it lets a subclass leave differently.
void XQPublishBaseViewController::controllerDismiss()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

void XQPublishBaseViewController::addImageTaped()
{
    hideKeyboard();
    auto picker = ZPKImagePickerController::initPickerWithPublish(weak_from_this());
    // The picker may return what still fits: with four pictures held, two. The inner min keeps the
    // unsigned subtraction from wrapping round if the list is ever longer than the limit.
    picker->maximumImagesCount = int64_t(kMaxImageCount - std::min(kMaxImageCount, imageModelArray_.size()));
    picker->returnsOriginalImage = true;
    picker->returnsImage = true;
    picker->setOnOrder(true);
    picker->setMediaTypes({kUTTypeImage});
    // Held weakly, so this screen does not keep the picker alive after it has been closed.
    lastPicker_ = picker;
    if (auto navigation = navigationController())
        navigation->presentViewController(picker, true);
}

void XQPublishBaseViewController::thumbnailTaped(size_t index)
{
    hideKeyboard();
    std::vector<kit::ImagePtr> pictures;
    // The viewer gets the original pictures, not the reduced copies, in grid order, so the index
    // it reports to removePhoto matches imageModelArray_.
    for (const auto& model : imageModelArray_)
        pictures.push_back(model->image);
    auto viewer = XQImagesViewerController::initWithUIImages(pictures, int64_t(index));
    auto self = kit::sharedFrom(this);
    viewer->delegate = std::static_pointer_cast<XQImagesViewerControllerDelegate>(self);
    if (auto navigation = navigationController())
        navigation->pushViewController(viewer, true);
}

// Ignores an index outside the list. Redrawing starts at the gap, since the pictures before it
// keep their cells.
void XQPublishBaseViewController::removePhoto(int64_t index)
{
    if (index < 0 || size_t(index) >= imageModelArray_.size())
        return;
    imageModelArray_.erase(imageModelArray_.begin() + index);
    refreshImages(size_t(index));
    refreshContentSize();
}

void XQPublishBaseViewController::linkGoodsTaped()
{
    // The limit is checked before the goods screen opens, so the user is not sent to choose
    // something that cannot be added. This alert has no delegate, so its button does not reach
    // clickedButtonAtIndex.
    if (goodsGroupView_->goodsModelArray().size() >= kMaxGoods) {
        alert_ = kit::AlertView::makeWithTitle(std::string(), std::string("最多可添加6个物品"), {},
                                               std::string("确定"));
        alert_->show();
        return;
    }
    auto screen = XQLinkGoodsViewController::init();
    auto self = kit::sharedFrom(this);
    screen->setDelegate(std::static_pointer_cast<XQLinkGoodsViewControllerDelegate>(self));
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void XQPublishBaseViewController::linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods)
{
    if (!goods)
        return;
    goodsGroupView_->linkNewGoods(*goods);
    // The goods count is part of scrollHeight, so the content size must be worked out again after
    // a new link.
    refreshContentSize();
}

void XQPublishBaseViewController::cancelTaped()
{
    // Typed text, even blanks alone, or a picture brings up the question; linked goods and
    // mentions by themselves do not.
    if (!contentTextView()->text().empty() || !imageModelArray_.empty()) {
        auto self = kit::sharedFrom(this);
        alert_ = kit::AlertView::makeWithTitle(std::string(), std::string("退出编辑？"),
                                               std::static_pointer_cast<kit::AlertViewDelegate>(self),
                                               std::string("取消"), {"确定"});
        alert_->show();
        return;
    }
    controllerDismiss();
}

// Index 1 is "确定", the button after "取消". The alert itself is not looked at, so a subclass that
// makes this screen the delegate of another alert must override this, or that alert's second
// button will close the screen.
void XQPublishBaseViewController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    (void)alertView;
    if (buttonIndex == 1)
        controllerDismiss();
}

// Ends editing across the whole view, so fields added by a subclass let go too. The text view is
// tested through its member so that this call does not create it.
void XQPublishBaseViewController::hideKeyboard()
{
    kit::endEditing(*view(), true);
    if (contentTextView_ && contentTextView_->isFirstResponder())
        contentTextView_->resignFirstResponder();
}

// Shows the placeholder just while the text is empty. The superview test keeps it from being added
// again on each change that leaves the text empty.
void XQPublishBaseViewController::textViewDidChange(kit::TextView& textView)
{
    if (!kit::composedCharacters(textView.text()).empty()) {
        placeHolderLabel()->removeFromSuperview();
        return;
    }
    if (!placeHolderLabel()->superview())
        contentTextView()->addSubview(placeHolderLabel_);
}
