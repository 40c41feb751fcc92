/*
 * Lays out and fills a goods row in one of two arrangements, chosen at construction and applied
 * once by setup. Both arrangements share the cover, name and divider constraints, then add their
 * own parts: flag, stars and review count, or a single subtitle. Most subviews come from getters
 * that create them on first use and return the same object afterwards, so setup and the fills can
 * ask for them in any order. A fill has to match the cell's layout, because a getter called for a
 * part of the other layout creates a view that is never added to the cell.
 */
#include "View/Goods/XQGoodsListCell.h"

#include "View/Goods/XQStarBarView.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilPictures.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
// Used both for the cover's constraints and for the picture size requested in loadCover, so the
// two stay in step.
constexpr kit::Size kCoverSize{80, 50};
constexpr double kStarScale = 0.82;

double screenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}
} // namespace

std::shared_ptr<XQGoodsListCell> XQGoodsListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQGoodsListCell>(style, std::move(reuseIdentifier));
}

std::shared_ptr<XQGoodsListCell> XQGoodsListCell::initWithReuseIdentifier(std::string reuseIdentifier)
{
    // The final argument selects the hot-goods layout. It has to be passed at construction because
    // setup branches on it and adds just that layout's views.
    return kit::create<XQGoodsListCell>(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier), true);
}

XQGoodsListCell::XQGoodsListCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool hotLayout)
    : XQTableViewCell(style, std::move(reuseIdentifier)), hotLayout_(hotLayout), subTitle_(kit::Label::create())
{}

void XQGoodsListCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    if (hotLayout_)
        setupHotGoodsView();
    else
        setupConstraints();
}

// Constrains the parts common to both layouts; each caller adds these views to the content view
// before calling it. The cover, the gap below it and the divider form an unbroken chain from top
// to bottom, and that chain gives the row its height, so the name's length has no effect on it.
void XQGoodsListCell::constrainCoverNameAndLine()
{
    auto cv = contentView();
    kit::makeConstraints(goodsImageView(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(10);
        make.left().equalTo(cv).offset(10);
        make.width().equalTo(kCoverSize.width);
        make.height().equalTo(kCoverSize.height);
    });
    kit::makeConstraints(nameLabel(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(13);
        make.left().equalTo(kit::rightAnchor(goodsImageView())).offset(8);
        make.right().equalTo(cv).offset(-15);
    });
    kit::makeConstraints(line(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(goodsImageView())).offset(10);
        make.bottom().equalTo(cv);
        make.left().equalTo(cv).offset(10);
        // Starting 10 pt in and 10 pt narrower than the screen, the divider ends exactly at the
        // right edge: on a 375 pt screen it runs from 10 to 375.
        make.width().equalTo(screenWidth() - 10);
        make.height().equalTo(0.5);
    });
}

void XQGoodsListCell::setupConstraints()
{
    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             goodsImageView(), nameLabel(), activityFlag(), starBar(), commentLabel(), line()})
        cv->addSubview(view);
    // The 113 pt are what the name cannot use: 10 before the cover, 80 for the cover, 8 after it
    // and 15 at the right. A 375 pt screen leaves 262 pt for wrapping. The value has to follow the
    // name's constraints, here and in the hot-goods layout.
    nameLabel()->setPreferredMaxLayoutWidth(screenWidth() - 113);
    constrainCoverNameAndLine();
    // The flag lies over the indent of the name's first line. It spans x 100 to 125, while the
    // name starts at 98 and its indented text at 130, which leaves 5 pt between them. Moving the
    // flag or changing kOfficialIndent affects that gap.
    kit::makeConstraints(activityFlag(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(17);
        make.left().equalTo(kit::rightAnchor(goodsImageView())).offset(10);
        make.width().equalTo(25.0);
        make.height().equalTo(13.0);
    });
    kit::makeConstraints(starBar(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(nameLabel())).offset(1);
        // No gap is needed after the cover: scaling by 0.82 about the centre draws the stars
        // inside their layout frame, inset by 9% of its width on each side.
        make.left().equalTo(kit::rightAnchor(goodsImageView()));
    });
    kit::makeConstraints(commentLabel(), [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(starBar()));
        make.left().equalTo(kit::rightAnchor(starBar())).offset(1);
    });
}

void XQGoodsListCell::setupHotGoodsView()
{
    auto cv = contentView();
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{goodsImageView(), nameLabel(), subTitle_, line()})
        cv->addSubview(view);
    nameLabel()->setPreferredMaxLayoutWidth(screenWidth() - 113);
    constrainCoverNameAndLine();
    // The subtitle hangs from the cover's bottom edge and not from the name, so it stays at the
    // same height whether the name takes one line or two.
    kit::makeConstraints(subTitle_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(nameLabel()));
        make.bottom().equalTo(kit::bottomAnchor(goodsImageView()));
    });
}

