/*
 * Lays out a titled row of avatars with names beneath and fills it from a list of users. Setup
 * builds the views and constraints once; from then on a fill changes only contents, colours,
 * visibility and the title's left constraint. A tap travels from the avatar, which has this cell
 * as its delegate, through enterMyPage to the cell's own delegate as a user id. Both links are
 * weak, so neither keeps its target alive.
 */
#include "View/Trends/XQTrendsHotCategoryRecommendUserCell.h"

#include "Util/XQMarginManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "core/XQTheme.h"

namespace {

constexpr kit::Color kRecommendTitleColour = kit::Color::fromRGB255(40, 183, 182);

struct RankSpec {
    kit::Color colour;
    const char* text;
};
// Entry i goes to avatar i, so the order here is the rank order, and the table must not have more
// entries than kPlaces.
constexpr RankSpec kRankSpecs[] = {{kit::Color::fromRGB255(251, 103, 119), "1"},
                                   {kit::Color::fromRGB255(80, 227, 194), "2"},
                                   {kit::Color::fromRGB255(184, 233, 134), "3"}};

} // namespace

std::shared_ptr<XQTrendsHotCategoryRecommendUserCell> XQTrendsHotCategoryRecommendUserCell::initWithStyle(
    kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQTrendsHotCategoryRecommendUserCell>(style, std::move(reuseIdentifier));
}

XQTrendsHotCategoryRecommendUserCell::XQTrendsHotCategoryRecommendUserCell(kit::TableViewCellStyle style,
                                                                           std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQTrendsHotCategoryRecommendUserCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

// The tile and the label start at the mark's 10 x 13 frame and carry flexible masks, so they
// follow when constraints resize the mark. Clipping is what lets the rounded corners cut the
// square tile.
std::shared_ptr<kit::View> XQTrendsHotCategoryRecommendUserCell::genRankMarkViewWith(const kit::Color& colour,
                                                                                     const std::string& rank)
{
    bool large = kit::Screen::mainScreen().pixelSize() == kit::Size{1242, 2208};
    auto mark = kit::View::create({0, 0, 10, 13});
    mark->layer().setCornerRadius(large ? 2.0 : 1.5);
    mark->setClipsToBounds(true);
    auto tile = kit::ImageView::createWithImage(KQUtil::createImageWithColor(colour, {10, 13}));
    tile->setFrame(mark->bounds());
    tile->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    mark->addSubview(tile);
    auto label = kit::Label::create();
    label->setFrame(mark->bounds());
    label->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    label->setFont(kit::Font::boldSystemFont(11));
    label->setTextColor(kit::Color::whiteColor());
    label->setTextAlignment(kit::TextAlignment::center);
    label->setText(rank);
    mark->addSubview(label);
    return mark;
}

// Creates the views as well as the constraints and appends to avatars_, names_ and rankMarks_, so
// a second run would double the row. The views are added before any constraint is made, since the
// constraints link one view to another.
void XQTrendsHotCategoryRecommendUserCell::setupConstraints()
{
    auto content = contentView();
    logoImageView_ = genImageView();
    logoImageView_->setImage(kit::Image::named("news_default"));
    logoImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    logoImageView_->setClipsToBounds(true);
    titleLabel_ = genLabel();
    titleLabel_->setFont(kit::Font::systemFont(13));
    titleLabel_->setTextColor(kRecommendTitleColour);
    titleLabel_->setBackgroundColor(kit::Color::clearColor());
    arrowImageView_ = kit::ImageView::createWithImage(kit::Image::named("superStarCountArrow"));
    for (size_t i = 0; i < kPlaces; ++i) {
        avatars_.push_back(XQUserAvatorView::create());
        auto name = genLabel();
        name->setFont(kit::Font::systemFont(10));
        name->setTextColor(kit::Color::blackColor());
        name->setBackgroundColor(kit::Color::clearColor());
        name->setClipsToBounds(true);
        name->setTextAlignment(kit::TextAlignment::center);
        names_.push_back(name);
    }
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(XQTheme::line);

    content->addSubview(logoImageView_);
    content->addSubview(titleLabel_);
    content->addSubview(arrowImageView_);
    for (const auto& avatar : avatars_)
        content->addSubview(avatar);
    for (const auto& name : names_)
        content->addSubview(name);
    content->addSubview(bottomLine_);
    for (size_t i = 0; i < std::size(kRankSpecs); ++i) {
        auto mark = genRankMarkViewWith(kRankSpecs[i].colour, kRankSpecs[i].text);
        rankMarks_.push_back(mark);
        // As a child of the avatar, the mark disappears together with it when a place is empty.
        avatars_[i]->addSubview(mark);
    }

    width_ = kAvatarSide;
    double margin = XQMarginManager::sharedInstance().hotMargin;
    kit::makeConstraints(logoImageView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(margin);
        make.top().equalTo(content).offset(15);
        make.width().equalTo(15.0);
        make.height().equalTo(19.0);
    });
    auto logo = std::static_pointer_cast<kit::View>(logoImageView_);
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(logo);
        make.height().equalTo(13.0);
    });
    // Kept apart from the title's other constraints because fillModel replaces just this one;
    // front() relies on the block making a constraint.
    titleConstraint_ = kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
                           make.left().equalTo(kit::rightAnchor(logo)).offset(4);
                       }).front();
    auto title = std::static_pointer_cast<kit::View>(titleLabel_);
    kit::makeConstraints(arrowImageView_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(content).offset(-15);
        make.centerY().equalTo(title);
    });
    // Each avatar after the first hangs on the one before it, so place i starts at 15 + 60 * i:
    // 15, 75, 135, 195 and 255, with the last one ending at 300.
    for (size_t i = 0; i < kPlaces; ++i) {
        auto avatar = avatars_[i];
        kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(kit::bottomAnchor(title)).offset(10);
            if (i == 0)
                make.left().equalTo(content).offset(15);
            else
                make.left().equalTo(kit::rightAnchor(avatars_[i - 1])).offset(15);
            make.width().equalTo(width_);
            make.height().equalTo(width_);
        });
        kit::makeConstraints(names_[i], [&](kit::ConstraintMaker& make) {
            make.centerX().equalTo(std::static_pointer_cast<kit::View>(avatar));
            make.top().equalTo(kit::bottomAnchor(avatar)).offset(10);
            make.height().equalTo(10.0);
        });
    }
    for (const auto& mark : rankMarks_) {
        auto owner = mark->superview();
        kit::makeConstraints(mark, [&](kit::ConstraintMaker& make) {
            make.left().top().equalTo(owner);
            // Two ninths of the 45-point avatar are 10, and 10 * 1.3 is 13, which matches the
            // frame used in genRankMarkViewWith.
            make.width().equalTo(width_ * 2 / 9);
            make.height().equalTo(width_ * 2 / 9 * 1.3);
        });
    }
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    auto firstName = std::static_pointer_cast<kit::View>(names_[0]);
    kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(15);
        make.width().equalTo(screenWidth - 15);
        make.height().equalTo(0.5);
        make.top().equalTo(kit::bottomAnchor(firstName)).offset(15);
        // Gives way when the host's row is shorter or taller than the row's own height.
        make.bottom().equalTo(content).priorityHigh();
    });
}

