#pragma once

#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
class XQPublishCell;

// What the progress row of an upload asks of the screen that shows it.
class XQPublishCellDelegate {
public:
    virtual ~XQPublishCellDelegate() = default;
    virtual void refresh(XQPublishCell& cell) = 0;
    virtual void deleteCell(XQPublishCell& cell) = 0;
    virtual void publishCellPopShareView(XQPublishCell& cell) = 0;
};

// The progress row of one running upload (screen width x 70): a cover of the first picture and
// the state: 0 sending ("正在发送.."), 1 failed (the error text, or "发送失败", with retry and delete
// buttons), 2 sent ("发送成功" with a tick), 3 the share row (a share button, hidden while the
// configuration's review flag is set).
class XQPublishCell final : public kit::View {
public:
    enum class State { sending = 0, failed = 1, sent = 2, share = 3 };
    static constexpr double kHeight = 70;

    static std::shared_ptr<XQPublishCell> create(double width);

    State state() const { return state_; }
    void showSending();
    void showFailed(const std::string& message);
    void showSent();
    void showShare();
    // The share button comes back after the share panel closed.
    void hide();

    void setCover(const std::shared_ptr<kit::Image>& cover);
    std::weak_ptr<XQPublishCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPublishCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // The upload this row shows (kept weakly; the owner keeps the upload).
    std::shared_ptr<void> uploadController() const { return uploadController_.lock(); }
    void setUploadController(std::weak_ptr<void> controller) { uploadController_ = std::move(controller); }

    std::shared_ptr<kit::Label> stateLabel() const { return stateLabel_; }
    std::shared_ptr<kit::Button> retryButton() const { return retryButton_; }
    std::shared_ptr<kit::Button> deleteButton() const { return deleteButton_; }
    std::shared_ptr<kit::Button> shareButton() const { return shareButton_; }

protected:
    friend class kit::Creation;
    explicit XQPublishCell(double width);
    void setup() override;

private:
    void show(State state, const std::string& text);

    State state_ = State::sending;
    std::weak_ptr<XQPublishCellDelegate> delegate_;
    std::weak_ptr<void> uploadController_;
    std::shared_ptr<kit::ImageView> coverView_;
    std::shared_ptr<kit::ImageView> tickView_;
    std::shared_ptr<kit::Label> stateLabel_;
    std::shared_ptr<kit::Button> retryButton_;
    std::shared_ptr<kit::Button> deleteButton_;
    std::shared_ptr<kit::Button> shareButton_;
    std::shared_ptr<kit::View> line_;
};
