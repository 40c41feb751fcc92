#pragma once

// The recharge feature's front door, called once at start-up: the recharge screen's route, the
// in-app store's key and catalogue, and the cashier, which from then on observes the payment queue
// (a purchase an earlier run left unfinished has its receipt sent again).
namespace RechargeFeature {

void registerFeature();

} // namespace RechargeFeature
