#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATImageModel.h"

// The photo browser of the browser tool (core/ScreenRouter.h): the pictures' addresses (empty ones
// are skipped; none, no browser), whether their sizes are fixed, their tags, and the browser's
// switches, each left at the browser's own default when not given.
struct XQPhotoBrowserRoute {
    static constexpr const char* className = "VQBPhotoBrowser";
    std::vector<std::string> photoURLs;
    int32_t sizeFixed = 0;
    std::optional<std::vector<ATImageModel>> imageModelArray;
    std::optional<bool> displayDoneButton;
    std::optional<bool> displayToolbar;
    std::optional<bool> displayActionButton;
    std::optional<bool> displayCounterLabel;
    std::optional<bool> displayArrowButton;
    std::optional<bool> usePopAnimation;
    std::optional<bool> useWhiteBackgroundColor;
    std::optional<int64_t> initialPageIndex;

    template <class V> void fields(V& v)
    {
        v("photoURLs", photoURLs);
        v("sizeFixed", sizeFixed);
        v("imageModelArray", imageModelArray);
        v("displayDoneButton", displayDoneButton);
        v("displayToolbar", displayToolbar);
        v("displayActionButton", displayActionButton);
        v("displayCounterLabel", displayCounterLabel);
        v("displayArrowButton", displayArrowButton);
        v("usePopAnimation", usePopAnimation);
        v("useWhiteBackgroundColor", useWhiteBackgroundColor);
        v("initialPageIndex", initialPageIndex);
    }
};
