#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class Button;
}

// Hears the index of a tapped segment of the new-and-hot switch (0 "最热", 1 "最新").
class XQForumTabViewDelegate {
public:
    virtual ~XQForumTabViewDelegate() = default;
    virtual void tabIndexDidChange(int64_t index) = 0;
};

// A screen-wide strip, 42 points high, with a two-segment switch centred in it ("最热" left, tag 0;
// "最新" right, tag 1; 60 x 24 each, a teal outline around both) and a bottom hairline. It starts on
// "最新"; a tap selects the tapped segment and reports its index, also when it was selected.
class XQForumTabView final : public kit::View {
public:
    static std::shared_ptr<XQForumTabView> init();

    std::weak_ptr<XQForumTabViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQForumTabViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }
    std::shared_ptr<kit::Button> newButton();
    std::shared_ptr<kit::Button> hotButton();
    const std::shared_ptr<kit::View>& line() const { return line_; }

    std::shared_ptr<kit::Button> genButton(const std::string& title);
    void buttonTaped(const std::shared_ptr<kit::Button>& sender);

protected:
    friend class kit::Creation;
    XQForumTabView();
    void setup() override;

private:
    std::weak_ptr<XQForumTabViewDelegate> delegate_;
    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::Button> newButton_;
    std::shared_ptr<kit::Button> hotButton_;
    std::shared_ptr<kit::View> line_;
};
