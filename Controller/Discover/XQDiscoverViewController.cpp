/*
 * Shows a four-section grid: the live entrance, two rows of shortcuts and the member's clock-in
 * pieces, followed by an add piece. The pieces, today's marks and their date live in the saved
 * record cache_, which setup() loads before anything else uses it. Each appearance renews the date
 * and asks for the notice list, whose answer updates the numbers, seeds the clock-in list and
 * reloads the grid. Adding, moving and deleting all take a copy from clockInSource(), change it
 * and hand it back through setClockInSource(). The entrances clear their dots and push screens
 * made by the router.
 */
#include "Controller/Discover/XQDiscoverViewController.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Controller/Base/XQDotService.h"
#include "Controller/Base/XQNavItemTool.h"
#include "Controller/Discover/DiscoverFeature.h"
#include "Model/Routes/ClockInRoutes.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/LiveRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "Util/VexorConstants.h"
#include "api/notice/ATNoticeListFacade.h"
#include "core/AppDelegate.h"
#include "core/KQUserManager.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Clock.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/base/Reflection.h"

namespace {

// Set to true once the server's list has been copied into the record's own array. From then on
// that array counts even when it is empty.
constexpr const char* kDiscoverIsDefaultKey = "isDefault";
// Holds an object from clock-in id to 1 or 0, for example {"7": 1}; it is valid for the day stored
// under the date key.
constexpr const char* kDiscoverClockedKey = "clockedDict";
constexpr const char* kDiscoverDateKey = "clockInDateKey";
// Sections 0 to 2 hold one item each; the rules for moving, deleting and opening pieces apply to
// this section alone.
constexpr int64_t kDiscoverGridSection = 3;

double discoverScreenWidth()
{
    return kScreenSize().width;
}

// The local date as "YYYY-MM-DD".
std::string discoverLocalDate()
{
    auto seconds = static_cast<std::time_t>(std::floor(kit::Clock::now()));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 are written as 2000 and 01. The ten
    // characters and the terminator fit the 16 bytes.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

// Gives each member a record of their own: id 42 reads "XQDiscoverViewController_42". With no
// login id the plain name is used.
std::string discoverRecordName()
{
    std::string member = KQUserManager::sharedInstance().loginUserId();
    return member.empty() ? std::string("XQDiscoverViewController") : "XQDiscoverViewController_" + member;
}

} // namespace

std::shared_ptr<XQDiscoverViewController> XQDiscoverViewController::init()
{
    return kit::create<XQDiscoverViewController>();
}

XQDiscoverViewController::XQDiscoverViewController() = default;

XQDiscoverViewController::~XQDiscoverViewController() = default;

// Loads the record before the observer is added, because a clock-in notification goes straight to
// the record. Listening starts here and not in viewDidLoad(), so an addition does not depend on
// the view being loaded.
void XQDiscoverViewController::setup()
{
    XQViewController::setup();
    cache_ = RZAutoCodingWarp::readFromFileName(discoverRecordName());
    // A weak pointer, so the registered handler does not keep the controller alive.
    std::weak_ptr<XQDiscoverViewController> weak = kit::sharedFrom(this);
    addObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "kNotificationClockInAdd", [weak](const kit::Notification& notification) {
            if (auto self = weak.lock())
                self->receiveAddClockIn(notification);
        });
}

// --- Record ------------------------------------------------------------------------------------------------

bool XQDiscoverViewController::hasClockInList() const
{
    // A list exists if the own array has entries, if a server list was stored, or if the default
    // flag is true. The last case covers a member who deleted every piece: the list is empty, but
    // it is there.
    auto& dict = cache_->modelDict();
    if (!cache_->modelArray().empty() || dict.count(clockInKey))
        return true;
    auto it = dict.find(kDiscoverIsDefaultKey);
    return it != dict.end() && it->second.json() && it->second.json()->is_boolean() && it->second.json()->get<bool>();
}

