/*
 * Scales positions to the screen width and keeps scroll insets paired.
 */
#include "ui/XQLayout.h"

#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

namespace XQLayout {

double adapterOriginX(double x, double width)
{
    const double screenWidth = kit::Screen::mainScreen().bounds().width();
    // On a 375-point-wide screen, x 10 and width 100 give 60 / 320 * 375 - 50 = 20.3125.
    return (x + width / 2) / 320.0 * screenWidth - width / 2;
}

void changeInsets(kit::ScrollView& scrollView, kit::EdgeInsets insets)
{
    scrollView.setContentInset(insets);
    scrollView.setScrollIndicatorInsets(insets);
}

} // namespace XQLayout
