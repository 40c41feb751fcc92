#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATTagModel.h"

namespace kit {
class Image;
}

// One picture being published, as the photo editor hands it on: the picture itself, its address
// once uploaded, its tags and the crop chosen in the editor.
struct XQTagImageModel {
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        bool isZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    };

    std::shared_ptr<kit::Image> image;   // the edited picture; none once only its address is known
    std::optional<std::string> imageUrl; // the uploaded picture's address; none before the upload
    std::vector<ATTagModel> tagModelArray;
    Area selectedArea; // the crop chosen in the editor; zero when not cropped
};
