#pragma once

#include <memory>
#include <vector>

#include "core/XQTagImageModel.h"
#include "ui/XQViewController.h"

// The identify forms' common base, in the least form the photo editor needs: it takes back a
// marked picture (`addImage`) and keeps the pictures in the order received.
class XQIdentifyViewController : public XQViewController {
public:
    virtual void addImage(const std::shared_ptr<XQTagImageModel>& model) { images_.push_back(model); }
    const std::vector<std::shared_ptr<XQTagImageModel>>& images() const { return images_; }

protected:
    friend class kit::Creation;
    XQIdentifyViewController() = default;

private:
    std::vector<std::shared_ptr<XQTagImageModel>> images_;
};
