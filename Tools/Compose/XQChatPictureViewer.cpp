#include "Tools/Compose/XQChatPictureViewer.h"

#include "core/ScreenRouter.h"
#include "kit/ui/NavigationController.h"

void XQChatShowPicture(const std::shared_ptr<kit::NavigationController>& navigation, const std::string& address)
{
    if (!navigation)
        return;
    auto browser = ScreenRouter::shared().make("VQBPhotoBrowser", {{"photoURLs", kit::Json::array({address})},
                                                                   {"sizeFixed", true},
                                                                   {"displayActionButton", true},
                                                                   {"displayArrowButton", false},
                                                                   {"displayCounterLabel", true},
                                                                   {"usePopAnimation", true},
                                                                   {"displayDoneButton", false}});
    if (browser)
        navigation->presentViewController(browser, true);
}
