/*
 * Builds three inline cells for a brand, a goods name and a price, and an input panel whose views
 * sit in the window, not in the module's own view. A tap on an add button runs show or
 * showPriceInput, which set searchState_, raise the panel and fade in the views for that input;
 * the keyboard opens when the fade ends. A picked row or confirmed text is written to goodsModel_,
 * the cells are redrawn from it, and hide fades the panel out. searchState_ decides where a
 * confirmed text goes, and panelOpen_ tells late animation callbacks whether the panel is still
 * wanted. runSetup has to come first, because it makes the views that the other methods use.
 */
#include "Tools/LinkGoods/XQLinkGoodsController.h"

#include "Util/VexorConstants.h"
#include "Util/XQUtil.h"
#include "core/KQUtilText.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQLayout.h"

namespace {

constexpr double kLinkCellHeight = 70;
constexpr double kLinkFade = 0.25;
constexpr double kLinkDeleteHitMargin = 20;
// Left edge of the brand label in the window. refreshGoodsRows uses the same value to work out
// where the typed goods name starts, so the label and the typed text move together.
constexpr double kBrandPrefixLeft = 35;
constexpr kit::Color kLinkDarkLine = kit::Color::fromHex(0x272636);
constexpr kit::Color kLinkPriceText = kit::Color::fromHex(0xB3EDED);

// Counts composed characters, not bytes; the callers here just ask whether the count is zero.
size_t linkCharacters(const std::string& text)
{
    return kit::composedCharacters(text).size();
}

// Accepts ASCII digits and nothing else: "120" passes, "12.5" does not. An empty text passes too,
// which lets a deletion through, since its replacement text is empty.
bool linkIsDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The window that hosts the panel: the key window when it shows, else the first window that shows.
std::shared_ptr<kit::Window> linkPanelWindow()
{
    auto& app = kit::Application::sharedApplication();
    if (auto key = app.keyWindow(); key && !key->isHidden())
        return key;
    for (const auto& window : app.windows())
        if (window && !window->isHidden())
            return window;
    // With no visible window the result is null, and setupInputViews then leaves the panel
    // unattached.
    return nullptr;
}

} // namespace

std::shared_ptr<XQLinkGoodsController> XQLinkGoodsController::initWithIsDarkMode(bool darkMode)
{
    return kit::create<XQLinkGoodsController>(darkMode);
}

// Makes just the container view and an empty model. Everything that needs weak_from_this waits for
// runSetup, because that pointer is empty until a shared_ptr owns the object.
XQLinkGoodsController::XQLinkGoodsController(bool darkMode)
    : view_(kit::View::create()), darkMode_(darkMode), goodsModel_(std::make_shared<ATGoodsModel>())
{
    // Empty strings and brand id 0 stand for "nothing chosen"; the refresh methods test the
    // strings, and id 0 makes a goods request cover every brand.
    goodsModel_->title = "";
    goodsModel_->brandName = "";
    goodsModel_->goodsBrandId = 0;
    goodsModel_->userPrice = "";
}

void XQLinkGoodsController::runSetup()
{
    // Has to be picked before setupInputViews, which attaches the panel to this window. It is held
    // weakly, so the module does not keep the window alive.
    window_ = linkPanelWindow();
    setupViews();
    setupInputViews();
}

XQLinkGoodsController::~XQLinkGoodsController()
{
    // The field is still null if setup did not run. Otherwise the target registered in
    // setupInputViews is taken off by its stored handle.
    if (inputPriceField_)
        inputPriceField_->removeTarget(priceChangeTarget_);
    // Nothing of the panel stays over the next screen.
    for (const auto& view : panelViews())
        if (view)
            view->removeFromSuperview();
}

// Lists the panel from back to front, and this order is the stacking order both when the views are
// added and when they are raised. Entries can be null before setup, so callers that may run that
// early check each one.
std::vector<std::shared_ptr<kit::View>> XQLinkGoodsController::panelViews()
{
    // Reads the member instead of calling searchController(), which would create a list; the
    // destructor also comes through here and must not start one.
    std::shared_ptr<kit::View> list = searchController_ ? searchController_->view() : nullptr;
    return {backView_,        list,
            searchBar_,       inputPriceNavBackground_,
            confirmButton_,   brandAlreadyLabel_,
            inputPriceField_, inputPriceLeftView_};
}

