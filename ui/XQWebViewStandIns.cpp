#include "ui/XQWebViewStandIns.h"

void XQIdentifyCheatsController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("鉴定秘籍");
}
