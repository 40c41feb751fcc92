/*
 * Stacks two centred labels in a header of fixed frame. The label getters build their label when
 * first called and hand back the same object afterwards, so setup and fillModel work on shared
 * views. setup places the labels once; fillModel then changes nothing but their texts, and can be
 * called again for another question.
 */
#include "View/Live/XQLiveConsultingHeaderIntroView.h"

#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQLiveConsultingHeaderIntroView> XQLiveConsultingHeaderIntroView::create(const kit::Rect& frame)
{
    auto view = kit::create<XQLiveConsultingHeaderIntroView>();
    view->setFrame(frame);
    return view;
}

void XQLiveConsultingHeaderIntroView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::fromHex(0x21232B));
    // shared_from_this needs a shared_ptr that already owns the view, so setup cannot be called
    // from the constructor.
    auto self = shared_from_this();
    auto quest = questLabel();
    auto name = nameLabel();
    addSubview(quest);
    addSubview(name);
    // The question hangs from the top and the name from the bottom, with nothing tying one to the
    // other, so the height has to come from the frame passed to create.
    kit::makeConstraints(quest, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(self).offset(6);
        make.centerX().equalTo(self);
        make.left().equalTo(self).offset(15);
        make.right().equalTo(self).offset(-15);
    });
    kit::makeConstraints(name, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(self).offset(-7);
        make.centerX().equalTo(quest);
        make.left().equalTo(self).offset(15);
        make.right().equalTo(self).offset(-15);
    });
}

const std::shared_ptr<kit::Label>& XQLiveConsultingHeaderIntroView::questLabel()
{
    // The null check lets setup or fillModel come first without a second label being made.
    if (!questLabel_) {
        questLabel_ = kit::Label::create();
        questLabel_->setFont(XQTheme::fontRegular(15));
        questLabel_->setTextColor(kit::Color::whiteColor());
        questLabel_->setTextAlignment(kit::TextAlignment::center);
        questLabel_->setNumberOfLines(2);
    }
    return questLabel_;
}

const std::shared_ptr<kit::Label>& XQLiveConsultingHeaderIntroView::nameLabel()
{
    if (!nameLabel_) {
        nameLabel_ = kit::Label::create();
        nameLabel_->setFont(XQTheme::fontRegular(12));
        nameLabel_->setTextColor(XQTheme::lightGrayText);
        nameLabel_->setTextAlignment(kit::TextAlignment::center);
    }
    return nameLabel_;
}

void XQLiveConsultingHeaderIntroView::fillModel(const ATSolveModel& question)
{
    questLabel()->setText(question.question);
    nameLabel()->setText(question.userInfo.userName + " 正在向主播咨询...");
}