// Builds the attributes of an official item's name once and keeps them for later fills. The indent
// applies to the first line alone, so a second line starts at the label's left edge, below the
// flag. Font and colour repeat those of nameLabel, so both kinds of name look alike.
const kit::TextAttributes& XQGoodsListCell::nameAttr()
{
    if (!nameAttr_) {
        kit::TextAttributes attributes = kit::TextAttributes::make(kit::Font::systemFont(15), kit::Color::blackColor());
        kit::ParagraphStyle paragraph;
        paragraph.firstLineHeadIndent = kOfficialIndent;
        attributes.paragraphStyle = paragraph;
        nameAttr_ = attributes;
    }
    return *nameAttr_;
}

std::shared_ptr<kit::ImageView> XQGoodsListCell::goodsImageView()
{
    if (!goodsImageView_)
        goodsImageView_ = genImageView();
    return goodsImageView_;
}

std::shared_ptr<kit::Label> XQGoodsListCell::nameLabel()
{
    if (!nameLabel_) {
        nameLabel_ = genLabel();
        nameLabel_->setNumberOfLines(2);
        nameLabel_->setTextColor(kit::Color::blackColor());
        nameLabel_->setFont(kit::Font::systemFont(15));
    }
    return nameLabel_;
}

std::shared_ptr<kit::View> XQGoodsListCell::line()
{
    if (!line_) {
        line_ = kit::View::create();
        line_->setBackgroundColor(XQTheme::line);
    }
    return line_;
}

std::shared_ptr<kit::Label> XQGoodsListCell::commentLabel()
{
    if (!commentLabel_)
        commentLabel_ = genLittleLabel();
    return commentLabel_;
}

std::shared_ptr<XQStarBarView> XQGoodsListCell::starBar()
{
    if (!starBar_) {
        starBar_ = XQStarBarView::initWithStarStyle(XQStarBarViewStyle::display, 3);
        starBar_->setTransform(kit::AffineTransform::makeScale(kStarScale, kStarScale));
        // The stars just display a score here, so they take no touches away from the row.
        starBar_->setUserInteractionEnabled(false);
    }
    return starBar_;
}

std::shared_ptr<kit::ImageView> XQGoodsListCell::activityFlag()
{
    if (!activityFlag_)
        activityFlag_ = kit::ImageView::createWithImage(kit::Image::named("22_official_flag"));
    return activityFlag_;
}

void XQGoodsListCell::loadCover(const ATGoodsModel& model)
{
    KQUtil::loadImage(goodsImageView(), KQUtil::matchUrl(model.cover, kCoverSize));
}

void XQGoodsListCell::fillModel(const kit::Object& model)
{
    if (auto goods = model.as<ATGoodsModel>())
        fillModel(*goods);
}

void XQGoodsListCell::fillModel(const ATGoodsModel& model)
{
    loadCover(model);
    ATGoodsModel named = model; // the name rule trims the brand off its own copy
    const std::string name = KQUtil::goodsNameFromModel(named);
    // Each branch sets both the name and the flag's visibility, since a reused cell may last have
    // shown the other kind of item.
    if (model.type != 0) {
        nameLabel()->setText(name);
        activityFlag()->setHidden(true);
    } else {
        nameLabel()->setAttributedText(kit::AttributedString(name, nameAttr()));
        activityFlag()->setHidden(false);
    }
    // The model's score is ten times the value the star bar takes: 80 is passed on as 8.
    starBar()->updateStarValue(model.score / 10);
    // An item without reviews hides its stars and count together, so a score of zero is not shown
    // as a rating. With 12 reviews the label reads "(12 点评)".
    starBar()->setHidden(model.scoreNum == 0);
    commentLabel()->setHidden(model.scoreNum == 0);
    commentLabel()->setText("(" + std::to_string(model.scoreNum) + " 点评)");
}

void XQGoodsListCell::fillHotGoods(const ATGoodsModel& model)
{
    loadCover(model);
    ATGoodsModel named = model;
    nameLabel()->setText(KQUtil::goodsNameFromModel(named));
    // The subtitle joins two runs so that the number stands out from its unit: the count in the
    // medium font, then the suffix in the light one. A count of 25 reads "25 人标识".
    kit::AttributedString text(std::to_string(model.labelCount),
                               kit::TextAttributes::make(XQTheme::fontMedium(12), XQTheme::grayText));
    text.append(kit::AttributedString(" 人标识", kit::TextAttributes::make(XQTheme::fontLight(12), XQTheme::lightGrayText)));
    subTitle_->setAttributedText(text);
}
