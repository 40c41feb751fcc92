#pragma once

// The news feature's front door: registers its screens with the screen router (the news tab's
// root, asked for by name by the tab bar; the article, the release calendar, a release and its
// replies, and the member's reminders).
namespace NewsFeature {

void registerFeature();

} // namespace NewsFeature
