#pragma once

#include <memory>
#include <string>

#include "api/forum/ATForumModel.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// The kind of a topic as its page reads it.
enum class XQTopicType : int32_t { Official = 0, Personal = 1, Check = 2 };

// Hears the taps of a topic's native header.
class XQFourmTitleExpandViewDelegate {
public:
    virtual ~XQFourmTitleExpandViewDelegate() = default;
    virtual void enterMyPage() = 0;
    virtual void showImage(const std::string& url, const std::shared_ptr<kit::View>& view) = 0;
    virtual void closeHeader() = 0;
};

// The native header above a topic's posts: for an official topic the cover with the title and the
// description beside it, then for every topic the author row (avatar, name, creation time, read and
// post counts) and the share row (WeChat, Moments, Weibo, QQ, and " 收起" with a bobbing arrow).
// Filled once at creation; its height is the compressed fitting height of its constraints: 218.5
// for an official topic, 130.5 plus the title's height otherwise. The share buttons are hidden in
// review mode. A share sends the loaded cover as its thumbnail (fetched first when it has not
// arrived yet), or the app's logo for a personal topic.
class XQFourmTitleExpandView final : public kit::View {
public:
    static std::shared_ptr<XQFourmTitleExpandView> initWithModel(const ATForumModel& model);

    std::weak_ptr<XQFourmTitleExpandViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQFourmTitleExpandViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::ImageView>& coverImageView() const { return coverImageView_; }
    const std::shared_ptr<kit::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::Label>& createTimeLabel() const { return createTimeLabel_; }
    const std::shared_ptr<kit::Label>& readLabel() const { return readLabel_; }
    const std::shared_ptr<kit::Label>& postsLabel() const { return postsLabel_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    const std::shared_ptr<kit::View>& shareView() const { return shareView_; }
    const std::shared_ptr<kit::Button>& weichatButton() const { return weichatButton_; }
    const std::shared_ptr<kit::Button>& momentButton() const { return momentButton_; }
    const std::shared_ptr<kit::Button>& sinaButton() const { return sinaButton_; }
    const std::shared_ptr<kit::Button>& qqButton() const { return qqButton_; }
    const std::shared_ptr<kit::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<kit::ImageView>& closeArrow() const { return closeArrow_; }
    const ATForumModel& forumModel() const { return forumModel_; }
    XQTopicType topicType() const { return topicType_; }

    // Starts the arrow's endless bobbing between y 23 and 20 (0.5 s each way).
    void closeArrowAnimation();
    void shareTaped(const std::shared_ptr<kit::Button>& button);
    void headerTaped();
    void coverImageTaped();
    void closeHeader();

    // The share row's spacings at a screen width: first button's left, gap, arrow x.
    struct ShareSpacing {
        double a;
        double b;
        double x;
    };
    static ShareSpacing shareSpacing(double screenWidth);

protected:
    friend class kit::Creation;
    explicit XQFourmTitleExpandView(const ATForumModel& model);
    void setup() override;

private:
    void setUPConstraints();
    void share(int64_t target, std::shared_ptr<kit::Image> thumbnail);

    std::weak_ptr<XQFourmTitleExpandViewDelegate> delegate_;
    std::shared_ptr<kit::ImageView> coverImageView_;
    std::shared_ptr<kit::Label> descLabel_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> createTimeLabel_;
    std::shared_ptr<kit::Label> readLabel_;
    std::shared_ptr<kit::Label> postsLabel_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::View> shareView_;
    std::shared_ptr<kit::Button> weichatButton_;
    std::shared_ptr<kit::Button> momentButton_;
    std::shared_ptr<kit::Button> sinaButton_;
    std::shared_ptr<kit::Button> qqButton_;
    std::shared_ptr<kit::Button> closeButton_;
    std::shared_ptr<kit::ImageView> closeArrow_;
    ATForumModel forumModel_;
    XQTopicType topicType_;
    bool fetchingCover_ = false;
};
