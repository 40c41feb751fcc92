#pragma once

#include <memory>
#include <optional>

#include "kit/ui/View.h"

// Decides, touch by touch, whether a touch on a TQTransView's own area is kept.
class TQTransViewDelegate {
public:
    virtual ~TQTransViewDelegate() = default;
    // True keeps the touch for the view, false lets it pass through to the views below; none (the
    // default) means the delegate does not answer, and the touch passes through.
    virtual std::optional<bool> touchWithEvent(kit::Point point, const kit::Event* event)
    {
        (void)point;
        (void)event;
        return std::nullopt;
    }
};

// A view whose empty area lets touches through unless its delegate keeps them; its subviews take
// their touches as usual.
class TQTransView : public kit::View {
public:
    using kit::View::View;

    std::weak_ptr<TQTransViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TQTransViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;

private:
    std::weak_ptr<TQTransViewDelegate> delegate_;
};
