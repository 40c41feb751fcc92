#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/View.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// The search types of the common search, one per results tab: 0 用户, 1 物品, 2 话题, 3 资讯.
enum class XQCommSearchType : uint8_t { Users = 0, Goods = 1, Topic = 2, News = 3 };

// Hears the empty view's "去创建".
class XQSearchEmptyViewDelegate {
public:
    virtual ~XQSearchEmptyViewDelegate() = default;
    virtual void emptyViewEnterCreateTopic() = 0;
};

// What a result list shows after a submitted search that found nothing: the empty-list picture, a
// message under it and, on the topic list, a bordered "去创建" button. The list sets the message and
// the button's visibility.
class XQSearchEmptyView final : public kit::View {
public:
    static std::shared_ptr<XQSearchEmptyView> initWithFrame(const kit::Rect& frame);

    std::weak_ptr<XQSearchEmptyViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQSearchEmptyViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::Label>& label() const { return label_; }
    const std::shared_ptr<kit::Button>& button() const { return button_; }
    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    XQCommSearchType searchType() const { return searchType_; }
    void setSearchType(XQCommSearchType type) { searchType_ = type; }

    void enterCreateTopic();

protected:
    friend class kit::Creation;
    explicit XQSearchEmptyView(const kit::Rect& frame);
    void setup() override;

private:
    std::weak_ptr<XQSearchEmptyViewDelegate> delegate_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::Label> label_;
    std::shared_ptr<kit::Button> button_;
    XQCommSearchType searchType_ = XQCommSearchType::Users;
};