// Returns a copy of the list to show. The own array wins when it has entries or the default flag
// is set; otherwise the stored server list is used. With the flag set, an empty array and three
// entries in the server list, the result is empty, so deleted pieces do not come back.
std::vector<ATClockInModel> XQDiscoverViewController::clockInSource() const
{
    std::vector<ATClockInModel> list;
    auto& dict = cache_->modelDict();
    bool isDefault = false;
    if (auto it = dict.find(kDiscoverIsDefaultKey); it != dict.end() && it->second.json() && it->second.json()->is_boolean())
        isDefault = it->second.json()->get<bool>();
    if (!cache_->modelArray().empty() || isDefault) {
        // Entries of another type are skipped. Row numbers in the grid refer to this filtered
        // list, so callers index into it and not into modelArray().
        for (const auto& item : cache_->modelArray())
            if (auto model = item.as<ATClockInModel>())
                list.push_back(*model);
        return list;
    }
    if (auto it = dict.find(clockInKey); it != dict.end())
        return it->second.asListOf<ATClockInModel>().value_or(std::vector<ATClockInModel>{});
    return list;
}

// Replaces the whole array, so callers pass the complete list and not just the change. Changes to
// the dictionary are made before this call; adoptServerList() calls save() itself on the path that
// does not come through here.
void XQDiscoverViewController::setClockInSource(std::vector<ATClockInModel> list)
{
    std::vector<kit::Object> objects;
    for (auto& model : list)
        objects.emplace_back(std::make_shared<ATClockInModel>(std::move(model)));
    cache_->resetModelArray(std::move(objects));
}

// JSON object keys are strings, so the id is converted for the lookup. A missing entry, a 0 or a
// value that is no number all count as not clocked in.
bool XQDiscoverViewController::isClocked(const ATClockInModel& model) const
{
    auto& dict = cache_->modelDict();
    auto it = dict.find(kDiscoverClockedKey);
    if (it == dict.end() || !it->second.json() || !it->second.json()->is_object())
        return false;
    const auto& marks = *it->second.json();
    auto mark = marks.find(std::to_string(model.clockInId));
    return mark != marks.end() && mark->is_number() && mark->get<double>() == 1;
}

// Clears the marks when the local day differs from the stored one; the list of pieces stays as it
// is. A record without a date is treated as a new day too.
void XQDiscoverViewController::updateClockDate()
{
    auto& dict = cache_->modelDict();
    std::string today = discoverLocalDate();
    std::string last;
    if (auto it = dict.find(kDiscoverDateKey); it != dict.end() && it->second.json() && it->second.json()->is_string())
        last = it->second.json()->get<std::string>();
    if (last == today)
        return;
    // The date and the empty marks are written together, so saved marks are never paired with the
    // wrong day by this step.
    dict[kDiscoverDateKey] = kit::Json(today);
    dict[kDiscoverClockedKey] = kit::Json::object();
    cache_->save();
    // Tests the field and not collectionView(), which would build the grid just to reload it.
    if (collectionView_)
        collectionView_->reloadData();
}

// Adds a piece at the end and sets its mark for today. A known id is not added twice, but its mark
// is still rewritten with the value given.
void XQDiscoverViewController::addClockIn(const ATClockInModel& model, bool clocked)
{
    // Without this test the single new piece would become the whole own array, and clockInSource()
    // would show it in place of the stored server list.
    if (!hasClockInList())
        return;
    auto list = clockInSource();
    bool present = std::any_of(list.begin(), list.end(),
                               [&](const ATClockInModel& entry) { return entry.clockInId == model.clockInId; });
    if (!present)
        list.push_back(model);
    auto& dict = cache_->modelDict();
    kit::Json marks = kit::Json::object();
    // Starts from the existing marks, so the other pieces keep theirs; a missing or malformed
    // value is replaced by an empty object.
    if (auto it = dict.find(kDiscoverClockedKey); it != dict.end() && it->second.json() && it->second.json()->is_object())
        marks = *it->second.json();
    marks[std::to_string(model.clockInId)] = clocked ? 1 : 0;
    dict[kDiscoverClockedKey] = marks;
    // Shown at the next reload (every notice answer reloads).
    setClockInSource(std::move(list));
}

// Stores the server's list on each answer but copies it into the own array just once, when the
// default flag is not yet true. Later answers therefore leave the member's order, additions and
// deletions alone.
void XQDiscoverViewController::adoptServerList(const std::vector<ATClockInModel>& list)
{
    auto& dict = cache_->modelDict();
    dict[clockInKey] = kit::Object(list);
    bool isDefault = false;
    if (auto it = dict.find(kDiscoverIsDefaultKey); it != dict.end() && it->second.json() && it->second.json()->is_boolean())
        isDefault = it->second.json()->get<bool>();
    if (!isDefault) {
        dict[kDiscoverIsDefaultKey] = kit::Json(true);
        setClockInSource(list);
    } else {
        cache_->save();
    }
    // Comes last because addClockIn() does nothing until a list exists, which the steps above
    // ensure. The hook may be unset; the clock-ins it gives are added as not clocked in.
    if (const auto& take = DiscoverFeature::hooks().takeWaitingClockIns)
        for (const auto& waiting : take())
            addClockIn(waiting, false);
}

