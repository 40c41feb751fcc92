#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATTrendModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
} // namespace kit

// The host of recommended-trend rows: opens a tapped trend.
class XQTrendsRecommendCellDelegate {
public:
    virtual ~XQTrendsRecommendCellDelegate() = default;
    virtual void showTrendsDetail(const ATTrendModel& trend) = 0;
};

// A table row of two trends side by side as cards: avatar with member-group badge, name and time,
// one square picture (first picture or a short video's cover frame), the like and reply counts. A
// tap on a card asks the host to open its trend; the right card can be hidden. The cards hold their
// trends weakly (the host owns them); the row's height follows from its constraints alone, so one
// unfilled measuring row gives every row's height.
class XQTrendsRecommendCell final : public XQTableViewCell {
public:
    // The views of one card; the left card is 1, the right card 2.
    struct Card {
        std::shared_ptr<kit::View> trendsView;
        std::shared_ptr<kit::ImageView> userIconImageView;
        std::shared_ptr<kit::ImageView> vipImageView;
        std::shared_ptr<kit::Label> userNameLabel;
        std::shared_ptr<kit::Label> formatTimeLabel;
        std::shared_ptr<kit::ImageView> trendsImageView;
        std::shared_ptr<kit::Label> favNumLabel;
        std::shared_ptr<kit::Button> favButton;
        std::shared_ptr<kit::ImageView> replyImageView;
        std::shared_ptr<kit::Label> replyNumLabel;
        std::shared_ptr<kit::View> bottomLine;
    };

    static std::shared_ptr<XQTrendsRecommendCell> initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier);

    double width() const { return width_; }
    std::weak_ptr<XQTrendsRecommendCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsRecommendCellDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ATTrendModel> model1() const { return model1_.lock(); }
    std::shared_ptr<ATTrendModel> model2() const { return model2_.lock(); }

    const Card& card(int which);
    std::shared_ptr<kit::View> rightLine();

    void setupConstraints() override;
    void loadData1(const std::shared_ptr<ATTrendModel>& trend, int64_t key);
    void loadData2(const std::shared_ptr<ATTrendModel>& trend, int64_t key);
    void hiddenLoadData2();
    // The first picture's address sized to the card, none past the end of the list.
    std::optional<std::string> getImages(const std::vector<ATImageModel>& images, size_t index) const;
    void showTrendsDetailTaped(kit::GestureRecognizer& recognizer);

protected:
    friend class kit::Creation;
    XQTrendsRecommendCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    Card& mutableCard(int which);
    void buildCard(int which);
    void layoutCard(int which);
    void fillCard(int which, const ATTrendModel& trend);

    double width_ = 0;
    std::weak_ptr<ATTrendModel> model1_;
    std::weak_ptr<ATTrendModel> model2_;
    std::weak_ptr<XQTrendsRecommendCellDelegate> delegate_;
    std::array<Card, 2> cards_;
    std::shared_ptr<kit::View> rightLine_;
};
