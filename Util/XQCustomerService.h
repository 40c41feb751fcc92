#pragma once

namespace kit {
class ViewController;
}

// The road to the customer-service account that the configuration names (`rechargeService` of
// XQDefaultModel), shared by the recharge window and the recharge screen.
namespace XQCustomerService {

// Whether the configuration names an account.
bool available();
// Asks the IM manager for the one-to-one conversation with the account and pushes the private chat
// with it on the navigation controller of `from` (the root one when null). A failed conversation
// closes and reopens the IM link and shows nothing; without an account nothing happens.
void openChat(const kit::ViewController* from);

} // namespace XQCustomerService
