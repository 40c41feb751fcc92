/*
 * Builds and fills a message row in one of two fixed layouts, a notice or an official message. The
 * factory used sets official_, setup makes the views and picks the matching constraints, and the
 * fill methods write into those views, so setup has to run before a fill. A notice goes through
 * fillModel, which loads the pictures, keeps a copy for avatarTaped and hands over to
 * fillModelForHeight for the texts. An official message takes the parallel pair fillOfficalModel
 * and fillOfficalModelForHeight.
 */
#include "View/MessageCenter/XQMessageDetailCell.h"

#include "View/MessageCenter/XQMessageText.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
constexpr kit::Color kDetailTextColor = kit::Color::fromHex(0x5A5F6D);
constexpr double kDetailAvatarSide = 45;
constexpr double kDetailPictureSide = 60;

double detailCellWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

bool isDetailTrendKind(int32_t type)
{
    return type == 0 || type == 1 || type == 2 || type == 4;
}
} // namespace

std::shared_ptr<XQMessageDetailCell> XQMessageDetailCell::initWithStyle(kit::TableViewCellStyle style,
                                                                        std::string reuseIdentifier)
{
    return kit::create<XQMessageDetailCell>(style, std::move(reuseIdentifier), false);
}

// official_ is settled in the constructor because setup reads it to choose the constraints; a
// reused row can't switch layouts.
std::shared_ptr<XQMessageDetailCell> XQMessageDetailCell::initWithOfficalIdentifier(std::string reuseIdentifier)
{
    return kit::create<XQMessageDetailCell>(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier), true);
}

XQMessageDetailCell::XQMessageDetailCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool official)
    : XQTableViewCell(style, std::move(reuseIdentifier)), official_(official)
{
}

void XQMessageDetailCell::setup()
{
    XQTableViewCell::setup();
    headerImageView_ = genImageView();
    headerImageView_->setUserInteractionEnabled(true);
    // The recognizer sits on a view this cell owns, so a strong pointer in the closure would form
    // an ownership cycle. weak_from_this is empty until a shared_ptr owns the cell, so this can't
    // move into the constructor.
    std::weak_ptr<kit::View> weak = weak_from_this();
    headerImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<XQMessageDetailCell>(weak.lock()))
            self->avatarTaped();
    }));
    vipImageView_ = genImageView();
    vipImageView_->setUserInteractionEnabled(true);
    vipImageView_->setHidden(true);
    rightImageView_ = genImageView();
    rightImageView_->setHidden(true);
    favImageView_ = genImageView();
    favImageView_->setImage(kit::Image::named("news_faved"));
    favImageView_->setUserInteractionEnabled(true);
    favImageView_->setHidden(true);
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(17));
    userNameLabel_->setTextColor(XQTheme::black);
    contentLabel_ = genLabel();
    contentLabel_->setFont(kit::Font::systemFont(14));
    contentLabel_->setTextColor(kDetailTextColor);
    contentLabel_->setNumberOfLines(2);
    contentLabel_->setPreferredMaxLayoutWidth(detailCellWidth() - 160);
    topicLabel_ = genLabel();
    topicLabel_->setFont(kit::Font::systemFont(15));
    topicLabel_->setTextColor(XQTheme::grayText);
    topicLabel_->setNumberOfLines(2);
    timeLabel_ = genLittleLabel();
    if (official_)
        setupOfficalsConstraints();
    else
        setupConstraints();
}

void XQMessageDetailCell::placeTimeUnder(const std::shared_ptr<kit::View>& view)
{
    // One constraint per view the time can follow, switched rather than made again on each fill.
    auto& top = view == topicLabel_ ? timeUnderTopic_ : timeUnderContent_;
    // top refers to the member itself, so the constraint built here is found again on the next
    // fill. It stays null if the maker returns nothing, which the steps below allow for.
    if (!top) {
        auto built = kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(kit::bottomAnchor(view)).offset(5);
        });
        top = built.empty() ? nullptr : built.front();
    }
    // With both top constraints active the time would have to sit 5 below the reply and 5 below
    // the post line at once, so the previous one is taken out when the view changes.
    if (timeTop_ && timeTop_ != top)
        timeTop_->uninstall();
    if (top && !top->isInstalled())
        top->install();
    timeTop_ = top;
}

