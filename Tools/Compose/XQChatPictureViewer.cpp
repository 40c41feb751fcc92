#include "Tools/Compose/XQChatPictureViewer.h"

#include "Util/IM/XQChatMessageModel.h"
#include "core/ScreenRouter.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<kit::ViewController> XQChatPictureBrowser(const std::string& address)
{
    if (!XQChatIsWebAddress(address))
        return nullptr;
    return ScreenRouter::shared().make("VQBPhotoBrowser", {{"photoURLs", kit::Json::array({address})},
                                                           {"sizeFixed", true},
                                                           {"displayActionButton", true},
                                                           {"displayArrowButton", false},
                                                           {"displayCounterLabel", true},
                                                           {"usePopAnimation", true},
                                                           {"displayDoneButton", false}});
}

void XQChatShowPicture(const std::shared_ptr<kit::NavigationController>& navigation, const std::string& address)
{
    if (!navigation)
        return;
    if (auto browser = XQChatPictureBrowser(address))
        navigation->presentViewController(browser, true);
}
