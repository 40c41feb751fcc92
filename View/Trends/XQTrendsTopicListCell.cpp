/*
 * Builds and fills the row of one topic, with centred labels stacked over four square pictures.
 * Setup creates the views through getters that make each one at first use, adds them to the
 * content view and fixes the layout. After that, fillModel can run again and again on the same
 * cell: it replaces the texts and pictures and rebuilds the one constraint that depends on the
 * data. The picture side is computed once from the main screen's width and serves both the layout
 * and the image requests.
 */
#include "View/Trends/XQTrendsTopicListCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Previewing.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "core/XQTheme.h"

namespace {

std::shared_ptr<kit::Label> topicListLabel()
{
    auto label = kit::Label::create();
    label->setBackgroundColor(kit::Color::whiteColor());
    label->setClipsToBounds(true);
    return label;
}

bool topicListIsLargeMode()
{
    kit::Size pixels = kit::Screen::mainScreen().pixelSize();
    return pixels.width == 1242 && pixels.height == 2208;
}

// The first picture of a trend sized to a side; none without a picture.
std::string firstPictureUrl(const ATTrendModel& trend, double side)
{
    // front() is undefined on an empty vector, so the check has to come first.
    if (trend.images.empty())
        return {};
    return KQUtil::matchUrl(trend.images.front().url, {side, side});
}

} // namespace

std::shared_ptr<XQTrendsTopicListCell> XQTrendsTopicListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                            std::string reuseIdentifier)
{
    return kit::create<XQTrendsTopicListCell>(style, std::move(reuseIdentifier));
}

double XQTrendsTopicListCell::widthForScreenWidth(double screenWidth)
{
    // Takes off two side margins of 10 and three gaps of 6, then splits the rest in four: a
    // 375-point screen gives 337 * 0.25 = 84.25. These numbers must agree with the offsets in
    // setupConstraints, or the fourth picture no longer ends 10 points before the right edge.
    return (screenWidth - 10 - 10 - 6 - 6 - 6) * 0.25;
}

XQTrendsTopicListCell::XQTrendsTopicListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQTrendsTopicListCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
    selectedBackgroundView_ = kit::View::create();
    selectedBackgroundView_->setBackgroundColor(XQTheme::background);
    selectedBackgroundView_->setHidden(true);
    // Index 0 puts the view beneath the cell's other subviews, so it shows only while
    // showSelection has made the content view clear.
    insertSubview(selectedBackgroundView_, 0);
}

void XQTrendsTopicListCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    // This view has no constraints, so its frame has to follow the cell's bounds at each layout
    // pass.
    selectedBackgroundView_->setFrame(bounds());
}

void XQTrendsTopicListCell::setSelected(bool selected, bool animated)
{
    XQTableViewCell::setSelected(selected, animated);
    // Comes after the base call, because showSelection reads the state back from the cell instead
    // of taking the argument.
    showSelection();
}

void XQTrendsTopicListCell::setHighlighted(bool highlighted, bool animated)
{
    XQTableViewCell::setHighlighted(highlighted, animated);
    showSelection();
}

// The selected background replaces the white of the content while the row is pressed or selected.
void XQTrendsTopicListCell::showSelection()
{
    // Both states count, so ending a press on a row that is still selected keeps the background
    // visible.
    bool on = isSelected() || isHighlighted();
    selectedBackgroundView_->setHidden(!on);
    contentView()->setBackgroundColor(on ? kit::Color::clearColor() : kit::Color::whiteColor());
}

std::shared_ptr<kit::Label> XQTrendsTopicListCell::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = topicListLabel();
        titleLabel_->setTextColor(kit::Color::blackColor());
        titleLabel_->setFont(kit::Font::systemFont(topicListIsLargeMode() ? 18.2 : 17));
    }
    return titleLabel_;
}

std::shared_ptr<kit::Label> XQTrendsTopicListCell::introLabel()
{
    if (!introLabel_) {
        introLabel_ = topicListLabel();
        introLabel_->setTextColor(XQTheme::grayText);
        introLabel_->setFont(kit::Font::systemFont(12));
    }
    return introLabel_;
}

std::shared_ptr<kit::Label> XQTrendsTopicListCell::joinNumberLabel()
{
    if (!joinNumberLabel_) {
        joinNumberLabel_ = topicListLabel();
        joinNumberLabel_->setNumberOfLines(1);
        joinNumberLabel_->setTextColor(XQTheme::grayText);
        joinNumberLabel_->setFont(kit::Font::systemFont(12));
    }
    return joinNumberLabel_;
}

std::shared_ptr<kit::ImageView> XQTrendsTopicListCell::imageViewAt(int index)
{
    // Callers count from 1, the array from 0. An index of 0 or 5 makes at() throw
    // std::out_of_range. The slot is taken by reference so that the view created below is stored
    // in it.
    auto& view = imageViews_.at(static_cast<size_t>(index - 1));
    if (!view) {
        view = kit::ImageView::createWithImage(kit::Image::named("news_default"));
        view->setContentMode(kit::ContentMode::scaleAspectFill);
        view->setClipsToBounds(true);
    }
    return view;
}

std::shared_ptr<kit::View> XQTrendsTopicListCell::bottomLine()
{
    if (!bottomLine_) {
        bottomLine_ = kit::View::create();
        bottomLine_->setBackgroundColor(XQTheme::darkLine);
    }
    return bottomLine_;
}

