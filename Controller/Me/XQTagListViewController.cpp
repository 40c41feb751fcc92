/*
 * Shows a member's tags as a two-column grid built from table rows, where one row carries two
 * consecutive tags. The controller registers the paged request, turns each answer into shared tag
 * models and hands them to the cells by index. A cell lays out both halves once in setup() and is
 * then only refilled, with the right half hidden when a row has a single tag. Taps go from a
 * tile's recognizer to the cell, then through the weak delegate to the controller, which pushes
 * the picture list. Cell layout and row height share tagTileWidth() and the constant 71.5, so they
 * must change together.
 */
#include "Controller/Me/XQTagListViewController.h"

#include <cmath>

#include "Model/Routes/TrendsRoutes.h"
#include "api/tag/ATTagListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

// Takes off the outer margins of 15 on both sides (30) and the gaps of 10 on both sides of the
// centre line (20), then halves the rest. A screen 375 wide gives (375 - 50) * 0.5 = 162.5.
double tagTileWidth()
{
    return (kit::Screen::mainScreen().bounds().size.width - 30 - 20) * 0.5;
}

} // namespace

XQTagListCell::XQTagListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

void XQTagListCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    // Must be set before setupConstraints(), which sizes every tile from it; getImages() later
    // uses the same value as the requested picture size.
    width_ = tagTileWidth();
    setupConstraints();
}

// Builds both halves with fixed frames, from top to bottom name, square picture and count. Index 0
// is the left half and index 1 the right, in all the member arrays.
void XQTagListCell::setupConstraints()
{
    double w = width_;
    double screen = kit::Screen::mainScreen().bounds().size.width;
    double nameHeight = std::ceil(kit::Font::systemFont(13).lineHeight());
    double countHeight = std::ceil(kit::Font::systemFont(12).lineHeight());
    // Created before the loop because the right tile takes its x from this line's right edge. With
    // w = 162.5 the line sits at 187.5 and the right tile starts at 187.5 + 0.5 + 10 = 198.
    rightLine_ = kit::View::create({15 + w + 10, 0, 0.5, w + 71.5});
    rightLine_->setBackgroundColor(XQTheme::line);
    // The cell owns the tiles, which own the recognizers and their closures, so a strong capture
    // would form a cycle and keep the cell alive. Taking a shared pointer from this also means
    // that setup must run after construction, once the cell is owned.
    std::weak_ptr<XQTagListCell> weak = kit::sharedFrom(this);
    for (int half = 0; half < 2; ++half) {
        double x = half == 0 ? 15 : rightLine_->frame().maxX() + 10;
        auto tile = kit::View::create({x, 0, w, w + 66.5});
        // Tags are 1 for left and 2 for right, the numbering showTagImageListViewTaped() expects.
        tile->setTag(half + 1);
        tile->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, half](kit::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->showTagImageListViewTaped(half + 1);
        }));
        auto name = genLabel();
        name->setFont(kit::Font::systemFont(13));
        name->setTextColor(kit::Color::fromRGB255(115, 117, 131));
        name->setFrame({0, 10, w, nameHeight});
        auto picture = genImageView();
        picture->setFrame({0, 10 + nameHeight + 10, w, w});
        auto count = genLabel();
        count->setFont(kit::Font::systemFont(12));
        count->setTextColor(XQTheme::lightGrayText);
        count->setTextAlignment(kit::TextAlignment::center);
        count->setFrame({0, picture->frame().maxY() + 10, w, countHeight});
        tile->addSubview(name);
        tile->addSubview(picture);
        tile->addSubview(count);
        contentView()->addSubview(tile);
        // Puts the half-point line on the last half point of the row. With w = 162.5 the row is
        // 234 high and the line starts at 233.5.
        double lineY = w + 71.5 - 0.5;
        // The bottom line is split into two halves of the screen width, so a row with one tag can
        // drop the right part alone.
        auto line = kit::View::create({half == 0 ? 0 : screen / 2, lineY, screen / 2, 0.5});
        line->setBackgroundColor(XQTheme::line);
        contentView()->addSubview(line);
        trendsView_[half] = tile;
        tagNameLabel_[half] = name;
        trendsImageView_[half] = picture;
        tagNumLabel_[half] = count;
        bottomLine_[half] = line;
    }
    contentView()->addSubview(rightLine_);
}

// Gives nullopt when the index is past the end, for instance for a tag without pictures.
std::optional<std::string> XQTagListCell::getImages(const std::vector<ATImageModel>& images, size_t index) const
{
    if (index >= images.size())
        return std::nullopt;
    return KQUtil::matchUrl(images[index].url, {width_, width_});
}

