/*
 * Shows a topic post as a feed row and sends the member's like or unlike of it to the server. The
 * avatar, text and bar come from XQGAllBaseCell, and the read count is this class's own label.
 * fillModel() fills the views and remembers the post weakly. When the bar reports a tap to its
 * delegate, favTaped() looks the post up again and gives sendFav() its state, its counts and the
 * request to make.
 */
#include "View/Goods/XQGPostsCell.h"

#include "api/posts/ATPostsDelFavFacade.h"
#include "api/posts/ATPostsFavFacade.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kPostRowAvatar = 45;
}

std::shared_ptr<XQGPostsCell> XQGPostsCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQGPostsCell>(style, std::move(reuseIdentifier));
}

XQGPostsCell::XQGPostsCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQGAllBaseCell(style, std::move(reuseIdentifier))
{
}

void XQGPostsCell::setup()
{
    // Must exist before setupConstraints(), which adds it to the content view, styles it and
    // anchors the bar to it.
    readLabel_ = kit::Label::create();
    XQGAllBaseCell::setup();
    setupConstraints();
}

void XQGPostsCell::setupConstraints()
{
    XQGAllBaseCell::setupConstraints();
    auto cv = contentView();
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView());
    auto bar = std::static_pointer_cast<kit::View>(favReplyView());
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{avatar, contentLabel(), readLabel_, bar})
        cv->addSubview(view);
    // shared_from_this() needs a cell already owned by a shared_ptr, so this step belongs to setup
    // and not to the constructor.
    favReplyView()->setDelegate(std::dynamic_pointer_cast<XQGoodsFavReplyViewDelegate>(shared_from_this()));
    readLabel_->setFont(kit::Font::systemFont(13));
    readLabel_->setTextColor(XQTheme::lightGrayText);
    // The avatar covers y = 10 to 55, and its top and bottom edges carry the text and the read
    // count. Another 10 below completes the 65 pt row.
    kit::updateConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kPostRowAvatar);
        make.height().equalTo(kPostRowAvatar);
        make.left().equalTo(cv).offset(10);
        make.top().equalTo(cv).offset(10);
    });
    kit::updateConstraints(contentLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(7);
        make.top().equalTo(kit::topAnchor(avatar));
        make.right().equalTo(cv).offset(-10);
    });
    kit::updateConstraints(readLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(contentLabel()));
        make.bottom().equalTo(kit::bottomAnchor(avatar));
    });
    // Centred on the read count rather than aligned by its bottom, so the two stay level even if
    // their heights differ.
    kit::updateConstraints(bar, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(cv);
        make.centerY().equalTo(kit::centerYAnchor(readLabel_));
    });
}

void XQGPostsCell::fillModel(const kit::Object& object)
{
    auto post = object.as<ATPostsModel>();
    if (!post)
        return;
    KQUtil::loadImage(headerImageView(), KQUtil::matchUrl(post->userInfo.icon, {kPostRowAvatar, kPostRowAvatar}));
    contentLabel()->setText(post->content);
    readLabel_->setText(std::to_string(post->readCount) + " 浏览");
    // This shared_ptr points at the userInfo inside the post but shares ownership of the whole
    // post, so the author's data cannot be freed while someone holds it.
    setUserInfo(std::shared_ptr<ATUsersModel>(post, &post->userInfo));
    // The bar takes a bool, and 1 is the one value of isFav that shows the post as liked.
    favReplyView()->refreshFav(post->fav, post->reply, post->isFav == 1);
    // Assigning to the weak pointer does not extend the post's life; favTaped() has to lock it
    // before use.
    pModel_ = post;
    setFavRecord(post.get());
}

void XQGPostsCell::favTaped()
{
    // Locking gives a strong reference for the length of this call. If the post is gone, or the
    // row was never filled, the tap does nothing.
    auto post = pModel_.lock();
    if (!post)
        return;
    const int32_t postsId = post->postsId;
    // The lambda captures just the id, so a late answer does not rely on the row still showing
    // this post. The adding flag picks between the like and the unlike request.
    sendFav(post, post->isFav, post->fav, post->reply, [postsId](bool adding, FavAnswer answer) {
        if (adding) {
            ATPostsFavFacade().favpostsId(
                postsId, [answer](std::shared_ptr<ATPostsFavResult> result, std::optional<kit::Error>, kit::LazyJson) {
                    // With no result the message is empty and the answer is a failure; a result
                    // with a status other than 200 fails too but passes on its own message.
                    answer(result && result->status == 200, result ? result->msg : std::string());
                });
            return;
        }
        ATPostsDelFavFacade().delFavpostsId(
            postsId, [answer](std::shared_ptr<ATPostsDelFavResult> result, std::optional<kit::Error>, kit::LazyJson) {
                answer(result && result->status == 200, result ? result->msg : std::string());
            });
    });
}
