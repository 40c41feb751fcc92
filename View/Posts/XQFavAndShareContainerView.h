#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class Button;
}

// Every operation is optional.
class XQFavAndShareContainerViewDelegate {
public:
    virtual ~XQFavAndShareContainerViewDelegate() = default;
    // `favButton` already shows the new state (selected: liked).
    virtual void favAndShareContainerViewTapedFav(kit::Button& favButton) { (void)favButton; }
    virtual void favAndShareContainerViewTapedComment() {}
    virtual void favAndShareContainerViewTapedWechatMoment() {}
    virtual void favAndShareContainerViewTapedWeibo() {}
    virtual void favAndShareContainerViewTapedMore() {}
};

// The like / comment / share bar of post and trend rows: the like button with its count, the comment
// button with its count, then WeChat Moments, Weibo and more at the right end. The host gives its
// size. A like tap switches the button's selected state before the delegate hears of it.
class XQFavAndShareContainerView final : public kit::View {
public:
    static std::shared_ptr<XQFavAndShareContainerView> create();

    std::weak_ptr<XQFavAndShareContainerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQFavAndShareContainerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::Button>& favButton() const { return favButton_; }
    const std::shared_ptr<kit::Button>& commentButton() const { return commentButton_; }
    const std::shared_ptr<kit::Button>& wechatMomentButton() const { return wechatMomentButton_; }
    const std::shared_ptr<kit::Button>& weiboButton() const { return weiboButton_; }
    const std::shared_ptr<kit::Button>& moreButton() const { return moreButton_; }
    // The second like control (33 high), tapped like the bar's own; the host places it (over a
    // picture, say) and ajustFavPostion shows it instead of the bar's like button.
    const std::shared_ptr<kit::Button>& favOutsideView() const { return favOutsideView_; }

    // The like count ("赞" at 0) and whether the member likes it, on both like controls.
    void setFavState(int64_t favNum, bool isFav);
    // The same with `zeroText` for a count of 0.
    void setFavState(int64_t favNum, bool isFav, const std::string& zeroText);
    // The like button's pictures for the normal and the selected state, and whether it takes taps.
    void setFavImage(const std::string& normal, const std::string& selected, bool canClick);
    // true hides the bar's own like button (the comment button moves to its place) and shows
    // favOutsideView; false the reverse.
    void ajustFavPostion(bool outside);
    bool favIsOutside() const { return favOutside_; }
    // The comment count ("评论" at 0).
    void setCommentNum(int64_t commentNum);

protected:
    friend class kit::Creation;
    XQFavAndShareContainerView();
    void setup() override;
    void layoutSubviews() override;

private:
    std::weak_ptr<XQFavAndShareContainerViewDelegate> delegate_;
    std::shared_ptr<kit::Button> favButton_;
    std::shared_ptr<kit::Button> commentButton_;
    std::shared_ptr<kit::Button> wechatMomentButton_;
    std::shared_ptr<kit::Button> weiboButton_;
    std::shared_ptr<kit::Button> moreButton_;
    std::shared_ptr<kit::Button> favOutsideView_;
    bool favOutside_ = false;
};