// Creates the list on first use and hands out the same one afterwards. The list holds its delegate
// weakly, so this controller owning the list makes no ownership cycle.
std::shared_ptr<XQGoodsSearchViewController> XQLinkGoodsController::searchController()
{
    if (!searchController_) {
        searchController_ = XQGoodsSearchViewController::init();
        searchController_->setDelegate(weak_from_this());
    }
    return searchController_;
}

std::shared_ptr<kit::Button> XQLinkGoodsController::brandDelButton() const
{
    // cells_ is indexed by the same numbers as the button tags: 0 brand, 1 goods, 2 price.
    return cells_[0].deleteButton;
}
std::shared_ptr<kit::Button> XQLinkGoodsController::goodsDelButton() const
{
    return cells_[1].deleteButton;
}
std::shared_ptr<kit::Button> XQLinkGoodsController::priceDelButton() const
{
    return cells_[2].deleteButton;
}

// --- Views ------------------------------------------------------------------------------------------

void XQLinkGoodsController::setupViews()
{
    // Each cell has two faces at the same place: the add button for an empty value, and the icon,
    // value label and delete button for a filled one. refreshCell switches between them.
    const double W = kit::Screen::mainScreen().bounds().size.width;
    struct CellText {
        const char* title;
        const char* image;
        const char* firstText;
    };
    const CellText texts[3] = {{"添加品牌", "22_linkgoods", "adidas"},
                               {"添加物品", "22_linkgoods", "ultra boost"},
                               {"添加价格", "226_price_icon", "1000"}};
    // The buttons belong to this controller through cells_, so a strong capture in their actions
    // would keep the controller alive through its own buttons.
    std::weak_ptr<XQLinkGoodsController> weak = weak_from_this();
    for (size_t i = 0; i < 3; ++i) {
        InlineCell& cell = cells_[i];
        // The index doubles as the tag that show, recordShowEvent and deleteTaped branch on, so
        // reordering the texts table means changing those methods too.
        const int64_t tag = int64_t(i);
        cell.container = kit::View::create();
        view_->addSubview(cell.container);

        cell.addButton = kit::Button::buttonWithType(kit::Button::Type::custom);
        cell.addButton->setTag(tag);
        cell.addButton->setTitle(std::string(texts[i].title), kit::ControlState::normal);
        cell.addButton->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        cell.addButton->titleLabel()->setFont(XQTheme::fontMedium(18));
        cell.addButton->titleLabel()->setUserInteractionEnabled(false);
        cell.addButton->setImage(kit::Image::named(texts[i].image), kit::ControlState::normal);
        cell.addButton->setImage(kit::Image::named(texts[i].image), kit::ControlState::highlighted);
        // Opposite insets on the image and the title push them apart and widen the gap between
        // them.
        cell.addButton->setImageEdgeInsets({0, -9, 0, 0});
        cell.addButton->setTitleEdgeInsets({0, 9, 0, 0});
        cell.addButton->addTarget(
            [weak, tag] {
                auto self = weak.lock();
                if (!self)
                    return;
                // The price has its own field and no search list, so it opens by a separate route.
                if (tag == 2)
                    self->showPriceInput();
                else
                    self->show(tag);
            },
            kit::ControlEvents::touchUpInside);

        cell.editImage = kit::ImageView::createWithImage(kit::Image::named(texts[i].image));
        cell.label = kit::Label::create();
        cell.label->setTextColor(XQTheme::theme);
        cell.label->setFont(XQTheme::fontMedium(18));
        cell.label->setNumberOfLines(1);
        cell.label->setClipsToBounds(true);
        cell.label->setUserInteractionEnabled(false);
        cell.label->setLineBreakMode(kit::LineBreakMode::byTruncatingTail);
        // Sample text that stays hidden; refreshCell puts the real value in before it shows the
        // label.
        cell.label->setText(texts[i].firstText);
        cell.deleteButton = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        cell.deleteButton->setTag(tag);
        cell.deleteButton->setImage(kit::Image::named("icon_at_delete"), kit::ControlState::normal);
        cell.deleteButton->setEnlargeEdge(kLinkDeleteHitMargin);
        cell.deleteButton->addTarget(
            [weak, tag] {
                if (auto self = weak.lock())
                    self->deleteTaped(tag);
            },
            kit::ControlEvents::touchUpInside);
        for (const auto& sub : std::initializer_list<std::shared_ptr<kit::View>>{cell.addButton, cell.editImage,
                                                                                 cell.label, cell.deleteButton})
            cell.container->addSubview(sub);
        // A new cell starts on its empty face, matching the empty strings the constructor gave the
        // model.
        cell.editImage->setHidden(true);
        cell.label->setHidden(true);
        cell.deleteButton->setHidden(true);
    }

    auto container = [this](size_t i) { return cells_[i].container; };
    // Brand and goods share the first row at half the screen width each, and the price cell sits
    // under the brand. On a 375 pt wide screen each cell is 187.5 by 70 pt.
    kit::makeConstraints(container(0), [&](kit::ConstraintMaker& make) {
        make.top().left().equalTo(view_);
        make.size().equalTo(kit::Size{W / 2, kLinkCellHeight});
    });
    kit::makeConstraints(container(1), [&](kit::ConstraintMaker& make) {
        make.top().right().equalTo(view_);
        make.size().equalTo(kit::Size{W / 2, kLinkCellHeight});
    });
    kit::makeConstraints(container(2), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(container(0)));
        make.left().equalTo(kit::leftAnchor(container(0)));
        make.size().equalTo(kit::Size{W / 2, kLinkCellHeight});
    });
    for (size_t i = 0; i < 3; ++i) {
        InlineCell& cell = cells_[i];
        std::shared_ptr<kit::View> button = cell.addButton;
        std::shared_ptr<kit::View> image = cell.editImage;
        std::shared_ptr<kit::View> label = cell.label;
        std::shared_ptr<kit::View> del = cell.deleteButton;
        kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
            make.top().left().equalTo(cell.container);
            make.size().equalTo(kit::Size{140, kLinkCellHeight});
        });
        kit::makeConstraints(image, [&](kit::ConstraintMaker& make) {
            if (i == 0)
                make.centerY().equalTo(cell.container);
            else
                make.centerY().equalTo(button);
            make.left().equalTo(cell.container).offset(20);
        });
        kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
            make.centerY().equalTo(image);
            make.left().equalTo(kit::rightAnchor(image)).offset(10);
            // The cap keeps the delete button inside the cell for a long name, which is then cut
            // at its tail. At W = 375 the label gets at most 107.5 pt; the 80 pt held back cover
            // the gaps of 20, 10 and 10, the 17 pt button and an icon up to 23 pt wide.
            make.width().lessThanOrEqualTo(W / 2 - 80);
        });
        kit::makeConstraints(del, [&](kit::ConstraintMaker& make) {
            make.centerY().equalTo(image);
            make.left().equalTo(kit::rightAnchor(label)).offset(10);
            make.size().equalTo(kit::Size{17, 17});
        });
    }

    // Each line runs the full width W from the left cell's edge, so the one under cell 0 closes
    // off the goods cell as well, and the one under cell 2 ends the module.
    for (size_t under : {size_t(0), size_t(2)}) {
        auto line = kit::View::create();
        line->setBackgroundColor(darkMode_ ? kLinkDarkLine : XQTheme::line);
        view_->addSubview(line);
        kit::makeConstraints(line, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(kit::bottomAnchor(container(under)));
            make.left().equalTo(kit::leftAnchor(container(under)));
            make.size().equalTo(kit::Size{W, XQTheme::hairline});
        });
        lines_.push_back(line);
    }
}

