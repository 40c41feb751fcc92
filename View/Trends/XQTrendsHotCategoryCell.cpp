/*
 * Shows a hot category as a title over square tiles, three to a row, and passes the item of a
 * tapped tile to the delegate. setup builds the views once, making each tile on first request, and
 * fixes the tile width that fillModel later uses as picture size. fillModel tags each tile it
 * shows with its item's index, and imageTaped uses that tag to find the item in the same model.
 * The model is held weakly, so taps work only while the host keeps it alive.
 */
#include "View/Trends/XQTrendsHotCategoryCell.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQTextImageView.h"
#include "View/Trends/XQHotPieceImage.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

std::shared_ptr<XQTrendsHotCategoryCell> XQTrendsHotCategoryCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                std::string reuseIdentifier)
{
    return kit::create<XQTrendsHotCategoryCell>(style, std::move(reuseIdentifier), true);
}

// The variant without press feedback: no background view is made, which turns showSelection into a
// no-op.
std::shared_ptr<XQTrendsHotCategoryCell> XQTrendsHotCategoryCell::initWithStyle2(kit::TableViewCellStyle style,
                                                                                 std::string reuseIdentifier)
{
    return kit::create<XQTrendsHotCategoryCell>(style, std::move(reuseIdentifier), false);
}

XQTrendsHotCategoryCell::XQTrendsHotCategoryCell(kit::TableViewCellStyle style, std::string reuseIdentifier,
                                                 bool highlights)
    : XQTableViewCell(style, std::move(reuseIdentifier)), highlights_(highlights)
{}

void XQTrendsHotCategoryCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    if (highlights_) {
        selectedBackground_ = kit::View::create();
        selectedBackground_->setBackgroundColor(XQTheme::background);
        selectedBackground_->setHidden(true);
        // Index 0 puts it beneath the content view, so it can be seen only once that view turns
        // clear.
        insertSubview(selectedBackground_, 0);
    } else {
        setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    }
    setupConstraints();
}

void XQTrendsHotCategoryCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    if (selectedBackground_)
        selectedBackground_->setFrame(bounds());
}

void XQTrendsHotCategoryCell::setSelected(bool selected, bool animated)
{
    XQTableViewCell::setSelected(selected, animated);
    showSelection();
}

void XQTrendsHotCategoryCell::setHighlighted(bool highlighted, bool animated)
{
    XQTableViewCell::setHighlighted(highlighted, animated);
    showSelection();
}

// The selected background shows through the content view while the cell is selected or pressed.
void XQTrendsHotCategoryCell::showSelection()
{
    if (!selectedBackground_)
        return;
    // Both setters come through here and either state is enough, so the end of a press does not
    // take the background from a cell that is still selected.
    bool on = isSelected() || isHighlighted();
    selectedBackground_->setHidden(!on);
    contentView()->setBackgroundColor(on ? kit::Color::clearColor() : kit::Color::whiteColor());
}

std::shared_ptr<kit::Label> XQTrendsHotCategoryCell::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = genLabel();
        titleLabel_->setFont(kit::Font::systemFont(13));
        titleLabel_->setTextColor(XQTheme::grayText);
    }
    return titleLabel_;
}

std::shared_ptr<kit::ImageView> XQTrendsHotCategoryCell::superStarCountArrowImageView()
{
    if (!arrow_)
        arrow_ = kit::ImageView::createWithImage(kit::Image::named("superStarCountArrow"));
    return arrow_;
}

// Tiles are made on demand and then kept, so each place has one view for the cell's life. An index
// outside the array throws through at().
std::shared_ptr<XQTextImageView> XQTrendsHotCategoryCell::threeImageView(size_t index)
{
    auto& view = imageViewArr_.at(index);
    if (!view) {
        // The cell owns the tile and the tile keeps the handler, so a strong capture would make a
        // cycle.
        std::weak_ptr<kit::View> weak = weak_from_this();
        view = XQHotPieceImage::makeTile([weak](kit::GestureRecognizer& recognizer) {
            if (auto cell = std::static_pointer_cast<XQTrendsHotCategoryCell>(weak.lock()))
                cell->imageTaped(recognizer);
        });
    }
    return view;
}

std::shared_ptr<kit::View> XQTrendsHotCategoryCell::bottomLine()
{
    if (!bottomLine_) {
        bottomLine_ = kit::View::create();
        bottomLine_->setBackgroundColor(XQTheme::line);
    }
    return bottomLine_;
}

