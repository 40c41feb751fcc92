/*
 * Shows a trend as a feed row with up to three square tiles, and sends the member's like or unlike
 * of it to the server. setup() creates the tiles and the badge, then setupConstraints() fixes
 * places for all of them, used or not. fillModel() therefore just hides and shows tiles, and the
 * row's height does not depend on how many pictures there are. It also keeps the trend in tModel_,
 * from which favTaped() takes the id, state and counts for sendFav().
 */
#include "View/Goods/XQGTrendsCell.h"

#include <algorithm>

#include "api/trend/ATTrendAddFavFacade.h"
#include "api/trend/ATTrendDelFavFacade.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kTrendRowAvatar = 45;
}

std::shared_ptr<XQGTrendsCell> XQGTrendsCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQGTrendsCell>(style, std::move(reuseIdentifier));
}

XQGTrendsCell::XQGTrendsCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQGAllBaseCell(style, std::move(reuseIdentifier))
{
}

void XQGTrendsCell::setup()
{
    XQGAllBaseCell::setup();
    // Iterating by reference matters here: the loop stores a new view in each array slot. Aspect
    // fill can overflow a square tile, so the tiles clip.
    for (auto& tile : imageArray_) {
        tile = kit::ImageView::create();
        tile->setContentMode(kit::ContentMode::scaleAspectFill);
        tile->setClipsToBounds(true);
    }
    totalLabel_ = kit::Label::create();
    // Has to come after the tiles and the badge are created, because it dereferences
    // imageArray_[2] and adds the badge to it.
    setupConstraints();
}

void XQGTrendsCell::setupConstraints()
{
    favReplyView()->setDelegate(std::dynamic_pointer_cast<XQGoodsFavReplyViewDelegate>(shared_from_this()));
    auto cv = contentView();
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView());
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             avatar, userNameLabel(), contentLabel(), timeLabel(), favReplyView()})
        cv->addSubview(view);
    // The badge belongs to the third tile, so it lies over that picture and its offsets count from
    // that tile's corner.
    imageArray_[2]->addSubview(totalLabel_);
    kit::updateConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kTrendRowAvatar);
        make.height().equalTo(kTrendRowAvatar);
        make.left().equalTo(cv).offset(10);
        make.top().equalTo(cv).offset(10);
    });
    kit::updateConstraints(userNameLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
        make.top().equalTo(kit::topAnchor(avatar));
    });
    kit::updateConstraints(contentLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(userNameLabel()));
        make.right().equalTo(cv).offset(-10);
        make.bottom().equalTo(kit::bottomAnchor(avatar));
    });
    totalLabel_->setTextColor(kit::Color::whiteColor());
    totalLabel_->setFont(kit::Font::systemFont(12));
    totalLabel_->setTextAlignment(kit::TextAlignment::center);
    totalLabel_->setBackgroundColor(XQTheme::black);
    totalLabel_->setAlpha(0.8);
    totalLabel_->layer().setCornerRadius(1.5);
    totalLabel_->setClipsToBounds(true);
    kit::updateConstraints(totalLabel_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(45.0);
        make.height().equalTo(20.0);
        make.right().equalTo(imageArray_[2]).offset(-5);
        make.bottom().equalTo(imageArray_[2]).offset(-5);
    });
    // Each tile hangs on the right edge of the one before it, and the first, with no predecessor,
    // on the content view. With a width() of 100 the tiles start at x = 10, 112 and 214.
    std::shared_ptr<kit::View> previous;
    for (const auto& tile : imageArray_) {
        cv->addSubview(tile);
        kit::updateConstraints(tile, [&](kit::ConstraintMaker& make) {
            // For a tile, width() is both sides of the square. The tops lie at 10 + 45 + 10 = 65,
            // so the tiles end at 65 + width().
            make.width().equalTo(width());
            make.height().equalTo(width());
            make.top().equalTo(kit::bottomAnchor(avatar)).offset(10);
            if (previous)
                make.left().equalTo(kit::rightAnchor(previous)).offset(2);
            else
                make.left().equalTo(cv).offset(10);
        });
        previous = tile;
    }
    // After the loop, previous is the third tile. Its constraints hold even while it is hidden, so
    // the time label starts at width() + 80 for every trend, leaving 31 of the width() + 111 that
    // cellHeight() returns.
    kit::updateConstraints(timeLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(cv).offset(10);
        make.top().equalTo(kit::bottomAnchor(previous)).offset(15);
    });
    auto bar = std::static_pointer_cast<kit::View>(favReplyView());
    kit::updateConstraints(bar, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(cv);
        make.centerY().equalTo(kit::centerYAnchor(timeLabel()));
    });
    XQGAllBaseCell::setupConstraints();
}

