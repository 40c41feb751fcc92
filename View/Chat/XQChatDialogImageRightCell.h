#pragma once

#include <memory>
#include <string>

#include "View/Chat/XQChatDialogImageCell.h"
#include "kit/base/NotificationCenter.h"

namespace kit {
class Button;
class CircularProgressView;
class View;
} // namespace kit

// The member's own picture: mirrored to the right, with a white progress circle over the picture
// while its upload runs and an error mark left of it after a failed upload or send (a tap asks
// for a resend). Both follow the upload and send notifications that name the row's message.
class XQChatDialogImageRightCell final : public XQChatDialogImageCell {
public:
    static std::shared_ptr<XQChatDialogImageRightCell> initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier);

    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;

    const std::shared_ptr<kit::Button>& errorButton() const { return errorButton_; }
    const std::shared_ptr<kit::CircularProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<kit::View>& circleView() const { return circleView_; }

    void handleUploadFailed(const kit::Notification& notification);
    void setUploadProgress(const kit::Notification& notification);
    void resendMessage();

protected:
    friend class kit::Creation;
    using XQChatDialogImageCell::XQChatDialogImageCell;
    void setup() override;
    void layoutSubviews() override;
    bool rightSide() const override { return true; }

private:
    std::shared_ptr<kit::Button> errorButton_;
    std::shared_ptr<kit::CircularProgressView> progressView_;
    std::shared_ptr<kit::View> circleView_;
    std::vector<kit::ObserverToken> tokens_;
};
