#pragma once

#include <memory>

namespace kit {
class TableView;
}

// Reloads a table; when animated, the reload fades in over 0.3 s (ease-out) through a transition
// on the table's layer under "UITableViewReloadDataAnimationKey".
namespace TableViewReload {

void reloadDataWithAnimated(kit::TableView& tableView, bool animated);

} // namespace TableViewReload
