/*
 * Shows a vote in six rows that are built once and reused for every model. updateVoteModel first
 * resets the rows to tappable titles, then fills them if a choice is already set. buttonTaped
 * changes the shared model and the rows at once and sends the request alongside; a failed reply
 * undoes the change in the model and, if this view still shows that model, in the rows. Each
 * refresh raises the generation, which cancels bar fills still waiting for their delay.
 */
#include "View/Trends/XQVoteView.h"

#include <cstdio>

#include "Util/VexorConstants.h"
#include "api/trend/ATTrendVoteFacade.h"
#include "api/trend/ATVoteModel.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/net/Error.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Slider.h"
#include "kit/ui/ViewAnimation.h"

std::shared_ptr<XQVoteView> XQVoteView::init()
{
    return kit::create<XQVoteView>();
}

XQVoteView::XQVoteView() : kit::View(kit::Rect{}) {}

// Each share is rounded by itself, so displayed shares need not add up to 100: three options with
// one vote each show "33.3%" three times.
std::string XQVoteView::percentText(int32_t count, int32_t total)
{
    float p = total > 0 ? static_cast<float>(count) / static_cast<float>(total) * 100.0f : 0.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(p));
    return text;
}

double XQVoteView::rowAlpha(size_t index, size_t options)
{
    // A single option would otherwise divide by zero below. Five options give 0.2, 0.4, 0.6, 0.8
    // and 1.0.
    if (options <= 1)
        return 1.0;
    return 0.2 + 0.8 * static_cast<double>(index) / static_cast<double>(options - 1);
}

void XQVoteView::setup()
{
    kit::View::setup();
    topLine_ = kit::View::create();
    topLine_->setBackgroundColor(XQTheme::line);
    addSubview(topLine_);
    std::weak_ptr<View> weak = weak_from_this();
    for (size_t i = 0; i < kRows; ++i) {
        auto bar = kit::ProgressView::create();
        bar->setTrackTintColor(kit::Color::whiteColor());
        addSubview(bar);
        progress_[i] = bar;

        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        // The tag is the row index, which buttonTaped uses to find the option.
        button->setTag(static_cast<int64_t>(i));
        button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        // Voted rows are disabled, so this colour replaces the theme colour without setting the
        // title again.
        button->setTitleColor(XQTheme::black, kit::ControlState::disabled);
        // The button holds this action, so a strong capture of the button would be a cycle that
        // keeps it alive.
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto view = std::static_pointer_cast<XQVoteView>(weak.lock());
                if (auto tapped = weakButton.lock(); view && tapped)
                    view->buttonTaped(*tapped);
            },
            kit::ControlEvents::touchUpInside);
        addSubview(button);
        buttons_[i] = button;

        auto label = kit::Label::create();
        label->setHidden(true);
        label->setTextColor(XQTheme::lightGrayText);
        label->setTextAlignment(kit::TextAlignment::right);
        addSubview(label);
        labels_[i] = label;

        auto line = kit::View::create();
        line->setBackgroundColor(XQTheme::line);
        addSubview(line);
        lines_[i] = line;

        auto mine = kit::Label::create();
        mine->setText("我投给");
        mine->setFont(kit::Font::systemFont(15));
        mine->setTextColor(XQTheme::darkGrayText);
        mine->setHidden(true);
        addSubview(mine);
        myVoteLabels_[i] = mine;
    }
}

void XQVoteView::layoutSubviews()
{
    kit::View::layoutSubviews();
    // Row widths come from the screen, not from this view's own bounds.
    double w = kit::Screen::mainScreen().bounds().size.width;
    topLine_->setFrame({0, 0, w, 0.5});
    for (size_t i = 0; i < kRows; ++i) {
        // Rows are 42.5 apart, so row 2 starts at 85.
        double top = static_cast<double>(i) * (kRowHeight + kRowGap);
        kit::Rect row{0, top, w, kRowHeight};
        progress_[i]->setFrame(row);
        buttons_[i]->setFrame(row);
        labels_[i]->setFrame({w / 2, top, w / 2 - 15, kRowHeight});
        // The line takes the last half point of the gap: for row 0 it lies at 41 + 1.5 - 0.5 = 42.
        lines_[i]->setFrame({0, top + kRowHeight + kRowGap - 0.5, w, 0.5});
        myVoteLabels_[i]->setFrame({15, top, w / 2 - 15, kRowHeight});
    }
}

void XQVoteView::updateVoteModel(const std::shared_ptr<ATVoteModel>& voteModel)
{
    voteModel_ = voteModel;
    setHidden(!voteModel);
    if (!voteModel)
        return;
    // Run even for a voted model: it returns the bars to 0 and clears the labels left by an
    // earlier model before the fill starts.
    refreshInitStatus();
    if (voteModel->elect >= 1)
        refreshVoteDone();
}

void XQVoteView::refreshInitStatus()
{
    auto model = voteModel_.lock();
    if (!model)
        return;
    // Fills scheduled by an earlier refreshVoteDone now find a different generation and give up.
    ++fillGeneration_;
    size_t n = model->option.size();
    // Walks all six rows, not just the options, so that rows used by a longer vote are hidden.
    // Options beyond the sixth get no row.
    for (size_t i = 0; i < kRows; ++i) {
        progress_[i]->setProgress(0, false);
        refreshProgressHidden(i >= n, i, true);
        buttons_[i]->setEnabled(true);
        if (i >= n)
            continue;
        changeProgressColor(progress_[i], XQTheme::brightTeal.withAlpha(rowAlpha(i, n)));
        const std::string& title = model->option[i].title;
        buttons_[i]->setTitle(title.empty() ? std::nullopt : std::optional<std::string>(title),
                              kit::ControlState::normal);
    }
}