void XQLinkGoodsController::setupInputViews()
{
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    const double W = screen.width;
    const double H = screen.height;
    std::weak_ptr<XQLinkGoodsController> weak = weak_from_this();

    auto blur = kit::BlurView::create();
    blur->setBlurTintColor(XQTheme::blurTint);
    blur->setLive(true);
    backView_ = blur;

    // The first call creates the list. Setting up its view and offsets can make it scroll and call
    // cancelInput here before searchBar_ and inputPriceField_ exist, which is why cancelInput
    // checks both for null.
    auto list = searchController();
    auto listView = list->view();
    // Starts below the navigation bar and takes the rest of the height: with H = 667 and a 64 pt
    // bar, the list is 603 pt tall.
    listView->setFrame({0, XQTheme::navigationBarHeight, W, H - XQTheme::navigationBarHeight});
    XQLayout::changeInsets(*list->tableView(), kit::EdgeInsets{0, 0, XQTheme::navigationBarHeight, 0});
    list->tableView()->setContentOffset({0, 0}); // the first row right under the search bar

    searchBar_ = kit::SearchBar::create();
    searchBar_->setBackgroundColor(kit::Color::whiteColor());
    searchBar_->setPlaceholder("输入品牌 例如：Nike");
    searchBar_->setDelegate(weak);
    // The bar's own background goes; the field gets a thin grey frame.
    if (!searchBar_->subviews().empty()) {
        auto first = searchBar_->subviews().front();
        // The loop below removes views from their parent, so it walks its own copy of the list and
        // not one that shrinks under it.
        auto subviews = first->subviews();
        for (const auto& sub : subviews) {
            if (auto field = std::dynamic_pointer_cast<kit::TextField>(sub)) {
                field->setClipsToBounds(true);
                field->layer().setBorderWidth(0.5);
                field->layer().setBorderColor(XQTheme::fieldBorder);
                field->layer().setCornerRadius(2);
            } else {
                sub->removeFromSuperview();
            }
        }
    }

    inputPriceNavBackground_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    inputPriceNavBackground_->setBackgroundColor(kit::Color::whiteColor());

    confirmButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    // The selected state carries the button's meaning: unselected reads "cancel", selected reads
    // "done". confirmButtonTaped branches on the same flag, so title and action stay in step.
    confirmButton_->setTitle(std::string("取消"), kit::ControlState::normal);
    confirmButton_->setTitleColor(kit::Color::blackColor(), kit::ControlState::normal);
    confirmButton_->setTitle(std::string("完成"), kit::ControlState::selected);
    confirmButton_->setTitleColor(XQTheme::theme, kit::ControlState::selected);
    confirmButton_->setBackgroundColor(kit::Color::whiteColor());
    confirmButton_->titleLabel()->setFont(kit::Font::systemFont(15));
    confirmButton_->setTitleEdgeInsets({0, -7, 0, 0});
    confirmButton_->setSelected(false);
    confirmButton_->addTarget(
        kit::weakAction(weak, &XQLinkGoodsController::confirmButtonTaped),
        kit::ControlEvents::touchUpInside);

    brandAlreadyLabel_ = kit::Label::create();
    brandAlreadyLabel_->setTextColor(XQTheme::lightGrayText);
    brandAlreadyLabel_->setFont(kit::Font::systemFont(14));
    brandAlreadyLabel_->setClipsToBounds(true);
    brandAlreadyLabel_->setUserInteractionEnabled(false);
    brandAlreadyLabel_->setHidden(true); // shown once a brand is entered

    inputPriceField_ = kit::TextField::create();
    inputPriceField_->setTextColor(kLinkPriceText);
    inputPriceField_->setFont(XQTheme::fontRegular(22));
    inputPriceField_->setKeyboardType(kit::KeyboardType::numberPad);
    inputPriceField_->setDelegate(weak);
    // The returned handle is kept so that the destructor can remove this target.
    priceChangeTarget_ = inputPriceField_->addTarget(
        kit::weakAction(weak, &XQLinkGoodsController::priceInputChanged),
        kit::ControlEvents::editingChanged);

    inputPriceLeftView_ = kit::ImageView::createWithImage(kit::Image::named("227_price_light_icon"));

    // Runs after all the panel views are made and overrides the light colours set above.
    if (darkMode_) {
        searchBar_->setBackgroundColor(kit::Color::clearColor());
        searchBar_->setBarTintColor(XQTheme::black);
        confirmButton_->setBackgroundColor(kit::Color::clearColor());
        confirmButton_->setTintColor(XQTheme::black);
        confirmButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
        inputPriceNavBackground_->setBackgroundColor(kit::Color::clearColor());
        inputPriceNavBackground_->setTintColor(XQTheme::black);
    }

    // The views start transparent and stay in the window while the module lives; showing and
    // hiding the panel changes just their alpha.
    for (const auto& view : panelViews())
        view->setAlpha(0);

    auto window = window_.lock();
    if (!window)
        return; // nowhere to show the panel: the cells still work
    // The constraints below refer to the window and to sibling views, so every view has to be in
    // the window before they are made.
    for (const auto& view : panelViews())
        window->addSubview(view);
    std::shared_ptr<kit::View> host = window;
    std::shared_ptr<kit::View> bar = searchBar_;
    kit::makeConstraints(backView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(bar));
        make.left().right().bottom().equalTo(host);
    });
    // The search bar and the price background share one strip, since a given input shows just one
    // of them. The strip is W - 50 wide and the confirm button fills the rest: 325 + 50 on a 375
    // pt screen.
    for (const auto& strip : {bar, std::static_pointer_cast<kit::View>(inputPriceNavBackground_)}) {
        kit::makeConstraints(strip, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(host).offset(20);
            make.left().equalTo(host);
            make.size().equalTo(kit::Size{W - 50, 44});
        });
    }
    std::shared_ptr<kit::View> confirm = confirmButton_;
    kit::makeConstraints(confirm, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(host).offset(20);
        make.right().equalTo(host);
        make.size().equalTo(kit::Size{50, 44});
    });
    std::shared_ptr<kit::View> already = brandAlreadyLabel_;
    kit::makeConstraints(already, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(confirm);
        make.left().equalTo(host).offset(kBrandPrefixLeft);
    });
    std::shared_ptr<kit::View> price = inputPriceField_;
    kit::makeConstraints(price, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{100, 26});
        // Moved right of centre to leave room for the icon. At W = 375 the field runs from 157.5
        // to 257.5, and the icon ends 10 pt before it, at 147.5.
        make.centerX().equalTo(host).offset(20);
        make.top().equalTo(host).offset(160);
    });
    std::shared_ptr<kit::View> icon = inputPriceLeftView_;
    kit::makeConstraints(icon, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(price);
        make.right().equalTo(kit::leftAnchor(price)).offset(-10);
    });
}