void XQDiscoverViewController::receiveAddClockIn(const kit::Notification& notification)
{
    // Only a clock-in record ("clockInModel" with an id) is taken; anything else under the name is
    // ignored. "clocked" (default true) marks it clocked in today.
    const kit::Json& info = notification.userInfo;
    if (!info.is_object() || !info.contains("clockInModel") || !info["clockInModel"].is_object())
        return;
    auto model = kit::reflect::decode<ATClockInModel>(info["clockInModel"]);
    // The marks and the check for duplicates go by id, so a record with id 0 could not be told
    // apart from others like it.
    if (model.clockInId == 0)
        return;
    // Just an explicit false gives false; a missing "clocked" or one of another type, such as a
    // string, counts as true.
    bool clocked = !info.contains("clocked") || !info["clocked"].is_boolean() || info["clocked"].get<bool>();
    addClockIn(model, clocked);
}

// --- Life cycle ----------------------------------------------------------------------------------------------

std::shared_ptr<kit::CollectionView> XQDiscoverViewController::collectionView()
{
    // Builds the grid on the first call and returns the same one afterwards.
    if (collectionView_)
        return collectionView_;
    layout_ = std::make_shared<XQFlowLayout>();
    layout_->minimumLineSpacing = 7;
    // The spacing enters the piece width in sizeForItemAtIndexPath(): two gaps of 7 between three
    // columns. Change both together.
    layout_->minimumInteritemSpacing = 7;
    auto self = kit::sharedFrom(this);
    // The layout and the grid are held by the controller, so the pointers back to it are weak;
    // strong ones would form a cycle.
    layout_->setDelegate(std::weak_ptr<XQFlowLayoutDelegate>(self));
    collectionView_ = kit::CollectionView::create(view()->bounds(), layout_);
    collectionView_->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self));
    // The identifier decides the class that is made, and cellForItemAtIndexPath() casts without a
    // check, so each factory must return the class expected there.
    collectionView_->registerCell(oneCellIdentifer, [](const std::string& id) {
        return XQDiscoverOneCell::create(id, XQDotService::sharedInstance().registerParentDot({"identifyNum"}, 7));
    });
    collectionView_->registerCell(twoCellIdentifer, [](const std::string& id) {
        // The dot names given here are the ones the message entrances later hide, so a renamed dot
        // has to be changed in both places.
        auto& dots = XQDotService::sharedInstance();
        return XQDiscoverTwoCell::create(id, {dots.registerParentDot({"officialNum"}, 7),
                                              dots.registerParentDot({"trendsReplyNum", "trendsFavNum"}, 7),
                                              dots.registerChatDot("chatDotNum")});
    });
    collectionView_->registerCell(clockInIdentifer, [](const std::string& id) { return XQClockInPieceCell::create(id); });
    collectionView_->registerCell(clockInAddIdentifer, [](const std::string& id) { return XQClockInAddCell::create(id); });
    collectionView_->registerCell(liveEnterIdentifer, [](const std::string& id) { return XQLiveEnterCell::create(id); });
    collectionView_->registerSupplementaryView(kit::collectionElementKindSectionHeader, headerIdentifier,
                                    [](const std::string& id) { return XQClockInHeader::create(id); });
    return collectionView_;
}

void XQDiscoverViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    setTitle("发现");
    auto grid = collectionView();
    grid->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    grid->setShowsVerticalScrollIndicator(false);
    grid->setBackgroundColor(XQTheme::background);
    // The offset set next is the negative of the top inset, 64; if one changes, the other must
    // follow.
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(grid), kit::EdgeInsets{64, 0, 49, 0});
    grid->setContentOffset({0, -64}); // the live entrance at the top of the new inset
    std::weak_ptr<XQDiscoverViewController> weak = kit::sharedFrom(this);
    // The grid keeps the recognizer and the controller keeps the grid, so the handler holds the
    // controller weakly.
    auto press = std::make_shared<kit::LongPressGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->longPressCollectionView(recognizer);
    });
    press->minimumPressDuration = 0.25;
    grid->addGestureRecognizer(press);
    view()->addSubview(grid);
    // Asks for the notices when the application becomes active, without waiting for the next
    // viewWillAppear().
    activeObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationDidBecomeActiveNotification, [weak](const kit::Notification&) {
            if (auto self = weak.lock())
                self->requestMessage();
        });
    // The tool is kept in a member because its button is still needed after this; both the target
    // and the action refer weakly to the controller.
    navTool_ = XQNavItemTool::makeWithTarget(weak, kit::weakAction(weak, &XQDiscoverViewController::enterSearch));
    auto items = navTool_->registorLeftItem("");
    navTool_->leftButton()->setImage(kit::Image::named("icon_search_big"), kit::ControlState::normal);
    navigationItem().setLeftBarButtonItems(items);
}

