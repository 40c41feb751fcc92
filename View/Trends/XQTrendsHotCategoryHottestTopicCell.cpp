/*
 * Builds a table row that shows the first hot topic as a square picture and the next three as
 * tappable text rows, and reports taps to a weakly held delegate. Setup reads the screen factor
 * and lays out the views, which their accessors make on first use. A fill then stores a copy of
 * the topics, swaps the picture's top constraint and shows or hides the parts; the tap handlers
 * look topics up in that copy. The row height is computed apart from the layout but from the same
 * constants, so the two must change together.
 */
#include "View/Trends/XQTrendsHotCategoryHottestTopicCell.h"

#include <cmath>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kHottestTopicTop = 15;
constexpr double kHottestTitleHeight = 13;

const char* const kHottestTextLinks[] = {"hotTopicTextLink1", "hotTopicTextLink2", "hotTopicTextLink3"};

} // namespace

std::shared_ptr<XQTrendsHotCategoryHottestTopicCell> XQTrendsHotCategoryHottestTopicCell::initWithStyle(
    kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQTrendsHotCategoryHottestTopicCell>(style, std::move(reuseIdentifier));
}

XQTrendsHotCategoryHottestTopicCell::XQTrendsHotCategoryHottestTopicCell(kit::TableViewCellStyle style,
                                                                         std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// Both sides are rounded to whole pixels first, so 749.8 x 1334.2 still counts as 750 x 1334.
// Width and height are not interchangeable: 1334 x 750 falls through to 1.
double XQTrendsHotCategoryHottestTopicCell::suitableScaleForPixels(kit::Size pixels)
{
    auto is = [&](double w, double h) { return std::lround(pixels.width) == w && std::lround(pixels.height) == h; };
    if (is(1242, 2208))
        return 1.3;
    if (is(750, 1334))
        return 1.1;
    return 1.0;
}

// Adds up the vertical chain that setupConstraints builds: the part above the picture, the
// picture, a gap of 11.5 times the screen factor and the 0.5 hairline. At factor 1 the part with
// the title is 15 + 13 + 15 = 43, so the row is hotPieceWidth + 55; with the title hidden it is
// hotPieceWidth + 27.
double XQTrendsHotCategoryHottestTopicCell::suitableHeightDidHideTitle(bool hideTitle)
{
    double s = suitableScaleForPixels(kit::Screen::mainScreen().pixelSize());
    double above = hideTitle ? kHottestTopicTop : kHottestTopicTop + kHottestTitleHeight + kHottestTopicTop;
    return kMarginManager().hotPieceWidth + 11.5 * s + 0.5 + above;
}

void XQTrendsHotCategoryHottestTopicCell::setup()
{
    XQTableViewCell::setup();
    // Must be set before setupConstraints, which reads it for the spacings and, through rowTitle,
    // for the font size.
    iphoneSuitableScale_ = suitableScaleForPixels(kit::Screen::mainScreen().pixelSize());
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

std::shared_ptr<kit::Label> XQTrendsHotCategoryHottestTopicCell::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = genLabel();
        titleLabel_->setNumberOfLines(1);
        titleLabel_->setFont(kit::Font::systemFont(13));
        titleLabel_->setTextColor(XQTheme::grayText);
    }
    return titleLabel_;
}

std::shared_ptr<kit::ImageView> XQTrendsHotCategoryHottestTopicCell::leftImageView()
{
    if (!leftImageView_) {
        leftImageView_ = genImageView();
        leftImageView_->setImage(nullptr);
        leftImageView_->setBackgroundColor(XQTheme::theme);
        leftImageView_->setUserInteractionEnabled(true);
        leftImageView_->setHidden(true);
        // The cell owns the picture and the picture its recognizer, so a strong pointer in the
        // handler would form a cycle and keep the cell alive.
        std::weak_ptr<kit::View> weak = weak_from_this();
        leftImageView_->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
                if (auto cell = std::static_pointer_cast<XQTrendsHotCategoryHottestTopicCell>(weak.lock()))
                    cell->leftTopicTaped();
            }));
    }
    return leftImageView_;
}

