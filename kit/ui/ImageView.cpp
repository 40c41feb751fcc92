#include "kit/ui/ImageView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <typeinfo>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

constexpr double kDefaultFrameDelay = 1.0 / 30.0;

// Every image view alive, for the memory report's account of which views hold pictures.
struct ImageViewRegistry {
    std::mutex mutex;
    std::set<const ImageView*> views;
};

ImageViewRegistry& imageViewRegistry()
{
    static auto* registry = new ImageViewRegistry(); // never destroyed: views may outlive statics
    return *registry;
}

std::string imageViewClassName(const View& view)
{
    return typeName(typeid(view));
}

// Where a view is as a user sees it: on screen, in a window but hidden (itself or a superview
// hidden or transparent), in a window outside what shows (scrolled away, clipped), or in no window.
const char* imageViewPlace(const ImageView& view)
{
    auto window = view.window();
    if (!window)
        return "in no window";
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return "in a window, hidden";
    }
    Rect shown = view.convertRect(view.bounds(), nullptr);
    for (auto super = view.superview(); super; super = super->superview()) {
        if (super->clipsToBounds())
            shown = shown.intersection(super->convertRect(super->bounds(), nullptr));
    }
    if (!shown.intersects(window->bounds()))
        return "in a window, outside what shows";
    return "on screen";
}

// The report's section: the pixels of the pictures image views hold (each picture once, under the
// first place it is found in, on screen first), by place, the view's root and the nearest cell.
std::string imageViewReport()
{
    if (!isMainThread())
        return "(written off the main thread: not walked)\n";
    struct Group {
        uint64_t bytes = 0;
        int views = 0;
        int pictures = 0;
    };
    std::vector<const ImageView*> views;
    {
        auto& registry = imageViewRegistry();
        std::lock_guard lock(registry.mutex);
        views.assign(registry.views.begin(), registry.views.end());
    }
    static const char* const kOrder[] = {"on screen", "in a window, outside what shows", "in a window, hidden",
                                         "in no window"};
    std::map<std::string, Group> groups;
    std::set<const void*> counted;
    uint64_t total = 0;
    for (const char* wanted : kOrder) {
        for (const ImageView* view : views) {
            const char* place = imageViewPlace(*view);
            if (std::string(place) != wanted)
                continue;
            std::set<std::shared_ptr<Image>> held = {view->image(), view->displayedImage(), view->highlightedImage()};
            uint64_t bytes = 0;
            int pictures = 0;
            for (const auto& image : held) {
                if (!image || image->pixelWidth() <= 0 || !counted.insert(image->pixels()).second)
                    continue;
                bytes += uint64_t(image->pixelWidth()) * uint64_t(image->pixelHeight()) * 4;
                ++pictures;
            }
            if (bytes == 0)
                continue;
            const View* root = view;
            std::string cell;
            for (const View* v = view; v; v = v->superview().get()) {
                root = v;
                const std::string name = imageViewClassName(*v);
                if (cell.empty() && name.size() > 4 && name.compare(name.size() - 4, 4, "Cell") == 0)
                    cell = name;
            }
            auto& group = groups[std::string(place) + " | root " + imageViewClassName(*root) +
                                 (cell.empty() ? "" : " | cell " + cell)];
            group.bytes += bytes;
            group.views += 1;
            group.pictures += pictures;
            total += bytes;
        }
    }
    std::string out;
    char line[768];
    std::snprintf(line, sizeof line, "%10.1f kB in %zu image views alive\n", total / 1024.0, views.size());
    out += line;
    for (const auto& [name, group] : groups) {
        std::snprintf(line, sizeof line, "%10.1f kB %5d views %5d pictures  %s\n", group.bytes / 1024.0, group.views,
                      group.pictures, name.c_str());
        out += line;
    }
    return out;
}

void imageViewRegister(const ImageView* view)
{
    static const bool reported = [] {
        memory::addReportedSection("image views' pictures (kB)", imageViewReport);
        return true;
    }();
    (void)reported;
    auto& registry = imageViewRegistry();
    std::lock_guard lock(registry.mutex);
    registry.views.insert(view);
}

void imageViewUnregister(const ImageView* view)
{
    auto& registry = imageViewRegistry();
    std::lock_guard lock(registry.mutex);
    registry.views.erase(view);
}

} // namespace

