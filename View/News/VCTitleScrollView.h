#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Font.h"
#include "kit/ui/ScrollView.h"
#include "core/XQTheme.h"

namespace kit {
class Button;
}

class VCTitleScrollViewDelegate {
public:
    virtual ~VCTitleScrollViewDelegate() = default;
    // A title was tapped (0-based position), also when it was already selected.
    virtual void titleDidSelected(int64_t index) = 0;
};

// The strip of equal-width tab titles over a horizontally paged view with one screen-wide page per
// title. Taps select a title and tell the delegate; the owner forwards its paged view's scroll and
// resting events, and the bar blends the colours (and scales) of the two titles the paged view
// stands between, then selects the page's title when it comes to rest. The selected title is kept
// in view with one neighbour beside it where there is room.
class VCTitleScrollView final : public kit::ScrollView {
public:
    // Piece width 70; scroll-to-top on a status-bar tap off.
    static std::shared_ptr<VCTitleScrollView> makeWithTArray(std::vector<std::string> titles,
                                                             uint32_t colorSelectedValue);
    // The given piece width; scroll-to-top keeps its default.
    static std::shared_ptr<VCTitleScrollView> makeWithTArray(std::vector<std::string> titles,
                                                             uint32_t colorSelectedValue, double pieceWidth);

    // The titles in display order; an owner that changes them calls initTitles.
    std::vector<std::string>& titleArray() { return titleArray_; }
    const std::shared_ptr<kit::View>& contentView() const { return contentView_; }
    const std::vector<std::shared_ptr<kit::Button>>& buttonArray() const { return buttonArray_; }
    const std::shared_ptr<kit::Button>& selectedButton() const { return selectedButton_; }
    int64_t currentPage() const { return currentPage_; }
    uint32_t colorSelectedValue() const { return colorSelectedValue_; }
    void setColorSelectedValue(uint32_t value) { colorSelectedValue_ = value; }
    uint32_t colorNormalValue() const { return colorNormalValue_; }
    void setColorNormalValue(uint32_t value) { colorNormalValue_ = value; }
    const std::vector<std::shared_ptr<kit::View>>& verticalLineArray() const { return verticalLineArray_; }
    double pieceWidth() const { return pieceWidth_; }
    void setPieceWidth(double width) { pieceWidth_ = width; }
    bool scaleWhenMove() const { return scaleWhenMove_; }
    void setScaleWhenMove(bool value) { scaleWhenMove_ = value; }
    const kit::Font& titleFont() const { return titleFont_; }
    // Applies the font to every title at once.
    void setTitleFont(const kit::Font& font);
    bool isVerticalLineHidden() const { return isVerticalLineHidden_; }
    void setIsVerticalLineHidden(bool hidden);
    std::weak_ptr<VCTitleScrollViewDelegate> titleDelegate() const { return titleDelegate_; }
    void setTitleDelegate(std::weak_ptr<VCTitleScrollViewDelegate> delegate) { titleDelegate_ = std::move(delegate); }
    bool titleSelected() const { return titleSelected_; }
    std::optional<kit::Point> lastContentOffset() const { return lastContentOffset_; }

    // (Re)builds the buttons and separators from titleArray; the first title is selected.
    void initTitles();
    void updateTitles(const std::vector<std::string>& titles);
    // Selects the title at `index` (ignored outside the titles); the delegate is not told.
    void updateSelectIndex(int64_t index);
    // The owner's paged view scrolled / came to rest.
    void didScroll(const kit::ScrollView& scrollView);
    void didEndDecelerating(const kit::ScrollView& scrollView);
    void buttonTaped(const std::shared_ptr<kit::Button>& button);
    // Scrolls the strip so that the button shows with one neighbouring piece beside it.
    void adjustScrollViewContentX(const std::shared_ptr<kit::Button>& button);
    // Blends for a swipe toward the next page (leaving title tag k, arriving k + 1) and toward the
    // previous page (leaving title tag k + 2, arriving k + 1).
    void updateTitleMovePercent(double percent, int64_t nextItem);
    void updateTitleMovePercentPreItem(double percent, int64_t preItem);
    // The colour `percent` of the way from the selected (flag 1) or normal colour to `colorValue`,
    // each channel's step truncated.
    uint32_t precentColor(double percent, uint32_t colorValue, int64_t flag) const;

protected:
    friend class kit::Creation;
    // No titles, the default colours and a piece width of 70 unless given.
    explicit VCTitleScrollView(std::vector<std::string> titles = {},
                               std::optional<uint32_t> colorSelectedValue = std::nullopt,
                               std::optional<double> pieceWidth = std::nullopt);
    // Builds the titles.
    void setup() override;
    // A strip that does not scroll shows every title whole: where its bar narrows it so that a
    // title would be cut, the pieces share the width it has.
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Button> buttonWithTag(int64_t tag) const;
    void addTitle(size_t index, const std::string& title);
    // The width a piece is laid out at: the set width, or less where a strip that does not scroll
    // is narrower than its pieces.
    double fittedPieceWidth() const;
    void placePieces(double piece);
    // A piece `piece` wide beside the one before it (the first at the left); `again` replaces
    // what was set before.
    void constrainPiece(const std::shared_ptr<kit::Button>& button, const std::shared_ptr<kit::Button>& previous,
                        double piece, bool again);
    static double screenWidth();
    static double pageWidthOf(const kit::ScrollView& pager);

    std::vector<std::string> titleArray_;
    std::shared_ptr<kit::View> contentView_;
    std::vector<std::shared_ptr<kit::Button>> buttonArray_;
    std::shared_ptr<kit::Button> selectedButton_;
    int64_t currentPage_ = 0;
    uint32_t colorSelectedValue_ = XQTheme::rgbOf(XQTheme::tabSelectedTitle);
    uint32_t colorNormalValue_ = XQTheme::rgbOf(XQTheme::lightGrayText);
    std::vector<std::shared_ptr<kit::View>> verticalLineArray_;
    double pieceWidth_ = 70;
    double laidPieceWidth_ = 0; // what the pieces are laid out at now
    bool scaleWhenMove_ = true;
    kit::Font titleFont_ = kit::Font::boldSystemFont(15);
    bool isVerticalLineHidden_ = true;
    std::weak_ptr<VCTitleScrollViewDelegate> titleDelegate_;
    bool titleSelected_ = false;
    std::optional<kit::Point> lastContentOffset_;
};
