/*
 * Supplies what the goods feed rows have in common: views made on first read, the separator, the
 * author tap and the sending of likes. sendFav changes the record at once, then books the answers
 * in a ledger shared by all rows, because several taps on a record may be under way together. Once
 * the last of them is answered, the confirmed values go back into the record and, if the row still
 * shows it, into the bar. Delegate, author and liked record are held weakly, so a late tap or
 * answer does nothing to an object that is gone.
 */
#include "View/Goods/XQGAllBaseCell.h"

#include <algorithm>
#include <map>

#include "Util/VexorConstants.h"
#include "View/Base/XQGoodsFavReplyView.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace {
std::shared_ptr<kit::Label> rowLabel(double size, kit::Color color)
{
    auto label = kit::Label::create();
    label->setFont(kit::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}
} // namespace

// The tile side is worked out once, here: a 375 pt wide screen gives (375 - 24) / 3 = 117. It does
// not follow a later change of the screen's size.
XQGAllBaseCell::XQGAllBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier)),
      width_(static_cast<float>((kScreenSize().width - 24) / 3))
{
}

const std::shared_ptr<kit::Label>& XQGAllBaseCell::timeLabel()
{
    // A label handed in through the setter before the first read is kept, and the default is then
    // not made. The other accessors work the same way.
    if (!timeLabel_)
        timeLabel_ = rowLabel(13, XQTheme::lightGrayText);
    return timeLabel_;
}

const std::shared_ptr<kit::ImageView>& XQGAllBaseCell::headerImageView()
{
    if (!headerImageView_) {
        headerImageView_ = kit::ImageView::create();
        headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
        // Aspect fill lets a picture that is not square reach past the view's edges, so it is
        // clipped.
        headerImageView_->setClipsToBounds(true);
        headerImageView_->setUserInteractionEnabled(true);
        // The cell owns the picture, which owns the recogniser, so a strong capture would be a
        // cycle. The cell must already be held by a shared_ptr when this is first read, or the tap
        // finds no cell.
        std::weak_ptr<kit::View> weak = weak_from_this();
        headerImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto cell = std::static_pointer_cast<XQGAllBaseCell>(weak.lock()))
                cell->headerImageViewTaped();
        }));
    }
    return headerImageView_;
}

const std::shared_ptr<kit::Label>& XQGAllBaseCell::userNameLabel()
{
    if (!userNameLabel_)
        userNameLabel_ = rowLabel(13, XQTheme::lightGrayText);
    return userNameLabel_;
}

const std::shared_ptr<kit::Label>& XQGAllBaseCell::contentLabel()
{
    if (!contentLabel_)
        contentLabel_ = rowLabel(17, XQTheme::black);
    return contentLabel_;
}

const std::shared_ptr<kit::View>& XQGAllBaseCell::line()
{
    if (!line_) {
        line_ = kit::View::create();
        line_->setBackgroundColor(XQTheme::line);
    }
    return line_;
}

const std::shared_ptr<XQGoodsFavReplyView>& XQGAllBaseCell::favReplyView()
{
    // Made without a size and not added to the row here; a row class that shows the bar has to add
    // and place it.
    if (!favReplyView_)
        favReplyView_ = XQGoodsFavReplyView::initWithFrame({});
    return favReplyView_;
}

void XQGAllBaseCell::setupConstraints()
{
    auto cv = contentView();
    cv->addSubview(line());
    kit::updateConstraints(line(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(cv).offset(10);
        make.bottom().equalTo(cv);
        make.width().equalTo(kScreenSize().width - 10);
        make.height().equalTo(0.5);
    });
}

// Locking holds the author for the length of the call. If the list has dropped the record or there
// is no delegate, the tap does nothing.
void XQGAllBaseCell::headerImageViewTaped()
{
    auto owner = delegate_.lock();
    auto author = userInfo_.lock();
    if (owner && author)
        owner->enterMyPage(*author);
}

