#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/ImageView.h"

namespace kit {
class Label;
}

// The picture tile of the three-to-a-row grids: a picture (aspect fill, clipped, the placeholder at
// first) that can show a post as text on a panel (the text cover: the topic's title in the upper
// label, a short accent bar under it, the post's text in the lower label; light or dark) or mark a
// live room with the badge "直播中" in its top-left corner. The holder sets the picture and, for each
// fill, first hides the overlays of the previous item. Sizes follow the grid's tile width
// (hotPieceWidth). Main thread.
class XQTextImageView final : public kit::ImageView {
public:
    static std::shared_ptr<XQTextImageView> init();
    static std::shared_ptr<XQTextImageView> create(const kit::Rect& frame = {});

    // Free for the holder (the index of the item shown); the tile never reads it.
    int64_t helpTag() const { return helpTag_; }
    void setHelpTag(int64_t tag) { helpTag_ = tag; }

    // Shows the text cover: `posts` in the upper label, `content` in the lower one; dark: RGB
    // 44,44,49 with white texts, else the page background with the main text colour.
    void fillPosts(const std::string& posts, const std::string& content, bool darkMode);
    // Hides the panel with everything on it; the texts stay.
    void hideTextCover();
    // YES hides the live badge, NO shows it.
    void setLiveTagWithHideLiveTag(bool hideLiveTag);

    const std::shared_ptr<kit::View>& blueLine() const { return blueLine_; }
    const std::shared_ptr<kit::View>& textMaskView() const { return textMaskView_; }
    // The upper label (the topic's title) and the lower one (the post's text).
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::Label>& forumLabel() const { return forumLabel_; }
    const std::shared_ptr<kit::View>& liveTagView() const { return liveTagView_; }
    // The same parts under the names the shared previews use.
    const std::shared_ptr<kit::View>& textCover() const { return textMaskView_; }
    const std::shared_ptr<kit::Label>& postsLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::View>& liveTagLabel() const { return liveTagView_; }

protected:
    friend class kit::Creation;
    explicit XQTextImageView(const kit::Rect& frame = {});
    void setup() override;
    void layoutSubviews() override;

private:
    int64_t helpTag_ = 0;
    double pieceWidth_ = 0;
    std::shared_ptr<kit::View> blueLine_;
    std::shared_ptr<kit::View> textMaskView_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::Label> forumLabel_;
    std::shared_ptr<kit::View> liveTagView_;
};
