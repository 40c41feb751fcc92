#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {
class Button;
}

// Hears which star (1 to 5) the member tapped, before the bar redraws.
class XQStarBarViewDelegate {
public:
    virtual ~XQStarBarViewDelegate() = default;
    virtual void starBarTaped(int64_t count) = 0;
};

// The two looks of the stars: small goods stars that show a score, large ones that take it.
enum class XQStarBarViewStyle { display, input };

// Five stars in a row showing a value in half stars (0 to 10: 7 is three and a half stars). The bar
// sizes itself from its star pictures: the first star sets its height, five stars and four gaps its
// width. In the input look a tap on a star fills it and those to its left; the value lives only in
// the pictures shown. Built in code only.
class XQStarBarView final : public kit::View {
public:
    static std::shared_ptr<XQStarBarView> init();
    static std::shared_ptr<XQStarBarView> initWithStarsNum(int64_t starsNum);
    static std::shared_ptr<XQStarBarView> initWithStarStyle(XQStarBarViewStyle style, double marginWidth);

    std::weak_ptr<XQStarBarViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQStarBarViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Read at construction; a later change applies from the next updateStarValue on.
    double marginWidth() const { return marginWidth_; }
    void setMarginWidth(double width) { marginWidth_ = width; }
    XQStarBarViewStyle starStyle() const { return starStyle_; }
    void setStarStyle(XQStarBarViewStyle style) { starStyle_ = style; }
    const std::vector<std::shared_ptr<kit::Button>>& starArray() const { return starArray_; }
    void setStarArray(std::vector<std::shared_ptr<kit::Button>> stars) { starArray_ = std::move(stars); }

    // Draws `value` half stars: below 0 none, above 10 all five full.
    void updateStarValue(int64_t value);
    // The action of every star: tells the delegate the star's number, then fills up to it.
    void starTaped(const kit::Button& sender);

    // The picture names of a style: full, half, empty.
    struct Pictures {
        const char* full;
        const char* half;
        const char* empty;
    };
    static const Pictures& picturesOf(XQStarBarViewStyle style);
    // What star i shows for `value`: "full", "half" or "empty" (for tests and the drawing alike).
    static const char* starPictureName(XQStarBarViewStyle style, int64_t value, int index);

protected:
    friend class kit::Creation;
    XQStarBarView(XQStarBarViewStyle style, double marginWidth);
    void setup() override;

private:
    void createUI();

    std::weak_ptr<XQStarBarViewDelegate> delegate_;
    double marginWidth_ = 3;
    std::vector<std::shared_ptr<kit::Button>> starArray_;
    XQStarBarViewStyle starStyle_ = XQStarBarViewStyle::display;
};