// The date comes first: marks of an earlier day are gone before the answer reloads the grid or
// adds waiting clock-ins with marks for today.
void XQDiscoverViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    updateClockDate();
    requestMessage();
}

void XQDiscoverViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    kit::NotificationCenter::defaultCenter().post(kNotificationClockInDeleteButtonHiddenChanged);
}

// --- Notice list ---------------------------------------------------------------------------------------------

void XQDiscoverViewController::requestMessage()
{
    // The handler holds the controller strongly, so it stays alive until the answer has been
    // handled.
    std::string token = XQDeviceToken::sharedInstance().token();
    auto self = kit::sharedFrom(this);
    ATNoticeListFacade().listiosPushToken(token, token,
                             [self](std::shared_ptr<ATNoticeListResult> result, std::optional<kit::Error>,
                                            kit::LazyJson) {
                                 // A missing result or a status other than 200 leaves the numbers,
                                 // the rooms and the record as they were.
                                 if (!result || result->status != 200)
                                     return;
                                 const ATNoticeListModel& data = result->data;
                                 // The cell is null as long as the grid has not made it; its
                                 // numbers are then left out of this answer.
                                 if (auto cell = self->oneCell())
                                     cell->updateNumber(data.sellTotal, data.identifyTotal);
                                 if (auto cell = self->twoCell())
                                     cell->updateUnreadNum(data.officialNum, data.trendsReplyNum, 0);
                                 // The list and the rooms are stored before the reload, since the
                                 // data source methods read them while the grid is rebuilt.
                                 self->adoptServerList(data.clockIn);
                                 self->rooms_ = data.room;
                                 self->collectionView()->reloadData();
                                 // The header is the one last handed out by
                                 // viewForSupplementaryElementOfKind(); it is filled here because
                                 // that method sets no numbers.
                                 if (auto header = self->clockInHeaderView())
                                     header->fillNumber(data.clockTotal, data.clockNum);
                             });
}

// --- Data source ---------------------------------------------------------------------------------------------

int64_t XQDiscoverViewController::numberOfItemsInSection(kit::CollectionView&, int64_t section)
{
    // One more than the list for the add piece: with five clock-ins there are six items, and row 5
    // is the add piece. An empty list still shows it.
    if (section == kDiscoverGridSection)
        return static_cast<int64_t>(clockInSource().size()) + 1;
    return 1;
}

std::optional<kit::Size> XQDiscoverViewController::sizeForItemAtIndexPath(kit::CollectionView&,
                                                                          const kit::IndexPath& indexPath)
{
    const double w = discoverScreenWidth();
    switch (indexPath.section) {
    case 0:
        return kit::Size{w, XQLiveEnterCell::cellHeight()};
    case 1:
        return kit::Size{w, 75};
    case 2:
        return kit::Size{w, 45};
    default:
        // Three columns: 34 is the left and right inset of 10 plus two gaps of 7. At a width of
        // 375 this gives 341 / 3, rounded down to 113; three pieces and the 34 take 373, so the
        // third still fits in the row.
        return kit::Size{std::floor((w - 34) / 3), 100};
    }
}

std::optional<kit::EdgeInsets> XQDiscoverViewController::insetForSectionAtIndex(kit::CollectionView&, int64_t section)
{
    // The 10 on the left and right is part of the 34 subtracted in sizeForItemAtIndexPath().
    return section == kDiscoverGridSection ? kit::EdgeInsets{10, 10, 10, 10} : kit::EdgeInsets{0, 0, 0, 0};
}

