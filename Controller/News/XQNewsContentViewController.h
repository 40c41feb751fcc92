#pragma once

#include <cstdint>
#include <memory>

#include "api/news/ATNewsModel.h"
#include "kit/base/Json.h"
#include "ui/XQViewController.h"

// The article page of one news item, in its least form: titled with the article's title, keeping
// the model (or the id) it was opened with for the full page to load.
class XQNewsContentViewController final : public XQViewController {
public:
    static std::shared_ptr<XQNewsContentViewController> initWithNewsModel(const ATNewsModel& model);
    static std::shared_ptr<XQNewsContentViewController> initWithNewsId(int32_t newsId);
    // From router parameters: an archived "newsModel", else a "newsId"; nothing without an id.
    static std::shared_ptr<XQNewsContentViewController> makeFromParameters(const kit::Json& parameters);
    static void registerScreens();

    const ATNewsModel& newsModel() const { return newsModel_; }
    int32_t newsId() const { return newsModel_.newsId; }

protected:
    friend class kit::Creation;
    explicit XQNewsContentViewController(ATNewsModel model) : newsModel_(std::move(model)) {}
    void viewDidLoad() override;

private:
    ATNewsModel newsModel_;
};