// Animates the given views to one alpha, skipping null entries. Both closures hold copies, so the
// views and the completion live until the animation is over. The completion runs whether or not
// the animation finished, so callers check panelOpen_ and searchState_ for themselves.
void XQLinkGoodsController::fadePanel(const std::vector<std::shared_ptr<kit::View>>& views, double alpha,
                                      std::function<void()> completion)
{
    kit::ViewAnimation::animateWithDuration(
        kLinkFade,
        [views, alpha] {
            for (const auto& view : views)
                if (view)
                    view->setAlpha(alpha);
        },
        [completion](bool) {
            if (completion)
                completion();
        });
}

// Shows a hint picture once beside the brand button: a 1 s wait, a 0.5 s fade in, 4 s on show,
// then a 0.5 s fade out and removal, about 6 s in all. It takes no touches, so the cells beneath
// it still react.
void XQLinkGoodsController::showLinkGoodsGuide()
{
    auto guide = kit::ImageView::createWithImage(kit::Image::named("19_linkgoodsReminder"));
    guide->setAlpha(0);
    guide->setUserInteractionEnabled(false);
    view_->addSubview(guide);
    std::shared_ptr<kit::View> brand = brandButton();
    std::shared_ptr<kit::View> picture = guide;
    kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(brand)).offset(-60);
        make.top().equalTo(kit::topAnchor(brand)).offset(-30);
    });
    // The picture keeps itself alive through the closures until it is removed.
    kit::ViewAnimation::animateWithDuration(
        0.5, 1.0, kit::ViewAnimationOptions::curveLinear, [guide] { guide->setAlpha(1); },
        [guide](bool) {
            kit::dispatch::after(4.0, [guide] {
                kit::ViewAnimation::animateWithDuration(
                    0.5, [guide] { guide->setAlpha(0); }, [guide](bool) { guide->removeFromSuperview(); });
            });
        });
}

