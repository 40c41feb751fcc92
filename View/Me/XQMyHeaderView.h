#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "api/users/ATMyTotalModel.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class Label;
} // namespace kit

// Answers the counters header's taps by tag: 1 follows, 2 fans, 4 likes, 5 trends, 6 goods,
// 7 topics, 8 clock-ins.
class XQMyHeaderViewDelegate {
public:
    virtual ~XQMyHeaderViewDelegate() = default;
    virtual void headerButtonTaped(uint64_t tag) = 0;
};

// The counters header of the me tab (own counters, device metrics, the topics red dot) and of the
// member page (another member's, fixed metrics): an upper band of follows, fans, clock-ins and
// likes, and a lower band of trends, goods and topics with icons.
class XQMyHeaderView final : public kit::View {
public:
    static constexpr uint64_t kFollowTag = 1, kFansTag = 2, kLikeTag = 4, kTrendsTag = 5, kGoodsTag = 6,
                              kForumTag = 7, kClockInTag = 8;

    static std::shared_ptr<XQMyHeaderView> initWithIsOthers(bool isOthers);
    // The member page's section header: another member's counters.
    static std::shared_ptr<XQMyHeaderView> initWithFrame(const kit::Rect& frame);

    void fillModel(const std::optional<ATMyTotalModel>& total);
    // The own view's topics red dot (the red-dot service's "forumNum" dot); ignored on the member
    // page.
    void placeForumDot(std::shared_ptr<kit::View> dot);

    bool isOthers() const { return isOthers_; }
    std::weak_ptr<XQMyHeaderViewDelegate> delegate;

    double topContainerHeight = 80;
    double lowerContainerHeight = 80;
    double topPartTopMargin = 16;
    double lowerPartTopMargin = 18;
    double topTitleTopInset = 22;
    double lowerTitleTopInset = 47;
    double topLabelFont = 24;

    const std::shared_ptr<kit::Label>& followLabel() const { return followLabel_; }
    const std::shared_ptr<kit::Label>& fansLabel() const { return fansLabel_; }
    const std::shared_ptr<kit::Label>& tagLabel() const { return tagLabel_; }
    const std::shared_ptr<kit::Label>& likeLabel() const { return likeLabel_; }
    const std::shared_ptr<kit::Button>& followButton() const { return followButton_; }
    const std::shared_ptr<kit::Button>& fansButton() const { return fansButton_; }
    const std::shared_ptr<kit::Button>& tagButton() const { return tagButton_; }
    const std::shared_ptr<kit::Button>& likeButton() const { return likeButton_; }
    const std::shared_ptr<kit::Button>& trendsButton() const { return trendsButton_; }
    const std::shared_ptr<kit::Button>& goodsButton() const { return goodsButton_; }
    const std::shared_ptr<kit::Button>& forumButton() const { return forumButton_; }
    const std::shared_ptr<kit::View>& forumDot() const { return forumDot_; }
    const std::shared_ptr<kit::View>& topContainer() const { return topContainer_; }
    const std::shared_ptr<kit::View>& lowerContainer() const { return lowerContainer_; }

    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQMyHeaderView(bool isOthers, const kit::Rect& frame);
    void setup() override;

private:
    void buttonTaped(uint64_t tag);
    std::shared_ptr<kit::Button> makeButton(const std::shared_ptr<kit::View>& band, const char* title,
                                            uint64_t tag, double titleInset);

    bool isOthers_;
    std::optional<ATMyTotalModel> totalModel_;
    std::shared_ptr<kit::View> topContainer_, lowerContainer_, bottomLine_;
    std::array<std::shared_ptr<kit::View>, 3> lines_;
    std::shared_ptr<kit::Label> followLabel_, fansLabel_, tagLabel_, likeLabel_;
    std::shared_ptr<kit::Button> followButton_, fansButton_, tagButton_, likeButton_;
    std::shared_ptr<kit::Button> trendsButton_, goodsButton_, forumButton_;
    std::array<std::shared_ptr<kit::View>, 3> icons_;
    std::shared_ptr<kit::View> forumDot_;
};
