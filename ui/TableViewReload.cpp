/*
 * Reloads the table in both cases and only then, if asked, puts a fade transition on its layer, so
 * the plain path returns before a transition is made.
 */
#include "ui/TableViewReload.h"

#include "kit/ui/Animation.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TimingFunction.h"

namespace TableViewReload {

void reloadDataWithAnimated(kit::TableView& tableView, bool animated)
{
    tableView.reloadData();
    if (!animated)
        return;
    auto transition = kit::Transition::make(kit::Transition::Type::fade);
    transition->duration = 0.3;
    transition->timingFunction = kit::TimingFunction::easeOut();
    kit::addAnimation(tableView.layer(), transition, "UITableViewReloadDataAnimationKey");
}

} // namespace TableViewReload
