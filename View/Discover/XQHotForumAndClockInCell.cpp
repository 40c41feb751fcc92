#include "View/Discover/XQHotForumAndClockInCell.h"

#include "Util/VexorConstants.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "core/XQTheme.h"

namespace {

constexpr size_t kTopics = 3;
constexpr size_t kClockIns = 2;

std::shared_ptr<kit::Button> lineButton(const kit::Color& colour)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->titleLabel()->setFont(kit::Font::systemFont(13));
    button->setTitleColor(colour, kit::ControlState::normal);
    button->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::left);
    return button;
}

} // namespace

std::shared_ptr<XQHotForumAndClockInCell> XQHotForumAndClockInCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                  std::string reuseIdentifier)
{
    return kit::create<XQHotForumAndClockInCell>(style, std::move(reuseIdentifier));
}

XQHotForumAndClockInCell::XQHotForumAndClockInCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQHotForumAndClockInCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    auto content = contentView();
    content->setBackgroundColor(kit::Color::whiteColor());
    topicTitle_ = genLittleLabel();
    topicTitle_->setText("热门话题");
    clockInTitle_ = genLittleLabel();
    clockInTitle_->setText("热门打卡");
    content->addSubview(topicTitle_);
    content->addSubview(clockInTitle_);
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQHotForumAndClockInCell>(weak.lock()); };
    for (size_t i = 0; i < kTopics; ++i) {
        auto button = lineButton(XQTheme::black);
        button->addTarget(
            [cellOf, i] {
                auto cell = cellOf();
                auto owner = cell ? cell->delegate_.lock() : nullptr;
                if (owner && i < cell->topics_.size())
                    owner->hotForumAndClockInCellEnterForum(cell->topics_[i]);
            },
            kit::ControlEvents::touchUpInside);
        content->addSubview(button);
        topicButtons_.push_back(button);
    }
    for (size_t i = 0; i < kClockIns; ++i) {
        auto button = lineButton(XQTheme::theme);
        button->addTarget(
            [cellOf, i] {
                auto cell = cellOf();
                auto owner = cell ? cell->delegate_.lock() : nullptr;
                if (owner && i < cell->clockIns_.size())
                    owner->hotForumAndClockInCellEnterClockInMainPage(cell->clockIns_[i]);
            },
            kit::ControlEvents::touchUpInside);
        content->addSubview(button);
        clockInButtons_.push_back(button);
    }
    moreButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    moreButton_->setImage(kit::Image::named("superStarCountArrow"), kit::ControlState::normal);
    moreButton_->addTarget(
        [cellOf] {
            auto cell = cellOf();
            if (auto owner = cell ? cell->delegate_.lock() : nullptr)
                owner->hotForumAndClockInCellEnterMoreClockIn();
        },
        kit::ControlEvents::touchUpInside);
    content->addSubview(moreButton_);
    divider_ = kit::View::create();
    divider_->setBackgroundColor(XQTheme::line);
    content->addSubview(divider_);
}

void XQHotForumAndClockInCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    double w = bounds().size.width;
    double half = w / 2;
    topicTitle_->setFrame({10, 10, half - 20, 16});
    clockInTitle_->setFrame({half + 10, 10, half - 50, 16});
    moreButton_->setFrame({w - 34, 6, 24, 24});
    for (size_t i = 0; i < topicButtons_.size(); ++i)
        topicButtons_[i]->setFrame({10, 32 + 24 * static_cast<double>(i), half - 20, 22});
    for (size_t i = 0; i < clockInButtons_.size(); ++i)
        clockInButtons_[i]->setFrame({half + 10, 32 + 30 * static_cast<double>(i), half - 20, 26});
    divider_->setFrame({half, 12, 0.5, kHeight - 24});
}

void XQHotForumAndClockInCell::fillData(const std::vector<ATClockInModel>& clockIns,
                                        const std::vector<ATTopicHotModel>& topics)
{
    topics_ = topics;
    clockIns_ = clockIns;
    for (size_t i = 0; i < topicButtons_.size(); ++i) {
        topicButtons_[i]->setHidden(i >= topics.size());
        if (i < topics.size())
            topicButtons_[i]->setTitle("# " + topics[i].title, kit::ControlState::normal);
    }
    for (size_t i = 0; i < clockInButtons_.size(); ++i) {
        clockInButtons_[i]->setHidden(i >= clockIns.size());
        if (i < clockIns.size())
            clockInButtons_[i]->setTitle(clockIns[i].title + "  " + std::to_string(clockIns[i].usersTotal) + "人参与",
                                         kit::ControlState::normal);
    }
}