std::shared_ptr<kit::Button> XQTrendsHotCategoryHottestTopicCell::rowButton(int row)
{
    // Rows count from 1, the array from 0. Row 0 wraps to a huge index and row 4 gives index 3;
    // at() throws for both.
    auto& button = buttons_.at(static_cast<size_t>(row - 1));
    if (!button) {
        button = kit::Button::buttonWithType(kit::Button::Type::custom);
        // The tag is the row number and also the index of the row's topic, because topic 0 belongs
        // to the picture.
        button->setTag(row);
        button->setHidden(true);
        std::weak_ptr<kit::View> weak = weak_from_this();
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto cell = std::static_pointer_cast<XQTrendsHotCategoryHottestTopicCell>(weak.lock());
                auto pressed = weakButton.lock();
                if (cell && pressed)
                    cell->rightTopicButtonTaped(*pressed);
            },
            kit::ControlEvents::touchUpInside);
    }
    return button;
}

std::shared_ptr<kit::Label> XQTrendsHotCategoryHottestTopicCell::rowTitle(int row)
{
    auto& label = titles_.at(static_cast<size_t>(row - 1));
    if (!label) {
        label = genLabel();
        label->setFont(kit::Font::systemFont(14 * iphoneSuitableScale_));
        label->setTextColor(kit::Color::blackColor());
        // The text lies over its row's button, so it takes no touches and leaves the tap to the
        // button.
        label->setUserInteractionEnabled(false);
    }
    return label;
}

std::shared_ptr<kit::View> XQTrendsHotCategoryHottestTopicCell::rowLine(int row)
{
    auto& line = lines_.at(static_cast<size_t>(row - 1));
    if (!line) {
        line = kit::View::create();
        line->setBackgroundColor(XQTheme::line);
    }
    return line;
}

void XQTrendsHotCategoryHottestTopicCell::setupConstraints()
{
    const XQMarginManager& margins = kMarginManager();
    const double m = margins.hotMargin;
    const double w = margins.hotPieceWidth;
    const double s = iphoneSuitableScale_;
    auto content = contentView();
    content->addSubview(titleLabel());
    content->addSubview(leftImageView());
    for (int row = 1; row <= 3; ++row)
        content->addSubview(rowButton(row));
    for (int row = 1; row <= 3; ++row)
        content->addSubview(rowLine(row));
    for (int row = 1; row <= 3; ++row)
        content->addSubview(rowTitle(row));

    kit::makeConstraints(titleLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(m);
        make.top().equalTo(content).offset(kHottestTopicTop);
        make.width().equalTo(200.0);
        make.height().equalTo(kHottestTitleHeight);
    });
    auto picture = leftImageView();
    kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(m);
        make.width().equalTo(w);
        make.height().equalTo(w);
    });
    // Gives the picture a top before the first fill, as if the title were shown.
    installImageTop(false);

    // The three rows share their left and right edges: 10 right of the picture, 15 from the right.
    auto across = [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(picture)).offset(10);
        make.right().equalTo(content).offset(-15);
    };
    // The tap areas tile the picture's height: with w = 90 each is 30 high, at 0-30, 30-60 and
    // 60-90. At factor 1 the texts then sit at 3-17, 38-52 and 73-87.
    for (int row = 1; row <= 3; ++row) {
        kit::makeConstraints(rowButton(row), [&](kit::ConstraintMaker& make) {
            across(make);
            make.height().equalTo(w / 3);
            if (row == 1)
                make.top().equalTo(kit::topAnchor(picture));
            else if (row == 2)
                make.centerY().equalTo(kit::centerYAnchor(picture));
            else
                make.bottom().equalTo(kit::bottomAnchor(picture));
        });
        kit::makeConstraints(rowTitle(row), [&](kit::ConstraintMaker& make) {
            across(make);
            make.height().equalTo(14 * s);
            if (row == 1)
                make.top().equalTo(kit::topAnchor(picture)).offset(3);
            else if (row == 2)
                make.centerY().equalTo(kit::centerYAnchor(picture));
            else
                make.bottom().equalTo(kit::bottomAnchor(picture)).offset(-3);
        });
    }
    // With w = 90 and factor 1 the gap is (90 - 11.5) / 3, about 26.2. The first line lies that
    // far below the picture's top and the second that far above its bottom, so both fall between
    // the texts.
    const double gap = (w - 11.5 * s) / 3;
    kit::makeConstraints(rowLine(1), [&](kit::ConstraintMaker& make) {
        across(make);
        make.height().equalTo(0.5);
        make.top().equalTo(kit::topAnchor(picture)).offset(gap);
    });
    kit::makeConstraints(rowLine(2), [&](kit::ConstraintMaker& make) {
        across(make);
        make.height().equalTo(0.5);
        make.bottom().equalTo(kit::bottomAnchor(picture)).offset(-gap);
    });
    kit::makeConstraints(rowLine(3), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(picture));
        make.right().equalTo(content);
        make.height().equalTo(0.5);
        make.top().equalTo(kit::bottomAnchor(picture)).offset(11.5 * s);
        // Closes the chain from top to bottom, so the host's row height has to agree with
        // suitableHeightDidHideTitle for the same hideTitle.
        make.bottom().equalTo(content);
    });
}

