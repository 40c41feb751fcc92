#pragma once

#include <memory>

#include "View/Goods/XQGAllBaseCell.h"
#include "api/identify/ATIdentifyModel.h"

// An identify request about a goods item, as a 65 pt row of the everything feed: its first picture,
// its title, the verdict in words and its time. No bar and no author link.
class XQGIdentifyCell final : public XQGAllBaseCell {
public:
    static constexpr const char* kReuseIdentifier = "XQGIdentifyCellIdent";

    static std::shared_ptr<XQGIdentifyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<kit::Label>& statusLabel() const { return statusLabel_; }
    void setStatusLabel(std::shared_ptr<kit::Label> label) { statusLabel_ = std::move(label); }

    // An ATIdentifyModel; anything else changes nothing. Picture and verdict are set on every fill:
    // the placeholder without pictures, no words for a verdict outside 0 to 4.
    void fillModel(const kit::Object& model) override;

protected:
    friend class kit::Creation;
    XQGIdentifyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::shared_ptr<kit::Label> statusLabel_;
};
