#pragma once

// The live feature's one front door, called once at start-up: it registers the way into a live
// room (the loading screen, by "roomId" or "room") with the screen router.
namespace LiveFeature {

void registerFeature();

} // namespace LiveFeature
