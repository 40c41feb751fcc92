/*
 * Lets a member rate a goods item with stars, write a text of limited length and send both to the
 * server. The star bar and the text view report to the controller as their delegate, which keeps
 * the score, the character counter and the placeholder in step with the input. Publishing needs a
 * score but no text, and runs one request at a time. A status of 200 closes the screen and posts
 * kScoreFinished; any other outcome leaves it open with the input kept. Cancelling asks first once
 * something has been entered.
 */
#include "Controller/Goods/XQAppraiseViewController.h"

#include "api/goods/ATGoodsScoreFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
constexpr double kStarSpacing = 15;
constexpr double kTextHeight = 270;

std::shared_ptr<kit::Label> makeLabel(double size, kit::Color color, const std::string& text = {})
{
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(size));
    label->setTextColor(color);
    label->setText(text);
    return label;
}
} // namespace

std::shared_ptr<XQAppraiseViewController> XQAppraiseViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQAppraiseViewController>(goodsId);
}

XQAppraiseViewController::XQAppraiseViewController(int32_t goodsId) : goodsId_(goodsId) {}

// Creates the views that setupLayout later places and uses without a null check, so this has to
// run before viewDidLoad. The "200" in the counter is plain text here and in textViewDidChange; a
// change of kMaxCharacters must be carried into both.
void XQAppraiseViewController::setup()
{
    XQViewController::setup();
    starView_ = XQStarBarView::initWithStarStyle(XQStarBarViewStyle::input, kStarSpacing);
    scoreLabel_ = makeLabel(14, XQTheme::black);
    balLabel_ = makeLabel(13, XQTheme::lightGrayText, "0 / 200");
    placeHolderLabel_ = makeLabel(16, XQTheme::lightGrayText, "我来说说对该物品的看法...");
    textView_ = kit::TextView::create();
}

// Counts composed characters, not bytes or UTF-16 units, so an emoji built from several code units
// is one. The limit and the visible counter both use it and therefore agree.
size_t XQAppraiseViewController::characterCount(const std::string& text)
{
    return kit::composedCharacterRanges(text).size();
}

bool XQAppraiseViewController::allowsChange(const std::string& text, kit::TextRange range,
                                           const std::string& replacement)
{
    // The text as it would be, counted whole: a selection that cuts an emoji or a combined
    // character counts as the characters it touches, so no replacement can pass the limit.
    const size_t length = kit::utf16Length(text);
    // The range is in UTF-16 units and is clamped to the text: with length 5, location 3 and
    // length 10 give start 3 and end 5. A location of kNotFound becomes the end of the text, which
    // turns the change into an append.
    const size_t start = std::min(range.location == kit::kNotFound ? length : range.location, length);
    const size_t end = std::min(start + range.length, length);
    std::string result = kit::utf16Prefix(text, start) + replacement + kit::utf16Suffix(text, end);
    return characterCount(result) <= kMaxCharacters;
}

void XQAppraiseViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("写点评");
    view()->setBackgroundColor(kit::Color::whiteColor());
    setupBarItems();
    setupLayout();
}

void XQAppraiseViewController::setupBarItems()
{
    // Held weakly so that the bar items' actions don't keep alive the controller whose navigation
    // item holds them.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto cancelItem = kit::BarButtonItem::makeWithTitle("取消", kit::BarButtonItem::Style::plain,
                                                        kit::weakAction(weak, &XQAppraiseViewController::cancel));
    cancelItem->setTintColor(XQTheme::grayText);
    auto publishItem = kit::BarButtonItem::makeWithTitle("发表", kit::BarButtonItem::Style::plain,
                                                         kit::weakAction(weak, &XQAppraiseViewController::publish));
    publishItem->setTintColor(XQTheme::theme);
    navigationItem().setLeftBarButtonItems({kit::BarButtonItem::fixedSpace(5), cancelItem});
    navigationItem().setRightBarButtonItems({kit::BarButtonItem::fixedSpace(5), publishItem});
}