void XQTrendsHotCategoryCell::setupConstraints()
{
    const XQMarginManager& margins = kMarginManager();
    const double m = margins.hotMargin;
    const double g = margins.hotMidMargin;
    // Stored because fillModel asks for pictures of this size; filling a cell before this has run
    // would ask for the wrong one.
    width_ = margins.hotPieceWidth;
    auto content = contentView();
    content->addSubview(titleLabel());
    content->addSubview(superStarCountArrowImageView());
    for (size_t i = 0; i < kPlaces; ++i)
        content->addSubview(threeImageView(i));
    content->addSubview(bottomLine());

    auto title = titleLabel();
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(m);
        make.top().equalTo(content).offset(m + 5);
        make.height().equalTo(13.0);
    });
    kit::makeConstraints(superStarCountArrowImageView(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(content).offset(-m);
        make.centerY().equalTo(kit::centerYAnchor(title));
    });
    // Tiles 0 to 2 hang below the title and later ones below tile 0. The first of each three
    // starts at the left margin and the others follow their left neighbour: tile 4 (4 % 3 = 1)
    // sits right of tile 3 and under tile 0.
    for (size_t i = 0; i < kPlaces; ++i) {
        kit::makeConstraints(threeImageView(i), [&](kit::ConstraintMaker& make) {
            make.width().equalTo(width_);
            make.height().equalTo(width_);
            if (i < 3)
                make.top().equalTo(kit::bottomAnchor(title)).offset(m + 5);
            else
                make.top().equalTo(kit::bottomAnchor(threeImageView(0))).offset(g);
            if (i % 3 == 0)
                make.left().equalTo(content).offset(m);
            else
                make.left().equalTo(kit::rightAnchor(threeImageView(i - 1))).offset(g);
        });
    }
    kit::makeConstraints(bottomLine(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(m);
        make.width().equalTo(kit::Screen::mainScreen().bounds().size.width - m);
        make.height().equalTo(0.5);
        // The line ends m below the second row, and its tie to the content's bottom closes the
        // chain that gives the cell its height: (m + 5) + 13 + (m + 5) + 2 * width + g + m. With m
        // 10, g 5 and width 100 that makes 258.
        make.top().equalTo(kit::bottomAnchor(threeImageView(3))).offset(m - 0.5);
        make.bottom().equalTo(content);
    });
}

// A null model counts as an empty one: all tiles are hidden and the title is cleared.
void XQTrendsHotCategoryCell::fillModel(const std::shared_ptr<ATTrendHotCategoryModel>& model, bool hiddenBottomLine)
{
    model_ = model;
    // The one flag governs the arrow as well as the line.
    superStarCountArrowImageView()->setHidden(hiddenBottomLine);
    bottomLine()->setHidden(hiddenBottomLine);
    kit::Size size{width_, width_};
    size_t count = model ? model->trends.size() : 0;
    for (size_t i = 0; i < kPlaces; ++i) {
        auto view = threeImageView(i);
        // Hidden before the count is checked, so a reused cell with fewer items does not keep
        // tiles of its previous category.
        view->setHidden(true);
        if (i >= count)
            continue;
        const ATTrendCoterieModel& item = model->trends[i];
        // Undoes the text cover and live tag that the tile's last item may have left; the cases
        // below bring back what they need.
        view->hideTextCover();
        view->setLiveTagWithHideLiveTag(true);
        switch (item.type) {
        case 0:
            // Type 1 is a video trend; every other type is a picture trend.
            if (item.trends.type == 1)
                XQHotPieceImage::load(view, KQUtil::videoCoverUrl(item.trends.videoUrl, size), size);
            else
                XQHotPieceImage::load(view, XQHotPieceImage::firstPictureUrl(item.trends.images, size), size);
            break;
        case 3:
            // A post without pictures shows its forum title and text instead; the last argument
            // alternates along the places, false for 0 and 2, true for 1 and 3.
            if (!item.posts.images.empty())
                XQHotPieceImage::load(view, XQHotPieceImage::firstPictureUrl(item.posts.images, size), size);
            else
                view->fillPosts(item.posts.forum.title, item.posts.content, i % 2 != 0);
            break;
        case 8:
            // Rooms are the one kind that shows the live tag.
            view->setLiveTagWithHideLiveTag(false);
            XQHotPieceImage::load(view, KQUtil::matchUrl(item.room.cover, size), size);
            break;
        default: break;
        }
        // imageTaped reads this back as the index into the model's trends.
        view->setTag(static_cast<int64_t>(i));
        view->setHidden(false);
    }
    titleLabel()->setText(model ? model->title : std::string());
}

// Enough for measuring, because the constraints are fixed in setupConstraints and do not depend on
// the items. Tiles and model_ stay untouched.
void XQTrendsHotCategoryCell::fillModelForHeight(const ATTrendHotCategoryModel& model)
{
    titleLabel()->setText(model.title);
}

void XQTrendsHotCategoryCell::imageTaped(kit::GestureRecognizer& recognizer)
{
    auto view = recognizer.view();
    auto model = model_.lock();
    auto owner = delegate_.lock();
    // The model may have changed since the tiles were tagged, so the index is checked against its
    // present size: with 4 trends left, a tap on tag 4 is dropped.
    if (!view || !model || !owner || view->tag() < 0 || static_cast<size_t>(view->tag()) >= model->trends.size())
        return;
    auto keepAlive = shared_from_this(); // the host may reload the table while it is told
    owner->showTrendsDetail(model->trends[static_cast<size_t>(view->tag())]);
}