void XQVoteView::refreshVoteDone()
{
    auto model = voteModel_.lock();
    if (!model)
        return;
    ++fillGeneration_;
    size_t n = model->option.size();
    float delay = 0;
    for (size_t i = 0; i < kRows; ++i) {
        buttons_[i]->setEnabled(false);
        // This also hides the "我投给" label of the row, so the chosen row must reveal its own label
        // afterwards.
        refreshProgressHidden(i >= n, i, false);
        if (i >= n)
            continue;
        const auto& option = model->option[i];
        // The choice is stored as an option id, not as a row index.
        if (model->elect == option.voteOptionId) {
            auto mine = myVoteLabels_[i];
            mine->setHidden(false);
            mine->setAlpha(0);
            kit::ViewAnimation::animateWithDuration(0.25, [mine] { mine->setAlpha(1); });
        }
        // The share is in percent, 0 when nobody has voted: 3 votes of 12 give 25.
        float p = model->count > 0 ? static_cast<float>(option.count) / static_cast<float>(model->count) * 100.0f
                                   : 0.0f;
        animationProgress(progress_[i], p, labels_[i], delay);
        // Grows only for rows in use, so the third option starts 0.1 s after the first.
        delay += static_cast<float>(kRowStagger);
    }
}

void XQVoteView::refreshProgressHidden(bool hidden, size_t index, bool labelHidden)
{
    // Guards the fixed arrays, since this method is public and takes the index from its caller.
    if (index >= kRows)
        return;
    progress_[index]->setHidden(hidden);
    buttons_[index]->setHidden(hidden);
    lines_[index]->setHidden(hidden);
    if (labelHidden) {
        labels_[index]->setHidden(true);
        labels_[index]->setText("");
    } else {
        labels_[index]->setHidden(hidden);
    }
    myVoteLabels_[index]->setHidden(true);
}

void XQVoteView::animationProgress(const std::shared_ptr<kit::ProgressView>& bar, float precent,
                                   const std::shared_ptr<kit::Label>& precentLabel, float delay)
{
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = fillGeneration_;
    // The view is captured weakly, so a waiting fill does not prolong its life; the bar and label
    // are held until the block has run.
    kit::dispatch::after(delay, [weak, generation, bar, precent, precentLabel] {
        auto view = std::static_pointer_cast<XQVoteView>(weak.lock());
        // A refresh since scheduling (another trend in a reused cell, a rollback) wins.
        if (!view || view->fillGeneration_ != generation)
            return;
        bar->setProgress(precent / 100.0f, true);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(precent));
        precentLabel->setText(text);
        // Starts almost transparent so the freshly set text fades in.
        precentLabel->setAlpha(0.01);
        kit::ViewAnimation::animateWithDuration(0.25, [precentLabel] { precentLabel->setAlpha(1); });
    });
}

void XQVoteView::changeProgressColor(const std::shared_ptr<kit::ProgressView>& bar, const kit::Color& color)
{
    if (bar)
        bar->setProgressTintColor(color);
}

void XQVoteView::buttonTaped(const kit::Button& button)
{
    // Without a login nothing is recorded, changed or sent.
    if (!isLogin())
        return;
    auto model = voteModel_.lock();
    size_t index = static_cast<size_t>(button.tag());
    // The sign of the tag is tested separately, because a negative value becomes a huge index when
    // cast. A model with a choice already set is refused, so a second tap cannot count twice.
    if (!model || button.tag() < 0 || index >= model->option.size() || model->elect >= 1)
        return;
    XQAnalytics::recordEventValue("trendVote", "option");
    auto& option = model->option[index];
    // The id and the previous choice are kept as values, since the reply may arrive after the
    // model has changed.
    const int32_t chosen = option.voteOptionId;
    const int32_t previousElect = model->elect;
    model->elect = chosen;
    std::weak_ptr<View> weak = weak_from_this();
    std::weak_ptr<ATVoteModel> weakModel = model;
    ATTrendVoteFacade().votevoteOptionId(
        chosen, model->voteId,
        [weak, weakModel, chosen, previousElect, index](std::shared_ptr<ATTrendVoteResult> result,
                                                        std::optional<kit::Error> error,
                                                        std::shared_ptr<const kit::Json>) {
            // Only a result with status 200 counts as success; a missing result or another status
            // goes on to the rollback.
            if (result && result->status == 200)
                return;
            auto model = weakModel.lock();
            // Put the vote back, unless the model has been given another choice since.
            if (!model || model->elect != chosen)
                return;
            // The model is restored before the view is looked up, so the counts are corrected even
            // if the view is gone.
            model->elect = previousElect;
            model->count -= 1;
            // The position is checked again together with the id, in case the options were
            // replaced while the request ran.
            if (index < model->option.size() && model->option[index].voteOptionId == chosen)
                model->option[index].count -= 1;
            auto view = std::static_pointer_cast<XQVoteView>(weak.lock());
            if (!view)
                return;
            // A reused view may show another vote by now, and its rows must then be left alone.
            if (view->voteModel_.lock() == model)
                view->refreshInitStatus();
            if (auto owner = view->delegate_.lock())
                owner->voteSelected(model);
            // A refusal says why; a transport failure has already been shown by the request
            // client, except a time-out, which it only logs.
            if (result)
                KQUtil::showText(result->msg, view);
            else if (error && error->code == kit::net::kURLErrorTimedOut)
                KQUtil::showText(error->description, view);
        });
    // Both counts rise before the refresh so that the bars include this vote: 2 of 9 becomes 3 of
    // 10, shown as "30.0%".
    model->count += 1;
    option.count += 1;
    refreshVoteDone();
    if (auto owner = delegate_.lock())
        owner->voteSelected(model);
}
