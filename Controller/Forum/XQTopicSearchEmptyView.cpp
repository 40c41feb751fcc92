/*
 * Builds the empty state from a label and a button chained by constraints: the label hangs from
 * the view's top, the button from the label.
 */
#include "Controller/Forum/XQTopicSearchEmptyView.h"

#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

std::shared_ptr<kit::View> makeTopicSearchEmptyView(std::function<void()> create)
{
    auto empty = kit::View::create();
    empty->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create();
    label->setText("暂时没有这个话题哦");
    label->setFont(XQTheme::fontRegular(17));
    label->setTextColor(XQTheme::grayText);
    empty->addSubview(label);
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(empty);
        // The offset is worked out once, from the screen bounds at this moment: 800 points of
        // height give 200, and a later rotation doesn't change it.
        make.top().equalTo(empty).offset(kit::Screen::mainScreen().bounds().size.height / 4);
    });
    auto button = kit::create<kit::Button>();
    button->setTitle("去创建", kit::ControlState::normal);
    button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button->layer().setCornerRadius(4);
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(XQTheme::theme);
    button->setClipsToBounds(true);
    // Whatever `create` captures lives on with the button, so an owner of this view should capture
    // itself weakly.
    button->addTarget(std::move(create), kit::ControlEvents::touchUpInside);
    empty->addSubview(button);
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(120.0);
        make.height().equalTo(40.0);
        make.centerX().equalTo(empty);
        make.top().equalTo(kit::bottomAnchor(label)).offset(40);
    });
    return empty;
}
