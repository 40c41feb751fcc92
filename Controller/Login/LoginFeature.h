#pragma once

#include <memory>

class XQGuestNavController;
class XQGuestViewController;
class XQQuickLoginViewController;
namespace kit {
class ViewController;
}

// The login feature's front door, called once at start-up: the login screens other features open
// (the guest login box of a trend page): the login by number and password, the Tavu account login
// and the registration by SMS code, each made as its plain initialiser makes it.
namespace LoginFeature {

void registerFeature();

// The guest screens the composition root keeps and presents.
std::shared_ptr<XQQuickLoginViewController> makeQuickLoginScreen();
std::shared_ptr<XQGuestViewController> makeGuestScreen();
// The quick login's greeting animation, played when the launch view goes.
void showMarvelousAnimation(XQQuickLoginViewController& quickLogin);
// The guest navigation holding the quick login or the guest screen.
std::shared_ptr<XQGuestNavController> makeGuestNav(const std::shared_ptr<XQQuickLoginViewController>& root);
std::shared_ptr<XQGuestNavController> makeGuestNav(const std::shared_ptr<XQGuestViewController>& root);
// Whether the screen is a guest navigation.
bool isGuestNav(const std::shared_ptr<kit::ViewController>& screen);
// Presents the guest navigation over `root`, with the login by number and password pushed on it
// when `atLogin`.
void presentGuestNav(kit::ViewController& root, const std::shared_ptr<XQGuestNavController>& guest, bool animated,
                     bool atLogin);

} // namespace LoginFeature
