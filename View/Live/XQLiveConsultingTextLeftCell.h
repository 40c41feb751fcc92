#pragma once

#include <memory>
#include <string>

#include "View/Live/XQLiveConsultingBaseCell.h"

// The host's text in the consulting window: a cyan dot and the cyan text (12 pt) on the left;
// the row is the text's height + 11.
class XQLiveConsultingTextLeftCell final : public XQLiveConsultingBaseCell {
public:
    static std::shared_ptr<XQLiveConsultingTextLeftCell> initWithStyle(kit::TableViewCellStyle style,
                                                                      std::string reuseIdentifier);

    void fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                    const std::shared_ptr<XQChatMessageModel>& lastModel) override;
    void fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                             const std::shared_ptr<XQChatMessageModel>& lastModel) override;

    const std::shared_ptr<kit::View>& dotView() const { return dotView_; }
    const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }

protected:
    friend class kit::Creation;
    using XQLiveConsultingBaseCell::XQLiveConsultingBaseCell;
    void setupConstraints() override;

private:
    std::shared_ptr<kit::View> dotView_;
    std::shared_ptr<kit::Label> messageLabel_;
};
