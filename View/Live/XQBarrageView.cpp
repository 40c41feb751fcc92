/*
 * Flies short text lines from right to left across the view. A push queues a line and launches one
 * at once; launching takes a label from the cache or makes one, gives it a random lane and
 * duration, and animates it out. When the flight ends, the label leaves the view and goes back to
 * the cache for a later line.
 */
#include "View/Live/XQBarrageView.h"

#include <algorithm>
#include <random>

#include "Util/VexorConstants.h"
#include "View/Live/XQBarrageLabel.h"
#include "View/Live/XQBarrageModel.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilTextStyle.h"
#include "core/XQTheme.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kFontSize = 11;
constexpr const char* kGiftMark = "📢";

XQBarrageView::RandomSource systemRandom()
{
    // Held by shared pointer, so copies of the returned function go on drawing from one engine.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return static_cast<uint32_t>((*engine)()); };
}

} // namespace

std::shared_ptr<XQBarrageView> XQBarrageView::create(const kit::Rect& frame)
{
    return kit::create<XQBarrageView>(frame);
}

void XQBarrageView::setup()
{
    kit::View::setup();
    random_ = systemRandom();
}

// Finding no view for any point lets touches pass to what lies beneath the lines.
std::shared_ptr<kit::View> XQBarrageView::hitTest(kit::Point, const kit::Event*)
{
    return nullptr;
}

// Cached labels have left the view, so the subviews hold just the flying ones.
std::vector<std::shared_ptr<XQBarrageLabel>> XQBarrageView::labelsInFlight() const
{
    std::vector<std::shared_ptr<XQBarrageLabel>> labels;
    for (const auto& sub : subviews())
        if (auto label = std::dynamic_pointer_cast<XQBarrageLabel>(sub))
            labels.push_back(std::move(label));
    return labels;
}

void XQBarrageView::pushMessage(const std::string& text)
{
    auto model = std::make_shared<XQBarrageModel>();
    model->text = text;
    messageQueue_.push_front(std::move(model));
    launchNextMessage();
}

void XQBarrageView::pushGiftMessage(const std::string& text)
{
    auto model = std::make_shared<XQBarrageModel>();
    model->text = kGiftMark + text;
    model->color = yellowColor_;
    messageQueue_.push_front(std::move(model));
    launchNextMessage();
}

std::shared_ptr<XQBarrageLabel> XQBarrageView::dequeueLabel()
{
    if (!labelCache_.empty()) {
        auto label = std::move(labelCache_.front());
        labelCache_.pop_front();
        return label;
    }
    // Font and rounding are set once, here: a reused label keeps those of its making.
    auto label = XQBarrageLabel::create();
    label->setFont(XQTheme::fontMedium(kFontSize));
    label->bgView()->layer().setCornerRadius(lineHeight_ * 0.5);
    return label;
}

void XQBarrageView::launchNextMessage()
{
    if (messageQueue_.empty())
        return;
    // Pushes go in at the front, so the back holds the oldest line.
    auto model = std::move(messageQueue_.back());
    messageQueue_.pop_back();
    auto label = dequeueLabel();
    addSubview(label);
    label->setText(model->text);
    label->setTextColor(model->color);

    const double textWidth = KQUtil::calFontSize(XQTheme::fontMedium(kFontSize), model->text).width;
    // The cap applies to the text alone; the padding is added after it.
    const double width = std::min(textWidth, kMaxTextWidth) + kPillPadding;
    const uint32_t lane = random_() % kLaneCount;
    const double y = firstPos_ + lane * (lineHeight_ + lineMargin_);
    // Lines start at the right edge of the screen as it stands: in full screen the view is as wide as
    // the turned screen, which kScreenSize() does not turn with.
    const double start = bounds().width() > 0 ? bounds().width() : kScreenSize().width;
    label->setFrame({start, y, width, lineHeight_});
    // Gives 3, 4 or 5 seconds whatever the width, so lines differ in speed.
    const double duration = 3.0 + static_cast<double>(random_() % 3);

    std::weak_ptr<XQBarrageView> weak = kit::sharedFrom(this);
    std::weak_ptr<XQBarrageLabel> weakLabel = label;
    kit::ViewAnimation::animateWithDuration(
        duration, 0, kit::ViewAnimationOptions::curveLinear,
        [weakLabel, width] {
            if (auto l = weakLabel.lock())
                KQUtil::change(l, -width);
        },
        [weak, label](bool) {
            // Removal has to come before caching, or a label could be reused while still shown.
            // The strong capture keeps it alive through the flight; the view is held weakly and
            // may be gone by then.
            label->removeFromSuperview();
            if (auto self = weak.lock())
                self->labelCache_.push_back(label);
        });
}
