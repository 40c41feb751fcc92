/*
 * Shows one liked trend or post in a table row whose height follows from a vertical chain of
 * constraints: name, text, topic, time, line, bottom of the content. setupViews builds the chain
 * once; layoutTexts sets the texts and reattaches its lower end for the kind of item. fillModel
 * also loads pictures and keeps the model for headerTaped, while fillModelForHeight does only the
 * text part. heightFor computes the same sum without any view, so its numbers have to change
 * together with the constraints.
 */
#include "View/Me/XQFavPostsCell.h"

#include "View/Base/XQClockInTextView.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include <algorithm>
#include <cmath>

#include "kit/graphics/AttributedString.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

double favScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// The text given here is only a starting value; layoutTexts replaces it when the row is filled.
std::shared_ptr<kit::Label> favLabel(double size, kit::Color color, int lines, const char* text)
{
    auto label = XQTableViewCell::genLabel();
    label->setFont(kit::Font::systemFont(size));
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    label->setTextAlignment(kit::TextAlignment::left);
    label->setText(text);
    return label;
}

} // namespace

XQFavPostsCell::XQFavPostsCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

void XQFavPostsCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setupViews();
}

void XQFavPostsCell::setupViews()
{
    auto content = contentView();
    // The cell holds the avatar, which holds the recognizer and its closure. A strong pointer in
    // the closure would close that ring and keep the cell alive.
    std::weak_ptr<XQFavPostsCell> weak = kit::sharedFrom(this);
    leftImageView_ = genImageView();
    leftImageView_->setUserInteractionEnabled(true);
    leftImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->headerTaped();
    }));
    content->addSubview(leftImageView_);
    kit::makeConstraints(leftImageView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content).offset(10);
        make.left().equalTo(content).offset(15);
        make.size().equalTo(kit::Size{45, 45});
    });
    rightImageView_ = genImageView();
    content->addSubview(rightImageView_);
    rightClockin_ = XQClockInTextView::initWithSmall(true);
    rightClockin_->setHidden(true);
    content->addSubview(rightClockin_);
    // The picture and the clock-in summary share one 60 x 60 place at the top right.
    for (const std::shared_ptr<kit::View>& slot : {std::static_pointer_cast<kit::View>(rightImageView_),
                                                    std::static_pointer_cast<kit::View>(rightClockin_)})
        kit::makeConstraints(slot, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(content).offset(10);
            make.right().equalTo(content).offset(-15);
            make.size().equalTo(kit::Size{60, 60});
        });

    nameLabel_ = favLabel(15, XQTheme::grayText, 1, "姓名");
    content->addSubview(nameLabel_);
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(leftImageView_));
        make.left().equalTo(kit::rightAnchor(leftImageView_)).offset(10);
        // Tied to the picture's left edge even while the picture is hidden, so the text column
        // keeps its width in every row.
        make.right().equalTo(kit::leftAnchor(rightImageView_)).offset(-20);
    });
    contentLabel_ = favLabel(15, kit::Color::blackColor(), 2, "内容");
    // The columns beside the text take 165: 15 + 45 + 10 on the left and 20 + 60 + 15 on the
    // right. heightFor measures with the same width.
    contentLabel_->setPreferredMaxLayoutWidth(favScreenWidth() - 165);
    content->addSubview(contentLabel_);
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(nameLabel_)).offset(6);
        make.left().equalTo(kit::leftAnchor(nameLabel_));
        make.right().equalTo(kit::rightAnchor(nameLabel_));
    });
    topicLabel_ = favLabel(15, XQTheme::lightGrayText, 1, "话题");
    content->addSubview(topicLabel_);
    kit::makeConstraints(topicLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(contentLabel_)).offset(6);
        make.left().equalTo(kit::leftAnchor(nameLabel_));
        make.right().equalTo(kit::rightAnchor(nameLabel_));
    });
    timeLabel_ = favLabel(13, XQTheme::lightGrayText, 1, "");
    content->addSubview(timeLabel_);
    // The gap of 6 holds only until the first fill; layoutTexts then puts its own gap and anchor
    // in place.
    timeTopConstraint_ = kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
                             make.top().equalTo(kit::bottomAnchor(topicLabel_)).offset(6);
                         }).front();
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) { make.left().equalTo(kit::leftAnchor(nameLabel_)); });
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    content->addSubview(line_);
    lineTopConstraint_ = kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
                             make.top().equalTo(kit::bottomAnchor(timeLabel_)).offset(5);
                         }).front();
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(15);
        make.width().equalTo(favScreenWidth() - 15);
        make.height().equalTo(0.5);
        // Ties the last view to the content's bottom, which closes the chain and lets the
        // constraints determine the row's height.
        make.bottom().equalTo(content);
    });
}