// --- Panel ------------------------------------------------------------------------------------------

void XQLinkGoodsController::setSearchState(InputType state)
{
    searchState_ = state;
    // Price entry uses neither the search bar nor the list, so both are left as they are.
    if (state == InputType::price)
        return;
    // The list chooses its request by this state, so it must be set before any requestData call
    // for the new input.
    searchController()->setSearchState(state == InputType::goods ? 1 : 0);
    // Text and rows from the previous input must not appear under the new one, and an answer still
    // on its way is dropped.
    clearSearch();
    if (state == InputType::brand)
        searchBar_->setPlaceholder("输入品牌 例如：Nike");
    else if (linkCharacters(goodsModel_->brandName) > 0)
        searchBar_->setPlaceholder("输入物品名称");
    else
        searchBar_->setPlaceholder("输入物品 例如：Air Zoom LeBron 5");
}

// Empties the bar, the list's search text and its rows together. The search text matters because
// the list shows its "not found" header when a request ends with no rows while that text is set.
void XQLinkGoodsController::clearSearch()
{
    searchBar_->setText("");
    auto list = searchController();
    list->setSearchContent("");
    list->clearData();
}

// containerType_ picks the event name and the first or second wording. Type 2 with tag 0, for
// example, records "publishVideo" with "firstBrand", while a type other than 1 or 2 records
// "markGoods" with "secondBrand".
void XQLinkGoodsController::recordShowEvent(int64_t tag)
{
    const bool goods = tag == 1;
    if (containerType_ == 1)
        XQAnalytics::recordEventVersion2Value("markGoods", goods ? "firstGoods" : "firstBrand");
    else if (containerType_ == 2)
        XQAnalytics::recordEventVersion2Value("publishVideo", goods ? "firstGoods" : "firstBrand");
    else
        XQAnalytics::recordEventVersion2Value("markGoods", goods ? "secondGoods" : "secondBrand");
}

