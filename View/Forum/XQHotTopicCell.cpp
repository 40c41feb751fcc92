/*
 * Lays out a table row holding two hot topics and reports which one was tapped. fillLeftModel()
 * stores both optional topics, blanks both halves and then fills those that have a topic. A tap
 * travels from a half's recognizer to hotTaped(), which uses the view's tag to pick the stored
 * model and passes it to the delegate. The tags and the two stored models therefore have to stay
 * matched.
 */
#include "View/Forum/XQHotTopicCell.h"

#include "kit/ui/Screen.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

constexpr kit::Color kHotTopicCountColor = kit::Color::fromRGB255(170, 169, 183);

// Both counts are made here, so the view count and the post count keep the same font and colour.
std::shared_ptr<kit::Label> hotTopicCountLabel()
{
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(11));
    label->setTextColor(kHotTopicCountColor);
    return label;
}

} // namespace

// --- XQHotTopicView -----------------------------------------------------------------------------------

std::shared_ptr<XQHotTopicView> XQHotTopicView::create(const kit::Rect& frame)
{
    return kit::create<XQHotTopicView>(frame);
}

XQHotTopicView::XQHotTopicView(const kit::Rect& frame)
    : kit::View(frame), titleLabel_(kit::Label::create()), seeImageView_(kit::ImageView::create()),
      seeLabel_(hotTopicCountLabel()), replyImageView_(kit::ImageView::create()), replyLabel_(hotTopicCountLabel())
{}

void XQHotTopicView::setup()
{
    // Runs after construction because setupUI() calls shared_from_this(), which needs a shared
    // owner.
    kit::View::setup();
    setupUI();
}

void XQHotTopicView::setupUI()
{
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel_, seeImageView_, seeLabel_,
                                                                              replyLabel_, replyImageView_})
        addSubview(view);
    titleLabel_->setFont(XQTheme::fontMedium(14));
    titleLabel_->setTextColor(XQTheme::darkText);
    titleLabel_->setNumberOfLines(2);
    seeImageView_->setImage(kit::Image::named("232_posts_see"));
    replyImageView_->setImage(kit::Image::named("232_posts_num"));

    auto self = shared_from_this();
    auto see = std::static_pointer_cast<kit::View>(seeImageView_);
    auto reply = std::static_pointer_cast<kit::View>(replyImageView_);
    // The title has no bottom constraint. It grows down from the top while the icons are pinned to
    // the bottom, so the limit of two lines is what keeps them apart.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(10);
        make.top().equalTo(self).offset(10);
        make.right().equalTo(self).offset(-20);
    });
    kit::makeConstraints(see, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(10);
        make.bottom().equalTo(self).offset(-10);
    });
    kit::makeConstraints(seeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(see)).offset(4);
        make.centerY().equalTo(see);
    });
    // Measured from the first icon, not from its label, so the second icon stays put however many
    // digits the count has. The label starts 4 after the icon, which leaves it 51 points before
    // the next one.
    kit::makeConstraints(reply, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(see)).offset(55);
        make.centerY().equalTo(see);
    });
    kit::makeConstraints(replyLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(reply)).offset(4);
        make.centerY().equalTo(reply);
    });
}

void XQHotTopicView::fillModel(const ATForumModel& model)
{
    // Undoes the blanking that fillLeftModel() applies before each fill; without it the new texts
    // would stay invisible.
    hiddenSubViews(false);
    titleLabel_->setText(model.title);
    seeLabel_->setText(std::to_string(model.readCount));
    replyLabel_->setText(std::to_string(model.postsCount));
}

void XQHotTopicView::hiddenSubViews(bool hidden)
{
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel_, seeLabel_, replyLabel_,
                                                                              seeImageView_, replyImageView_})
        view->setHidden(hidden);
}

// --- XQHotTopicCell -----------------------------------------------------------------------------------

std::shared_ptr<XQHotTopicCell> XQHotTopicCell::initWithStyle(kit::TableViewCellStyle style,
                                                              std::string reuseIdentifier)
{
    return kit::create<XQHotTopicCell>(style, std::move(reuseIdentifier));
}

XQHotTopicCell::XQHotTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier)), verLine_(kit::View::create()), horLine_(kit::View::create()),
      leftView_(XQHotTopicView::create()), rightView_(XQHotTopicView::create())
{}

void XQHotTopicCell::setup()
{
    XQTableViewCell::setup();
    setupUI();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
}

void XQHotTopicCell::setupUI()
{
    auto content = contentView();
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{leftView_, rightView_, verLine_, horLine_})
        content->addSubview(view);
    verLine_->setBackgroundColor(XQTheme::line);
    horLine_->setBackgroundColor(XQTheme::line);
    // Marks the right half for hotTaped(). The left half is not given a tag and relies on the
    // default of 0.
    rightView_->setTag(1);

    // The halves split the screen's width, not the cell's: at 375 each is 187.5 wide, one pinned
    // left and the other right.
    double width = kit::Screen::mainScreen().bounds().size.width;
    kit::makeConstraints(leftView_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(content);
        make.width().equalTo(width / 2);
        make.height().equalTo(kRowHeight);
    });
    kit::makeConstraints(rightView_, [&](kit::ConstraintMaker& make) {
        make.right().top().equalTo(content);
        make.width().equalTo(width / 2);
        make.height().equalTo(kRowHeight);
    });
    // verLine_ is the line that runs across the bottom of the row; horLine_, below, stands between
    // the halves.
    kit::makeConstraints(verLine_, [&](kit::ConstraintMaker& make) {
        make.left().bottom().equalTo(content);
        make.width().equalTo(width);
        make.height().equalTo(0.5);
    });
    // At 100 from the top the divider is longer than the 90 of kRowHeight, so it spans the full
    // row.
    kit::makeConstraints(horLine_, [&](kit::ConstraintMaker& make) {
        make.top().centerX().equalTo(content);
        make.width().equalTo(0.5);
        make.height().equalTo(100.0);
    });

    std::weak_ptr<kit::View> weak = weak_from_this();
    // Each recognizer remembers its own half, and weakly, since the half owns the recognizer. If
    // the half is gone, hotTaped() receives null and returns.
    for (const auto& half : {leftView_, rightView_}) {
        std::weak_ptr<kit::View> weakHalf = half;
        half->setUserInteractionEnabled(true);
        half->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak, weakHalf](kit::GestureRecognizer&) {
                if (auto self = std::static_pointer_cast<XQHotTopicCell>(weak.lock()))
                    self->hotTaped(weakHalf.lock());
            }));
    }
}

void XQHotTopicCell::fillLeftModel(const std::optional<ATForumModel>& left, const std::optional<ATForumModel>& right)
{
    // Both models are replaced even when empty. In a reused cell an old model left behind would
    // still answer taps on a half that now looks blank.
    leftModel_ = left;
    rightModel_ = right;
    // Blanking both halves first means a missing topic needs no branch of its own. With only a
    // left topic, the left half is shown again and the right one stays hidden.
    leftView_->hiddenSubViews(true);
    rightView_->hiddenSubViews(true);
    if (left)
        leftView_->fillModel(*left);
    if (right)
        rightView_->fillModel(*right);
}

void XQHotTopicCell::hotTaped(const std::shared_ptr<kit::View>& tapped)
{
    if (!tapped)
        return;
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // A copy: the delegate may refill this cell while it handles the tap.
    std::optional<ATForumModel> topic = tapped->tag() == 1   ? rightModel_
                                        : tapped->tag() == 0 ? leftModel_
                                                             : std::nullopt;
    if (topic)
        delegate->hotTopicTaped(*topic);
}
