/*
 * Lays out a waiting screen with a disabled button, then fills it from the server's answer about
 * who may create a topic. viewDidLoad builds the fixed views and shows the hud, viewWillAppear
 * starts fetchRestraint, and a good answer is stored in restraintModel_ before refreshUI draws it.
 * refreshUI rebuilds the list of conditions and hangs the button below it, so it can run again for
 * each new answer. The two ways out push another screen on the same navigation controller.
 */
#include "Controller/Forum/XQForumPreCreateViewController.h"

#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"

#include "Controller/Forum/XQForumCreatePostsViewController.h"
#include "Model/Routes/LoginRoutes.h"
#include "core/ScreenRouter.h"
#include "Util/VexorConstants.h"
#include "View/Forum/XQCreateForumStepView.h"
#include "api/forum/ATForumRestraintFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQForumPreCreateViewController> XQForumPreCreateViewController::init()
{
    return kit::create<XQForumPreCreateViewController>();
}

std::shared_ptr<kit::Label> XQForumPreCreateViewController::titleLabel()
{
    // Made once and kept, so the layout in viewDidLoad and the later constraints in refreshUI
    // refer to the same label.
    if (!titleLabel_)
        titleLabel_ = kit::Label::create();
    return titleLabel_;
}

std::shared_ptr<kit::Button> XQForumPreCreateViewController::createButton()
{
    if (!createButton_)
        createButton_ = kit::create<kit::Button>();
    return createButton_;
}

std::shared_ptr<kit::Label> XQForumPreCreateViewController::lastLabel()
{
    if (!lastLabel_)
        lastLabel_ = kit::Label::create();
    return lastLabel_;
}

std::shared_ptr<XQCreateForumStepView> XQForumPreCreateViewController::stepView()
{
    if (!stepView_)
        stepView_ = XQCreateForumStepView::init();
    return stepView_;
}

void XQForumPreCreateViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("创建话题");
    auto root = view();
    double screenHeight = kit::Screen::mainScreen().bounds().size.height;

    auto step = stepView();
    root->addSubview(step);
    step->setStep(XQCreateForumStep::create);
    kit::makeConstraints(step, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(250.0);
        make.height().equalTo(40.0);
        // Placed by share of the screen height: on a screen 667 points high the steps start at
        // about 100 points and the title, at 0.25, at about 167.
        make.top().equalTo(root).offset(screenHeight * 0.15);
        make.centerX().equalTo(root);
    });

    auto button = createButton();
    root->addSubview(button);
    button->setTitle("立即创建", kit::ControlState::normal);
    button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
    button->titleLabel()->setFont(kit::Font::systemFont(16));
    // Stays disabled until refreshUI gets an answer with isAllow above 0, so nobody can go on
    // before the conditions are known.
    button->setEnabled(false);
    // This screen owns the button, so the action gets a weak pointer; a strong one would let the
    // two keep each other alive.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    button->addTarget(kit::weakAction(weak, &XQForumPreCreateViewController::enterCreatePosts),
                      kit::ControlEvents::touchUpInside);
    button->setClipsToBounds(true);
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(XQTheme::lightGrayText);
    button->layer().setCornerRadius(4);
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        // A provisional place until the first answer; refreshUI drops these constraints and ties
        // the button to the conditions instead.
        make.bottom().equalTo(root).offset(-210);
        make.width().equalTo(120.0);
        make.height().equalTo(43.0);
    });

    auto title = titleLabel();
    title->setText("需要满足以下条件才可以创建");
    title->setFont(kit::Font::boldSystemFont(17));
    title->setTextColor(XQTheme::darkGrayText);
    root->addSubview(title);
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        make.top().equalTo(root).offset(screenHeight * 0.25);
    });

    auto last = lastLabel();
    last->setFont(XQTheme::fontRegular(14));
    last->setTextColor(XQTheme::lightGrayText);
    root->addSubview(last);
    // Tied to the button and not to the root, so the label follows when refreshUI moves the
    // button.
    kit::makeConstraints(last, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(button)).offset(10);
        make.centerX().equalTo(root);
    });
    // Covers only the wait for the first answer: fetchRestraint hides the hud but does not show
    // one, so later fetches run unseen behind the old conditions.
    KQUtil::showHud(root);
}

void XQForumPreCreateViewController::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setTranslucent(true);
        navigation->setNavigationBarHidden(false, animated);
    }
    XQViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTitleTextAttributes({std::nullopt, XQTheme::fontRegular(17)});
    fetchRestraint();
}

void XQForumPreCreateViewController::fetchRestraint()
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATForumRestraintFacade().restraintCompletion([weak](std::shared_ptr<ATForumRestraintResult> result,
                                                        std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
        // The answer can arrive after the screen has gone; the weak pointer then gives null and
        // nothing is touched.
        auto self = std::dynamic_pointer_cast<XQForumPreCreateViewController>(weak.lock());
        if (!self)
            return;
        // Hidden before the status is checked, so a failed fetch does not leave the hud standing.
        KQUtil::hideHud(self->view());
        if (!result || result->status != 200)
            return;
        self->restraintModel_ = result->data;
        self->refreshUI();
    });
}

void XQForumPreCreateViewController::refreshUI()
{
    if (!restraintModel_)
        return;
    auto root = view();
    bool allowed = restraintModel_->isAllow > 0;
    auto button = createButton();
    button->setEnabled(allowed);
    button->layer().setBorderColor(allowed ? XQTheme::theme : XQTheme::lightGrayText);

    // Each answer brings a new list view. Without removing the old one, a second appearance would
    // stack two lists at the same place.
    if (preView_)
        preView_->removeFromSuperview();
    preView_ = XQPreView::initWithMsgs(restraintModel_->list, 0);
    preView_->setDelegate(std::dynamic_pointer_cast<XQPreViewDelegate>(shared_from_this()));
    root->addSubview(preView_);
    kit::makeConstraints(preView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(titleLabel())).offset(35);
        make.centerX().equalTo(root);
        make.width().equalTo(180.0);
    });
    // Remade and not added to: the bottom offset of -210 from viewDidLoad would compete with the
    // new top and fixed height. The column now runs title, 35 points, conditions, 35 points,
    // button, 10 points, lastLabel_.
    kit::remakeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(preView_)).offset(35);
        make.centerX().equalTo(root);
        make.width().equalTo(120.0);
        make.height().equalTo(43.0);
    });
    lastLabel()->setText("今天还可以申请" + std::to_string(restraintModel_->count) + "次");
}

void XQForumPreCreateViewController::enterCreatePosts()
{
    XQAnalytics::recordEventValue("topicPage", "createPromptly");
    auto navigation = navigationController();
    if (!navigation)
        return;
    navigation->pushViewController(XQForumCreatePostsViewController::init(), true);
    // After the push this screen is the second from the end. Taking it out turns [list, this,
    // create] into [list, create], so going back from the create screen skips the conditions. The
    // shorter stack is set without animation, since the push already animates.
    auto stack = navigation->viewControllers();
    if (stack.size() >= 2) {
        stack.erase(stack.end() - 2);
        navigation->setViewControllers(stack, false);
    }
}

void XQForumPreCreateViewController::bindMobile()
{
    // The conditions stay until a new answer replaces them, so a failed fetch on return keeps them.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto profile = KQUserManager::sharedInstance().getUserInfo();
    // The form is pushed only when the router returns a screen; otherwise the member stays here.
    if (auto bind = ScreenRouter::shared().make(XQRegisterRoute{.mode = XQRegisterRoute::modeBind, .userInfo = profile}))
        navigation->pushViewController(bind, true);
}
