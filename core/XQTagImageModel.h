#pragma once

#include <cstdint>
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

    // The first tag with the id; when there is none, a tag with only that id set is appended and
    // returned (the first report of a new label creates its tag). The reference stays valid until
    // the list next changes.
    ATTagModel& findWithTagId(int32_t tagId)
    {
        for (auto& tag : tagModelArray)
            if (tag.tagId == tagId)
                return tag;
        ATTagModel fresh;
        fresh.tagId = tagId;
        tagModelArray.push_back(std::move(fresh));
        return tagModelArray.back();
    }
    // Removes the first tag with the id; the others keep their order. No such tag: nothing changes.
    void removeWithTagId(int32_t tagId)
    {
        for (auto it = tagModelArray.begin(); it != tagModelArray.end(); ++it)
            if (it->tagId == tagId) {
                tagModelArray.erase(it);
                return;
            }
    }
};
