#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/goods/ATGoodsModel.h"
#include "ui/XQViewController.h"

// The goods page of one goods item, opened for a goods record or for a goods id with the title to
// show until the item loads. This form shows that title, keeps the item it was opened for and
// offers "点评", the review composer.
class XQGoodsDetailFrameViewController final : public XQViewController {
public:
    static std::shared_ptr<XQGoodsDetailFrameViewController> initWithModel(const ATGoodsModel& model);
    static std::shared_ptr<XQGoodsDetailFrameViewController> initWithGoodsId(int32_t goodsId, const std::string& title);
    // Makes the screen reachable by name: "model" (a goods record), or "goodsId" and "title".
    static void registerScreens();

    int32_t goodsId() const { return model_.goodsId; }
    const ATGoodsModel& model() const { return model_; }
    // "点评": the review composer, presented in a navigation controller of its own.
    void writeReview();

protected:
    friend class kit::Creation;
    explicit XQGoodsDetailFrameViewController(ATGoodsModel model) : model_(std::move(model)) {}
    void viewDidLoad() override;

private:
    ATGoodsModel model_;
};
