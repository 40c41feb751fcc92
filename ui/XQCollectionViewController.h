#pragma once

#include <memory>

#include "ui/XQPageableViewController.h"

namespace kit {
class CollectionView;
class TableView;
} // namespace kit

// The collection flavour of the paging core: it only holds the collection view its subclass sets;
// the subclass provides every operation the core leaves open.
class XQCollectionViewController : public XQPageableViewController {
public:
    std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_; }
    void setCollectionView(std::shared_ptr<kit::CollectionView> view) { collectionView_ = std::move(view); }

protected:
    friend class kit::Creation;

private:
    std::shared_ptr<kit::CollectionView> collectionView_;
};

// A bare holder of a paged table view.
class UIViewController_Pagination {
public:
    std::shared_ptr<kit::TableView> pageinationTableView() const { return pageinationTableView_; }
    void setPageinationTableView(std::shared_ptr<kit::TableView> view) { pageinationTableView_ = std::move(view); }

private:
    std::shared_ptr<kit::TableView> pageinationTableView_;
};