void XQTrendsHotCategoryHottestTopicCell::installImageTop(bool hideTitle)
{
    // The old constraint has to go first, or the picture's top would be tied to two places at
    // once.
    if (imageTopConstraint_)
        imageTopConstraint_->uninstall();
    auto built = kit::makeConstraints(leftImageView(), [&](kit::ConstraintMaker& make) {
        // A hidden title label keeps its own constraints, so the picture is tied to the content
        // view instead to close the gap: its top moves from 43 to 15.
        if (hideTitle)
            make.top().equalTo(contentView()).offset(kHottestTopicTop);
        else
            make.top().equalTo(kit::bottomAnchor(titleLabel())).offset(kHottestTopicTop);
    });
    imageTopConstraint_ = built.empty() ? nullptr : built.front();
}

void XQTrendsHotCategoryHottestTopicCell::fillHottestTopicArray(const std::vector<ATTopicHotModel>& topics,
                                                                bool hideTitle)
{
    hottestTopicArray_ = topics;
    titleLabel()->setText("最热话题");
    titleLabel()->setHidden(hideTitle);
    installImageTop(hideTitle);
    const double w = kMarginManager().hotPieceWidth;
    if (!topics.empty()) {
        leftImageView()->setHidden(false);
        KQUtil::loadImage(leftImageView(), KQUtil::matchUrl(topics.front().url, {w, w}),
                          KQUtil::createImageWithColor(XQTheme::line));
    } else {
        leftImageView()->setHidden(true);
    }
    for (int row = 1; row <= 3; ++row) {
        // Row r needs topic r, so two topics fill row 1 only. Just the button is hidden for an
        // unused row, so the text is cleared, which also removes what a reused cell showed before.
        bool shown = topics.size() > static_cast<size_t>(row);
        rowButton(row)->setHidden(!shown);
        rowTitle(row)->setText(shown ? topics[static_cast<size_t>(row)].title : std::string());
    }
}

void XQTrendsHotCategoryHottestTopicCell::leftTopicTaped()
{
    auto owner = delegate_.lock();
    if (!owner || hottestTopicArray_.empty())
        return;
    XQAnalytics::recordEventValue("hotPage", "hotTopicPicture");
    // The topic is copied and the cell held for the call, because the delegate may refill or
    // release this cell meanwhile.
    ATTopicHotModel topic = hottestTopicArray_.front();
    auto keepAlive = shared_from_this();
    owner->hottestTopicCellTapedTopic(topic);
}

void XQTrendsHotCategoryHottestTopicCell::rightTopicButtonTaped(const kit::Button& button)
{
    auto owner = delegate_.lock();
    int64_t t = button.tag();
    // The tag is checked before the cast and the lookups. Tag 2 needs at least three topics,
    // records hotTopicTextLink2 and passes on topic 2.
    if (!owner || t < 1 || t > 3 || static_cast<size_t>(t) >= hottestTopicArray_.size())
        return;
    XQAnalytics::recordEventValue("hotPage", kHottestTextLinks[t - 1]);
    ATTopicHotModel topic = hottestTopicArray_[static_cast<size_t>(t)];
    auto keepAlive = shared_from_this();
    owner->hottestTopicCellTapedTopic(topic);
}
