/*
 * Shows one topic as a table row and lets a host measure the same row without loading a picture.
 * The subviews are created on first access by their getters, which setupConstraints calls while it
 * builds the layout. Filling goes from the generic object overloads to the typed ones; the full
 * fill requests the picture and then runs the measuring fill, so both paths set the same texts and
 * give the same height. Rows are reused, so each fill must overwrite whatever the previous topic
 * left behind.
 */
#include "View/Forum/XQForumMainTableViewCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

std::shared_ptr<kit::Label> forumRowLabel()
{
    auto label = kit::Label::create();
    label->setBackgroundColor(kit::Color::whiteColor());
    label->setClipsToBounds(true);
    return label;
}

std::shared_ptr<kit::Label> forumRowCountLabel()
{
    auto label = forumRowLabel();
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(XQTheme::lightGrayText);
    return label;
}

} // namespace

std::shared_ptr<XQForumMainTableViewCell> XQForumMainTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                  std::string reuseIdentifier)
{
    return kit::create<XQForumMainTableViewCell>(style, std::move(reuseIdentifier));
}

XQForumMainTableViewCell::XQForumMainTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQForumMainTableViewCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
}

// Like the other getters here, it creates its view on the first call and returns the same one
// afterwards. The constraints refer to these instances, so a view must not be replaced later.
std::shared_ptr<kit::ImageView> XQForumMainTableViewCell::headerImageView()
{
    if (!headerImageView_)
        headerImageView_ = genImageView();
    return headerImageView_;
}

std::shared_ptr<kit::Label> XQForumMainTableViewCell::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = forumRowLabel();
        // The limit caps the title's share of the row height at two lines.
        titleLabel_->setNumberOfLines(2);
    }
    return titleLabel_;
}

std::shared_ptr<kit::Label> XQForumMainTableViewCell::readLabel()
{
    if (!readLabel_)
        readLabel_ = forumRowCountLabel();
    return readLabel_;
}

std::shared_ptr<kit::Label> XQForumMainTableViewCell::postsLabel()
{
    if (!postsLabel_)
        postsLabel_ = forumRowCountLabel();
    return postsLabel_;
}

std::shared_ptr<kit::Label> XQForumMainTableViewCell::activityLabel()
{
    if (!activityLabel_) {
        activityLabel_ = kit::Label::create();
        activityLabel_->setFont(XQTheme::fontRegular(11));
        activityLabel_->setTextColor(kit::Color::whiteColor());
        activityLabel_->setTextAlignment(kit::TextAlignment::center);
        // A starting colour only; fillModelForHeight replaces it with the activity's own colour
        // whenever the badge is shown.
        activityLabel_->setBackgroundColor(kit::Color::fromRGB255(253, 123, 147));
        activityLabel_->layer().setCornerRadius(1);
        activityLabel_->setClipsToBounds(true);
    }
    return activityLabel_;
}

std::shared_ptr<kit::View> XQForumMainTableViewCell::line()
{
    if (!line_) {
        line_ = kit::View::create();
        line_->setBackgroundColor(XQTheme::line);
    }
    return line_;
}

void XQForumMainTableViewCell::setupConstraints()
{
    auto content = contentView();
    auto picture = std::static_pointer_cast<kit::View>(headerImageView());
    auto title = std::static_pointer_cast<kit::View>(titleLabel());
    auto read = std::static_pointer_cast<kit::View>(readLabel());
    auto posts = std::static_pointer_cast<kit::View>(postsLabel());
    // The views must be in the content view before the constraints below relate them to it and to
    // each other.
    for (const auto& view : {picture, title, read, posts, std::static_pointer_cast<kit::View>(activityLabel()), line()})
        content->addSubview(view);
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;

    kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(15);
        make.top().equalTo(content).offset(10);
        make.width().height().equalTo(kPictureSide);
    });
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(picture);
        make.left().equalTo(kit::rightAnchor(picture)).offset(10);
        make.right().equalTo(content).offset(-40);
    });
    // The 110 is what the title's constraints leave out: 15 before the picture, 45 for it, 10
    // after it and 40 on the right. On a 375-point screen the text wraps at 265. The value has to
    // match those offsets, or the measured line count differs from the drawn one.
    titleLabel()->setPreferredMaxLayoutWidth(screenWidth - 110);
    kit::makeConstraints(read, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(picture)).offset(10);
        make.top().equalTo(kit::bottomAnchor(title)).offset(5);
    });
    kit::makeConstraints(posts, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(read)).offset(20);
        make.top().equalTo(read);
    });
    // The badge hangs beside the counts and nothing is constrained to it, so showing or hiding it
    // leaves the row height unchanged.
    kit::makeConstraints(activityLabel(), [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(read);
        make.left().equalTo(kit::rightAnchor(posts)).offset(20);
        make.height().equalTo(13.0);
    });
    // Closes the vertical chain from the top of the content to its bottom, which is what gives the
    // row its height. With a title 36 high and counts 15 high that is 10 + 36 + 5 + 15 + 10 + 0.5
    // = 76.5. The picture is not part of the chain: it ends at 55 whatever the texts need.
    kit::makeConstraints(line(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(read)).offset(10);
        make.left().equalTo(content);
        make.width().equalTo(screenWidth);
        make.height().equalTo(0.5);
        make.bottom().equalTo(content);
    });
}

std::string XQForumMainTableViewCell::pictureUrl(const ATForumModel& model)
{
    return model.type == static_cast<int32_t>(XQForumType::official) ? model.cover : model.userInfo.icon;
}

void XQForumMainTableViewCell::fillModel(const kit::Object& model)
{
    // An object of another type is ignored and the row keeps its content. For a topic the call
    // picks the overload taking ATForumModel, so it does not recurse.
    if (auto topic = model.as<ATForumModel>())
        fillModel(*topic);
}

void XQForumMainTableViewCell::fillModelForHeight(const kit::Object& model)
{
    if (auto topic = model.as<ATForumModel>())
        fillModelForHeight(*topic);
}

void XQForumMainTableViewCell::fillModel(const ATForumModel& model)
{
    // An empty address skips matchUrl and goes to loadImage as it is, together with the
    // placeholder. The call is made even then, so the picture is addressed on every fill.
    std::string url = pictureUrl(model);
    KQUtil::loadImage(headerImageView(), url.empty() ? url : KQUtil::matchUrl(url, {kPictureSide, kPictureSide}),
                      kHeaderPlaceholderImage());
    fillModelForHeight(model);
}

void XQForumMainTableViewCell::fillModelForHeight(const ATForumModel& model)
{
    titleLabel()->setText(model.title);
    // Counts are written in full: 12000 reads give "12000 浏览".
    readLabel()->setText(std::to_string(model.readCount) + " 浏览");
    postsLabel()->setText(std::to_string(model.postsCount) + " 发帖");
    // A topic in an activity whose activity did not arrive shows no badge.
    bool badge = model.isActivity >= 1 && !(model.activity.title.empty() && model.activity.color.empty());
    // Set on every fill in both directions, since a reused row may still show or hide the badge
    // for its previous topic. One of title and colour is enough to show it; with both empty it
    // stays hidden even if isActivity is 1.
    activityLabel()->setHidden(!badge);
    if (badge) {
        activityLabel()->setText(model.activity.title);
        activityLabel()->setBackgroundColor(KQUtil::colorWithHexString(model.activity.color));
    }
    setNeedsLayout();
}