namespace {
// A tile's picture processed for the tile's own size, whether the new cell is laid out yet or not
// (the view's frame would give the picture, and its cache key, the size of the moment).
void loadTilePicture(const std::shared_ptr<kit::ImageView>& tile, const std::string& url, kit::Size size)
{
    KQUtil::ImageLoadOptions options;
    options.defaultImage = KQUtil::createImageWithColor(XQTheme::line);
    options.scaleSize = size;
    KQUtil::loadImage(tile, url, options);
}
} // namespace

void XQGTrendsCell::fillModel(const kit::Object& object)
{
    auto trend = object.as<ATTrendModel>();
    if (!trend)
        return;
    KQUtil::loadImage(headerImageView(), KQUtil::matchUrl(trend->userInfo.icon, {kTrendRowAvatar, kTrendRowAvatar}));
    userNameLabel()->setText(trend->userInfo.userName);
    contentLabel()->setText(trend->content);
    timeLabel()->setText(trend->formatTime);
    // A reused row may still show the tiles and badge of an earlier trend, so everything is hidden
    // first and the branches below reveal just what this trend needs.
    totalLabel_->setHidden(true);
    for (const auto& tile : imageArray_)
        tile->setHidden(true);
    // The same size goes into the picture's address and into its processing, and it matches the
    // tile constraints.
    const kit::Size tileSize{width(), width()};
    if (trend->type == 1) { // a video: its cover alone
        imageArray_[0]->setHidden(false);
        loadTilePicture(imageArray_[0], KQUtil::videoCoverUrl(trend->videoUrl, tileSize), tileSize);
    } else {
        // The template argument is spelled out because the literal 3 is an int and images.size()
        // is not, so std::min could not deduce one type. No pictures gives 0, and all the tiles
        // stay hidden.
        const size_t shown = std::min<size_t>(3, trend->images.size());
        for (size_t i = 0; i < shown; ++i) {
            imageArray_[i]->setHidden(false);
            loadTilePicture(imageArray_[i], KQUtil::matchUrl(trend->images[i].url, tileSize), tileSize);
        }
        // The badge gives the total, not the number left over: five pictures show three tiles and
        // "共5张", while exactly three show no badge.
        if (trend->images.size() > 3) {
            totalLabel_->setHidden(false);
            totalLabel_->setText("共" + std::to_string(trend->images.size()) + "张");
        }
    }
    // Points at the author inside the trend while sharing ownership of the trend itself, so
    // holding the author keeps the trend alive.
    setUserInfo(std::shared_ptr<ATUsersModel>(trend, &trend->userInfo));
    favReplyView()->refreshFav(trend->fav, trend->reply, trend->isFav == 1);
    // A strong reference, so the trend stays valid for favTaped() and for the plain pointer passed
    // to setFavRecord() until the next fill replaces it.
    tModel_ = trend;
    setFavRecord(trend.get());
}

void XQGTrendsCell::favTaped()
{
    if (!tModel_)
        return;
    // Copied out now because the row may be filled with another trend before the server answers;
    // the request must still name the one that was tapped.
    const int32_t trendId = tModel_->trendId;
    sendFav(tModel_, tModel_->isFav, tModel_->fav, tModel_->reply, [trendId](bool adding, FavAnswer answer) {
        if (adding) {
            ATTrendAddFavFacade().addFavtrendId(
                trendId, [answer](std::shared_ptr<ATTrendAddFavResult> result, std::optional<kit::Error>, kit::LazyJson) {
                    // A missing result is reported as a failure with an empty message, and the
                    // error argument is not looked at.
                    answer(result && result->status == 200, result ? result->msg : std::string());
                });
            return;
        }
        ATTrendDelFavFacade().delFavtrendId(
            trendId, [answer](std::shared_ptr<ATTrendDelFavResult> result, std::optional<kit::Error>, kit::LazyJson) {
                answer(result && result->status == 200, result ? result->msg : std::string());
            });
    });
}