void XQTrendsHotCategoryRecommendUserCell::fillModel(const std::vector<ATUsersModel>& users, const std::string& logo,
                                                     const std::string& title, bool darkMode)
{
    // The title may have only one left constraint at a time, so the old one goes before either
    // branch adds its own.
    if (titleConstraint_)
        titleConstraint_->uninstall();
    auto content = contentView();
    if (!logo.empty()) {
        logoImageView_->setHidden(false);
        KQUtil::loadImage(logoImageView_, logo, kit::Image::named("news_default"));
        auto logoView = std::static_pointer_cast<kit::View>(logoImageView_);
        titleConstraint_ = kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
                               make.left().equalTo(kit::rightAnchor(logoView)).offset(4);
                           }).front();
    } else {
        // The hidden logo keeps its constraints, and the title still takes its vertical centre
        // from it; only the title's left edge moves, to 15.
        logoImageView_->setHidden(true);
        titleConstraint_ = kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
                               make.left().equalTo(content).offset(15);
                           }).front();
    }

    // No constraint is touched here, so the dark row keeps the same height.
    if (darkMode) {
        for (const auto& name : names_)
            name->setTextColor(XQTheme::lightGrayText);
        titleLabel_->setTextColor(XQTheme::lightGrayText);
        arrowImageView_->setHidden(true);
        bottomLine_->setHidden(true);
        for (const auto& mark : rankMarks_)
            mark->setHidden(true);
    }

    // Holds the same avatar pointers as avatars_, but stays empty until the first fill.
    if (recommendUserViewArray_.empty())
        recommendUserViewArray_ = avatars_;
    auto self = kit::sharedFrom(this);
    // Walks the places, not the users: three users fill places 0 to 2 and hide 3 and 4, while a
    // sixth user is not read.
    for (size_t i = 0; i < kPlaces; ++i) {
        auto& avatar = recommendUserViewArray_[i];
        // The cell owns the avatars, so they get only a weak pointer back to it; a strong one
        // could form a cycle.
        avatar->setDelegate(std::weak_ptr<XQUserAvatorViewDelegate>(self));
        if (i < users.size()) {
            avatar->fillModel(width_, 1, users[i]);
            names_[i]->setText(users[i].userName);
            avatar->setTag(users[i].userId);
            avatar->setHidden(false);
            names_[i]->setHidden(false);
        } else {
            // A reused row must not show the members of its previous list in the places this list
            // leaves empty.
            avatar->setHidden(true);
            names_[i]->setHidden(true);
        }
    }
    titleLabel_->setText(title);
}

void XQTrendsHotCategoryRecommendUserCell::enterMyPage(const ATUsersModel& userInfo)
{
    // Ids below 1 open nothing, and neither does a tap after the delegate is gone.
    if (userInfo.userId < 1)
        return;
    if (auto owner = delegate_.lock())
        owner->showMyPage(userInfo.userId);
}
