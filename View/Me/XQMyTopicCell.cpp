/*
 * Lays out a list row and fills it from either a topic or a post. The accessors create their views
 * on first use; setupConstraints calls them, adds the views and ties title, counts and separator
 * into a vertical chain that gives the row its height. Both fills end in fillModelForHeight, which
 * sets the texts and moves the title's right edge through the constraint kept in
 * titleRightConstraints_.
 */
#include "View/Me/XQMyTopicCell.h"

#include "kit/ui/Screen.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

// The range check comes before the cast, as casting 3 would yield a value that matches no
// enumerator. So 2 gives checkFailed, while 3 and -1 give none.
std::optional<XQForumAuditStatus> forumAuditStatus(int32_t audit)
{
    if (audit < 0 || audit > 2)
        return std::nullopt;
    return static_cast<XQForumAuditStatus>(audit);
}

std::shared_ptr<XQMyTopicCell> XQMyTopicCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQMyTopicCell>(style, std::move(reuseIdentifier));
}

XQMyTopicCell::XQMyTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQMyTopicCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
}

// Creates the label on the first call and returns the same one afterwards, so callers need no set
// order. The accessors below work the same way.
std::shared_ptr<kit::Label> XQMyTopicCell::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = kit::Label::create();
        titleLabel_->setNumberOfLines(2);
        titleLabel_->setFont(XQTheme::fontRegular(17));
    }
    return titleLabel_;
}

std::shared_ptr<kit::Label> XQMyTopicCell::readLabel()
{
    if (!readLabel_) {
        readLabel_ = kit::Label::create();
        readLabel_->setFont(kit::Font::systemFont(12));
        readLabel_->setTextColor(XQTheme::lightGrayText);
    }
    return readLabel_;
}

std::shared_ptr<kit::Label> XQMyTopicCell::postsLabel()
{
    if (!postsLabel_) {
        postsLabel_ = kit::Label::create();
        postsLabel_->setFont(kit::Font::systemFont(12));
        postsLabel_->setTextColor(XQTheme::lightGrayText);
    }
    return postsLabel_;
}

std::shared_ptr<kit::Label> XQMyTopicCell::statusLabel()
{
    if (!statusLabel_) {
        statusLabel_ = kit::Label::create();
        statusLabel_->setFont(kit::Font::systemFont(12));
    }
    return statusLabel_;
}

std::shared_ptr<kit::ImageView> XQMyTopicCell::arrowImageView()
{
    if (!arrowImageView_)
        arrowImageView_ = kit::ImageView::create();
    return arrowImageView_;
}

std::shared_ptr<kit::View> XQMyTopicCell::line()
{
    if (!line_) {
        line_ = kit::View::create();
        line_->setBackgroundColor(XQTheme::darkLine);
    }
    return line_;
}

void XQMyTopicCell::setupConstraints()
{
    arrowImageView()->setImage(kit::Image::named("superStarCountArrow"));
    auto content = contentView();
    auto title = std::static_pointer_cast<kit::View>(titleLabel());
    auto read = std::static_pointer_cast<kit::View>(readLabel());
    auto arrow = std::static_pointer_cast<kit::View>(arrowImageView());
    // The constraints below relate these views to the content view and to each other, so they all
    // join the hierarchy first.
    for (const auto& view : {title, read, std::static_pointer_cast<kit::View>(postsLabel()),
                             std::static_pointer_cast<kit::View>(statusLabel()), arrow, line()})
        content->addSubview(view);
    double width = kit::Screen::mainScreen().bounds().size.width;
    // On a 375-point screen this is 265, narrower than the 320 the title's edges allow without a
    // status and the 290 beside one.
    titleLabel()->setPreferredMaxLayoutWidth(width - 110);
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content).offset(10);
        make.left().equalTo(content).offset(15);
    });
    // Built apart from the top and left constraints, so that front() is surely the right-hand one.
    // It is kept because fillModelForHeight changes its offset.
    titleRightConstraints_ = kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
                                 make.right().equalTo(content).offset(-40);
                             }).front();
    kit::makeConstraints(read, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(title);
        make.top().equalTo(kit::bottomAnchor(title)).offset(6);
    });
    kit::makeConstraints(postsLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(read)).offset(20);
        make.top().equalTo(read);
    });
    kit::makeConstraints(arrow, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(content).offset(-15);
        make.centerY().equalTo(content);
    });
    kit::makeConstraints(statusLabel(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(arrow)).offset(-5);
        make.centerY().equalTo(content);
    });
    // Closes the vertical chain: 10 above the title, 6 to the counts, 10 to this line, whose
    // bottom is the content's bottom. Without that last tie the row's height would no longer
    // follow from its texts.
    kit::makeConstraints(line(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(read)).offset(10);
        make.width().equalTo(width);
        make.height().equalTo(0.5);
        make.left().equalTo(content);
        make.bottom().equalTo(content);
    });
}

// Keep this a plain forward: a text set here alone would be missing from the cell that hosts
// measure, and the height could differ from the row shown.
void XQMyTopicCell::fillModel(const kit::Object& model)
{
    fillModelForHeight(model);
}

void XQMyTopicCell::fillModelForHeight(const kit::Object& model)
{
    // The strings start empty and are all written below, so a reused cell loses its old texts even
    // when the model is neither a topic nor a post.
    std::string title, first, second, status;
    if (auto topic = model.as<ATForumModel>()) {
        title = topic->title;
        first = std::to_string(topic->readCount) + " 浏览";
        second = std::to_string(topic->postsCount) + " 发帖";
        // A checked topic and an audit value out of range both match neither branch, so they show
        // no status.
        auto state = forumAuditStatus(topic->audit);
        if (state == XQForumAuditStatus::unChecked) {
            status = "审核中";
            statusLabel()->setTextColor(XQTheme::deepTeal);
        } else if (state == XQForumAuditStatus::checkFailed) {
            status = "未通过";
            statusLabel()->setTextColor(kit::Color::fromHex(0xFF4657));
        }
    } else if (auto post = model.as<ATPostsModel>()) {
        title = post->content;
        first = std::to_string(post->fav) + " 喜欢";
        second = std::to_string(post->reply) + " 回复";
    }
    titleLabel()->setText(title);
    readLabel()->setText(first);
    postsLabel()->setText(second);
    statusLabel()->setText(status);
    // Worked out on each fill, so a cell reused for a row without a status gets its wider title
    // back: -70 returns to -40.
    titleRightOffset_ = status.empty() ? -40 : -70;
    if (titleRightConstraints_)
        titleRightConstraints_->offset(titleRightOffset_);
    setNeedsLayout();
}