std::shared_ptr<ImageView> ImageView::create(const Rect& frame)
{
    return kit::create<ImageView>(frame);
}

std::shared_ptr<ImageView> ImageView::createWithImage(std::shared_ptr<Image> image)
{
    Size size = image ? image->size() : Size();
    auto view = kit::create<ImageView>(Rect{{0, 0}, size});
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    imageViewRegister(this);
}

ImageView::~ImageView()
{
    setComingBack(false);
    imageViewUnregister(this);
    cancelTimer();
}

namespace {

// Views in a window waiting for their picture to come back (main thread only).
size_t comingBackCount = 0;

} // namespace

size_t ImageView::picturesComingBack()
{
    return comingBackCount;
}

void ImageView::setComingBack(bool comingBack)
{
    if (comingBack_ == comingBack)
        return;
    comingBack_ = comingBack;
    if (comingBack)
        ++comingBackCount;
    else
        --comingBackCount;
}

void ImageView::endPictureComingBack()
{
    awaiting_ = false;
    setComingBack(false);
}

void ImageView::awaitPicture()
{
    awaiting_ = true;
    if (window())
        setComingBack(true);
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    awaiting_ = false;
    setComingBack(false);
    reload_ = nullptr;
    Size oldSize = image_ ? image_->size() : Size();
    if (pictureLetGo_) {
        oldSize = letGoSize_;
        pictureLetGo_ = false;
        letGo_.reset();
    } else if (image_ == image) {
        return;
    }
    laidOut_ = nullptr;
    image_ = std::move(image);
    if (animating_ && animationImages_.empty())
        stopAnimating();
    if (image_ && image_->isAnimated() && !animating_)
        startPlayback(image_->frames(), image_->frameDelays(), 0);
    updateContents();
    if ((image_ ? image_->size() : Size()) != oldSize)
        invalidateIntrinsicContentSize();
}

void ImageView::setReloadableImage(std::shared_ptr<Image> image, std::function<void(ImageView&)> reload)
{
    setImage(std::move(image));
    reload_ = std::move(reload);
}

void ImageView::whenLaidOut(std::function<void(ImageView&)> laidOut)
{
    laidOut_ = std::move(laidOut);
}

void ImageView::layoutSubviews()
{
    View::layoutSubviews();
    if (!laidOut_)
        return;
    // Taken out first: the call may show another picture or ask again.
    auto laidOut = std::move(laidOut_);
    laidOut_ = nullptr;
    laidOut(*this);
}

void ImageView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (window()) {
        if (awaiting_)
            setComingBack(true);
        takePictureBack();
        return;
    }
    // Out of the window again before its picture came: it stays let go until shown again.
    setComingBack(false);
    if (!reload_ || !image_ || pictureLetGo_)
        return;
    // On the next turn of the main loop, when the view is still out of a window: a view taken out
    // and put back in the same turn (moved to another superview, laid out again) keeps its picture.
    std::weak_ptr<View> weak = weak_from_this();
    dispatch::main([weak] {
        auto self = std::static_pointer_cast<ImageView>(weak.lock());
        if (self && !self->window())
            self->letPictureGo();
    });
}

void ImageView::letPictureGo()
{
    if (!reload_ || !image_ || pictureLetGo_ || animating_ || image_->isAnimated())
        return;
    letGo_ = image_;
    letGoSize_ = image_->size();
    pictureLetGo_ = true;
    image_.reset();
    tintedSource_.reset();
    tinted_.reset();
    layer().setContents(nullptr);
}

void ImageView::takePictureBack()
{
    // (a view moved within windows while its picture is on its way asks only once)
    if (!pictureLetGo_ || comingBack_)
        return;
    if (auto image = letGo_.lock()) {
        pictureLetGo_ = false;
        letGo_.reset();
        image_ = std::move(image);
        updateContents();
        return;
    }
    // Keeps answering the old size until the reload shows a picture (setImage ends the letting go).
    auto reload = reload_;
    if (!reload)
        return;
    setComingBack(true);
    reload(*this);
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image)
{
    highlightedImage_ = std::move(image);
    updateContents();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    updateContents();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images)
{
    animationImages_ = std::move(images);
    if (animationImages_.empty() && animating_)
        stopAnimating();
}

