#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/LinkGoods/XQGoodsSearchViewController.h"
#include "api/goods/ATGoodsModel.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TextField.h"

namespace kit {
class BlurView;
class Button;
class ImageView;
class Label;
class View;
class Window;
} // namespace kit
class XQEnlargeEdgeButton;

// Told when the module's input panel opens (yes) and closes (no).
class XQLinkGoodsControllerDelegate {
public:
    virtual ~XQLinkGoodsControllerDelegate() = default;
    virtual void linkGoodsSearchBarDidShow(bool shown) = 0;
};

// The module in which a member names one goods item: brand, goods name and the price paid. It is a
// plain object with two faces: `view`, three inline cells ("添加品牌", "添加物品", "添加价格") that the
// owner embeds and sizes (screen width × 140), and an input panel installed in a window above
// everything (search bar with a confirm button, a dark blur, the brand and goods search list, a
// price field), invisible (alpha 0) until a cell is tapped. The result is `goodsModel`, filled in
// place; the owner reads it when it needs it. The module sends no request of its own: lookups go
// through the search list.
//
// The panel goes into the key window at creation when that window shows, else into the first
// window that shows; without any window the panel is never shown and the cells still work. The
// price field takes digits only, typed or pasted.
class XQLinkGoodsController final : public kit::SearchBarDelegate,
                                    public kit::TextFieldDelegate,
                                    public XQGoodsSearchViewControllerDelegate,
                                    public std::enable_shared_from_this<XQLinkGoodsController> {
public:
    enum class InputType : uint8_t { brand = 0, goods = 1, price = 2 };

    static std::shared_ptr<XQLinkGoodsController> initWithIsDarkMode(bool darkMode);
    ~XQLinkGoodsController() override;

    std::weak_ptr<XQLinkGoodsControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLinkGoodsControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::View>& view() const { return view_; }
    void setView(std::shared_ptr<kit::View> view) { view_ = std::move(view); }
    bool darkMode() const { return darkMode_; }
    // Which owner embeds the module: 0 the link-goods screen, 1 the goods-marking preview, 2 the
    // short-video preview. Only the analytics event names depend on it.
    int32_t containerType() const { return containerType_; }
    void setContainerType(int32_t type) { containerType_ = type; }
    InputType searchState() const { return searchState_; }
    ATGoodsModel& goodsModel() { return *goodsModel_; }
    const std::shared_ptr<ATGoodsModel>& goodsModelPointer() const { return goodsModel_; }
    std::shared_ptr<kit::Window> window() const { return window_.lock(); }
    void setWindow(std::weak_ptr<kit::Window> window) { window_ = std::move(window); }

    // --- Operations the owner calls ---------------------------------------------------------------
    // Shows the first-use guide over the brand cell (1 s later, for about 4 s); the module keeps no
    // first-time flag.
    void showLinkGoodsGuide();
    void hide();
    // Ends editing of the search bar and the price field.
    void cancelInput();

    // --- Actions of the module's own views ---------------------------------------------------------
    // Tag 0 opens the brand input, 1 the goods input; any other tag opens the panel as it is.
    void show(int64_t tag);
    void showPriceInput();
    void deleteTaped(int64_t tag);
    void confirmButtonTaped();
    void priceInputChanged();
    void confirmSearchResult();
    void confirmPrice();
    void refreshGoodsRows();
    void refreshPriceRow();
    void clearSearch();

    // --- Search bar, price field and search list ---------------------------------------------------
    bool searchBarShouldBeginEditing(kit::SearchBar& bar) override;
    void textDidChange(kit::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::SearchBar& bar) override;
    bool shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                       const std::string& replacement) override;
    void goodsSearchViewControllerDidCancelInput() override;
    void goodsSearchViewControllerDidSelectSearchContent() override;
    void goodsSearchViewControllerDidSelectBrand(const ATGoodsBrandsModel& brand) override;
    void goodsSearchViewControllerDidSelectGoods(const ATGoodsModel& goods) override;

    // Whether the text passes as a name or a price; shows "名称不能为空" or "名称不支持表情" when not.
    static bool validateName(const std::optional<std::string>& text);
    // The text without leading and trailing spaces and tabs (line breaks are kept).
    static std::string trimSpacesAndTabs(const std::string& text);

    // --- Views -----------------------------------------------------------------------------------
    std::shared_ptr<XQGoodsSearchViewController> searchController();
    const std::shared_ptr<kit::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<kit::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<kit::Label>& brandAlreadyLabel() const { return brandAlreadyLabel_; }
    const std::shared_ptr<kit::View>& backView() const { return backView_; }
    const std::shared_ptr<kit::TextField>& inputPriceField() const { return inputPriceField_; }
    const std::shared_ptr<kit::ImageView>& inputPriceLeftView() const { return inputPriceLeftView_; }
    const std::shared_ptr<kit::Button>& inputPriceNavBackground() const { return inputPriceNavBackground_; }
    // The eight panel views in the order they lie in the window.
    std::vector<std::shared_ptr<kit::View>> panelViews();

    const std::shared_ptr<kit::Button>& brandButton() const { return cells_[0].addButton; }
    const std::shared_ptr<kit::Button>& goodsButton() const { return cells_[1].addButton; }
    const std::shared_ptr<kit::Button>& priceButton() const { return cells_[2].addButton; }
    const std::shared_ptr<kit::ImageView>& brandEidtImg() const { return cells_[0].editImage; }
    const std::shared_ptr<kit::ImageView>& goodsEidtImg() const { return cells_[1].editImage; }
    const std::shared_ptr<kit::ImageView>& priceEidtImg() const { return cells_[2].editImage; }
    const std::shared_ptr<kit::Label>& brandLabel() const { return cells_[0].label; }
    const std::shared_ptr<kit::Label>& goodsLabel() const { return cells_[1].label; }
    const std::shared_ptr<kit::Label>& priceLabel() const { return cells_[2].label; }
    std::shared_ptr<kit::Button> brandDelButton() const;
    std::shared_ptr<kit::Button> goodsDelButton() const;
    std::shared_ptr<kit::Button> priceDelButton() const;
    const std::vector<std::shared_ptr<kit::View>>& separatorLines() const { return lines_; }

