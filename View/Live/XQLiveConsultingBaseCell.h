#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Util/IM/XQChatMessageModel.h"
#include "kit/ui/TableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// What a row of the consulting window reports to the window; both operations are optional.
class XQLiveConsultingBaseCellDelegate {
public:
    virtual ~XQLiveConsultingBaseCellDelegate() = default;
    // The asker's avatar was tapped.
    virtual void liveConsultingCellEnterUserPage(int32_t userId) { (void)userId; }
    // A picture was tapped.
    virtual void liveConsultingCellShowImage(const std::shared_ptr<XQChatMessageModel>& model) { (void)model; }
};

// A row of the consulting window on its dark background (RGB 33, 35, 43), without selection
// highlight, sized by its constraints: the window measures an off-screen row once after
// fillDialogForHeight and fills the shown row with fillDialog. The host's rows stand on the left
// (a cyan dot and cyan text or a picture), the asker's on the right (avatar, name, white text or a
// picture). Lines are at most a third of the screen wide; the base itself fills nothing.
class XQLiveConsultingBaseCell : public kit::TableViewCell {
public:
    static constexpr double kAvatarSide = 38;

    // The widest text line: a third of the screen's width.
    double maxMsgWidth() const { return maxMsgWidth_; }
    std::shared_ptr<XQLiveConsultingBaseCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XQLiveConsultingBaseCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XQChatMessageModel>& messageModel() const { return messageModel_; }

    // Shows the line (lastModel: the row above's line; no row reads it).
    virtual void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                            const std::shared_ptr<XQChatMessageModel>& lastModel);
    // Sets only what the row's height depends on, loading nothing.
    virtual void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                     const std::shared_ptr<XQChatMessageModel>& lastModel);

    void avatarImageViewTaped();
    void contentImageViewTaped();

protected:
    friend class kit::Creation;
    XQLiveConsultingBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    // Each row builds its views and their constraints here.
    virtual void setupConstraints() {}

    // The pieces the rows share, made by the rows that have them.
    static std::shared_ptr<kit::View> makeDot();
    std::shared_ptr<kit::ImageView> makeAvatar();
    static std::shared_ptr<kit::Label> makeUsername();
    std::shared_ptr<kit::ImageView> makeContentImageView();
    // The asker's name and avatar of the line.
    void fillSender(const XQChatMessageModel& model, kit::ImageView& avatar, kit::Label& username);
    // A line's picture shown at `size`: the one held locally, else loaded at that size.
    static void fillPicture(const XQChatMessageModel& model, const std::shared_ptr<kit::ImageView>& picture,
                            kit::Size size);
    // The size a picture of the line shows at: its longer side `maxLength`, the other in proportion
    // (maxLength square when a side is 0).
    static kit::Size pictureSize(const XQChatMessageModel& model, double maxLength);

    std::shared_ptr<XQChatMessageModel> messageModel_;

private:
    double maxMsgWidth_;
    std::weak_ptr<XQLiveConsultingBaseCellDelegate> delegate_;
};