void XQLinkGoodsController::raisePanel()
{
    // The panel went into the window when the module was made; a screen presented since (the
    // goods-marking preview is presented, and makes the module while it loads) lies above it. The
    // panel is brought back over everything, its views kept in their order.
    auto window = window_.lock();
    if (!window)
        return;
    // Each view goes above the one before it, so walking the list from back to front rebuilds the
    // same stacking. Views that are not in this window are skipped.
    for (const auto& view : panelViews())
        if (view && view->superview() == window)
            window->bringSubviewToFront(view);
}

// Opens the search panel for the brand (0) or the goods (1). The state is set before the fade, so
// the panel appears with an empty list and the right hint.
void XQLinkGoodsController::show(int64_t tag)
{
    if (tag == 1) {
        setSearchState(InputType::goods);
        recordShowEvent(tag);
    } else if (tag == 0) {
        setSearchState(InputType::brand);
        recordShowEvent(tag);
    }
    // Set before the fade starts, because the completion reads it to find out whether hide ran in
    // the meantime.
    panelOpen_ = true;
    if (auto owner = delegate_.lock())
        owner->linkGoodsSearchBarDidShow(true);
    raisePanel();
    refreshBackBlur();
    std::weak_ptr<XQLinkGoodsController> weak = weak_from_this();
    fadePanel({searchBar_, searchController()->view(), backView_, confirmButton_, brandAlreadyLabel_}, 1, [weak] {
        auto self = weak.lock();
        if (!self || !self->panelOpen_ || self->searchState_ == InputType::price)
            return; // closed (or turned to the price) before the fade ended
        self->searchBar_->becomeFirstResponder();
        // The brand list is filled as soon as the panel is open. A goods search opened from its
        // cell waits for typed text before it asks for anything.
        if (self->searchState_ == InputType::brand)
            self->searchController()->requestData(0, "", 0);
    });
}

// Follows the same steps as show, but fades in the price field, its icon and its background in
// place of the search bar and list. The keyboard opens only if the panel is still open for the
// price when the fade ends.
void XQLinkGoodsController::showPriceInput()
{
    setSearchState(InputType::price);
    panelOpen_ = true;
    if (auto owner = delegate_.lock())
        owner->linkGoodsSearchBarDidShow(true);
    raisePanel();
    refreshBackBlur();
    std::weak_ptr<XQLinkGoodsController> weak = weak_from_this();
    fadePanel({backView_, confirmButton_, inputPriceField_, inputPriceLeftView_, inputPriceNavBackground_}, 1, [weak] {
        auto self = weak.lock();
        if (self && self->panelOpen_ && self->searchState_ == InputType::price)
            self->inputPriceField_->becomeFirstResponder();
    });
}

void XQLinkGoodsController::refreshBackBlur()
{
    // The blur is live and follows the screen beneath while the panel shows; this takes its first
    // picture at the opening, so the fade-in starts over what the window holds now.
    auto blur = std::dynamic_pointer_cast<kit::BlurView>(backView_);
    if (!blur)
        return;
    if (auto holder = blur->superview())
        holder->layoutIfNeeded(); // a panel never laid out yet has no size to blur
    blur->updateBlur();
}

// Closes the panel and drops whatever was typed, so callers must have copied the text into the
// model first. panelOpen_ is cleared at the start, so a fade-in still running does not bring the
// keyboard back.
void XQLinkGoodsController::hide()
{
    panelOpen_ = false;
    cancelInput();
    clearSearch();
    inputPriceField_->setText("");
    if (auto owner = delegate_.lock())
        owner->linkGoodsSearchBarDidShow(false);
    std::weak_ptr<XQLinkGoodsController> weak = weak_from_this();
    fadePanel(panelViews(), 0, [weak] {
        // The button goes back to "cancel" once it has faded, so its title does not change in
        // view. If the panel was reopened during the fade, the button is left alone.
        if (auto self = weak.lock(); self && !self->panelOpen_)
            self->confirmButton_->setSelected(false);
    });
}