std::optional<kit::Size> XQDiscoverViewController::referenceSizeForHeaderInSection(kit::CollectionView&,
                                                                                   int64_t section)
{
    // Tells the sections apart for headers; viewForSupplementaryElementOfKind() itself does not
    // look at the section.
    return section == kDiscoverGridSection ? kit::Size{discoverScreenWidth(), 40} : kit::Size{0, 0};
}

std::shared_ptr<kit::CollectionViewCell> XQDiscoverViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath)
{
    auto self = kit::sharedFrom(this);
    switch (indexPath.section) {
    case 0: {
        auto cell = std::static_pointer_cast<XQLiveEnterCell>(
            collectionView.dequeueReusableCellWithReuseIdentifier(liveEnterIdentifer, indexPath));
        // The cells of the first three sections are remembered as they are handed out;
        // requestMessage() reaches the shortcut cells this way to update their numbers.
        enterCell_ = cell;
        cell->setDelegate(std::weak_ptr<XQLiveEnterCellDelegate>(self));
        // Empty until the first good answer; the reload after that answer comes back here with the
        // rooms set.
        if (rooms_)
            cell->fillRooms(*rooms_);
        return cell;
    }
    case 1: {
        auto cell = std::static_pointer_cast<XQDiscoverOneCell>(
            collectionView.dequeueReusableCellWithReuseIdentifier(oneCellIdentifer, indexPath));
        oneCell_ = cell;
        cell->setDelegate(std::weak_ptr<XQDiscoverOneCellDelegate>(self));
        return cell;
    }
    case 2: {
        auto cell = std::static_pointer_cast<XQDiscoverTwoCell>(
            collectionView.dequeueReusableCellWithReuseIdentifier(twoCellIdentifer, indexPath));
        twoCell_ = cell;
        cell->setDelegate(std::weak_ptr<XQDiscoverTwoCellDelegate>(self));
        return cell;
    }
    default:
        break;
    }
    // The list is read anew for each piece, so the rows match the record as it is now.
    auto list = clockInSource();
    if (indexPath.row < static_cast<int64_t>(list.size())) {
        auto cell = std::static_pointer_cast<XQClockInPieceCell>(
            collectionView.dequeueReusableCellWithReuseIdentifier(clockInIdentifer, indexPath));
        // A reused piece may still show the delete button from an earlier long press, so it is
        // reset before it is filled.
        cell->deleteModel(false, false);
        const auto& model = list[static_cast<size_t>(indexPath.row)];
        cell->fillImage(model.icon, model.title, isClocked(model));
        cell->setDelegate(std::weak_ptr<XQClockInPieceCellDelegate>(self));
        return cell;
    }
    // The row just past the list is the add piece.
    return collectionView.dequeueReusableCellWithReuseIdentifier(clockInAddIdentifer, indexPath);
}

std::shared_ptr<kit::CollectionReusableView> XQDiscoverViewController::viewForSupplementaryElementOfKind(
    kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath)
{
    auto header = std::static_pointer_cast<XQClockInHeader>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, headerIdentifier, indexPath));
    clockInHeaderView_ = header;
    return header;
}

// --- Grid editing --------------------------------------------------------------------------------------------

bool XQDiscoverViewController::canMoveItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    // Admits the add piece as well; longPressCollectionView() is what keeps it from being lifted.
    return indexPath.section == kDiscoverGridSection;
}

// Refuses the slot of the add piece so that it stays last: with four clock-ins, rows 0 to 3 are
// accepted and row 4 is not.
bool XQDiscoverViewController::canMoveAtTargetIndexPath(const kit::IndexPath& target)
{
    return hasClockInList() && target.section == kDiscoverGridSection &&
           target.row != static_cast<int64_t>(clockInSource().size());
}

// Brings the record in line with a move made in the grid. Either row equal to the count is the add
// piece and ends the method without a change.
void XQDiscoverViewController::moveItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& source,
                                                   const kit::IndexPath& destination)
{
    kit::log::debug("move");
    if (!hasClockInList())
        return;
    auto list = clockInSource();
    auto count = static_cast<int64_t>(list.size());
    if (source.section != kDiscoverGridSection || destination.section != kDiscoverGridSection || source.row >= count ||
        destination.row >= count || source.row < 0 || destination.row < 0)
        return;
    ATClockInModel moved = list[static_cast<size_t>(source.row)];
    list.erase(list.begin() + source.row);
    // The destination is the index after removal: moving A in A B C D from row 0 to row 2 leaves B
    // C D, and inserting at 2 gives B C A D. As the destination is below the old count, it is at
    // most the end of the shortened list.
    list.insert(list.begin() + destination.row, moved);
    // Saved at once, so the order survives a restart.
    setClockInSource(std::move(list));
    XQAnalytics::recordEventVersion2Value("clockIn", "reorder");
}

