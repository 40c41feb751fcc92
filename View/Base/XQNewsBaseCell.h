#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/news/ATNewsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class ImageView;
class Label;
class View;
} // namespace kit

// Told when the linked goods of a row are tapped.
class XQNewsBaseCellDelegate {
public:
    virtual ~XQNewsBaseCellDelegate() = default;
    virtual void gotoGoodsDetail(int64_t goodsId, const std::string& title) = 0;
};

// The base of every news row: it owns the views a row may show (picture, title, read and reply
// counters, time, separator, advertising tag, linked goods' logo and label), gives each its look,
// adds them to the content view and fills the texts. It places none of them: each row design
// lays out the views it uses; the others stay hidden.
class XQNewsBaseCell : public XQTableViewCell {
public:
    static constexpr double kLineInset = 12.5;

    double width = 0;  // the main picture's width (newsNormalWidth at creation)
    double height = 0; // the main picture's height (newsNormalHeight at creation)

    std::weak_ptr<XQNewsBaseCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQNewsBaseCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::ImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<kit::Label>& logoLabel() const { return logoLabel_; }
    const std::shared_ptr<kit::ImageView>& focusImageView() const { return focusImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& readNumImageView() const { return readNumImageView_; }
    const std::shared_ptr<kit::Label>& readNumLabel() const { return readNumLabel_; }
    const std::shared_ptr<kit::ImageView>& replyNumImageView() const { return replyNumImageView_; }
    const std::shared_ptr<kit::Label>& replyNumLabel() const { return replyNumLabel_; }
    const std::shared_ptr<kit::Label>& fromTime() const { return fromTime_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    const std::shared_ptr<kit::Label>& isAd() const { return isAd_; }
    // The touch area over the logo and its label (a control, so the row under it is not selected).
    const std::shared_ptr<kit::Button>& logoButton() const { return logoButton_; }

    // Adds every view to the content view; places none.
    void setupConstraints() override;
    void fillModel(const kit::Object& model) override;
    // The texts of an article: title, counts ("%i") and time as sent.
    virtual void fillNews(const ATNewsModel& news);
    // Fills what the row's height depends on before measuring.
    virtual void fillNewsForHeight(const ATNewsModel& news) { fillNews(news); }
    // The height the row needs for the article at the main screen's width, after fillNewsForHeight.
    virtual double measuredHeight() const { return 0; }
    // The sized address of entry `index` of `images`; none when there is no such entry.
    static std::optional<std::string> getImages(const std::vector<ATImageModel>& images, size_t index, kit::Size size);
    // Loads the picture at `url` (already sized) into the view with the grey placeholder; without an
    // address the view shows the placeholder alone, so a reused row keeps nothing of its last one.
    static void loadPicture(const std::shared_ptr<kit::ImageView>& imageView, const std::optional<std::string>& url,
                            kit::Size size);
    // The taps on the logo and its label; nothing here.
    virtual void goodsDetail() {}

protected:
    friend class kit::Creation;
    XQNewsBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

    // The shared parts of the three designs: the counters' row hangs from `counterTop` (or, with
    // `bottomOnPicture`, its icons' bottom on the picture's bottom) and the line 12.5 under `lineAnchor`.
    void placeCounters(double counterTop);
    void placeLine(double lineAnchor);
    double screenWidth() const;

    std::weak_ptr<XQNewsBaseCellDelegate> delegate_;
    std::shared_ptr<kit::ImageView> logoImageView_;
    std::shared_ptr<kit::Label> logoLabel_;
    std::shared_ptr<kit::Button> logoButton_;
    std::shared_ptr<kit::Label> isAd_;
    std::shared_ptr<kit::ImageView> focusImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> readNumImageView_;
    std::shared_ptr<kit::Label> readNumLabel_;
    std::shared_ptr<kit::ImageView> replyNumImageView_;
    std::shared_ptr<kit::Label> replyNumLabel_;
    std::shared_ptr<kit::Label> fromTime_;
    std::shared_ptr<kit::View> line_;
};
