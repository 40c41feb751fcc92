#pragma once

// Sizes and margins that depend on the width of the screen: picture widths of trend cells and
// details, the three-column pieces of the hot category, the discover entrance tiles, the
// double-column recommendation cells, the goods buttons, the photo editor's canvas and the news
// picture cells. Cells and screens read them here so that every layout agrees on every width.
//
// Computed once per process from the main screen's portrait width (in points) and never
// recomputed; the fields are plain values that nothing changes after construction.
class XQMarginManager final {
public:
    // The one instance, made on the first call from the main screen's width (thread-safe).
    static XQMarginManager& sharedInstance();

    // The metrics for a screen `screenWidth` points wide. sharedInstance uses the main screen's
    // width; tests and tools may build their own for other widths.
    explicit XQMarginManager(double screenWidth);

    // In declaration order, as the layouts read them.
    double hotMargin = 0;
    double hotMidMargin = 0;
    double hotPieceWidth = 0; // rounded to whole points, halves away from zero
    double hotUserWidth = 0;
    double followTrendsMargin = 0;
    double followTrendsWidth = 0;
    double followTrendsHeight = 0;
    double detailTrendsMargin = 0;
    double detailTrendsWidth = 0;
    double detailTrendsHeight = 0;
    double detailVideoMargin = 0;
    double detailVideoWidth = 0;
    double detailVideoHeight = 0;
    double enterWidth = 0;
    double enterHeight = 0;
    double enterLargeWidth = 0;
    double enterLargeHeight = 0;
    double recommendTrendsHeight = 0;
    double recommendTrendsWidth = 0;
    double postsWidth = 0;
    double postsEdgeMargin = 0;
    double goodsButtonWidth = 0;
    double goodsButtonHeight = 0;
    double goodsGroupViewWidth = 0;
    double goodsGroupViewEdgeMargin = 0;
    double linkGoodsModuleHeight = 0;
    double photoEditorContainerMargin = 0;
    double photoEditorContainerWidth = 0;
    double photoEditorContainerHeigth = 0; // (sic) the canvas is square
    double newsSeeMargin = 0;              // negative
    double newsNormalWidth = 0;
    double newsNormalHeight = 0; // rounded down to whole points
    double newsImageMargin = 0;
};
