#include "View/Live/XQBarrageView.h"

#include "core/XQTheme.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

namespace {
constexpr kit::Color kBarrageGiftColor = kit::Color::fromHex(0xFFD200);
}

std::shared_ptr<XQBarrageView> XQBarrageView::create()
{
    return kit::create<XQBarrageView>();
}

std::shared_ptr<kit::View> XQBarrageView::hitTest(kit::Point, const kit::Event*)
{
    return nullptr;
}

void XQBarrageView::pushMessage(const std::string& text)
{
    enqueue({text, kit::Color::fromWhite(1)});
}

void XQBarrageView::pushGiftMessage(const std::string& text)
{
    enqueue({"📢" + text, kBarrageGiftColor});
}

void XQBarrageView::enqueue(Line line)
{
    pushed_.push_back(line.text);
    queue_.push_back(std::move(line));
    showQueue();
}

void XQBarrageView::showQueue()
{
    std::weak_ptr<XQBarrageView> weak = std::static_pointer_cast<XQBarrageView>(shared_from_this());
    for (int row = 0; row < kRows && !queue_.empty(); ++row) {
        if (rowBusy_[row])
            continue;
        Line line = std::move(queue_.front());
        queue_.pop_front();
        auto label = kit::Label::create();
        label->setText(line.text);
        label->setFont(XQTheme::fontMedium(14));
        label->setTextColor(line.color);
        label->sizeToFit();
        const double width = bounds().width();
        const double y = kTopInset + row * kRowHeight;
        label->setFrame({width, y, label->frame().width(), kRowHeight});
        addSubview(label);
        rowBusy_[row] = true;
        ++flying_;
        const double distance = width + label->frame().width();
        // The row frees once the line's tail has left the right edge; the label goes at the end.
        kit::ViewAnimation::animateWithDuration(
            distance / kSpeed, 0, 0,
            [label, y] { label->setFrame({-label->frame().width(), y, label->frame().width(), kRowHeight}); },
            [weak, label, row](bool) {
                label->removeFromSuperview();
                auto view = weak.lock();
                if (!view)
                    return;
                view->rowBusy_[row] = false;
                --view->flying_;
                view->showQueue();
            });
    }
}
