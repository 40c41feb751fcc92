#include "View/Publish/XQPublishCell.h"

#include "Util/VexorConstants.h"
#include "core/XQDefaultModel.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "core/XQTheme.h"

std::shared_ptr<XQPublishCell> XQPublishCell::create(double width)
{
    return kit::create<XQPublishCell>(width);
}

XQPublishCell::XQPublishCell(double width) : kit::View({0, 0, width, kHeight}) {}

void XQPublishCell::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::whiteColor());
    double w = frame().size.width;
    coverView_ = kit::ImageView::create({10, 10, 50, 50});
    coverView_->setContentMode(kit::ContentMode::scaleAspectFill);
    coverView_->setClipsToBounds(true);
    coverView_->setBackgroundColor(XQTheme::line);
    tickView_ = kit::ImageView::createWithImage(kit::Image::named("icon_success"));
    tickView_->setFrame({70, 25, 20, 20});
    stateLabel_ = kit::Label::create({70, 0, w - 170, kHeight});
    stateLabel_->setFont(kit::Font::systemFont(14));
    stateLabel_->setTextColor(XQTheme::black);
    stateLabel_->setNumberOfLines(2);
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQPublishCell>(weak.lock()); };
    auto makeButton = [&](const std::string& title, const kit::Color& colour, double x, std::function<void()> action) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setFrame({x, 20, 44, 30});
        button->setTitle(title, kit::ControlState::normal);
        button->setTitleColor(colour, kit::ControlState::normal);
        button->titleLabel()->setFont(kit::Font::systemFont(14));
        button->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
        return button;
    };
    retryButton_ = makeButton("重试", XQTheme::theme, w - 100, [cellOf] {
        auto cell = cellOf();
        if (auto owner = cell ? cell->delegate_.lock() : nullptr)
            owner->refresh(*cell);
    });
    deleteButton_ = makeButton("删除", XQTheme::red, w - 54, [cellOf] {
        auto cell = cellOf();
        if (auto owner = cell ? cell->delegate_.lock() : nullptr)
            owner->deleteCell(*cell);
    });
    shareButton_ = makeButton("分享", XQTheme::theme, w - 54, [cellOf] {
        auto cell = cellOf();
        if (!cell)
            return;
        cell->shareButton_->setHidden(true);
        if (auto owner = cell->delegate_.lock())
            owner->publishCellPopShareView(*cell);
    });
    line_ = kit::View::create({0, kHeight - 0.5, w, 0.5});
    line_->setBackgroundColor(XQTheme::line);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             coverView_, tickView_, stateLabel_, retryButton_, deleteButton_, shareButton_, line_})
        addSubview(view);
    showSending();
}

void XQPublishCell::show(State state, const std::string& text)
{
    state_ = state;
    stateLabel_->setText(text);
    bool failed = state == State::failed;
    retryButton_->setHidden(!failed);
    deleteButton_->setHidden(!failed);
    tickView_->setHidden(state != State::sent);
    kit::Rect f = stateLabel_->frame();
    stateLabel_->setFrame({state == State::sent ? 96 : 70, f.origin.y, f.size.width, f.size.height});
    shareButton_->setHidden(state != State::share || XQDefaultModel::sharedInstance().appStoreVerify());
}

void XQPublishCell::showSending()
{
    show(State::sending, "正在发送..");
}

void XQPublishCell::showFailed(const std::string& message)
{
    show(State::failed, message.empty() ? "发送失败" : message);
}

void XQPublishCell::showSent()
{
    show(State::sent, "发送成功");
}

void XQPublishCell::showShare()
{
    show(State::share, "分享给好友");
}

void XQPublishCell::hide()
{
    if (state_ == State::share)
        shareButton_->setHidden(XQDefaultModel::sharedInstance().appStoreVerify());
}

void XQPublishCell::setCover(const std::shared_ptr<kit::Image>& cover)
{
    coverView_->setImage(cover);
}
