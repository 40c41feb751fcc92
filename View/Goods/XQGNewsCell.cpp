/*
 * Shows a news article as a feed row and sends the member's collecting or uncollecting of it to
 * the server. fillModel() puts the article into the views inherited from XQGAllBaseCell and keeps
 * it in nModel_. A tap on the bar arrives through the delegate set in setupConstraints() and ends
 * in favTaped(), which works on that kept article. The inherited sendFav() gets the current state
 * and counts, plus a function that makes the matching request and reports back whether it
 * succeeded.
 */
#include "View/Goods/XQGNewsCell.h"

#include "api/users/ATUsersAddCollectFacade.h"
#include "api/users/ATUsersDelCollectFacade.h"
#include "core/KQUtilImages.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr int32_t kNewsRowCollectType = 1; // the "type" of a collected article
}

std::shared_ptr<XQGNewsCell> XQGNewsCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQGNewsCell>(style, std::move(reuseIdentifier));
}

XQGNewsCell::XQGNewsCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQGAllBaseCell(style, std::move(reuseIdentifier))
{
}

void XQGNewsCell::setup()
{
    XQGAllBaseCell::setup();
    // This cannot move into the constructor: setupConstraints() calls shared_from_this(), which
    // works only once a shared_ptr owns the cell.
    setupConstraints();
}

void XQGNewsCell::setupConstraints()
{
    XQGAllBaseCell::setupConstraints();
    auto cv = contentView();
    auto cover = std::static_pointer_cast<kit::View>(headerImageView());
    auto bar = std::static_pointer_cast<kit::View>(favReplyView());
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{cover, contentLabel(), timeLabel(), bar})
        cv->addSubview(view);
    // The delegate interface is a second base class beside XQGAllBaseCell, so reaching it from the
    // cell's own shared pointer takes a dynamic cast.
    favReplyView()->setDelegate(std::dynamic_pointer_cast<XQGoodsFavReplyViewDelegate>(shared_from_this()));
    // The cover keeps the ratio 234 to 182: a width() of 117 gives a height of 91. With the margin
    // of 10 above and the same below, that makes the 111 which cellHeight() returns.
    kit::updateConstraints(cover, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(width());
        make.height().equalTo(coverHeight());
        make.left().equalTo(cv).offset(10);
        make.top().equalTo(cv).offset(10);
    });
    contentLabel()->setNumberOfLines(3);
    kit::updateConstraints(contentLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(cover)).offset(8);
        make.top().equalTo(kit::topAnchor(cover));
        make.right().equalTo(cv).offset(-10);
    });
    // Time and bar both sit on the cover's bottom edge, so a title of one line or three does not
    // move them.
    kit::updateConstraints(timeLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(cover)).offset(8);
        make.bottom().equalTo(kit::bottomAnchor(cover));
    });
    kit::updateConstraints(bar, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(cv);
        make.bottom().equalTo(kit::bottomAnchor(cover));
    });
}

void XQGNewsCell::fillModel(const kit::Object& object)
{
    auto news = object.as<ATNewsModel>();
    if (!news)
        return;
    KQUtil::loadImage(headerImageView(), news->cover);
    contentLabel()->setText(news->title);
    timeLabel()->setText(news->formatTime);
    // Holding the article strongly keeps it valid for favTaped(), and for the plain pointer given
    // to setFavRecord(), while this row shows it.
    nModel_ = news;
    favReplyView()->refreshFav(news->collectCount, news->replyCount, news->isCollect == 1);
    setFavRecord(news.get());
}

void XQGNewsCell::favTaped()
{
    // A row that has not been filled yet has no article to collect.
    if (!nModel_)
        return;
    // The id is copied so that the request function depends on neither the cell nor nModel_, which
    // a reused row replaces on its next fill.
    const int32_t newsId = nModel_->newsId;
    sendFav(nModel_, nModel_->isCollect, nModel_->collectCount, nModel_->replyCount,
            [newsId](bool adding, FavAnswer answer) {
                if (adding) {
                    ATUsersAddCollectFacade().addCollecttype(
                        kNewsRowCollectType, newsId,
                        [answer](std::shared_ptr<ATUsersAddCollectResult> result, std::optional<kit::Error>,
                                 kit::LazyJson) {
                            // Success needs both a result and status 200. A null result counts as
                            // failure with an empty message, and the error argument is not
                            // consulted.
                            answer(result && result->status == 200, result ? result->msg : std::string());
                        });
                    return;
                }
                ATUsersDelCollectFacade().delCollecttype(
                    kNewsRowCollectType, newsId,
                    [answer](std::shared_ptr<ATUsersDelCollectResult> result, std::optional<kit::Error>, kit::LazyJson) {
                        answer(result && result->status == 200, result ? result->msg : std::string());
                    });
            });
}