void XQTrendsTopicListCell::setupConstraints()
{
    auto content = contentView();
    auto title = titleLabel();
    auto intro = introLabel();
    auto join = joinNumberLabel();
    // The views join the content view before any constraint is made, since the constraints tie
    // them to it and to each other.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             title, intro, join, imageViewAt(1), imageViewAt(2), imageViewAt(3), imageViewAt(4), bottomLine()})
        content->addSubview(view);
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    width_ = widthForScreenWidth(screenWidth);

    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(17.0);
        make.top().equalTo(content).offset(15);
        make.centerX().equalTo(content);
    });
    kit::makeConstraints(intro, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(12.0);
        make.top().equalTo(kit::bottomAnchor(title)).offset(10);
        make.centerX().equalTo(content);
    });
    kit::makeConstraints(join, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(12.0);
        make.centerX().equalTo(content);
    });
    // Made apart from the label's other constraints so that its handle can be kept: fillModel
    // uninstalls exactly this one. The block builds a single constraint, hence front().
    constraint_ = kit::makeConstraints(join, [&](kit::ConstraintMaker& make) {
                      make.top().equalTo(kit::bottomAnchor(intro)).offset(10);
                  }).front();
    std::shared_ptr<kit::View> previous;
    for (int i = 1; i <= 4; ++i) {
        auto picture = imageViewAt(i);
        kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
            make.width().equalTo(width_);
            make.height().equalTo(width_);
            make.top().equalTo(kit::bottomAnchor(join)).offset(10);
            // The first picture hangs on the left margin, each later one on its neighbour. With a
            // side of 84.25 the left edges are 10, 100.25, 190.5 and 280.75, and the last picture
            // ends at 365 of 375.
            if (previous)
                make.left().equalTo(kit::rightAnchor(previous)).offset(6);
            else
                make.left().equalTo(content).offset(10);
        });
        previous = picture;
    }
    kit::makeConstraints(bottomLine(), [&](kit::ConstraintMaker& make) {
        make.width().equalTo(screenWidth);
        make.height().equalTo(0.5);
        make.top().equalTo(kit::bottomAnchor(imageViewAt(1))).offset(10);
        make.left().equalTo(content);
        // Closes the vertical chain from the content's top to its bottom, which lets the layout
        // yield the row's height: 180.75 on a 375-point screen with an introduction.
        make.bottom().equalTo(content);
    });
}

size_t XQTrendsTopicListCell::installedJoinTopConstraintCount() const
{
    return constraint_ && constraint_->isInstalled() ? 1 : 0;
}

void XQTrendsTopicListCell::fillModel(const kit::Object& model)
{
    // An object of another type is ignored and the row keeps what it showed.
    if (auto topic = model.as<ATTopicsModel>())
        fillModel(*topic);
}

void XQTrendsTopicListCell::fillModel(const ATTopicsModel& model)
{
    titleLabel()->setText(model.title);
    introLabel()->setText(model.intro);

    // The old constraint goes before the new one is installed, otherwise the label of a reused
    // cell could be tied below the title and the introduction at once.
    if (constraint_)
        constraint_->uninstall();
    bool hasIntro = !model.intro.empty();
    introLabel()->setHidden(!hasIntro);
    // Hiding the introduction does not remove its space, so without one the label hangs directly
    // on the title and moves up by 12 + 10 points. The casts give both branches one type.
    auto above = hasIntro ? std::static_pointer_cast<kit::View>(introLabel())
                          : std::static_pointer_cast<kit::View>(titleLabel());
    constraint_ = kit::makeConstraints(joinNumberLabel(), [&](kit::ConstraintMaker& make) {
                      make.top().equalTo(kit::bottomAnchor(above)).offset(10);
                  }).front();

    joinNumberLabel()->setText(std::to_string(model.num) + " 参与");

    for (int i = 1; i <= 4; ++i) {
        auto picture = imageViewAt(i);
        // With two trends in the list, pictures 3 and 4 are hidden. The else path must show the
        // view again, because a reused cell may have hidden it.
        if (model.list.size() < static_cast<size_t>(i)) {
            picture->setHidden(true);
            continue;
        }
        picture->setHidden(false);
        KQUtil::ImageLoadOptions options;
        options.defaultImage = KQUtil::createImageWithColor(XQTheme::line);
        options.scaleSize = {width_, width_};
        options.placeHolderContentMode = 2;
        // A trend without pictures still keeps its square visible; the request then carries an
        // empty address.
        KQUtil::loadImage(picture, firstPictureUrl(model.list[static_cast<size_t>(i - 1)], width_), options);
    }
    setNeedsLayout();
}

void XQTrendsTopicListCell::registerForceTouch(const std::shared_ptr<kit::ViewController>& host)
{
    // The cast gives null for a null host as well as for one that does not implement the preview
    // delegate, and then nothing is registered.
    auto delegate = std::dynamic_pointer_cast<kit::ViewControllerPreviewingDelegate>(host);
    // The capability check stands for the platform's version check too: previewing exists only where
    // the platform reports force touch.
    if (!delegate || !kit::Previewing::isForceTouchAvailable())
        return;
    for (int i = 1; i <= 4; ++i)
        kit::Previewing::registerForPreviewing(delegate, imageViewAt(i));
}