// Gives up the keyboard and nothing more: the panel stays open and the typed text is kept. The
// list asks for this on each scroll.
void XQLinkGoodsController::cancelInput()
{
    // The search list scrolls (and so asks for this) while it is being set up, before the fields.
    if (searchBar_ && searchBar_->isFirstResponder())
        searchBar_->resignFirstResponder();
    if (inputPriceField_ && inputPriceField_->isFirstResponder())
        inputPriceField_->resignFirstResponder();
}

// Strips spaces and tabs from both ends and keeps those inside: "  Air Max\t" becomes "Air Max",
// and a text of blanks becomes empty. Comparing bytes is enough in UTF-8, where no part of a
// longer character equals a space or a tab.
std::string XQLinkGoodsController::trimSpacesAndTabs(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// Rejects a missing or blank text and one with emoji. It shows the alert itself, so callers just
// return on false and leave the panel open for another try. The price goes through the same check.
bool XQLinkGoodsController::validateName(const std::optional<std::string>& text)
{
    const std::string trimmed = text ? trimSpacesAndTabs(*text) : std::string();
    if (trimmed.empty()) {
        XQUtil::showSimapleAlertViewWithMessage("名称不能为空", "确定");
        return false;
    }
    if (KQUtil::stringContainsEmoji(trimmed)) {
        XQUtil::showSimapleAlertViewWithMessage("名称不支持表情", "确定");
        return false;
    }
    return true;
}

bool XQLinkGoodsController::searchBarShouldBeginEditing(kit::SearchBar&)
{
    XQAnalytics::recordEventValue("markGoods", "search");
    return true;
}

void XQLinkGoodsController::textDidChange(kit::SearchBar&, const std::string& searchText)
{
    const std::string trimmed = trimSpacesAndTabs(searchText);
    // Blank input empties the list instead of sending a search without a keyword.
    if (trimmed.empty()) {
        clearSearch();
        return;
    }
    auto list = searchController();
    // Set before the request, since the list reads it when the answer comes back to decide on the
    // "not found" header.
    list->setSearchContent(trimmed);
    confirmButton_->setSelected(false);
    // The brand id narrows a goods search to the chosen brand, 0 meaning every brand; a brand
    // search does not use it.
    list->requestData(0, trimmed, goodsModel_->goodsBrandId);
}

void XQLinkGoodsController::searchBarSearchButtonClicked(kit::SearchBar& bar)
{
    const std::string text = bar.text();
    if (!validateName(text))
        return;
    searchController()->requestData(1, text, goodsModel_->goodsBrandId);
    // Just the keyboard goes away; the panel stays open for the results.
    cancelInput();
}

bool XQLinkGoodsController::shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange,
                                                          const std::string& replacement)
{
    // The price takes digits only, whether typed or pasted.
    if (&field == inputPriceField_.get())
        return linkIsDigits(replacement);
    return true;
}

void XQLinkGoodsController::goodsSearchViewControllerDidCancelInput()
{
    cancelInput();
}

void XQLinkGoodsController::goodsSearchViewControllerDidSelectSearchContent()
{
    confirmSearchResult();
}

void XQLinkGoodsController::goodsSearchViewControllerDidSelectBrand(const ATGoodsBrandsModel& brand)
{
    goodsModel_->brandName = brand.brandName;
    goodsModel_->goodsBrandId = brand.goodsBrandId;
    refreshGoodsRows();
    // With no goods name yet, the panel stays open and moves on to the goods of this brand. If a
    // name is already there, choosing the brand completes the pair and the panel closes.
    if (linkCharacters(goodsModel_->title) == 0) {
        // Must come before requestData: it switches the list to goods and clears it, and clearing
        // after the request would drop that request's answer.
        setSearchState(InputType::goods);
        confirmButton_->setSelected(false);
        // Reads the id from the model and not from the parameter, which may refer to a row of the
        // list that setSearchState has just emptied.
        searchController()->requestData(0, "", goodsModel_->goodsBrandId);
    } else {
        hide();
    }
}

void XQLinkGoodsController::goodsSearchViewControllerDidSelectGoods(const ATGoodsModel& goods)
{
    goodsModel_->title = goods.title;
    // A brand chosen earlier is kept; the goods' own brand name is taken only when the brand cell
    // is empty.
    if (linkCharacters(goodsModel_->brandName) == 0)
        goodsModel_->brandName = goods.brandName;
    refreshGoodsRows();
    hide();
}

