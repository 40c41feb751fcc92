#pragma once

// Registers the topic screens that lower layers and other features open by name: the conditions
// screen, the create-topic screen (parameter "navgationBarStyle", optional), the hot topics list,
// the topic search and a member's topics.
void registerForumScreens();
