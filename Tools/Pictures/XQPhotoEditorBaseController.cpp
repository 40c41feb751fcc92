#include "Tools/Pictures/XQPhotoEditorBaseController.h"

#include "Util/XQMarginManager.h"
#include "kit/ui/Screen.h"

void XQPhotoEditorBaseController::commonInit()
{
    const kit::Screen& screen = kit::Screen::mainScreen();
    kit::Size pixels = screen.pixelSize();
    auto isMode = [&](double w, double h) { return pixels.width == w && pixels.height == h; };
    // Measured from the screen now rather than the process-wide metrics, so that a screen
    // configured later (another phone size) lays the editor out for itself.
    XQMarginManager metrics(screen.bounds().size.width);
    margin = float(metrics.photoEditorContainerMargin);
    width = float(metrics.photoEditorContainerWidth);
    height = float(metrics.photoEditorContainerHeigth);
    miniWidth = (width - 105) / 6;
    minHeight = miniWidth;
    miniMargin = 5;
    contentViewHeight = screen.bounds().size.height == 480 ? 300 : height + 60;
    topViewHeight = 64;
    if (isMode(750, 1334))
        topViewHeight = 84;
    else if (isMode(1242, 2208))
        topViewHeight = 104;
    bottomViewHeight = 164;
    if (isMode(640, 960))
        bottomViewHeight = 120;
    else if (isMode(1242, 2208))
        bottomViewHeight = 194;
    toolbarHeight = 44;
    topImageOriginY = (topViewHeight - 20 - miniWidth) / 2;
    topLeftMargin = 44;
}
