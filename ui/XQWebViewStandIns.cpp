/*
 * Gives the blank screen its title after the base set-up.
 */
#include "ui/XQWebViewStandIns.h"

void XQIdentifyCheatsStandIn::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("鉴定秘籍");
}