void XQMessageDetailCell::setupConstraints()
{
    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, vipImageView_, userNameLabel_, contentLabel_, topicLabel_, favImageView_, timeLabel_,
             rightImageView_})
        cv->addSubview(view);
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView_);
    const double width = detailCellWidth();
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kDetailAvatarSide);
        make.height().equalTo(kDetailAvatarSide);
        make.left().equalTo(cv).offset(15);
        make.top().equalTo(cv).offset(10);
    });
    kit::makeConstraints(vipImageView_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(13.0);
        make.height().equalTo(13.0);
        make.right().equalTo(kit::rightAnchor(avatar)).offset(2.5);
        make.bottom().equalTo(kit::bottomAnchor(avatar)).offset(2.5);
    });
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(15);
        make.top().equalTo(kit::topAnchor(avatar));
        make.height().equalTo(17.0);
    });
    // The text starts at 75 (15 + 45 + 15). On a 375-point screen it is 215 wide and ends at 290,
    // which leaves 10 before the picture's left edge at 300.
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(userNameLabel_));
        make.top().equalTo(kit::bottomAnchor(userNameLabel_)).offset(5);
        make.width().equalTo(width - 160);
    });
    contentLabel_->setPreferredMaxLayoutWidth(width - 90);
    kit::makeConstraints(topicLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(userNameLabel_));
        make.right().equalTo(cv).offset(-15);
        make.top().equalTo(kit::bottomAnchor(contentLabel_)).offset(5);
    });
    // The heart shares the reply's top left corner; fillModelForHeight starts the like text with
    // spaces to keep clear of it.
    kit::makeConstraints(favImageView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(userNameLabel_));
        make.top().equalTo(kit::bottomAnchor(userNameLabel_)).offset(5);
    });
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(userNameLabel_));
        make.bottom().equalTo(cv).offset(-10);
    });
    // Closes the chain from the row's top to its bottom, which gives the row its height. A
    // 34-point reply and a 15-point time make 10 + 17 + 5 + 34 + 5 + 15 + 10 = 96. The avatar and
    // the picture have no tie to the bottom.
    placeTimeUnder(contentLabel_);
    kit::makeConstraints(rightImageView_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kDetailPictureSide);
        make.height().equalTo(kDetailPictureSide);
        make.right().equalTo(cv).offset(-15);
        make.top().equalTo(kit::topAnchor(avatar));
    });
}

void XQMessageDetailCell::setupOfficalsConstraints()
{
    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{contentLabel_, timeLabel_, rightImageView_})
        cv->addSubview(view);
    contentLabel_->setTextColor(XQTheme::black);
    contentLabel_->setPreferredMaxLayoutWidth(detailCellWidth() - 100);
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(cv).offset(15);
        make.top().equalTo(cv).offset(10);
        make.width().equalTo(detailCellWidth() - 100);
    });
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(contentLabel_));
        make.top().equalTo(kit::bottomAnchor(contentLabel_)).offset(5);
        make.bottom().equalTo(cv).offset(-10);
    });
    // setup hides the picture and the official fill methods don't touch its visibility, so it is
    // shown once here.
    rightImageView_->setHidden(false);
    kit::makeConstraints(rightImageView_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kDetailPictureSide);
        make.height().equalTo(kDetailPictureSide);
        make.right().equalTo(cv).offset(-15);
        make.top().equalTo(cv).offset(10);
    });
}

// Tells two cases apart for fillModel: an index outside the list, negative ones included, gives
// nullopt and the picture stays hidden, while an entry with an empty url gives an empty string and
// the view is shown.
std::optional<std::string> XQMessageDetailCell::getImages(const std::vector<ATImageModel>& images, int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(images.size()))
        return std::nullopt;
    const auto& url = images[static_cast<size_t>(index)].url;
    if (url.empty())
        return std::string();
    return KQUtil::matchUrl(url, {kDetailPictureSide, kDetailPictureSide});
}