// Callers must stop on false. Without a delegate a guest is refused with no prompt.
bool XQGAllBaseCell::memberMayAct()
{
    if (isLogin())
        return true;
    if (auto owner = delegate_.lock())
        owner->askGuestToLogin();
    return false;
}

namespace {
// What the server last confirmed of one record's like (or collect) while taps on it are on their
// way; when the last answer is in, the record shows that, whatever order the answers came in. (A
// request the client never answers, one whose login expired, leaves its entry until a record of
// a rebuilt screen takes the address.)
struct FavLedger {
    // Tells this record from a later one that happens to lie at the same address.
    std::weak_ptr<void> record;
    int inFlight = 0;
    int32_t flag = 0;
    int32_t count = 0;
};

// Keyed by the address of the flag, so a like and a collect in one record keep separate ledgers,
// while two rows showing the same record share one. No lock guards the map, so taps and answers
// must come on one thread.
std::map<const int32_t*, FavLedger>& favLedgers()
{
    static std::map<const int32_t*, FavLedger> ledgers;
    return ledgers;
}

// Compares ownership and not the pointers, which still works after a record has been freed, when
// lock would return null for both.
bool sameRecord(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}
} // namespace

void XQGAllBaseCell::sendFav(const std::shared_ptr<void>& owner, int32_t& flag, int32_t& count, int32_t replyCount,
                             const FavSender& send)
{
    const std::weak_ptr<void> record = owner;
    auto& ledgers = favLedgers();
    auto found = ledgers.find(&flag);
    // The starting values are taken before the flip below, and just when no tap is pending;
    // otherwise flag and count would already contain unconfirmed changes.
    if (found == ledgers.end() || !sameRecord(found->second.record, record) || found->second.inFlight == 0)
        found = ledgers.insert_or_assign(&flag, FavLedger{record, 0, flag == 1 ? 1 : 0, count}).first;
    ++found->second.inFlight;

    const bool adding = flag != 1;
    flag = adding ? 1 : 0;
    count = adding ? count + 1 : std::max(0, count - 1);
    // Raw addresses into the record. The answer writes through them only after locking the record,
    // so a pending request need not keep it alive.
    int32_t* flagAt = &flag;
    int32_t* countAt = &count;
    // The row may be reused before the answer comes; comparing with this later keeps one record's
    // counts off another's bar.
    const void* shown = favRecord_;
    std::weak_ptr<kit::View> weak = weak_from_this();
    send(adding, [=](bool ok, const std::string& msg) {
        auto& all = favLedgers();
        auto entry = all.find(flagAt);
        const bool tracked = entry != all.end() && sameRecord(entry->second.record, record);
        auto alive = record.lock();
        auto cell = std::static_pointer_cast<XQGAllBaseCell>(weak.lock());
        if (!ok && !msg.empty()) {
            std::shared_ptr<kit::View> host = cell ? cell->window() : nullptr;
            KQUtil::showText(msg, host ? host : kit::Window::keyWindow());
        }
        if (!tracked)
            return;
        FavLedger& ledger = entry->second;
        --ledger.inFlight;
        // Counts an accepted tap only if it changes the confirmed state. From 0 and 7, a like and
        // then an unlike: the accepted like makes the ledger 1 and 8, the refused unlike leaves
        // it, and the record settles on 1 and 8 although it showed 0 and 7 meanwhile.
        if (ok && ledger.flag != (adding ? 1 : 0)) {
            ledger.flag = adding ? 1 : 0;
            ledger.count = adding ? ledger.count + 1 : std::max(0, ledger.count - 1);
        }
        if (ledger.inFlight > 0)
            return; // a later tap's answer settles the record
        // Copied out first, because ledger refers into the entry that erase destroys. The erase
        // comes before the check on the record, so a freed record leaves no entry behind.
        const int32_t settledFlag = ledger.flag;
        const int32_t settledCount = ledger.count;
        all.erase(entry);
        if (!alive)
            return;
        *flagAt = settledFlag;
        *countAt = settledCount;
        if (cell && cell->favRecord_ == shown)
            cell->favReplyView()->refreshFav(settledCount, replyCount, settledFlag == 1);
    });
}
