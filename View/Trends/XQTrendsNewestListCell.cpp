/*
 * Shows up to three feed entries as square tiles in one table row and reports a tapped entry to
 * the host. Setup builds the tiles and count labels once and fixes their side in width_, which
 * fillModel later uses as the size of the pictures it requests, so layout has to come before
 * filling. fillModel packs the present entries into cateModelArr_, where position i belongs to
 * tile i. imageTaped relies on that match to get from a tapped view back to its entry.
 */
#include "View/Trends/XQTrendsNewestListCell.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQTextImageView.h"
#include "View/Trends/XQHotPieceImage.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "kit/graphics/Font.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Previewing.h"
#include "kit/ui/ViewController.h"
#include "core/XQTheme.h"

std::shared_ptr<XQTrendsNewestListCell> XQTrendsNewestListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                              std::string reuseIdentifier)
{
    return kit::create<XQTrendsNewestListCell>(style, std::move(reuseIdentifier));
}

XQTrendsNewestListCell::XQTrendsNewestListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// The tiles built from here capture weak_from_this(), which is still empty while a constructor
// runs, so this work sits in setup() instead of the constructor.
void XQTrendsNewestListCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

double XQTrendsNewestListCell::cellHeight()
{
    const XQMarginManager& margins = kMarginManager();
    // The extra hotMidMargin becomes the gap under the pictures, equal to the gap between
    // neighbouring tiles.
    return margins.hotPieceWidth + margins.hotMidMargin;
}

// Built on first use and kept for the life of the row; an index above 2 makes at() throw.
std::shared_ptr<XQTextImageView> XQTrendsNewestListCell::threeImageView(size_t index)
{
    auto& view = imageViewArr_.at(index);
    if (!view) {
        // The row owns the tile and the tile's tap handler refers back to the row, so a strong
        // pointer here would keep both alive for good.
        std::weak_ptr<kit::View> weak = weak_from_this();
        view = XQHotPieceImage::makeTile([weak](kit::GestureRecognizer& recognizer) {
            if (auto row = std::static_pointer_cast<XQTrendsNewestListCell>(weak.lock()))
                row->imageTaped(recognizer);
        });
    }
    return view;
}

std::shared_ptr<kit::Label> XQTrendsNewestListCell::imageNumLabel(size_t index)
{
    auto& label = numLabelArr_.at(index);
    if (!label) {
        label = kit::Label::create();
        label->setBackgroundColor(XQTheme::black);
        label->setAlpha(0.7);
        label->layer().setCornerRadius(1.5);
        label->setClipsToBounds(true);
        label->setTextColor(kit::Color::whiteColor());
        label->setFont(kit::Font::systemFont(12));
        label->setTextAlignment(kit::TextAlignment::center);
        // Stays hidden until fillModel has a count to show.
        label->setHidden(true);
    }
    return label;
}

void XQTrendsNewestListCell::setupConstraints()
{
    const XQMarginManager& margins = kMarginManager();
    width_ = margins.hotPieceWidth;
    auto content = contentView();
    for (size_t i = 0; i < 3; ++i)
        content->addSubview(threeImageView(i));
    // A second loop, so the labels are added after the pictures they overlap and lie above them.
    for (size_t i = 0; i < 3; ++i)
        content->addSubview(imageNumLabel(i));
    for (size_t i = 0; i < 3; ++i) {
        auto picture = threeImageView(i);
        kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
            make.width().equalTo(width_);
            make.height().equalTo(width_);
            if (i == 0) {
                make.top().equalTo(content);
                make.left().equalTo(content).offset(margins.hotMargin);
            } else {
                // Each later tile hangs on the one before it. With a side of 100, hotMargin 10 and
                // hotMidMargin 5, the left edges fall at 10, 115 and 220.
                make.top().equalTo(kit::topAnchor(threeImageView(0)));
                make.left().equalTo(kit::rightAnchor(threeImageView(i - 1))).offset(margins.hotMidMargin);
            }
            // The row is hotMidMargin taller than a picture: this tie gives way so the pictures stay
            // square and top-aligned.
            if (i == 2)
                make.bottom().equalTo(content).priorityLow();
        });
        kit::makeConstraints(imageNumLabel(i), [&](kit::ConstraintMaker& make) {
            make.width().equalTo(45.0);
            make.height().equalTo(20.0);
            make.right().equalTo(kit::rightAnchor(picture)).offset(-5);
            make.bottom().equalTo(kit::bottomAnchor(picture)).offset(-5);
        });
    }
}