// Works in two parts: the switch drives the drag, then the code after it puts the pressed piece
// into edit mode. Presses that change or end leave between the two, so a drag does not bring up
// delete buttons along its way.
void XQDiscoverViewController::longPressCollectionView(kit::GestureRecognizer& recognizer)
{
    auto grid = collectionView();
    kit::Point point = recognizer.locationInView(grid.get());
    auto count = static_cast<int64_t>(clockInSource().size());
    const auto state = recognizer.state();
    // The press lifts a piece (never the add piece) and drags it within the grid.
    switch (state) {
    case kit::GestureRecognizer::State::began: {
        auto path = grid->indexPathForItemAtPoint(point);
        // The break leaves the switch but not the method. For the add piece the later cast to
        // XQClockInPieceCell gives null, so no delete button is asked for there either.
        if (!path || path->section != kDiscoverGridSection || path->row >= count)
            break;
        auto piece = std::dynamic_pointer_cast<XQClockInPieceCell>(grid->cellForItemAtIndexPath(*path));
        // Posted before this piece shows its own button, so that a piece pressed earlier can drop
        // its button first. A piece already showing one is left alone.
        if (piece && !piece->deleteDisplay())
            kit::NotificationCenter::defaultCenter().post(kNotificationClockInDeleteButtonHiddenChanged);
        grid->beginInteractiveMovementForItemAtIndexPath(*path);
        grid->updateInteractiveMovementTargetPosition(recognizer.locationInView(recognizer.view().get()));
        break;
    }
    case kit::GestureRecognizer::State::changed:
        grid->updateInteractiveMovementTargetPosition(recognizer.locationInView(recognizer.view().get()));
        break;
    case kit::GestureRecognizer::State::ended:
        grid->endInteractiveMovement();
        break;
    // Any other state, such as a cancelled press, gives up the drag, so no piece is left lifted.
    default:
        grid->cancelInteractiveMovement();
        break;
    }
    if (state == kit::GestureRecognizer::State::changed || state == kit::GestureRecognizer::State::ended)
        return;
    // The pressed piece shows its delete button.
    auto path = grid->indexPathForItemAtPoint(point);
    if (!path) {
        kit::log::info("couldn't find index path");
        return;
    }
    if (auto piece = std::dynamic_pointer_cast<XQClockInPieceCell>(grid->cellForItemAtIndexPath(*path))) {
        piece->deleteModel(true, true);
        // Makes the next tap on an item leave edit mode, see didSelectItemAtIndexPath().
        editMode_ = true;
    }
}

// The row is looked up from the cell at this moment, because earlier moves or deletions may have
// shifted it. A cell that is no longer in the grid has no path and is ignored.
void XQDiscoverViewController::deletePieceCell(XQClockInPieceCell& cell)
{
    auto grid = collectionView();
    auto path = grid->indexPathForCell(cell);
    if (!path || path->section != kDiscoverGridSection)
        return;
    // The record and the grid change inside one batch, so the item counts before and after agree:
    // five clock-ins are six items, and after one deletion four are five. The block captures by
    // reference and so relies on being run before this method returns.
    grid->performBatchUpdates(
        [&] {
            auto list = clockInSource();
            if (hasClockInList() && path->row < static_cast<int64_t>(list.size())) {
                ATClockInModel removed = list[static_cast<size_t>(path->row)];
                // The reminder is cancelled by id while the removed entry is still at hand; an
                // unset hook is skipped.
                if (const auto& cancel = DiscoverFeature::hooks().cancelClockInReminder)
                    cancel(std::to_string(removed.clockInId));
                list.erase(list.begin() + path->row);
                setClockInSource(std::move(list));
            }
            grid->deleteItemsAtIndexPaths({*path});
            XQAnalytics::recordEventVersion2Value("clockIn", "delDiscover");
        },
        nullptr);
}

void XQDiscoverViewController::endEditing()
{
    editMode_ = false;
    // A broadcast, so the method needs no reference to the piece whose button is showing.
    kit::NotificationCenter::defaultCenter().post(kNotificationClockInDeleteButtonHiddenChanged);
}

