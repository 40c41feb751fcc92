/*
 * Derives a table of layout sizes from one screen width, taking margins off and sharing the rest
 * among columns.
 */
#include "Util/XQMarginManager.h"

#include <cmath>

#include "kit/ui/Screen.h"

XQMarginManager& XQMarginManager::sharedInstance()
{
    // A function-local static is initialised exactly once, also under concurrent first calls.
    static XQMarginManager* instance = new XQMarginManager(kit::Screen::mainScreen().bounds().size.width);
    // The instance is never deleted, so the reference stays usable even while statics are
    // destroyed at exit.
    return *instance;
}

XQMarginManager::XQMarginManager(double W)
{
    // The margins are stored before the widths that depend on them.
    hotMargin = 10;
    hotMidMargin = 2;
    // For W = 375 this is (375 - 20 - 4) / 3 = 117: three pieces, two gaps and two edges fill the
    // width exactly.
    hotPieceWidth = std::round((W - 2 * hotMargin - 2 * hotMidMargin) / 3);
    hotUserWidth = (W - 2 * hotMargin - 60) / 5;

    newsSeeMargin = -110;

    followTrendsMargin = 0;
    followTrendsWidth = W - 2 * followTrendsMargin;
    followTrendsHeight = followTrendsWidth;

    detailTrendsMargin = 10;
    detailTrendsWidth = W - 2 * detailTrendsMargin;
    detailTrendsHeight = detailTrendsWidth;

    detailVideoMargin = 0;
    detailVideoWidth = W;
    detailVideoHeight = detailVideoWidth;

    postsEdgeMargin = 15;
    postsWidth = W - 2 * postsEdgeMargin;

    goodsGroupViewEdgeMargin = 10;
    goodsGroupViewWidth = W - 2 * goodsGroupViewEdgeMargin;
    goodsButtonWidth = goodsGroupViewWidth / 2;
    goodsButtonHeight = 60;
    linkGoodsModuleHeight = 140;

    photoEditorContainerMargin = 10;
    photoEditorContainerWidth = W - 2 * photoEditorContainerMargin;
    photoEditorContainerHeigth = photoEditorContainerWidth;

    recommendTrendsWidth = W / 2;
    // For W = 375 the height is 187.5 - 20 + 58 + 44 = 269.5.
    recommendTrendsHeight = recommendTrendsWidth - 20 + 58 + 44;

    newsNormalWidth = (W - 20 - 15) / 3;
    // For W = 375 the width is about 113.3, and 88.1 is cut to 88.
    newsNormalHeight = std::floor(newsNormalWidth * 7 / 9);
    newsImageMargin = 10;

    enterWidth = (W - 20 - 15) / 4;
    enterHeight = enterWidth * 13 / 17;
    // For W = 375 the normal tile is 85 by 65 and the large one 95 by 65.
    enterLargeWidth = (W + 40 - 20 - 15) / 4;
    enterLargeHeight = enterLargeWidth * 13 / 19;
}
