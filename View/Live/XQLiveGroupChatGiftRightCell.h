#pragma once

#include "View/Live/XQLiveGroupChatGiftLeftCell.h"

// The member's own gift line: the left cell mirrored, the avatar at the right.
class XQLiveGroupChatGiftRightCell final : public XQLiveGroupChatGiftLeftCell {
public:
    static std::shared_ptr<XQLiveGroupChatGiftRightCell> initWithStyle(kit::TableViewCellStyle style,
                                                                       std::string reuseIdentifier);

    void setupConstraints() override;

protected:
    friend class kit::Creation;
    using XQLiveGroupChatGiftLeftCell::XQLiveGroupChatGiftLeftCell;
};