// Any type other than 0 is treated as a post and read from m.posts; type 0 is a trend and read
// from m.trendInfo. The view that ends the text part becomes the anchor for the time: the topic
// for a post, the text for a trend, or the name for a trend without text.
void XQFavPostsCell::layoutTexts(const ATFavModel& m)
{
    std::shared_ptr<kit::View> anchor;
    double gap = 5, lineGap = 5;
    if (m.type != 0) {
        nameLabel_->setText(m.posts.userInfo.userName);
        contentLabel_->setText(m.posts.content);
        topicLabel_->setText(m.posts.forum.title);
        topicLabel_->setHidden(false);
        anchor = topicLabel_;
    } else {
        nameLabel_->setText(m.trendInfo.userInfo.userName);
        contentLabel_->setText(m.trendInfo.content);
        // Hiding does not remove the label from the constraints; the row gets shorter because the
        // time is anchored above it.
        topicLabel_->setHidden(true);
        if (m.trendInfo.content.empty()) {
            anchor = nameLabel_;
            gap = 8;
            lineGap = 25;
        } else {
            anchor = contentLabel_;
        }
    }
    timeLabel_->setText(m.formatTime);
    // The time's and the line's constraints are made anew: the time under its anchor, the line
    // under the time.
    auto content = contentView();
    // A refilled row may need another anchor, and a leftover top constraint would conflict with
    // the new one. Remaking drops the left constraint too, so it is stated again. The top comes
    // first because front() is kept as the time's top constraint.
    timeTopConstraint_ = kit::remakeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
                             make.top().equalTo(kit::bottomAnchor(anchor)).offset(gap);
                             make.left().equalTo(kit::leftAnchor(nameLabel_));
                         }).front();
    lineTopConstraint_ = kit::remakeConstraints(line_, [&](kit::ConstraintMaker& make) {
                             make.top().equalTo(kit::bottomAnchor(timeLabel_)).offset(lineGap);
                             make.left().equalTo(content).offset(15);
                             make.width().equalTo(favScreenWidth() - 15);
                             make.height().equalTo(0.5);
                             make.bottom().equalTo(content);
                         }).front();
}

// If a line took 18 at size 15 and 16 at size 13, a post with one line of text would give 10 + 18
// + 6 + 18 + 6 + 18 + 5 + 16 + 5 + 0.5 = 102.5, and a trend without text 10 + 18 + 8 + 16 + 25 +
// 0.5 = 77.5.
double XQFavPostsCell::heightFor(const ATFavModel& m)
{
    auto lineOf = [](double size) { return std::ceil(kit::Font::systemFont(size).lineHeight()); };
    auto textHeight = [&](const std::string& text) {
        if (text.empty())
            return 0.0;
        kit::TextAttributes attributes;
        attributes.font = kit::Font::systemFont(15);
        // The height limit of 1e6 lets the text wrap freely; the cap to two lines follows. With 18
        // per line, three lines measure 54 and count as 36.
        double h = kit::AttributedString(text, attributes).boundingRect({favScreenWidth() - 165, 1e6}).size.height;
        return std::min(std::ceil(h), 2 * lineOf(15));
    };
    double h = 10 + lineOf(15);
    if (m.type != 0)
        h += 6 + textHeight(m.posts.content) + 6 + lineOf(15) + 5;
    else if (!m.trendInfo.content.empty())
        h += 6 + textHeight(m.trendInfo.content) + 5;
    else
        h += 8;
    h += lineOf(13);
    // The same condition under which layoutTexts picks its line gap of 25.
    h += (m.type == 0 && m.trendInfo.content.empty()) ? 25 : 5;
    return h + 0.5;
}

// Leaves favModel_ alone, so a cell used only for measuring has no author to open.
void XQFavPostsCell::fillModelForHeight(const kit::Object& model)
{
    if (auto m = model.as<ATFavModel>())
        layoutTexts(*m);
}

// Only the first image is shown. Both branches set the hidden flag, since the row may have shown
// another item before.
void XQFavPostsCell::loadRightPicture(const std::vector<ATImageModel>& images)
{
    if (images.empty()) {
        rightImageView_->setHidden(true);
        return;
    }
    rightImageView_->setHidden(false);
    KQUtil::loadImage(rightImageView_, KQUtil::matchUrl(images.front().url, {60, 60}));
}

void XQFavPostsCell::fillModel(const kit::Object& model)
{
    auto m = model.as<ATFavModel>();
    if (!m)
        return;
    // Kept as a copy so that a later tap on the avatar can still find the author.
    favModel_ = *m;
    if (m->type != 0) {
        KQUtil::loadImage(leftImageView_, KQUtil::matchUrl(m->posts.userInfo.icon, {45, 45}));
        loadRightPicture(m->posts.images);
    } else {
        const ATTrendModel& trend = m->trendInfo;
        KQUtil::loadImage(leftImageView_, KQUtil::matchUrl(trend.userInfo.icon, {45, 45}));
        // Hidden first for every trend; only the clock-in case below shows it again.
        rightClockin_->setHidden(true);
        if (trend.type == 1) {
            rightImageView_->setHidden(false);
            // A video trend has its cover derived from the video's address; its images are not
            // looked at.
            KQUtil::loadImage(rightImageView_, KQUtil::videoCoverUrl(trend.videoUrl, {60, 60}));
        } else if (trend.type == 0 && trend.isClockIn == 1 && trend.images.empty()) {
            // The summary lies over the picture's place; the picture view goes so none shows under it.
            rightImageView_->setHidden(true);
            rightClockin_->setHidden(false);
            rightClockin_->fillPosts(trend);
        } else if (trend.type == 0) {
            loadRightPicture(trend.images);
        } else {
            rightImageView_->setHidden(true);
        }
    }
    layoutTexts(*m);
}

// Does nothing before the first fill. Types 0 and 1 are recorded under separate event values;
// other types record nothing, but the delegate is still told.
void XQFavPostsCell::headerTaped()
{
    if (!favModel_)
        return;
    const ATUsersModel& author = favModel_->type != 0 ? favModel_->posts.userInfo : favModel_->trendInfo.userInfo;
    if (favModel_->type == 0)
        XQAnalytics::recordEventValue("favourPage", "trendsAvatar");
    else if (favModel_->type == 1)
        XQAnalytics::recordEventValue("favourPage", "forumAvatar");
    if (auto d = delegate.lock())
        d->enterMyPage(author);
}