// Present entries close up to the left: with model0 and model2 given and model1 absent,
// cateModelArr_ holds two entries, tiles 0 and 1 show them and tile 2 stays hidden.
void XQTrendsNewestListCell::fillModel(const std::optional<ATTrendCoterieModel>& model0,
                                       const std::optional<ATTrendCoterieModel>& model1,
                                       const std::optional<ATTrendCoterieModel>& model2, int64_t row)
{
    cateModelArr_.clear();
    for (const auto* model : {&model0, &model1, &model2}) {
        if (*model)
            cateModelArr_.push_back(**model);
    }
    kit::Size size{width_, width_};
    for (size_t i = 0; i < 3; ++i) {
        auto picture = threeImageView(i);
        auto label = imageNumLabel(i);
        // Both views are hidden before anything else because the row is reused: a slot without an
        // entry, or a trend without a count, must not show what the previous fill left there.
        picture->setHidden(true);
        label->setHidden(true);
        if (i >= cateModelArr_.size())
            continue;
        const ATTrendCoterieModel& entry = cateModelArr_[i];
        picture->hideTextCover();
        if (entry.type == 0) {
            // Type 1 is a video trend (its cover), any other a picture trend (its first picture).
            if (entry.trends.type == 1)
                XQHotPieceImage::load(picture, KQUtil::videoCoverUrl(entry.trends.videoUrl, size), size);
            else
                XQHotPieceImage::load(picture, XQHotPieceImage::firstPictureUrl(entry.trends.images, size), size);
        } else if (entry.type == 3) {
            // The parity of the list index picks the text cover's look. For row 3 the tiles have
            // indexes 3, 4 and 5 and get true, false, true; a following row starting at 6 gets
            // false, true, false, so the looks alternate like a chessboard.
            if (!entry.posts.images.empty())
                XQHotPieceImage::load(picture, XQHotPieceImage::firstPictureUrl(entry.posts.images, size), size);
            else
                picture->fillPosts(entry.posts.forum.title, entry.posts.content,
                                   (row + static_cast<int64_t>(i)) % 2 != 0);
        }
        picture->setHidden(false);
        picture->setTag(row + static_cast<int64_t>(i));
        if (showImageNum_ && entry.trends.images.size() >= 2) {
            label->setText("共" + std::to_string(entry.trends.images.size()) + "张");
            label->setHidden(false);
        }
    }
}

// Finds the tile by comparing view pointers, not by its tag, which holds a list index. An unknown
// view ends the search at 3, which the size check below rejects, as it does a tile without an
// entry. The event is recorded before these checks, so it counts taps even when no host is set.
void XQTrendsNewestListCell::imageTaped(kit::GestureRecognizer& recognizer)
{
    auto view = recognizer.view();
    size_t index = 0;
    while (index < imageViewArr_.size() && imageViewArr_[index] != view)
        ++index;
    XQAnalytics::recordEvent("hotPage", {{"version_1", "newestTrendCell"}});
    auto owner = delegate_.lock();
    if (!owner || index >= cateModelArr_.size())
        return;
    auto keepAlive = shared_from_this(); // the host may reload the table while it is told
    // A copy, because a reload during the call can run fillModel, which clears cateModelArr_ and
    // would leave a reference dangling.
    ATTrendCoterieModel entry = cateModelArr_[index];
    owner->showTrendsDetailFromTrendsHotCategoryCell(entry);
}

void XQTrendsNewestListCell::registerForceTouch(const std::shared_ptr<kit::ViewController>& host)
{
    // The host qualifies only if it also implements the previewing delegate; for another host the
    // cast gives null and nothing is registered.
    auto delegate = std::dynamic_pointer_cast<kit::ViewControllerPreviewingDelegate>(host);
    // The capability check stands for the platform's version check too: previewing exists only where
    // the platform reports force touch.
    if (!delegate || !kit::Previewing::isForceTouchAvailable())
        return;
    for (size_t i = 0; i < 3; ++i)
        kit::Previewing::registerForPreviewing(delegate, threeImageView(i));
}