void XQLinkGoodsController::confirmSearchResult()
{
    // Copied before hide, which empties the bar.
    const std::string text = searchBar_->text();
    if (!validateName(text))
        return;
    // The same typed text becomes the goods name or the brand name, depending on which input the
    // panel was opened for.
    if (searchState_ == InputType::goods)
        goodsModel_->title = text;
    else
        goodsModel_->brandName = text;
    refreshGoodsRows();
    hide();
}

void XQLinkGoodsController::priceInputChanged()
{
    // Turns the button to "done" as soon as the field holds something other than blanks, and back
    // to "cancel" when it is emptied.
    confirmButton_->setSelected(!trimSpacesAndTabs(inputPriceField_->text()).empty());
}

void XQLinkGoodsController::confirmButtonTaped()
{
    // An unselected button means cancel: the panel closes and the model is left unchanged.
    if (!confirmButton_->isSelected())
        hide();
    else if (searchState_ == InputType::price)
        confirmPrice();
    else
        confirmSearchResult();
}

void XQLinkGoodsController::confirmPrice()
{
    const std::string text = inputPriceField_->text();
    if (!validateName(text))
        return;
    if (searchState_ == InputType::price)
        goodsModel_->userPrice = text;
    refreshPriceRow();
    hide();
    // Reached just for an accepted price, as a rejected one returns above.
    XQAnalytics::recordEventVersion2Value("markGoods", "price");
}

void XQLinkGoodsController::deleteTaped(int64_t tag)
{
    if (tag == 2) {
        goodsModel_->userPrice = "";
        refreshPriceRow();
    } else if (tag == 1) {
        goodsModel_->title = "";
        refreshGoodsRows();
    } else if (tag == 0) {
        // Removing the brand also clears its id and the goods name, so both cells return to their
        // add buttons. Removing the goods (tag 1) keeps the brand.
        goodsModel_->brandName = "";
        goodsModel_->goodsBrandId = 0;
        goodsModel_->title = "";
        refreshGoodsRows();
    }
}

// Switches one cell between its empty and filled faces. The add button and the other three views
// are hidden in opposition, so exactly one face shows.
void XQLinkGoodsController::refreshCell(size_t index, const std::string& value)
{
    InlineCell& cell = cells_[index];
    const bool filled = linkCharacters(value) > 0;
    cell.label->setText(value);
    cell.editImage->setHidden(!filled);
    cell.label->setHidden(!filled);
    cell.deleteButton->setHidden(!filled);
    cell.addButton->setHidden(filled);
    // The wider touch area applies only while the delete button shows; an empty cell sets it back
    // to 0, as the add button takes the touches there.
    cell.deleteButton->setEnlargeEdge(filled ? kLinkDeleteHitMargin : 0);
}

void XQLinkGoodsController::refreshGoodsRows()
{
    const std::string& brand = goodsModel_->brandName;
    const bool hasBrand = linkCharacters(brand) > 0;
    refreshCell(0, brand);
    // This label lies over the search field in the panel and repeats the brand cell. The fades
    // handle its alpha, while its hidden flag says whether there is a brand to show.
    brandAlreadyLabel_->setText(hasBrand ? brand : std::string());
    brandAlreadyLabel_->setHidden(!hasBrand);
    // The typed goods name starts 8 pt after the brand shown over the field (at the window's left +
    // 35, where the field's text would start behind a search icon).
    const double fieldTextStart = searchBar_->searchField()->frame().origin.x;
    // Distance from the field's left edge to the brand label, not below 0 if the field starts
    // further right than 35. With the field at 8 it is 27; a brand 40 pt wide then gives 27 + 40 +
    // 8 = 75, so typing starts at 83 in the window, 8 pt after the brand ends at 75.
    const double iconRoom = std::max(0.0, kBrandPrefixLeft - fieldTextStart);
    // The brand is measured in the 14 pt system font that brandAlreadyLabel_ uses; the two must
    // change together or the typed text would overlap the brand. Without a brand the shift goes
    // back to 0.
    searchBar_->setSearchTextHorizontalAdjustment(
        hasBrand ? iconRoom + kit::textSize(brand, kit::Font::systemFont(14)).width + 8 : 0);
    refreshCell(1, goodsModel_->title);
}

void XQLinkGoodsController::refreshPriceRow()
{
    refreshCell(2, goodsModel_->userPrice);
}