void XQMessageDetailCell::fillModel(const kit::Object& model)
{
    auto notice = model.as<ATNoticeTrendsModel>();
    if (!notice || official_)
        return;
    noticeTrendsModel_ = *notice;
    const auto& user = notice->userInfo;
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(user.icon, {kDetailAvatarSide, kDetailAvatarSide}),
                      kit::Image::named("icon_header"));
    if (!user.group.empty()) {
        KQUtil::groupsIconUrl(user, 13, vipImageView_);
        vipImageView_->setHidden(false);
    } else {
        vipImageView_->setHidden(true);
    }
    // Reset first, as a reused row may still show the last notice's picture and not every type
    // sets url.
    rightImageView_->setHidden(true);
    rightImageUrl_.clear();
    std::optional<std::string> url;
    // The type decides which detail holds the picture. Type 2 with trendId 0 matches no later
    // branch, so no picture shows; type 7 with two identify images takes the first; type 16 has
    // none.
    const int32_t type = notice->type;
    if (isDetailTrendKind(type) && notice->trendsDetail.trendId != 0)
        url = getImages(notice->trendsDetail.images, 0);
    else if (type == 3)
        url = getImages(notice->newsDetail.images, 0);
    else if (type == 5 && !notice->sellDetail.image.empty())
        url = KQUtil::matchUrl(notice->sellDetail.image.front(), {kDetailPictureSide, kDetailPictureSide});
    else if ((type == 6 || type == 7 || type == 8) && !notice->identifyDetail.images.empty())
        url = getImages(notice->identifyDetail.images, 0);
    if (url) {
        rightImageView_->setHidden(false);
        rightImageUrl_ = *url;
        KQUtil::loadImage(rightImageView_, *url);
    }
    fillModelForHeight(model);
}

// Called alone, this fills what the height depends on without loading images. The skipped views
// have no part in the height, so the measured value also holds for the row on screen.
void XQMessageDetailCell::fillModelForHeight(const kit::Object& model)
{
    auto notice = model.as<ATNoticeTrendsModel>();
    if (!notice || official_)
        return;
    userNameLabel_->setText(notice->userInfo.userName);
    timeLabel_->setText(notice->formatTime);
    // The content is compared with the exact word for a like. Such a notice gets a fixed line
    // instead of its text: type 1 ends in 动态, other types in 帖子, so type 4 reads 我的帖子 after the
    // four spaces left for the heart.
    if (notice->content == "喜欢") {
        favImageView_->setHidden(false);
        contentLabel_->setText(std::string("    我的") + (notice->type == 1 ? "动态" : "帖子"));
    } else {
        favImageView_->setHidden(true);
        contentLabel_->setText(XQMessageText::replyText(*notice, kDetailTextColor));
    }
    // The post line moves the time down by 5 plus its own height, so an 18-point line makes the
    // row 23 taller. For other types the time must go back under the reply, or a reused row would
    // keep the gap.
    if (notice->type == 16) {
        topicLabel_->setHidden(false);
        topicLabel_->setText(notice->postsDetail.content);
        placeTimeUnder(topicLabel_);
    } else {
        topicLabel_->setHidden(true);
        topicLabel_->setText("");
        placeTimeUnder(contentLabel_);
    }
}

void XQMessageDetailCell::fillOfficalModel(const ATNoticeOfficialsModel& official)
{
    KQUtil::loadImage(rightImageView_, KQUtil::matchUrl(official.cover, {kDetailPictureSide, kDetailPictureSide}));
    fillOfficalModelForHeight(official);
}

void XQMessageDetailCell::fillOfficalModelForHeight(const ATNoticeOfficialsModel& official)
{
    timeLabel_->setText(official.formatTime);
    contentLabel_->setText(official.content);
}

void XQMessageDetailCell::avatarTaped()
{
    // A tap is dropped when the delegate is gone, no notice has been filled yet or the sender id
    // is 0.
    auto owner = delegate_.lock();
    if (owner && noticeTrendsModel_ && noticeTrendsModel_->userInfo.userId != 0)
        owner->showMyPage(noticeTrendsModel_->userInfo.userId);
}
