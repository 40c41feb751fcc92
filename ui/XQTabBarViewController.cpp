/*
 * Passes both orientation questions to the selected tab's controller, and falls back to the base
 * class's answers while no tab is selected.
 */
#include "ui/XQTabBarViewController.h"

uint32_t XQTabBarViewController::supportedInterfaceOrientations() const
{
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations()
                    : kit::TabBarController::supportedInterfaceOrientations();
}

bool XQTabBarViewController::shouldAutorotate() const
{
    auto selected = selectedViewController();
    return selected ? selected->shouldAutorotate() : kit::TabBarController::shouldAutorotate();
}
