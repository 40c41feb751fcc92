#pragma once

// The gift feature's front door, called once at start-up: the gift layer of a live room
// (`XQGiftRoute`, Model/Routes/GiftRoutes.h).
namespace GiftFeature {

void registerFeature();

} // namespace GiftFeature
