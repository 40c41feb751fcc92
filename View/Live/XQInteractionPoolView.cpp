/*
 * Shows queued questions as tiles in a sideways scrolling row beside a fixed caption. Setup builds
 * the fixed views once; after that updateWithModelArray takes the tiles out of the content view
 * and puts one back for each non-null model, in list order. Tiles live in a map keyed by
 * solveQueueId, and a tile carries the same id as its tag. A tap goes from the tile's recognizer
 * to interViewTaped, which passes only that tag to the delegate.
 */
#include "View/Live/XQInteractionPoolView.h"

#include "View/Live/XQInteractionView.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"

namespace {
constexpr kit::Color kCaptionBackground = kit::Color::fromHex(0xF6F6F8);
constexpr kit::Color kCaptionText = kit::Color::fromHex(0x54565E);
} // namespace

std::shared_ptr<XQInteractionPoolView> XQInteractionPoolView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQInteractionPoolView>(frame);
}

XQInteractionPoolView::XQInteractionPoolView(const kit::Rect& frame) : kit::View(frame) {}

void XQInteractionPoolView::setup()
{
    kit::View::setup();
    pollScrollView_ = kit::ScrollView::create();
    pollScrollContentView_ = kit::View::create();
    descLabel_ = kit::Label::create();
    descBgView_ = kit::View::create();
    setupUI();
}

void XQInteractionPoolView::setupUI()
{
    // shared_from_this needs a shared_ptr that already owns the view, so this runs from setup and
    // not from the constructor.
    auto self = shared_from_this();
    setBackgroundColor(kit::Color::whiteColor());
    descBgView_->setBackgroundColor(kCaptionBackground);
    addSubview(descBgView_);
    descBgView_->addSubview(descLabel_);
    addSubview(pollScrollView_);
    pollScrollView_->addSubview(pollScrollContentView_);

    kit::makeConstraints(descBgView_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(self);
        make.width().equalTo(kCaptionWidth);
        make.height().equalTo(self);
    });
    descLabel_->setFont(XQTheme::fontRegular(14));
    descLabel_->setTextColor(kCaptionText);
    descLabel_->setText("提问等待");
    descLabel_->setNumberOfLines(2);
    // At 14 points two of the four characters take about 28 points, so a width of 30 breaks the
    // caption into two lines of two.
    descLabel_->setPreferredMaxLayoutWidth(30);
    kit::makeConstraints(descLabel_, [&](kit::ConstraintMaker& make) { make.center().equalTo(descBgView_); });
    kit::makeConstraints(pollScrollView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(descBgView_));
        make.top().right().bottom().equalTo(self);
    });
    pollScrollView_->setShowsHorizontalScrollIndicator(false);
    pollScrollView_->setShowsVerticalScrollIndicator(false);
}

void XQInteractionPoolView::updateWithModelArray(const std::vector<std::shared_ptr<ATSolveQueueModel>>& models)
{
    // Walks a copy of the list, because removeFromSuperview changes the children being walked. The
    // removed tiles stay alive through viewModelRef_.
    for (const auto& subview : std::vector<std::shared_ptr<kit::View>>(pollScrollContentView_->subviews()))
        subview->removeFromSuperview();
    std::weak_ptr<XQInteractionPoolView> weak = std::static_pointer_cast<XQInteractionPoolView>(shared_from_this());
    std::shared_ptr<kit::View> previous;
    size_t count = 0;
    for (const auto& model : models) {
        if (!model)
            continue;
        // For an id not seen before, operator[] inserts a null pointer; entry is a reference, so
        // the assignment below stores the new tile in the map.
        auto& entry = viewModelRef_[model->solveQueueId];
        if (!entry) {
            entry = XQInteractionView::init();
            entry->setTag(model->solveQueueId);
            // The strip owns the tile and the tile its recognizer, so a strong capture here would
            // be a cycle that keeps the strip alive.
            entry->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& r) {
                if (auto strip = weak.lock())
                    strip->interViewTaped(r);
            }));
        }
        pollScrollContentView_->addSubview(entry);
        entry->fillModel(model->userInfo.icon, model->userInfo.userName, model->amount);
        // A reused tile still has the constraints of its last place, so they are replaced, not
        // added to.
        kit::remakeConstraints(entry, [&](kit::ConstraintMaker& make) {
            if (previous)
                make.left().equalTo(kit::rightAnchor(previous)).offset(kEntryGap);
            else
                make.left().equalTo(kit::leftAnchor(pollScrollContentView_)).offset(kEntryGap);
            make.top().equalTo(kit::topAnchor(pollScrollContentView_));
            make.size().equalTo(kit::Size{kEntryWidth, kInteractionPoolHeight});
        });
        previous = entry;
        ++count;
    }
    // Each tile brings the gap on its left: three tiles give 3 * (70 + 1) = 213, and the third
    // spans 143 to 213. Skipped null models are not counted, and an empty list gives width 0.
    const double width = static_cast<double>(count) * (kEntryWidth + kEntryGap);
    pollScrollContentView_->setFrame({0, 0, width, kInteractionPoolHeight});
    pollScrollView_->setContentSize({width, kInteractionPoolHeight});
    // The layout pass runs inside the animation, so the new constraints show as movement.
    kit::ViewAnimation::animateWithDuration(0.25, kit::weakAction(weak, &XQInteractionPoolView::layoutIfNeeded));
}

void XQInteractionPoolView::interViewTaped(kit::GestureRecognizer& recognizer)
{
    auto view = recognizer.view();
    auto delegate = delegate_.lock();
    if (!view || !delegate)
        return;
    delegate->interactViewTaped(view->tag());
}
