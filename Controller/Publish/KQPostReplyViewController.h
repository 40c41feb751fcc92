#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/trend/ATTrendReplyModel.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class TextField;
} // namespace kit

// Told what the reply composer did; every operation is optional.
class KQPostReplyViewControllerDelegate {
public:
    virtual ~KQPostReplyViewControllerDelegate() = default;
    // A reply the server accepted.
    virtual void replyTrendsFinished(const std::shared_ptr<ATTrendReplyModel>& reply) { (void)reply; }
    // YES when the composer rose with the keyboard, NO when it went down.
    virtual void popUp(bool up) { (void)up; }
    virtual void replyFinished() {}
};

// The reply composer of a trend, in its least form: a 50-high bar at the bottom of its host's view
// with a text field and a send button, sending text replies by "/trend/addReply", to the trend or,
// after replyTrendsWithReplyId, to one of its replies ("回复 %@:"). Pictures and mentions come with the
// full composer. A refused or failed send keeps the text and shows the server's message.
class KQPostReplyViewController final : public XQViewController {
public:
    static constexpr double kBarHeight = 50;

    static std::shared_ptr<KQPostReplyViewController> initWithThrendsId(int64_t trendId);

    int64_t trendId() const { return trendId_; }
    int64_t replyId() const { return replyId_; }
    std::weak_ptr<KQPostReplyViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<KQPostReplyViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setTopViewController(std::weak_ptr<kit::ViewController> top) { topViewController_ = std::move(top); }
    void setPlaceholderString(const std::string& text);
    std::shared_ptr<kit::TextField> textField() const { return textField_; }
    std::shared_ptr<kit::Button> sendButton() const { return sendButton_; }

    void setTextViewFirstResponsed(bool value);
    void showKeyboard();
    void replyTrendsWithReplyId(int64_t replyId, const std::string& replyName);
    // Sends the text; an empty text sends nothing.
    void sendReply();
    // Places the bar at the bottom of its host's view.
    void placeInHost();

protected:
    friend class kit::Creation;
    explicit KQPostReplyViewController(int64_t trendId);
    void viewDidLoad() override;

private:
    int64_t trendId_ = 0;
    int64_t replyId_ = 0;
    bool sending_ = false;
    std::string placeholder_ = "写评论...";
    std::weak_ptr<KQPostReplyViewControllerDelegate> delegate_;
    std::weak_ptr<kit::ViewController> topViewController_;
    std::shared_ptr<kit::TextField> textField_;
    std::shared_ptr<kit::Button> sendButton_;
};