// In edit mode a tap just ends the editing and opens nothing, whichever section it falls in.
// Otherwise taps count in the clock-in section alone; the cells above it report through their
// delegates.
void XQDiscoverViewController::didSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    if (editMode_) {
        endEditing();
        return;
    }
    if (indexPath.section != kDiscoverGridSection)
        return;
    auto list = clockInSource();
    // A row within the list opens that clock-in; the row after it is the add piece, which opens
    // the full list.
    if (indexPath.row < static_cast<int64_t>(list.size())) {
        XQAnalytics::recordEventVersion2Value("clockIn", "discover");
        XQClockInMainRoute route;
        route.clockInModel = list[static_cast<size_t>(indexPath.row)];
        route.clockInId = route.clockInModel.clockInId;
        push(ScreenRouter::shared().make(route));
        return;
    }
    XQAnalytics::recordEventVersion2Value("clockIn", "enterAll");
    push(ScreenRouter::shared().make(XQClockInListRoute{}));
}

// --- Entrances -----------------------------------------------------------------------------------------------

void XQDiscoverViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    // Without a navigation controller, or when the router has no screen for the route, nothing
    // happens.
    auto nav = navigationController();
    if (nav && screen)
        nav->pushViewController(screen, true);
}

void XQDiscoverViewController::sellTaped()
{
    XQAnalytics::recordEventValue("discoveryHome", "calendar");
    push(ScreenRouter::shared().make(XQSellCalendarRoute{}));
}

void XQDiscoverViewController::identifyTaped()
{
    XQAnalytics::recordEventValue("discoveryHome", "identify");
    // Hides the dot registered under the same name for the shortcut cell in collectionView().
    XQDotService::sharedInstance().hiddenParentDot({"identifyNum"});
    push(ScreenRouter::shared().make(XQIdentifyHomeRoute{}));
}

// Shared by the three message entrances, which differ in page and dots: notices use page 0,
// replies page 1 and chats page 2.
void XQDiscoverViewController::openMessageCenter(int page, const std::function<void()>& beforePush)
{
    // The router's centre comes scrolled to the page, its title selected and the page's list asked
    // for; the opener's dot call goes between that and the push.
    auto center = ScreenRouter::shared().make(XQMessageCenterRoute{.page = page});
    // Calling an empty std::function throws, so an opener without a dot call may pass none.
    if (beforePush)
        beforePush();
    push(center);
}

void XQDiscoverViewController::gotoMessageNotice()
{
    XQAnalytics::recordEventValue("discoveryHome", "notice");
    openMessageCenter(0, [] { XQDotService::sharedInstance().hiddenParentDot({"officialNum"}); });
}

void XQDiscoverViewController::gotoMessageReply()
{
    XQAnalytics::recordEventValue("discoveryHome", "favNotice");
    openMessageCenter(1, [] { XQDotService::sharedInstance().hiddenParentDot({"trendsReplyNum", "trendsFavNum"}); });
}

void XQDiscoverViewController::gotoMessageZan()
{
    // The inner chat dot is handled right away, under two names: the joined key for the parent dot
    // and the plain key for the chat dot. The outer "chatDotNum" waits for the step before the
    // push.
    auto& dots = XQDotService::sharedInstance();
    dots.focusParentDot({std::string(XQLeanCloudKey) + XQChatInnerDotKey}, true);
    dots.hiddenChatDot(XQChatInnerDotKey);
    XQAnalytics::recordEventValue("discoveryHome", "message");
    openMessageCenter(2, [] { XQDotService::sharedInstance().hiddenChatDot("chatDotNum"); });
}

// The route carries the room's id and not the model. The event value ends in the user name from
// room.kol, so a name "abc" is recorded as "enterRoomabc".
void XQDiscoverViewController::enterLiveRoom(const ATRoomModel& room)
{
    push(ScreenRouter::shared().make(XQLiveRoomTempRoute{.roomId = room.roomId}));
    XQAnalytics::recordEventVersion2Value("live", "enterRoom" + room.kol.userInfo.userName);
}

void XQDiscoverViewController::applyToBeKol()
{
    push(ScreenRouter::shared().make(XQKolApplyRoute{}));
}

// Action of the left bar button set up in viewDidLoad(); the search opens on its first tab.
void XQDiscoverViewController::enterSearch()
{
    push(ScreenRouter::shared().make(XQSearchTopicRoute{.defaultTabIndex = 0}));
}
