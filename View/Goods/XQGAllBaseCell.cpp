#include "View/Goods/XQGAllBaseCell.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "View/Trends/XQGoodsFavReplyView.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace {
std::shared_ptr<kit::Label> rowLabel(double size, kit::Color color)
{
    auto label = kit::Label::create();
    label->setFont(kit::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}
} // namespace

XQGAllBaseCell::XQGAllBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier)),
      width_(static_cast<float>((kScreenSize().width - 24) / 3))
{
}

const std::shared_ptr<kit::Label>& XQGAllBaseCell::timeLabel()
{
    if (!timeLabel_)
        timeLabel_ = rowLabel(13, XQTheme::lightGrayText);
    return timeLabel_;
}

const std::shared_ptr<kit::ImageView>& XQGAllBaseCell::headerImageView()
{
    if (!headerImageView_) {
        headerImageView_ = kit::ImageView::create();
        headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
        headerImageView_->setClipsToBounds(true);
        headerImageView_->setUserInteractionEnabled(true);
        std::weak_ptr<kit::View> weak = weak_from_this();
        headerImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto cell = std::static_pointer_cast<XQGAllBaseCell>(weak.lock()))
                cell->headerImageViewTaped();
        }));
    }
    return headerImageView_;
}

const std::shared_ptr<kit::Label>& XQGAllBaseCell::userNameLabel()
{
    if (!userNameLabel_)
        userNameLabel_ = rowLabel(13, XQTheme::lightGrayText);
    return userNameLabel_;
}

const std::shared_ptr<kit::Label>& XQGAllBaseCell::contentLabel()
{
    if (!contentLabel_)
        contentLabel_ = rowLabel(17, XQTheme::black);
    return contentLabel_;
}

const std::shared_ptr<kit::View>& XQGAllBaseCell::line()
{
    if (!line_) {
        line_ = kit::View::create();
        line_->setBackgroundColor(XQTheme::line);
    }
    return line_;
}

const std::shared_ptr<XQGoodsFavReplyView>& XQGAllBaseCell::favReplyView()
{
    if (!favReplyView_)
        favReplyView_ = XQGoodsFavReplyView::initWithFrame({});
    return favReplyView_;
}

void XQGAllBaseCell::setupConstraints()
{
    auto cv = contentView();
    cv->addSubview(line());
    kit::updateConstraints(line(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(cv).offset(10);
        make.bottom().equalTo(cv);
        make.width().equalTo(kScreenSize().width - 10);
        make.height().equalTo(0.5);
    });
}

void XQGAllBaseCell::headerImageViewTaped()
{
    auto owner = delegate_.lock();
    auto author = userInfo_.lock();
    if (owner && author)
        owner->enterMyPage(*author);
}

bool XQGAllBaseCell::memberMayAct()
{
    if (isLogin())
        return true;
    if (auto owner = delegate_.lock())
        owner->askGuestToLogin();
    return false;
}

void XQGAllBaseCell::sendFav(const std::shared_ptr<void>& owner, int32_t& flag, int32_t& count, int32_t replyCount,
                             const FavSender& send)
{
    const bool adding = flag != 1;
    const int32_t flagBefore = flag;
    const int32_t countBefore = count;
    flag = adding ? 1 : 0;
    count = adding ? count + 1 : std::max(0, count - 1);
    std::weak_ptr<void> record = owner;
    int32_t* flagAt = &flag;
    int32_t* countAt = &count;
    const void* shown = favRecord_;
    std::weak_ptr<kit::View> weak = weak_from_this();
    send(adding, [=](bool ok, const std::string& msg) {
        if (ok)
            return;
        auto alive = record.lock();
        if (alive && *flagAt == (adding ? 1 : 0)) {
            *flagAt = flagBefore;
            *countAt = countBefore;
        }
        auto cell = std::static_pointer_cast<XQGAllBaseCell>(weak.lock());
        if (alive && cell && cell->favRecord_ == shown)
            cell->favReplyView()->refreshFav(*countAt, replyCount, *flagAt == 1);
        if (msg.empty())
            return;
        std::shared_ptr<kit::View> host = cell ? cell->window() : nullptr;
        KQUtil::showText(msg, host ? host : kit::Window::keyWindow());
    });
}
