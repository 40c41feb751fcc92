#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/trend/ATTrendCoterieModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class GestureRecognizer;
}
class XQSimpleStyleCell;
class XQSimpleStyleView;

// The kinds of a member activity (`type` of ATTrendCoterieModel). There is no 5.
enum ATTrendCoterieModelType : int32_t {
    publishTrends = 0,
    favourTrends = 1,
    joinTopic = 2,
    publishPosts = 3,
    followGoods = 4,
    quickClockIn = 6,
    picClockIn = 7,
    showMan = 8,
};

// The owner of simple-style rows: told the list position of a tapped preview and its activity.
class XQSimpleStyleCellDelegate {
public:
    virtual ~XQSimpleStyleCellDelegate() = default;
    virtual void simpleViewTaped(int64_t index) = 0;
    virtual void simpleViewTapedModel(XQSimpleStyleCell& cell, const ATTrendCoterieModel& cateModel) = 0;
};

// A table row of three square previews taken from a list of member activities: row r shows the
// entries 3r, 3r + 1 and 3r + 2. Each preview takes the image, text or live look by the activity's
// type; pictures are requested at the preview's size.
class XQSimpleStyleCell final : public XQTableViewCell {
public:
    using CateModels = std::shared_ptr<const std::vector<ATTrendCoterieModel>>;

    static std::shared_ptr<XQSimpleStyleCell> makeWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQSimpleStyleCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQSimpleStyleCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // The three previews, tagged 0, 1 and 2 from the left; made on first use.
    std::vector<std::shared_ptr<XQSimpleStyleView>> simpleViews();
    int64_t index() const { return index_; }
    const CateModels& cateModels() const { return cateModels_; }

    // Shows the entries beginIndex to beginIndex + 2 of `list` (hiding the places past its end).
    void fill(CateModels list, int64_t beginIndex);
    void simpleViewTaped(kit::GestureRecognizer& recognizer);

    // The row height: the item side + 2.
    static double cellHeight();
    // The item side, floor((screen width - 24) / 3), at the current screen width.
    static double width();
    static double widthForScreenWidth(double screenWidth);

protected:
    friend class kit::Creation;
    XQSimpleStyleCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    // Builds the three places.
    void setup() override;

private:
    void setUpSimpleViews();
    void fillPlace(const std::shared_ptr<XQSimpleStyleView>& view, const ATTrendCoterieModel& activity,
                   int64_t position, kit::Size pictureSize);

    std::weak_ptr<XQSimpleStyleCellDelegate> delegate_;
    std::vector<std::shared_ptr<XQSimpleStyleView>> simpleViews_;
    int64_t index_ = 0;
    CateModels cateModels_;
};