protected:
    friend class kit::Creation;
    explicit XQLinkGoodsController(bool darkMode);

private:
    // Run by kit::create once the module is held by a shared pointer: builds the cells in `view`,
    // then the panel in the window.
    void runSetup();
    void setSearchState(InputType state);
    void setupViews();
    void setupInputViews();
    void fadePanel(const std::vector<std::shared_ptr<kit::View>>& views, double alpha,
                   std::function<void()> completion);
    void recordShowEvent(int64_t tag);
    // Puts the panel's views back on top of their window.
    void raisePanel();
    // Takes a new picture of what lies under the panel's blur.
    void refreshBackBlur();
    void refreshCell(size_t index, const std::string& value);

    struct InlineCell {
        std::shared_ptr<kit::View> container;
        std::shared_ptr<kit::Button> addButton;
        std::shared_ptr<kit::ImageView> editImage;
        std::shared_ptr<kit::Label> label;
        std::shared_ptr<XQEnlargeEdgeButton> deleteButton;
    };

    std::weak_ptr<XQLinkGoodsControllerDelegate> delegate_;
    std::shared_ptr<kit::View> view_;
    bool darkMode_ = false;
    int32_t containerType_ = 0;
    InputType searchState_ = InputType::brand;
    std::shared_ptr<ATGoodsModel> goodsModel_;
    std::weak_ptr<kit::Window> window_;
    std::shared_ptr<XQGoodsSearchViewController> searchController_;
    std::shared_ptr<kit::SearchBar> searchBar_;
    std::shared_ptr<kit::Button> confirmButton_;
    std::shared_ptr<kit::Label> brandAlreadyLabel_;
    std::shared_ptr<kit::View> backView_;
    std::shared_ptr<kit::TextField> inputPriceField_;
    std::shared_ptr<kit::ImageView> inputPriceLeftView_;
    std::shared_ptr<kit::Button> inputPriceNavBackground_;
    InlineCell cells_[3];
    std::vector<std::shared_ptr<kit::View>> lines_;
    uint64_t priceChangeTarget_ = 0;
    // Between an opening and the next hide; a fade-in that ends after a hide does nothing.
    bool panelOpen_ = false;
};
