#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "View/Base/XQUserAvatorView.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class ImageView;
class Label;
} // namespace kit

// Told which member's page to open when an avatar of the row is tapped.
class XQTrendsHotCategoryRecommendUserCellDelgate {
public:
    virtual ~XQTrendsHotCategoryRecommendUserCellDelgate() = default;
    virtual void showMyPage(int32_t userId) = 0;
};

// A titled row of up to five member avatars with their names under them; the first three places
// carry the rank marks "1", "2" and "3", the title line ends in an arrow and a separator closes the
// row. The dark variant greys the texts and hides the marks, the arrow and the separator. The row
// is 121.5 points high by its own layout; the host gives the height.
class XQTrendsHotCategoryRecommendUserCell final : public XQTableViewCell, public XQUserAvatorViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsHotCategoryRecommendUserCell";
    static constexpr size_t kPlaces = 5;
    static constexpr double kAvatarSide = 45;

    static std::shared_ptr<XQTrendsHotCategoryRecommendUserCell> initWithStyle(kit::TableViewCellStyle style,
                                                                               std::string reuseIdentifier);

    std::weak_ptr<XQTrendsHotCategoryRecommendUserCellDelgate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsHotCategoryRecommendUserCellDelgate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    double width() const { return width_; }
    const std::shared_ptr<kit::ImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& superStarCountArrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<kit::View>& bottomLine() const { return bottomLine_; }
    const std::shared_ptr<XQUserAvatorView>& recommendUserView(size_t i) const { return avatars_.at(i); }
    const std::shared_ptr<kit::Label>& userNameLabel(size_t i) const { return names_.at(i); }
    // Marks "1", "2", "3" by index 0 to 2.
    const std::shared_ptr<kit::View>& rankMarkView(size_t i) const { return rankMarks_.at(i); }
    const std::vector<std::shared_ptr<XQUserAvatorView>>& recommendUserViewArray() const
    {
        return recommendUserViewArray_;
    }

    void setupConstraints() override;
    // Fills the places with the first five users (later ones are skipped; places beyond the list
    // are hidden), shows the logo when `logo` is not empty and sets the title; `darkMode` greys the
    // texts and hides the marks, the arrow and the separator.
    void fillModel(const std::vector<ATUsersModel>& users, const std::string& logo, const std::string& title,
                   bool darkMode);
    // A rank mark: a 10 x 13 tile of `colour` with the rank in bold white.
    static std::shared_ptr<kit::View> genRankMarkViewWith(const kit::Color& colour, const std::string& rank);

    // XQUserAvatorViewDelegate
    void enterMyPage(const ATUsersModel& userInfo) override;

protected:
    friend class kit::Creation;
    XQTrendsHotCategoryRecommendUserCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    double width_ = 0;
    std::shared_ptr<kit::BuiltConstraint> titleConstraint_;
    std::weak_ptr<XQTrendsHotCategoryRecommendUserCellDelgate> delegate_;
    std::shared_ptr<kit::ImageView> logoImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::vector<std::shared_ptr<kit::Label>> names_;
    std::vector<std::shared_ptr<XQUserAvatorView>> avatars_;
    std::shared_ptr<kit::View> bottomLine_;
    std::vector<std::shared_ptr<XQUserAvatorView>> recommendUserViewArray_;
    std::vector<std::shared_ptr<kit::View>> rankMarks_;
};
