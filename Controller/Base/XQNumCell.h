#pragma once

#include <memory>
#include <string>

#include "kit/ui/TableViewCell.h"

namespace kit {
class Label;
}

// A table row with a value text at its right (35 pt in from the right edge) and, where the row
// asks for it, the app-update red dot at the same place.
class XQNumCell final : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQNumCellIdentifier";
    static constexpr const char* kUpdateDotKey = "SettingControllerNewVersionDot";

    // Sets the value text and hides the red dot.
    void fillModel(const std::string& text);
    // Adds the update dot (10 x 10); the red-dot service decides whether it shows.
    void openRedDotForNewVersion();

    const std::shared_ptr<kit::Label>& numLabel() const { return numLabel_; }
    std::shared_ptr<kit::View> redDotView();

protected:
    friend class kit::Creation;
    XQNumCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> numLabel_;
    std::shared_ptr<kit::View> redDotView_;
};
