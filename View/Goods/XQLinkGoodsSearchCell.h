#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/XQTableViewCell.h"

namespace kit {
class Label;
class View;
} // namespace kit

// One row of the brand and goods search list, drawn over a dark backdrop: white text on a clear
// background. A brand row shows the brand name alone; a goods row shows its brand in light grey
// and, 4 pt to its right, the goods name in white. Built in code only.
class XQLinkGoodsSearchCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQLinkGoodsViewCell";
    static constexpr double kRowHeight = 45;

    static std::shared_ptr<XQLinkGoodsSearchCell> initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier);

    // Mode 0 shows a brand, mode 1 a goods item; any other mode leaves the row as it was. The flag
    // is accepted and changes nothing.
    void fillCell(int32_t mode, const std::string& brandTitle, const std::string& goodsTitle, int32_t flag);

    // Kept for the list's use; the cell never reads it.
    int64_t unionId() const { return unionId_; }
    void setUnionId(int64_t id) { unionId_ = id; }

    std::shared_ptr<kit::Label> brandLabel();
    std::shared_ptr<kit::Label> goodsLabel();
    std::shared_ptr<kit::View> line();

protected:
    friend class kit::Creation;
    XQLinkGoodsSearchCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    int64_t unionId_ = 0;
    std::shared_ptr<kit::Label> brandLabel_;
    std::shared_ptr<kit::Label> goodsLabel_;
    std::shared_ptr<kit::View> line_;
};
