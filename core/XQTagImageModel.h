#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATTagModel.h"

// One picture being published, as the photo editor hands it on. The editor adds the picture
// itself; the pictures-with-tags JSON reads the fields below.
struct XQTagImageModel {
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        bool isZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    };

    std::optional<std::string> imageUrl; // the uploaded picture's address; none before the upload
    std::vector<ATTagModel> tagModelArray;
    Area selectedArea; // the crop chosen in the editor; zero when not cropped
};
