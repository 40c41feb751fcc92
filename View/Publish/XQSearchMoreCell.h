#pragma once

#include <memory>
#include <string>

#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The row under the mention search's results that sends the text to the server's user search:
// a magnifier and "   搜索“text”相关的用户".
class XQSearchMoreCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SearchMoreCell";

    static std::shared_ptr<XQSearchMoreCell> create();
    void setSearchText(const std::string& text);
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

protected:
    friend class kit::Creation;
    XQSearchMoreCell() : XQTableViewCell(kit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> iconView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::View> lineView_;
};
