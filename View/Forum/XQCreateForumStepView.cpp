/*
 * Draws a fixed-size progress strip from plain views, captions and tick images, and colours it for
 * one step. The constructor builds the children in their grey state with the ticks hidden, setup
 * adds them and ties them together with constraints, and setStep then recolours and swaps
 * visibility without touching the layout. The whole row hangs on the middle disc, so moving that
 * disc moves its neighbours with it. Until setStep is called nothing is highlighted, although
 * step() already returns create.
 */
#include "View/Forum/XQCreateForumStepView.h"

#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

std::shared_ptr<kit::Label> forumStepCaption(const char* text)
{
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(12));
    label->setTextColor(kit::Color::fromHex(0xE5E4E9));
    label->setNumberOfLines(1);
    label->setText(text);
    return label;
}

// The radius is half the 5-point side that setup gives the view, which turns the square into a
// disc; the two numbers must change together.
std::shared_ptr<kit::View> forumStepDot()
{
    auto dot = kit::View::create();
    dot->setBackgroundColor(XQTheme::line);
    dot->layer().setCornerRadius(2.5);
    dot->setClipsToBounds(true);
    return dot;
}

std::shared_ptr<kit::View> forumStepLine()
{
    auto line = kit::View::create();
    line->setBackgroundColor(XQTheme::line);
    return line;
}

// Starts hidden, because a tick appears only once its step lies behind the marked one.
std::shared_ptr<kit::ImageView> forumStepFlag()
{
    auto flag = kit::ImageView::createWithImage(kit::Image::named("227_createForum_step"));
    flag->setHidden(true);
    return flag;
}

} // namespace

std::shared_ptr<XQCreateForumStepView> XQCreateForumStepView::init()
{
    return kit::create<XQCreateForumStepView>();
}

// Only creates the children. Adding and constraining them is left to setup, since shared_from_this
// works only once a shared_ptr owns the view.
XQCreateForumStepView::XQCreateForumStepView()
    : kit::View(kit::Rect{0, 0, kWidth, kHeight}), firLabel_(forumStepCaption("创建")),
      sndLabel_(forumStepCaption("发帖")), trdLabel_(forumStepCaption("审核")), firDot_(forumStepDot()),
      sndDot_(forumStepDot()), trdDot_(forumStepDot()), firFlag_(forumStepFlag()), sndFlag_(forumStepFlag()),
      trdFlag_(forumStepFlag()), firLine_(forumStepLine()), sndLeftLine_(forumStepLine()),
      sndRightLine_(forumStepLine()), trdLine_(forumStepLine())
{}

void XQCreateForumStepView::setup()
{
    kit::View::setup();
    // The children go in before the constraints are made, as a constraint between two views needs
    // them in one hierarchy. The element type is spelled out because labels, image views and plain
    // views have different pointer types.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             firLabel_, sndLabel_, trdLabel_, firDot_, sndDot_, trdDot_, firFlag_, sndFlag_, trdFlag_, firLine_,
             sndLeftLine_, sndRightLine_, trdLine_})
        addSubview(view);

    auto self = shared_from_this();
    auto dotSize = [](kit::ConstraintMaker& make) { make.width().height().equalTo(5.0); };
    auto lineSize = [](kit::ConstraintMaker& make) {
        make.width().equalTo(50.0);
        make.height().equalTo(1.0);
    };
    // The middle disc is the anchor of the row. At the width of 250 it spans 122.5 to 127.5; after
    // a gap of 5 the two left lines cover 67.5 to 117.5 and 17.5 to 67.5, and the first disc ends
    // at 12.5 with its centre at 10. The right side mirrors this, with the last disc centred at
    // 240.
    kit::makeConstraints(sndDot_, [&](kit::ConstraintMaker& make) {
        dotSize(make);
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(8);
    });
    kit::makeConstraints(sndFlag_, [&](kit::ConstraintMaker& make) { make.center().equalTo(sndDot_); });
    kit::makeConstraints(sndLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.bottom().equalTo(self).offset(-3);
    });
    kit::makeConstraints(sndLeftLine_, [&](kit::ConstraintMaker& make) {
        lineSize(make);
        make.centerY().equalTo(sndDot_);
        make.right().equalTo(kit::leftAnchor(sndDot_)).offset(-5);
    });
    kit::makeConstraints(sndRightLine_, [&](kit::ConstraintMaker& make) {
        lineSize(make);
        make.centerY().equalTo(sndDot_);
        make.left().equalTo(kit::rightAnchor(sndDot_)).offset(5);
    });
    // Joins sndLeftLine_ without a gap, so the two halves read as one 100-point line while setStep
    // can colour them separately.
    kit::makeConstraints(firLine_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(sndLeftLine_);
        make.right().equalTo(kit::leftAnchor(sndLeftLine_));
        lineSize(make);
    });
    kit::makeConstraints(firDot_, [&](kit::ConstraintMaker& make) {
        dotSize(make);
        make.centerY().equalTo(sndLeftLine_);
        make.right().equalTo(kit::leftAnchor(firLine_)).offset(-5);
    });
    kit::makeConstraints(firFlag_, [&](kit::ConstraintMaker& make) { make.center().equalTo(firDot_); });
    // The flag is centred on firDot_, so the caption stands under the first disc whichever of the
    // two is visible. Its height on the strip comes from the middle caption, which keeps the three
    // captions level.
    kit::makeConstraints(firLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(std::static_pointer_cast<kit::View>(firFlag_));
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(sndLabel_));
    });
    kit::makeConstraints(trdLine_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(sndRightLine_);
        make.left().equalTo(kit::rightAnchor(sndRightLine_));
        lineSize(make);
    });
    kit::makeConstraints(trdDot_, [&](kit::ConstraintMaker& make) {
        dotSize(make);
        make.centerY().equalTo(trdLine_);
        make.left().equalTo(kit::rightAnchor(trdLine_)).offset(5);
    });
    kit::makeConstraints(trdFlag_, [&](kit::ConstraintMaker& make) { make.center().equalTo(trdDot_); });
    kit::makeConstraints(trdLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(trdDot_);
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(sndLabel_));
    });
}

// Call it once per view. The branches only add highlights and hide discs, and none of them
// restores grey or brings a disc back, so a second call would stack its marks on those of the
// first.
void XQCreateForumStepView::setStep(XQCreateForumStep step)
{
    step_ = step;
    const kit::Color theme = XQTheme::theme;
    switch (step) {
    case XQCreateForumStep::create:
        firDot_->setBackgroundColor(theme);
        firLabel_->setTextColor(theme);
        firLine_->setBackgroundColor(theme);
        break;
    // Both halves beside the middle disc are coloured, while firLine_ and trdLine_ stay grey
    // because they belong to the outer discs.
    case XQCreateForumStep::post:
        sndDot_->setBackgroundColor(theme);
        sndLeftLine_->setBackgroundColor(theme);
        sndRightLine_->setBackgroundColor(theme);
        sndLabel_->setTextColor(theme);
        firDot_->setHidden(true);
        firFlag_->setHidden(false);
        break;
    // Two steps are done, so two discs give way to ticks. Only the half line next to the last disc
    // is coloured; the lines around the middle keep their grey.
    case XQCreateForumStep::review:
        firDot_->setHidden(true);
        sndDot_->setHidden(true);
        firFlag_->setHidden(false);
        sndFlag_->setHidden(false);
        trdDot_->setBackgroundColor(theme);
        trdLabel_->setTextColor(theme);
        trdLine_->setBackgroundColor(theme);
        break;
    }
}
