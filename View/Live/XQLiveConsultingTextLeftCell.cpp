/*
 * Shows a text row whose height follows from the wrapped text. There is nothing to load, so
 * fillDialog simply passes on to fillDialogForHeight, and a measured row and a shown row are
 * filled by the same code.
 */
#include "View/Live/XQLiveConsultingTextLeftCell.h"

#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQLiveConsultingTextLeftCell>
XQLiveConsultingTextLeftCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQLiveConsultingTextLeftCell>(style, std::move(reuseIdentifier));
}

void XQLiveConsultingTextLeftCell::setupConstraints()
{
    auto content = contentView();
    dotView_ = makeDot();
    messageLabel_ = kit::Label::create();
    messageLabel_->setFont(XQTheme::fontRegular(12));
    messageLabel_->setTextColor(XQTheme::brightTeal);
    // Zero lifts the line limit, and the preferred width below tells the label where to wrap. The
    // label has no right constraint, so that width is what holds long text to maxMsgWidth.
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setPreferredMaxLayoutWidth(maxMsgWidth());
    content->addSubview(dotView_);
    content->addSubview(messageLabel_);
    // The dot hangs from the label's top rather than its centre, so it stays beside the first line
    // however many follow.
    kit::makeConstraints(dotView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{5, 5});
        make.left().equalTo(content).offset(10);
        make.top().equalTo(kit::topAnchor(messageLabel_)).offset(5);
    });
    // Top and bottom together carry the label's height to the row: text 30 high makes a row of 41.
    kit::makeConstraints(messageLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content);
        make.left().equalTo(kit::rightAnchor(dotView_)).offset(6);
        make.bottom().equalTo(content).offset(-11);
    });
}

void XQLiveConsultingTextLeftCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                              const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    fillDialogForHeight(model, lastModel);
}

void XQLiveConsultingTextLeftCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                                       const std::shared_ptr<XQChatMessageModel>&)
{
    // The null check here serves fillDialog too; a null line keeps the previous text.
    if (model)
        messageLabel_->setText(model->content);
}
