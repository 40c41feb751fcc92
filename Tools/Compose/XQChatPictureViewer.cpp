/*
 * Turns a chat picture address into a photo browser and presents it modally. XQChatShowPicture
 * leaves the address check to XQChatPictureBrowser and takes a null browser as the sign to do
 * nothing.
 */
#include "Tools/Compose/XQChatPictureViewer.h"

#include "Model/Routes/BrowserRoutes.h"
#include "Util/IM/XQChatMessageModel.h"
#include "core/ScreenRouter.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<kit::ViewController> XQChatPictureBrowser(const std::string& address)
{
    // Tested before the route is built, so a refused address never reaches the router.
    if (!XQChatIsWebAddress(address))
        return nullptr;
    return ScreenRouter::shared().make(XQPhotoBrowserRoute{.photoURLs = {address},
                                                           .sizeFixed = 1,
                                                           .displayDoneButton = false,
                                                           .displayActionButton = true,
                                                           .displayCounterLabel = true,
                                                           .displayArrowButton = false,
                                                           .usePopAnimation = true});
}

void XQChatShowPicture(const std::shared_ptr<kit::NavigationController>& navigation, const std::string& address)
{
    if (!navigation)
        return;
    // Null covers both a refused address and a router that returned no screen.
    if (auto browser = XQChatPictureBrowser(address))
        navigation->presentViewController(browser, true);
}
