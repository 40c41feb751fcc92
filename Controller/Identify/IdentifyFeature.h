#pragma once

// The identify feature's front door, called once at start-up: the identify home, the cheats and
// the detail of one identification, and the photo editor the expert marks a verdict's picture in.
namespace IdentifyFeature {

void registerFeature();

} // namespace IdentifyFeature