std::shared_ptr<Image> ImageView::currentStill() const
{
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    return layer().contents();
}

void ImageView::updateContents()
{
    if (animating_)
        return;
    auto still = currentStill();
    if (still && still->renderingMode() == ImageRenderingMode::alwaysTemplate) {
        Color tint = tintColor();
        if (tintedSource_ != still || !tinted_ || tintedWith_ != tint) {
            tintedSource_ = still;
            tintedWith_ = tint;
            tinted_ = still->tinted(tint);
        }
        still = tinted_;
    }
    layer().setContents(std::move(still));
}

void ImageView::tintColorDidChange()
{
    updateContents();
}

// --- Frame animation ---------------------------------------------------------------------------------

void ImageView::startAnimating()
{
    if (animationImages_.empty())
        return;
    const double each = animationDuration_ > 0 ? animationDuration_ / double(animationImages_.size())
                                               : kDefaultFrameDelay;
    startPlayback(animationImages_, std::vector<double>(animationImages_.size(), each), animationRepeatCount_);
}

void ImageView::stopAnimating()
{
    cancelTimer();
    animating_ = false;
    updateContents();
}

void ImageView::startPlayback(std::vector<std::shared_ptr<Image>> frames, std::vector<double> delays, int64_t repeats)
{
    cancelTimer();
    delays.resize(frames.size(), kDefaultFrameDelay);
    for (double& d : delays)
        if (!(d > 0))
            d = kDefaultFrameDelay;
    playback_ = Playback{std::move(frames), std::move(delays), std::max<int64_t>(0, repeats), Clock::now(), 0};
    if (playback_.frames.empty())
        return;
    animating_ = true;
    advanceToStep(0);
}

double ImageView::offsetOfStep(size_t step) const
{
    const size_t n = playback_.frames.size();
    const double cycle = std::accumulate(playback_.delays.begin(), playback_.delays.end(), 0.0);
    double offset = double(step / n) * cycle;
    for (size_t i = 0; i < step % n; ++i)
        offset += playback_.delays[i];
    return offset;
}

// Shows the frame of `step` (or ends the animation after its last repetition) and schedules the
// next step. Steps are counted rather than derived from the time, so rounding cannot stall it.
void ImageView::advanceToStep(size_t step)
{
    const size_t n = playback_.frames.size();
    if (playback_.repeatCount > 0 && step >= n * size_t(playback_.repeatCount)) {
        cancelTimer();
        animating_ = false;
        updateContents();
        return;
    }
    playback_.step = step;
    layer().setContents(playback_.frames[step % n]);
    scheduleNextFrame();
}

void ImageView::scheduleNextFrame()
{
    // A microsecond early: clock times near 1.7e9 s carry rounding of about 2e-7 s, and a frame
    // must not wait for the next tick because of it.
    const double fireAt = playback_.start + offsetOfStep(playback_.step + 1) - 1e-6;
    std::weak_ptr<View> weak = weak_from_this();
    timer_ = RunLoop::main().schedule(fireAt, [weak] {
        auto self = std::static_pointer_cast<ImageView>(weak.lock());
        if (!self || !self->animating_)
            return;
        self->timer_ = 0;
        // Frames whose time has already passed (a late timer) are skipped.
        size_t next = self->playback_.step + 1;
        const double elapsed = Clock::now() - self->playback_.start;
        while (self->offsetOfStep(next + 1) <= elapsed - 1e-6)
            ++next;
        self->advanceToStep(next);
    });
}

void ImageView::cancelTimer()
{
    if (timer_ != 0) {
        RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
}

// --- Sizing ------------------------------------------------------------------------------------------

Size ImageView::sizeThatFits(Size size) const
{
    (void)size;
    if (pictureLetGo_ && !(highlighted_ && highlightedImage_))
        return letGoSize_;
    auto still = currentStill();
    return still ? still->size() : Size();
}

Size ImageView::intrinsicContentSize() const
{
    if (pictureLetGo_ && !(highlighted_ && highlightedImage_))
        return letGoSize_;
    auto still = currentStill();
    return still ? still->size() : Size{kNoIntrinsicMetric, kNoIntrinsicMetric};
}

} // namespace kit
