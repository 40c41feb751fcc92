#pragma once

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"

namespace kit {
class Label;
}

// The trend picture view as the shared previews use it: a picture (aspect fill, clipped) that can
// carry a text cover with two texts and a small "直播中" live badge.
// FIXME: the least form of the trend media views' picture view, kept here until the trend media
// views bring the full one.
class XQTextImageView final : public kit::ImageView {
public:
    static std::shared_ptr<XQTextImageView> create(const kit::Rect& frame = {});

    // Shows the text cover: `posts` in the smaller label (regular, 2 lines), `content` in the larger
    // one (medium, 3 lines); dark: RGB 44,44,49 with white texts, else the page background with the
    // main text colour.
    void fillPosts(const std::string& posts, const std::string& content, bool darkMode);
    void hideTextCover();
    // YES hides the live badge, NO shows it.
    void setLiveTagWithHideLiveTag(bool hideLiveTag);

    const std::shared_ptr<kit::View>& textCover() const { return textCover_; }
    const std::shared_ptr<kit::Label>& postsLabel() const { return postsLabel_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::Label>& liveTagLabel() const { return liveTagLabel_; }

protected:
    friend class kit::Creation;
    explicit XQTextImageView(const kit::Rect& frame = {});
    void setup() override;

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> textCover_;
    std::shared_ptr<kit::Label> postsLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::Label> liveTagLabel_;
};
