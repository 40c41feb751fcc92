#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {
class Button;
class Image;
class ImageView;
class Label;
} // namespace kit
class XQPublishCell;
struct XQTagImageModel;

// What the progress row of an upload asks of the screen that lists the uploads; every operation
// is optional.
class XQPublishCellDelegate {
public:
    virtual ~XQPublishCellDelegate() = default;
    // Retry: the screen starts the row's upload again.
    virtual void refresh(XQPublishCell& cell) { (void)cell; }
    // Delete: the screen removes the row and drops its upload.
    virtual void deleteCell(XQPublishCell& cell) { (void)cell; }
    // The share row was tapped: the screen opens the share pop-up from the row.
    virtual void publishCellPopShareView(XQPublishCell& cell) { (void)cell; }
};

// The 70-point row of one running upload above a list: a thumbnail (the first picture, or the
// member's avatar for a video or text), a status line and, by state, retry and delete, a success
// mark, or four share icons that open the share pop-up. States: 0 sending, 1 failed, 2 sent,
// 3 share row; the upload drives them. While sending, a thin bar along the bottom shows the
// fraction of the bytes sent.
class XQPublishCell final : public kit::View {
public:
    enum State : uint32_t { sending = 0, failed = 1, sent = 2, share = 3 };
    static constexpr double kHeight = 70;

    // The row for the pictures being published (none or empty: the member's avatar).
    static std::shared_ptr<XQPublishCell> initWithTagImage(const std::vector<std::shared_ptr<XQTagImageModel>>& models);

    uint32_t state() const { return state_; }
    // Any value is stored; only 0 to 3 change the row.
    void setState(uint32_t state);
    const std::string& errorMsg() const { return errorMsg_; }
    void setErrorMsg(std::string message) { errorMsg_ = std::move(message); }
    // The fraction of the upload's bytes sent, 0 to 1; shown while sending.
    void setProgress(double fraction);
    double progress() const { return progress_; }
    // The retry and delete analytics name the topic page rather than the trends home.
    void setFromTopic(bool fromTopic) { fromTopic_ = fromTopic; }

    std::weak_ptr<XQPublishCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPublishCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // The upload this row shows, kept weakly (the listing screen keeps the upload).
    std::shared_ptr<void> uploadController() const { return uploadController_.lock(); }
    void setUploadController(std::weak_ptr<void> controller) { uploadController_ = std::move(controller); }
    const std::shared_ptr<kit::Image>& coverImg() const { return coverImg_; }

    // Actions.
    void refreshButtonTaped();
    void deleteButtonTaped();
    void pop();
    void hide();

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Button>& refreshButton() const { return refreshButton_; }
    const std::shared_ptr<kit::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<kit::ImageView>& successMarkView() const { return successMarkView_; }
    const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<kit::Button>& hideShareButton() const { return hideShareButton_; }
    const std::shared_ptr<kit::View>& progressView() const { return progressView_; }

protected:
    friend class kit::Creation;
    XQPublishCell(double width, std::shared_ptr<kit::Image> cover);
    void setup() override;

private:
    std::shared_ptr<kit::Button> makeButton(const char* image, kit::Rect frame, void (XQPublishCell::*action)());
    void recordAction(const char* value) const;

    std::shared_ptr<kit::Image> coverImg_;
    uint32_t state_ = sending;
    std::string errorMsg_;
    double progress_ = 0;
    bool fromTopic_ = false;
    std::weak_ptr<XQPublishCellDelegate> delegate_;
    std::weak_ptr<void> uploadController_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Button> refreshButton_;
    std::shared_ptr<kit::Button> deleteButton_;
    std::shared_ptr<kit::ImageView> successMarkView_;
    std::shared_ptr<kit::View> separatorLine_;
    std::shared_ptr<kit::View> progressView_;
    std::shared_ptr<kit::Button> shareButton_;
    std::shared_ptr<kit::Button> hideShareButton_;
};
