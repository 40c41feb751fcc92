/*
 * Shows three neighbouring entries of a list as square previews side by side. fill stores the list
 * and the index of its first entry, hides the places past the list's end and lets fillPlace choose
 * a picture, text or live look by the entry's type. A tap goes the other way: the stored index
 * plus the view's tag gives the list position, which the delegate hears first alone and then with
 * the entry. The three views are built once and reused by later fills.
 */
#include "View/Base/XQSimpleStyleCell.h"

#include <cmath>

#include "Util/VexorConstants.h"
#include "View/Base/XQSimpleStyleView.h"
#include "core/KQUtilImages.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/graphics/Geometry.h"

namespace {

constexpr int kPlaces = 3;

// A storage address resized for the preview; no address stays none (the placeholder shows).
std::string resized(const std::string& url, kit::Size size)
{
    return url.empty() ? std::string() : KQUtil::matchUrl(url, size);
}

// The address of a trend's preview picture: a video's first frame, else its first picture.
std::string trendPictureUrl(const ATTrendModel& trend, kit::Size size)
{
    // A video without an address gives no picture and does not fall back on the trend's images.
    if (trend.type == 1)
        return trend.videoUrl.empty() ? std::string() : KQUtil::videoCoverUrl(trend.videoUrl, size);
    if (!trend.images.empty())
        return resized(trend.images.front().url, size);
    return {};
}

} // namespace

std::shared_ptr<XQSimpleStyleCell> XQSimpleStyleCell::makeWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier)
{
    return kit::create<XQSimpleStyleCell>(style, std::move(reuseIdentifier));
}

XQSimpleStyleCell::XQSimpleStyleCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
}

void XQSimpleStyleCell::setup()
{
    XQTableViewCell::setup();
    setUpSimpleViews();
}

double XQSimpleStyleCell::widthForScreenWidth(double screenWidth)
{
    // 24 is a margin of 10 on each side and two gaps of 2. A width of 375 gives 351 / 3 = 117; 376
    // gives 117.33, rounded down to 117 so that three squares never outgrow the row.
    return std::floor((screenWidth - 24) / 3);
}

double XQSimpleStyleCell::width()
{
    return widthForScreenWidth(kit::Screen::mainScreen().bounds().size.width);
}

double XQSimpleStyleCell::cellHeight()
{
    // The squares are pinned to the top, so the extra 2 becomes the space below them, equal to the
    // gap between them: 119 for squares of 117.
    return width() + 2;
}

std::vector<std::shared_ptr<XQSimpleStyleView>> XQSimpleStyleCell::simpleViews()
{
    setUpSimpleViews();
    return simpleViews_;
}

void XQSimpleStyleCell::setUpSimpleViews()
{
    // setup, simpleViews and fill all come through here; without this test each call would add
    // three more views.
    if (!simpleViews_.empty())
        return;
    std::weak_ptr<View> weak = weak_from_this();
    auto content = contentView();
    double side = width();
    std::shared_ptr<kit::View> previous;
    for (int i = 0; i < kPlaces; ++i) {
        auto view = XQSimpleStyleView::create();
        // The tag is the place in the row, 0 to 2; simpleViewTaped adds it to index_.
        view->setTag(i);
        view->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
                if (auto self = std::static_pointer_cast<XQSimpleStyleCell>(weak.lock()))
                    self->simpleViewTaped(recognizer);
            }));
        content->addSubview(view);
        kit::makeConstraints(view, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(content);
            // Each square hangs on the right edge of the one before. With sides of 117 they start
            // at 10, 129 and 248, and the last ends at 365.
            if (previous)
                make.left().equalTo(kit::rightAnchor(previous)).offset(2);
            else
                make.left().equalTo(content).offset(10);
            make.width().equalTo(side);
            make.height().equalTo(side);
        });
        simpleViews_.push_back(view);
        previous = view;
    }
}

// A null list counts as empty and hides all three places. With 7 entries and beginIndex 6, the
// first place shows entry 6 and the other two are hidden.
void XQSimpleStyleCell::fill(CateModels list, int64_t beginIndex)
{
    setUpSimpleViews();
    index_ = beginIndex;
    cateModels_ = std::move(list);
    double picture = width() - 2;
    kit::Size pictureSize{picture, picture};
    size_t count = cateModels_ ? cateModels_->size() : 0;
    for (int i = 0; i < kPlaces; ++i) {
        auto& view = simpleViews_[static_cast<size_t>(i)];
        // Undoes the hiding of an earlier fill, since the row may have shown the end of a list
        // before.
        view->setHidden(false);
        int64_t position = beginIndex + i;
        if (position < 0 || static_cast<uint64_t>(position) >= count) {
            view->setHidden(true);
            continue;
        }
        fillPlace(view, (*cateModels_)[static_cast<size_t>(position)], position, pictureSize);
    }
}

void XQSimpleStyleCell::fillPlace(const std::shared_ptr<XQSimpleStyleView>& view, const ATTrendCoterieModel& activity,
                                  int64_t position, kit::Size pictureSize)
{
    switch (activity.type) {
    case publishTrends:
    case favourTrends:
    case picClockIn:
        view->fillWithImageStyle(trendPictureUrl(activity.trends, pictureSize), activity.trends.content);
        return;
    // A post with pictures shows the first one; otherwise its forum title and text make a cover.
    // As the shade follows the list position, rows starting at 0 and 3 begin with opposite shades
    // and form a chequered pattern.
    case publishPosts: {
        const ATPostsModel& posts = activity.posts;
        if (!posts.images.empty()) {
            view->fillWithImageStyle(resized(posts.images.front().url, pictureSize), posts.content);
            return;
        }
        // Text covers alternate dark and light by list position.
        view->fillWithTextStyle(posts.forum.title, posts.content, "", position % 2 == 0);
        return;
    }
    case showMan: view->fillWithLive(resized(activity.room.cover, pictureSize), activity.room.online); return;
    default:
        // joinTopic, followGoods, quickClockIn and kinds this version does not know.
        view->clear();
        return;
    }
}

void XQSimpleStyleCell::simpleViewTaped(kit::GestureRecognizer& recognizer)
{
    auto view = recognizer.view();
    if (!view)
        return;
    auto keepAlive = shared_from_this(); // the owner may let go of the row while it is told
    // With index_ 3, a tap on the last place gives 3 + 2 = 5.
    int64_t position = index_ + view->tag();
    auto owner = delegate_.lock();
    if (owner)
        owner->simpleViewTaped(position);
    // Fetched again because the first call may have changed the row's delegate. The list is tested
    // after that call for the same reason: it may have been replaced by a shorter one.
    owner = delegate_.lock();
    if (cateModels_ && position >= 0 && static_cast<uint64_t>(position) < cateModels_->size() && owner)
        owner->simpleViewTapedModel(*this, (*cateModels_)[static_cast<size_t>(position)]);
}
