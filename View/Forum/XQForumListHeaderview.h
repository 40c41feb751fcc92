#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// Hears taps on a topic list's section header.
class XQForumListHeaderViewDelegate {
public:
    virtual ~XQForumListHeaderViewDelegate() = default;
    virtual void headerTaped() = 0;
};

// The strip heading a section of the topic list: an icon, the section title, an optional arrow at
// the right edge and a bottom hairline across the screen. A tap anywhere on it reaches the delegate
// (held weakly). The owner sets the icon, the title, the arrow's visibility and the height.
class XQForumListHeaderview final : public kit::View {
public:
    static std::shared_ptr<XQForumListHeaderview> create(const kit::Rect& frame = {});

    std::weak_ptr<XQForumListHeaderViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQForumListHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

    void taped();

protected:
    friend class kit::Creation;
    explicit XQForumListHeaderview(const kit::Rect& frame);
    void setup() override;

private:
    void setupUI();

    std::shared_ptr<kit::ImageView> iconImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<kit::View> line_;
    std::weak_ptr<XQForumListHeaderViewDelegate> delegate_;
};
