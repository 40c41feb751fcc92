/*
 * Feeds the results table of the mention search. Each new text filters the followed users locally;
 * a tap on the extra row in section 1 asks the server, whose answer replaces that list, and hides
 * the row until the text changes. Both ways fill the same dataSource_ and then ask the picker to
 * reload, so rows and array stay in step. The picker is held weakly, and without it the results
 * are still updated but nothing is redrawn.
 */
#include "Tools/Compose/XQAtSearchDelegateImpl.h"

#include <algorithm>
#include <cctype>

#include "View/Publish/XQAtTableViewCell.h"
#include "View/Publish/XQSearchMoreCell.h"
#include "api/search/ATSearchIndexFacade.h"
#include "core/XQAnalytics.h"

namespace {

std::string lowerLatin(std::string text)
{
    // Bytes from 0x80 up are parts of multi-byte UTF-8 characters and pass unchanged. The unsigned
    // parameter matters, because std::tolower is undefined for most negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return text;
}

} // namespace

bool XQAtSearchDelegateImpl::containsString(const std::optional<std::string>& text, const std::string& other)
{
    return text && !other.empty() && text->find(other) != std::string::npos;
}

void XQAtSearchDelegateImpl::updateInputString(const std::string& text)
{
    inputString_ = text;
    remoteSearchMode_ = false;
    dataSource_.clear();
    std::string wanted = lowerLatin(text);
    for (const auto& [entry, initial] : allFollowUsersArray_) {
        // Both sides are lowered first, so "an" finds "Anna". An empty text matches nobody, which
        // leaves just the row for the server search.
        if (entry->isSelected == 0 && containsString(lowerLatin(entry->userInfo.userName), wanted))
            dataSource_.push_back(entry);
    }
    if (auto picker = atViewController.lock())
        picker->reloadSearchTableView();
}

void XQAtSearchDelegateImpl::searchMore()
{
    // Set before the request so that the reload at the end takes the extra row away at once. The
    // local results stay until a usable answer comes, and remain if the request fails.
    remoteSearchMode_ = true;
    std::weak_ptr<XQAtSearchDelegateImpl> weak = weak_from_this();
    const std::string asked = inputString_;
    ATSearchIndexFacade().indexlimit(1000, 1, 1, asked,
                                     [weak, asked](std::shared_ptr<ATSearchIndexResult> result,
                                                   std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                         auto self = weak.lock();
                                         // An answer for an earlier text changes nothing.
                                         if (!self || !result || result->status != 200 || asked != self->inputString_)
                                             return;
                                         self->dataSource_.clear();
                                         // These are new objects, not those of the picker's lists,
                                         // so the picker has to match users by id.
                                         for (const auto& entry : result->data.list)
                                             self->dataSource_.push_back(std::make_shared<ATUsersStatusModel>(entry));
                                         if (auto picker = self->atViewController.lock())
                                             picker->reloadSearchTableView();
                                     });
    if (auto picker = atViewController.lock())
        picker->reloadSearchTableView();
}

int64_t XQAtSearchDelegateImpl::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

int64_t XQAtSearchDelegateImpl::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (section == 0)
        return static_cast<int64_t>(dataSource_.size());
    return remoteSearchMode_ ? 0 : 1;
}

std::shared_ptr<kit::TableViewCell> XQAtSearchDelegateImpl::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                  const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<XQAtTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(XQAtTableViewCell::kReuseIdentifier));
        // The same identifier serves both kinds of cell, so the kind is checked before reuse.
        if (!cell || !cell->searchResultMode())
            cell = XQAtTableViewCell::initWithSearchResultMode();
        if (static_cast<size_t>(indexPath.row) < dataSource_.size())
            cell->fillModel(*dataSource_[indexPath.row]);
        // Comes after fillModel, so that a result shows as unmarked whatever its model says.
        cell->setButtonSelected(false);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<XQSearchMoreCell>(
        tableView.dequeueReusableCellWithIdentifier(XQSearchMoreCell::kReuseIdentifier));
    if (!cell)
        cell = XQSearchMoreCell::create();
    cell->setSearchText(inputString_);
    return cell;
}

std::optional<double> XQAtSearchDelegateImpl::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQAtTableViewCell::kRowHeight;
}

void XQAtSearchDelegateImpl::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 1) {
        XQAnalytics::recordEvent("atFuction", kit::Json{{"version_1", "searchMore"}});
        searchMore();
        return;
    }
    if (static_cast<size_t>(indexPath.row) >= dataSource_.size())
        return;
    // A copy of the pointer, so the entry outlives any change to dataSource_ while the picker
    // closes the search.
    XQAtEntry entry = dataSource_[indexPath.row];
    if (auto picker = atViewController.lock())
        picker->addSearchResult(entry);
}
