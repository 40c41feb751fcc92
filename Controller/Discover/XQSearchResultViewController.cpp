/*
 * Creates the list screen through kit::create, passing the table style on.
 */
#include "Controller/Discover/XQSearchResultViewController.h"

std::shared_ptr<XQSearchResultViewController> XQSearchResultViewController::initWithStyle(kit::TableViewStyle style)
{
    return kit::create<XQSearchResultViewController>(style);
}