void XQAppraiseViewController::setupLayout()
{
    auto root = view();
    const double width = kit::Screen::mainScreen().bounds().size.width;
    const double top = XQTheme::navigationBarHeight;
    // shared_from_this yields the base type, hence the cast before self can serve as either
    // delegate.
    auto self = std::dynamic_pointer_cast<XQAppraiseViewController>(shared_from_this());
    starView_->setDelegate(std::static_pointer_cast<XQStarBarViewDelegate>(self));
    root->addSubview(starView_);
    kit::makeConstraints(starView_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        make.top().equalTo(root).offset(top + 20);
    });
    auto caption = makeLabel(14, XQTheme::black, "评分");
    root->addSubview(caption);
    kit::makeConstraints(caption, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(root).offset(15);
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(starView_));
    });
    root->addSubview(scoreLabel_);
    kit::makeConstraints(scoreLabel_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(root).offset(-15);
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(starView_));
    });
    // The vertical positions build on each other: this line sits at top + 70 and is 0.5 high, the
    // text view runs from top + 70.5 for 270, and the lower line follows at top + 340.5.
    auto upperLine = kit::View::create(kit::Rect{0, top + 70, width, 0.5});
    upperLine->setBackgroundColor(XQTheme::line);
    root->addSubview(upperLine);

    textView_->setFrame({0, upperLine->frame().maxY(), width, kTextHeight});
    textView_->setFont(XQTheme::fontRegular(16));
    textView_->autocorrectionType = kit::AutocorrectionType::no;
    textView_->autocapitalizationType = kit::AutocapitalizationType::none;
    textView_->setTintColor(XQTheme::theme);
    textView_->setTextContainerInset({15, 11, 15, 15});
    textView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
    root->addSubview(textView_);
    // Added after the text view so that it lies over it; its top offset of 15 equals the text
    // container's top inset, which lines it up with the first line of text.
    root->addSubview(placeHolderLabel_);
    kit::makeConstraints(placeHolderLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(std::static_pointer_cast<kit::View>(textView_)).offset(15);
        make.left().equalTo(root).offset(15);
    });
    auto lowerLine = kit::View::create(kit::Rect{0, textView_->frame().maxY(), width, 0.5});
    lowerLine->setBackgroundColor(XQTheme::line);
    root->addSubview(lowerLine);
    root->addSubview(balLabel_);
    kit::makeConstraints(balLabel_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(root).offset(-15);
        make.top().equalTo(kit::bottomAnchor(textView_)).offset(15);
    });
}

void XQAppraiseViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, true);
}

void XQAppraiseViewController::starBarTaped(int64_t count)
{
    XQAnalytics::recordEventValue("goodsOwner", "star");
    // Each star is worth 20 points, so 4 stars are stored and sent as 80 while the label shows 4.
    score_ = count * 20;
    scoreLabel_->setText(std::to_string(count) + "星");
}

void XQAppraiseViewController::textViewDidBeginEditing(kit::TextView&)
{
    XQAnalytics::recordEventValue("goodsOwner", "content");
}

bool XQAppraiseViewController::shouldChangeTextInRange(kit::TextView& textView, kit::TextRange range,
                                                       const std::string& text)
{
    return allowsChange(textView.text(), range, text);
}

void XQAppraiseViewController::textViewDidChange(kit::TextView& textView)
{
    const size_t count = characterCount(textView.text());
    balLabel_->setText(std::to_string(count) + " / 200");
    placeHolderLabel_->setHidden(count > 0);
}

void XQAppraiseViewController::cancel()
{
    XQAnalytics::recordEventValue("goodsOwner", "cancel");
    // Either a score or any text, even a lone space, is enough to ask; an untouched form closes at
    // once.
    if (score_ > 0 || !textView_->text().empty()) {
        kit::AlertView::makeWithTitle(std::nullopt, "放弃点评？",
                                      std::dynamic_pointer_cast<kit::AlertViewDelegate>(shared_from_this()), "取消",
                                      {"确定"})
            ->show();
        return;
    }
    dismissViewController(true);
}

void XQAppraiseViewController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Index 1 is the confirming button of cancel's alert; any other index returns to the form with
    // its input intact.
    if (buttonIndex == 1)
        dismissViewController(true);
}

void XQAppraiseViewController::publish()
{
    if (publishing_)
        return; // one review per publish: the first request's answer decides
    XQAnalytics::recordEventValue("goodsOwner", "release");
    if (score_ <= 0) {
        // No delegate is passed, so this alert's button isn't taken for an answer to the discard
        // question.
        kit::AlertView::makeWithTitle(std::nullopt, "请先评分", {}, "好的")->show();
        return;
    }
    // Set only after the score check, so a refused attempt doesn't block the next one. published
    // clears it again.
    publishing_ = true;
    KQUtil::showHud(view());
    auto self = std::dynamic_pointer_cast<XQAppraiseViewController>(shared_from_this());
    ATGoodsScoreFacade().scorescore(
        static_cast<int32_t>(score_), goodsId_, textView_->text(),
        [self](std::shared_ptr<ATGoodsScoreResult> result, std::optional<kit::Error>, kit::LazyJson) {
            if (!result) {
                self->published(false, {}); // the request client reported the failure
                return;
            }
            self->published(result->status == 200, result->msg);
        });
}

// Both outcomes end here, so the flag and the HUD are reset before the result is looked at. On
// failure an empty message shows no toast, and the member can publish again with the same input.
void XQAppraiseViewController::published(bool ok, const std::string& message)
{
    publishing_ = false;
    KQUtil::hideHud(view());
    if (!ok) {
        if (!message.empty())
            KQUtil::showText(message, view());
        return;
    }
    dismissViewController(true);
    kit::NotificationCenter::defaultCenter().post(kScoreFinished);
}
