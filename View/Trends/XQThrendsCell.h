#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "api/trend/ATTrendCoterieModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
class XQThrendsCell;

// What a trend cell asks of its host; every operation is optional.
class XQThrendsCellDelegate {
public:
    virtual ~XQThrendsCellDelegate() = default;
    // The cell has already switched the trend's like state and count.
    virtual void fav(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void enterMyPage(const ATUsersModel& user) { (void)user; }
    virtual void showKeyboard(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void enterDetail(XQThrendsCell& cell) { (void)cell; }
};

// The row of one trend in a feed, in the list look: the author's avatar, name and time, the media
// area (the first picture, or a video's cover frame, over the whole area that the picture grid will
// take: the grid's height rule sizes it), up to three lines of text, the like and reply counts and
// up to three reply lines. The picture grid, the player, mentions as links, goods, votes, clock-in
// lines and sharing come with the full cell; the row heights are already final.
//
// type: 0 picture trend in a list, 2 video trend in a list (1 and 3, the detail looks, are shown
// as 0 and 2 here). The cell holds its trend weakly; the host's row owns it.
class XQThrendsCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQThrendsCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier,
                                                        uint64_t type);

    // The media area's height for `count` pictures whose first is `firstWidth` x `firstHeight`
    // (only the ratio matters) on a grid `width` wide; rounded up to a whole point, 0 for none or
    // more than 6.
    static double gridHeight(size_t count, double firstWidth, double firstHeight, double width);

    uint64_t type() const { return type_; }
    std::shared_ptr<ATTrendModel> model() const { return model_.lock(); }
    std::weak_ptr<XQThrendsCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQThrendsCellDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<kit::ImageView> headerImageView() const { return headerImageView_; }
    std::shared_ptr<kit::Label> userNameLabel() const { return userNameLabel_; }
    std::shared_ptr<kit::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<kit::ImageView> midView() const { return midView_; }
    std::shared_ptr<kit::Label> contentLabel() const { return contentLabel_; }
    std::shared_ptr<kit::Button> favButton() const { return favButton_; }
    std::shared_ptr<kit::Button> commentButton() const { return commentButton_; }
    const std::array<std::shared_ptr<kit::Label>, 3>& replyArr() const { return replyArr_; }

    // Shows a feed row (its trend, and its first replies).
    void fillModelInList(const std::shared_ptr<ATTrendCoterieModel>& row);
    // The same without loading pictures, for measuring.
    void fillModelForHeightInList(const std::shared_ptr<ATTrendCoterieModel>& row);
    // The height the last fill needs.
    double cellHeight() const { return height_; }
    // Stops what the media area plays (nothing plays in this look).
    void endDisplay() {}

    void favTaped();
    void commentTaped();
    // Shows the trend's like state and count again (after a refused like was rolled back).
    void showFavState();

protected:
    friend class kit::Creation;
    XQThrendsCell(kit::TableViewCellStyle style, std::string reuseIdentifier, uint64_t type);
    void setup() override;
    void layoutSubviews() override;

private:
    void fill(const std::shared_ptr<ATTrendCoterieModel>& row, bool loadPictures);
    double layoutRows(bool apply);

    uint64_t type_ = 0;
    std::weak_ptr<ATTrendModel> model_;
    std::weak_ptr<XQThrendsCellDelegate> delegate_;
    size_t replyCount_ = 0;
    double mediaHeight_ = 0;
    double height_ = 0;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::ImageView> midView_;
    std::shared_ptr<kit::ImageView> playBadge_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::Button> favButton_;
    std::shared_ptr<kit::Button> commentButton_;
    std::shared_ptr<kit::View> midLine_;
    std::array<std::shared_ptr<kit::Label>, 3> replyArr_;
    std::shared_ptr<kit::View> line_;
};
