#pragma once

// Registers the topic screens that lower layers and other features open by name: the conditions
// screen, the create-topic screen (parameter "navgationBarStyle", optional) and the hot topics list.
void registerForumScreens();