// Fills one half and shows its views again, since a reused cell may have had its right half hidden
// by hiddenLoadData2(). The model is kept only weakly; the controller's list owns it.
void XQTagListCell::loadHalf(int half, const std::shared_ptr<ATOneTagModel>& model)
{
    model_[half] = model;
    for (const std::shared_ptr<kit::View>& v :
         {std::static_pointer_cast<kit::View>(tagNameLabel_[half]), std::static_pointer_cast<kit::View>(trendsImageView_[half]),
          std::static_pointer_cast<kit::View>(tagNumLabel_[half]), bottomLine_[half]})
        v->setHidden(false);
    tagNameLabel_[half]->setText(model->tagName);
    KQUtil::ImageLoadOptions options;
    options.defaultImage = KQUtil::createImageWithColor(kit::Color::fromRGB255(235, 235, 240));
    options.placeHolderContentMode = 2;
    auto url = getImages(model->list, 0);
    // A tag without pictures is loaded with an empty address rather than skipped, so the call
    // still replaces whatever request the reused image view had before.
    KQUtil::loadImage(trendsImageView_[half], url.value_or(""), options);
    tagNumLabel_[half]->setText(std::to_string(model->total) + "张 照片");
}

void XQTagListCell::loadData1(const std::shared_ptr<ATOneTagModel>& model, size_t)
{
    loadHalf(0, model);
}

void XQTagListCell::loadData2(const std::shared_ptr<ATOneTagModel>& model, size_t)
{
    loadHalf(1, model);
}

// Hides the contents of the right tile but not the tile itself, which keeps its recognizer.
// Resetting the model is therefore what makes a tap on the empty half do nothing.
void XQTagListCell::hiddenLoadData2()
{
    model_[1].reset();
    for (const std::shared_ptr<kit::View>& v :
         {std::static_pointer_cast<kit::View>(tagNameLabel_[1]), std::static_pointer_cast<kit::View>(trendsImageView_[1]),
          std::static_pointer_cast<kit::View>(tagNumLabel_[1]), bottomLine_[1]})
        v->setHidden(true);
}

void XQTagListCell::showTagImageListViewTaped(int64_t viewTag)
{
    // Tag 2 picks the right half and any other value the left. Both the model and the delegate may
    // be gone by the time of the tap, in which case it is ignored.
    auto model = model_[viewTag == 2 ? 1 : 0].lock();
    auto d = delegate.lock();
    if (model && d)
        d->showTagImageListView(model->tagId, model->tagName);
}

std::shared_ptr<XQTagListViewController> XQTagListViewController::initWithUserId(int32_t userId)
{
    return kit::create<XQTagListViewController>(userId);
}

// The member id is part of the name so that lists of different members don't share one file.
std::string XQTagListViewController::cacheFileName()
{
    return "XQTagListViewController_" + std::to_string(userId_);
}

void XQTagListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    userInfo_ = KQUserManager::sharedInstance().getUserInfo();
    // Own or another's follows the login record, not the cached profile (which may be stale).
    setTitle(loginMemberId() == userId_ ? "我的标签" : "TA的标签");
    // The request class and its parameters must be registered before the first page is asked for.
    registerPageationMethodClass<ATTagListFacade, ATTagListResult>({{"userId", userId_}});
    requestFirstPage();
}

// Returns no rows and leaves the last id untouched when the answer has another type. Tags are
// copied into shared models because the cells hold weak pointers to them.
std::vector<kit::Object> XQTagListViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATTagListResult>();
    if (!answer)
        return rows;
    setLastId(answer->data.lastId);
    for (const auto& tag : answer->data.list)
        rows.emplace_back(std::make_shared<ATOneTagModel>(tag));
    return rows;
}

int64_t XQTagListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    // Rounds up so that an odd last tag gets its own row: 5 tags give (5 + 1) / 2 = 3 rows, and no
    // tags give 0.
    return static_cast<int64_t>((dataSource()->modelArray().size() + 1) / 2);
}

std::optional<double> XQTagListViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    // Must equal the height of the centre line in the cell, or the lines would leave a gap or run
    // past the row.
    return tagTileWidth() + 71.5;
}

std::shared_ptr<kit::TableViewCell> XQTagListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                   const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    // Row r shows tags 2r and 2r + 1. With 5 tags, row 2 has left = 4, and since 5 is not below 5
    // its right half is hidden.
    size_t left = static_cast<size_t>(std::max<int64_t>(0, path.row)) * 2;
    // A row beyond the list gets a plain cell instead of an out-of-range read.
    if (left >= rows.size())
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto cell = table.dequeueOrMake<XQTagListCell>(XQTagListCell::kReuseIdentifier, kit::TableViewCellStyle::defaultStyle);
    cell->delegate = std::static_pointer_cast<XQTagListCellDelegate>(kit::sharedFrom(this));
    if (auto tag = rows[left].as<ATOneTagModel>())
        cell->loadData1(tag, left);
    if (left + 1 < rows.size()) {
        if (auto tag = rows[left + 1].as<ATOneTagModel>())
            cell->loadData2(tag, left + 1);
    } else {
        cell->hiddenLoadData2();
    }
    return cell;
}

void XQTagListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Only clears the selection; opening a tag is left to the tiles, because a row can't tell
    // which of its two tags was meant.
    table.deselectRowAtIndexPath(path, true);
}

void XQTagListViewController::showTagImageListView(int64_t tagId, const std::string& tagName)
{
    // Tag ids start at 1 here; a smaller id, or a screen outside a navigation controller, opens
    // nothing.
    if (tagId < 1 || !navigationController())
        return;
    navigationController()->pushViewController(
        ScreenRouter::shared().make(XQTagImageListRoute{.tagId = tagId, .tagName = tagName, .userId = userId_}), true);
}
