/*
 * Builds a table row from plain frames, fills it from two lists and turns taps into delegate
 * calls. setup() creates the views and tags the tappable ones; fillData() copies the lists and
 * writes their first two entries into the views; layoutSubviews() computes the columns. A tap
 * reaches titleTaped(), which turns the tag back into an index into those same copies, so tags,
 * stored lists and shown texts have to stay in step. setup() must have run before fillData(),
 * which dereferences the labels and buttons.
 */
#include "View/Discover/XQHotForumAndClockInCell.h"

#include <cstdio>

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

constexpr const char* kParticipants = " 人参与";

bool hotCellSmallScreen()
{
    return kIsIPhone4() || kIsIPhone5();
}

// Small screens get 0.8 of the normal size: 11.2 for 14 here, and 9.6 for 12 on the counts in
// setup().
double hotCellTitleFont()
{
    return hotCellSmallScreen() ? 11.2 : 14;
}

std::shared_ptr<kit::Label> hotCellLabel(double size, const kit::Color& colour)
{
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(size));
    label->setTextColor(colour);
    label->setNumberOfLines(1);
    label->setContentMode(kit::ContentMode::left);
    return label;
}

std::shared_ptr<kit::View> hotCellLine()
{
    auto line = kit::View::create();
    line->setBackgroundColor(XQTheme::line);
    return line;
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
    // The recognizers hang on views the cell owns, so a shared_ptr captured in their closures
    // would make a cycle and keep the cell alive. weak_from_this() is empty inside a constructor,
    // which is why this wiring belongs in setup().
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto tapTarget = [weak](int64_t tag, const std::shared_ptr<kit::View>& view) {
        view->setTag(tag);
        view->setUserInteractionEnabled(true);
        view->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& r) {
            if (auto cell = std::static_pointer_cast<XQHotForumAndClockInCell>(weak.lock()))
                cell->titleTaped(r);
        }));
    };

    topicHeader_ = hotCellLabel(13, XQTheme::grayText);
    topicHeader_->setText("话题");
    topicHeader_->setUserInteractionEnabled(false);
    content->addSubview(topicHeader_);
    const double font = hotCellTitleFont();
    topicFirLabel_ = hotCellLabel(font, XQTheme::black);
    topicSndLabel_ = hotCellLabel(font, XQTheme::black);
    // Tags 0 and 1 are the indexes into topicArr_; the clock-in areas below use index + 2.
    tapTarget(0, topicFirLabel_);
    tapTarget(1, topicSndLabel_);
    content->addSubview(topicFirLabel_);
    content->addSubview(topicSndLabel_);

    clockInHeader_ = hotCellLabel(13, XQTheme::grayText);
    clockInHeader_->setText("打卡");
    clockInHeader_->setUserInteractionEnabled(true);
    clockInHeader_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto cell = std::static_pointer_cast<XQHotForumAndClockInCell>(weak.lock()))
            cell->arrowTaped();
    }));
    content->addSubview(clockInHeader_);

    arrowButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    arrowButton_->setImage(kit::Image::named("superStarCountArrow"), kit::ControlState::normal);
    // The button is laid out 120 wide as a tap area, and this inset shifts the picture within it,
    // so the two numbers belong together.
    arrowButton_->setImageEdgeInsets({0, 0, 0, -92});
    arrowButton_->addTarget(kit::weakAction(weak, &XQHotForumAndClockInCell::arrowTaped),
                            kit::ControlEvents::touchUpInside);
    content->addSubview(arrowButton_);

    auto countButton = [] {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
        button->setTitle(kParticipants, kit::ControlState::normal);
        button->titleLabel()->setFont(XQTheme::fontRegular(hotCellSmallScreen() ? 9.6 : 12));
        // The button serves as a text display; the tap areas added last take the touches for the
        // whole column.
        button->setUserInteractionEnabled(false);
        return button;
    };
    auto icon = [] {
        auto view = kit::ImageView::create();
        view->setContentMode(kit::ContentMode::scaleAspectFit);
        return view;
    };
    clockInFirLabel_ = hotCellLabel(font, XQTheme::black);
    clockInFirSubLabel_ = countButton();
    clockInFirIcon_ = icon();
    clockInSndLabel_ = hotCellLabel(font, XQTheme::black);
    clockInSndIcon_ = icon();
    clockInSndSubLabel_ = countButton();
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{clockInFirLabel_, clockInFirSubLabel_, clockInFirIcon_,
                                                                    clockInSndLabel_, clockInSndIcon_, clockInSndSubLabel_})
        content->addSubview(view);

    verticalLeftLine_ = hotCellLine();
    verticalRightLine_ = hotCellLine();
    horizontalLine_ = hotCellLine();
    content->addSubview(verticalLeftLine_);
    content->addSubview(verticalRightLine_);
    content->addSubview(horizontalLine_);

    // These views get no content of their own: added last, they lie over the title, icon and
    // count, so one recognizer covers a whole clock-in column.
    leftClockEventView_ = kit::View::create();
    rightClockEventView_ = kit::View::create();
    tapTarget(2, leftClockEventView_);
    tapTarget(3, rightClockEventView_);
    content->addSubview(leftClockEventView_);
    content->addSubview(rightClockEventView_);
}

void XQHotForumAndClockInCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    // Column widths are shares of the screen width. With w = 375 and g = 15 the topics are 120
    // wide, the left line is at 130, the first clock-in runs from 145 to 250 and the second from
    // 265.5 to 370.5. With w = 320 and g = 10 the second ends at 312.1.
    const double w = kScreenSize().width;
    const double g = hotCellSmallScreen() ? 10 : 15;
    const double h = contentView()->bounds().height();
    const double topicWidth = 0.32 * w;
    topicHeader_->setFrame({10, 15, topicWidth, 13});
    topicFirLabel_->setFrame({10, 33, topicWidth, 35});
    topicSndLabel_->setFrame({10, 68, topicWidth, 35});
    const double leftLineX = topicWidth + 10;
    verticalLeftLine_->setFrame({leftLineX, 0, 0.5, kHeight});
    const double clockX = leftLineX + g;
    clockInHeader_->setFrame({clockX, 15, 0.56 * w, 13});
    arrowButton_->setFrame({contentView()->bounds().width() - 120, 0, 120, 35});
    const double clockWidth = 0.28 * w;
    clockInFirLabel_->setFrame({clockX, 33, clockWidth, 35});
    // The count's width is measured from its current title, so a new title needs a new layout
    // pass. x + 18 + 3 leaves room for the 18-point icon and a 3-point gap: an icon at 145 puts
    // the count at 166.
    auto placeCount = [](kit::Button& count, const kit::ImageView& iconView, double x, double y) {
        double width = count.sizeThatFits({1000, 35}).width;
        count.setFrame({x + 18 + 3, y, width, 35});
        (void)iconView;
    };
    clockInFirIcon_->setFrame({clockX, 68 + (35 - 18) / 2.0, 18, 18});
    placeCount(*clockInFirSubLabel_, *clockInFirIcon_, clockX, 68);
    const double rightLineX = clockX + clockWidth;
    // Runs from 44 to 92, centred on 68, where the title row (33 to 68) meets the count row.
    verticalRightLine_->setFrame({rightLineX, 68 - 24, 0.5, 48});
    // The area starts below the "打卡" header so that the header keeps its own tap; the clamp avoids
    // a negative height while the content is shorter than 33.
    leftClockEventView_->setFrame({clockX, 33, clockWidth, std::max(0.0, h - 33)});
    const double secondX = rightLineX + 0.5 + g;
    clockInSndLabel_->setFrame({secondX, 33, clockWidth, 35});
    clockInSndIcon_->setFrame({secondX, 68 + (35 - 18) / 2.0, 18, 18});
    placeCount(*clockInSndSubLabel_, *clockInSndIcon_, secondX, 68);
    horizontalLine_->setFrame({10, h - 0.5, w - 10, 0.5});
    rightClockEventView_->setFrame({secondX, 33, clockWidth, std::max(0.0, h - 33)});
}

void XQHotForumAndClockInCell::fillClockIn(const ATClockInModel& model, kit::Label& title, kit::Button& count,
                                           const std::shared_ptr<kit::ImageView>& icon)
{
    title.setText(model.title);
    // kParticipants begins with a space, so a total of 12 reads "12 人参与".
    count.setTitle(std::to_string(model.total) + kParticipants, kit::ControlState::normal);
    KQUtil::loadImage(icon, model.icon);
}

void XQHotForumAndClockInCell::fillData(const std::optional<std::vector<ATClockInModel>>& clockIns,
                                        const std::optional<std::vector<ATTopicHotModel>>& topics)
{
    // A missing list leaves the row as it was, while a present but empty one goes on and clears
    // its column.
    if (!clockIns || !topics)
        return;
    clockInArr_ = *clockIns;
    topicArr_ = *topics;
    // A column shows what its list has and empties the rest, so a tap always opens what shows.
    topicFirLabel_->setText(topicArr_.size() > 0 ? topicArr_[0].title : "");
    topicSndLabel_->setText(topicArr_.size() > 1 ? topicArr_[1].title : "");
    // With a single clock-in, index 0 is filled and index 1 falls through to the reset, which
    // clears what an earlier fill may have left in a reused cell.
    auto clockInAt = [&](size_t i, kit::Label& title, kit::Button& count, const std::shared_ptr<kit::ImageView>& icon) {
        if (i < clockInArr_.size()) {
            fillClockIn(clockInArr_[i], title, count, icon);
            return;
        }
        title.setText("");
        count.setTitle(kParticipants, kit::ControlState::normal);
        icon->setImage(nullptr);
    };
    clockInAt(0, *clockInFirLabel_, *clockInFirSubLabel_, clockInFirIcon_);
    clockInAt(1, *clockInSndLabel_, *clockInSndSubLabel_, clockInSndIcon_);
    setNeedsLayout();
}

void XQHotForumAndClockInCell::titleTaped(kit::GestureRecognizer& recognizer)
{
    auto view = recognizer.view();
    if (!view)
        return;
    auto delegate = delegate_.lock();
    switch (view->tag()) {
    case 0:
    case 1: {
        // The size check covers taps on a label whose list has no such entry, including taps
        // before the first fill.
        size_t index = static_cast<size_t>(view->tag());
        if (topicArr_.size() > index && delegate)
            delegate->hotForumAndClockInCellEnterForum(topicArr_[index]);
        break;
    }
    case 2:
    case 3: {
        // Tags 2 and 3 become indexes 0 and 1. The range check comes before the analytics call, so
        // a tap on an empty column records nothing; a valid tap is recorded even when no delegate
        // is left.
        size_t index = static_cast<size_t>(view->tag() - 2);
        if (clockInArr_.size() <= index)
            break;
        XQAnalytics::recordEventVersion2Value("clockIn", "hotClockIn");
        if (delegate)
            delegate->hotForumAndClockInCellEnterClockInMainPage(clockInArr_[index]);
        break;
    }
    default:
        std::fputs("error\n", stderr);
        break;
    }
}

void XQHotForumAndClockInCell::arrowTaped()
{
    // Reached from both the arrow button and the "打卡" header; without a live delegate nothing
    // happens.
    if (auto delegate = delegate_.lock())
        delegate->hotForumAndClockInCellEnterMoreClockIn();
}
