#pragma once

// A tab's root screen that reloads what it shows when the member taps its tab again while it is
// already selected (the tab bar sends refreshData to the top screen of the tab's stack).
class XQRefreshableScreen {
public:
    virtual ~XQRefreshableScreen() = default;
    virtual void refreshData() = 0;
};
