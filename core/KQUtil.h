#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Reflection.h"
#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class GestureRecognizer;
class Image;
class Object;
class ImageView;
class ScrollView;
class View;
class ViewController;
} // namespace kit
struct ATUsersModel;
struct ATImageModel;
struct ATTrendModel;

struct ATTagModel;
struct ATGoodsModel;
struct XQTagImageModel;

// Shared helpers of the application: the request signature, digests and ids, tolerant dictionary
// readers, JSON texts, regular expressions, input checks, the pictures-with-tags and linked-goods
// JSON, cache folders, first-time flags and version checks. All operations are static; those
// marked "any thread" are pure functions of their arguments (and the clock).
class KQUtil final {
public:
    KQUtil() = delete;

    // --- Request signature (any thread) ---------------------------------------------------------
    // Keys in ascending order, each followed by its value's text (numbers in decimal, booleans 1/0,
    // other non-texts empty) or, for a non-empty list, its compact JSON (empty lists leave nothing);
    // then the salt; the MD5 of it all in lower-case hex.
    static std::string getRequestCodeSign(const kit::Json& params);
    // The same with an explicit salt.
    static std::string requestSignWithSalt(const kit::Json& params, std::string_view salt);
    // The text that is digested (tests).
    static std::string requestSignText(const kit::Json& params, std::string_view salt);

    // MD5 of the UTF-8 bytes in lower-case hex; none for an empty text.
    static std::optional<std::string> stringFromMD5(std::string_view text);

    // --- Digests, ids, time (any thread) --------------------------------------------------------
    // MD5 of the bytes up to the first zero byte, lower-case hex.
    static std::string getMd5_32Bit_String(std::string_view text);
    // A random UUID's text through MD5, upper-case: 32 hex digits.
    static std::string genUniqueId();
    // Milliseconds since 1970 as decimal text (the fraction cut off).
    static std::string getTimeSince1970();

    // --- Dictionary readers (any thread); the key comes first -------------------------------------
    static std::optional<kit::Json> getElementForKey(std::string_view key, const kit::Json& dict);
    static std::string getStringElementForKey(std::string_view key, const kit::Json& dict);
    static int32_t getIntElementForKey(std::string_view key, const kit::Json& dict);
    static bool getBoolForKey(std::string_view key, const kit::Json& dict);

    // --- JSON texts (any thread) -------------------------------------------------------------------
    // Compact JSON as the platform's writer gives it; none for none.
    static std::optional<std::string> parseJsonStr(const std::optional<kit::Json>& object);
    // Any JSON value, bare values included; none for text that does not parse.
    static std::optional<kit::Json> parseStringToJson(std::string_view text);

    // --- Regular expressions (any thread) ---------------------------------------------------------
    // Every match (case-insensitive) replaced by the template ($1 ... name groups); none for an
    // invalid pattern.
    static std::optional<std::string> replaceString(std::string_view text, std::string_view reg,
                                                    std::string_view replacementTemplate);
    // All matches ("." also matches line breaks); none for an empty text, an invalid pattern, or a
    // search that ran past the regex step limit.
    static std::optional<std::vector<kit::RegexMatch>> matchString(std::string_view text, std::string_view reg);

    // --- Input checks (any thread) -------------------------------------------------------------------
    static bool isValidateEmail(std::string_view text);
    // Exactly 11 UTF-16 units; the characters are not checked.
    static bool isValidateMobile(std::string_view text);
    static bool stringContainsEmoji(std::string_view text);
    // Upper-case Latin transliteration of Chinese text; none for none.
    static std::optional<std::string> chineseStringTransformPinyin(const std::optional<std::string>& text);

    // --- Markup and text measuring (any thread) -----------------------------------------------------
    // The server's markup of coloured words (<a ... color="RRGGBB" ...>word</a>) and links
    // (<a ... href="...">word</a>) as attributed text: plain text in the standard colour, coloured
    // words in their colour (the standard one without useConfigColor), link words in the highlight
    // colour; the tags are dropped. None for empty text.
    static std::optional<kit::AttributedString> parseAtString(std::string_view text, const kit::Color& standColor,
                                                              const kit::Color& highlightColor);
    static std::optional<kit::AttributedString> parseAtString(std::string_view text, const kit::Color& standColor,
                                                              const kit::Color& highlightColor, bool useConfigColor);
    // The size of the text on one line in the font; (0, 0) for none.
    static kit::Size calFontSize(const std::optional<kit::Font>& font, std::string_view content);
    // The same with the font looked up by name, the system font of the size when there is no such face.
    static kit::Size calFontSizeWithName(std::string_view fontName, double fontSize, std::string_view content);
    // Text attributes {font, foreground colour}.
    static kit::TextAttributes attributedDictWithFont(const kit::Font& font, const kit::Color& color);

    // --- Layout, colour and animation (main thread, except the colours) -----------------------------
    // x on the current screen of an element placed at x on a 320-point design: its centre keeps its
    // fraction of the screen width, its width is not scaled.
    static double adapterOriginX(float x, float withWidth);
    // x that centres an element of the width on the screen.
    static double adapterOriginXwithWidth(float width);
    // One part of a view's frame, the rest kept.
    static void change(const std::shared_ptr<kit::View>& view, double originX);
    static void changeOriginY(const std::shared_ptr<kit::View>& view, double originY);
    static void changeWidth(const std::shared_ptr<kit::View>& view, double width);
    static void changeHeight(const std::shared_ptr<kit::View>& view, double height);
    static void change(const std::shared_ptr<kit::View>& view, kit::Size size);
    // Both the scroll-indicator insets and the content inset.
    static void change(const std::shared_ptr<kit::ScrollView>& scrollView, const kit::EdgeInsets& insets);
    // Feed picture sizes: the other side at the given one, at most 250, else rounded down.
    static float calHeight(kit::Size size, double standWidth);
    static float calWidth(kit::Size size, double standHeight);
    // "#RRGGBB" or "RRGGBB" (white space around it ignored) as a colour; white for anything else.
    static kit::Color colorWithHexString(std::string_view text);
    // b − (b − a) × p per component, opaque: p = 1 gives a, p = 0 gives b.
    static kit::Color presentColor(const kit::Color& a, const kit::Color& targetColor, float present);
    // A short horizontal shake of the view.
    static void shake(const std::shared_ptr<kit::View>& view);
    // The standard bounce: scales 1.5, 0.8 and 1.0, each over 0.15 s.
    static void animateScala(const std::shared_ptr<kit::View>& view);
    // Three scale steps after the delay, each over the duration; the transform is replaced.
    static void animateScala(const std::shared_ptr<kit::View>& view, float oneValue, float twoValue, float threeValue,
                             float delay, float duration);

    // --- Pictures-with-tags and linked-goods JSON (any thread) ------------------------------------
    static std::string transitionImageModelJSON(const std::vector<std::shared_ptr<XQTagImageModel>>& images);
    static std::string transitionImageModelSelectAreaJSON(const std::vector<std::shared_ptr<XQTagImageModel>>& images);
    static kit::Json parseTagArray(const std::vector<ATTagModel>& tags);
    static std::string transitionGoodsModelJSON(const std::vector<ATGoodsModel>& goods);
    static ATGoodsModel& filterOverLapInGoodsModel(ATGoodsModel& goods);
    static std::string goodsNameFromModel(ATGoodsModel& goods);

    // --- Toasts (main thread) ----------------------------------------------------------------------
    // A text toast in the view (the application's window when none), hidden after 1.5 s.
    static void showText(const std::string& text, const std::shared_ptr<kit::View>& view);
    // The latest texts shown, at most kRecentToastLimit of them, oldest first (tests).
    static std::vector<std::string> recentToasts();
    static void clearRecentToasts();
    static constexpr size_t kRecentToastLimit = 64;

    // --- Progress indicators (main thread) ---------------------------------------------------------
    // A spinning HUD over the view, until hideHud for the same view. Every HUD shown this way also
    // goes when the session ends (a logout, an expired login): the request that the screen waits
    // for may never answer then.
    static void showHud(const std::shared_ptr<kit::View>& view);
    static void hideHud(const std::shared_ptr<kit::View>& view);
    // The application's one loading indicator: showing it in a second view moves it there; hiding
    // hides it wherever it is. The shared UI layer installs it (setNewHud); without one, nothing.
    static void showNewHud(const std::shared_ptr<kit::View>& view);
    static void hideNewHud(const std::shared_ptr<kit::View>& view);
    using ViewAction = std::function<void(const std::shared_ptr<kit::View>&)>;
    static void setNewHud(ViewAction show, ViewAction hide);

    // --- Bubble guide and presenting (main thread) -------------------------------------------------
    // A speech-bubble hint over the key window pointing up or down at a control; a tap anywhere
    // dismisses it (finishGuide), else it fades 4 s after it has fully appeared. Sizes in points.
    static void displayBubbleGuideWithTitle(const std::string& title, kit::Size size, bool pointToTop,
                                            float yOffset, float leftDistance, float arrowLeftPercent);
    // The named picture stretchable between its caps (top and bottom half its height, left 0.1 and
    // right 0.9 of its width); none when the picture does not exist.
    static std::shared_ptr<kit::Image> getResizeGuideBgImageWithName(std::string_view name);
    // Fades the guide's mask (the recogniser's view) to 0.01 over 0.5 s, then removes it.
    static void finishGuide(kit::GestureRecognizer& recognizer);
    // Presents the screen as the root of a new navigation controller, animated.
    static void presentControlelr(const std::shared_ptr<kit::ViewController>& controller,
                                  const std::shared_ptr<kit::ViewController>& targetController);
    // How a presented screen is wrapped; the shared UI layer installs its navigation controller.
    using NavigationWrapper =
        std::function<std::shared_ptr<kit::ViewController>(const std::shared_ptr<kit::ViewController>&)>;
    static void setNavigationWrapper(NavigationWrapper wrapper);

    // --- Cache folders, first-time flags, versions ------------------------------------------------
    static std::string getPowerSearchPath();
    static std::string imageCachePath();
    static std::string imageCachePathDefault();
    static int64_t fileSizeAtPath(const std::string& path);
    static float folderSizeAtPath(const std::string& path);
    static bool deleteFile(const std::string& path);
    static bool isEmptyAtPath(const std::string& path);
    static void deleteImageCacheSevenDayFiles();
    static bool isFirstLoadForKey(const std::optional<std::string>& key);
    static void removeFirstLoadForKey(const std::string& key);
    // The running version is not older than the configuration's newest one, compared component by
    // component ("2.10" is newer than "2.9").
    static bool isLatestVersion();
    // Compares two dotted version texts component by component: <0, 0, >0.
    static int compareVersions(std::string_view a, std::string_view b);
    static void forceUpdateIfNeed(const std::shared_ptr<kit::ViewController>& screen);
    // Messages of the latest forced-update alerts shown (at most kRecentToastLimit; tests).
    static std::vector<std::string> forceUpdateAlertsShown();

    // --- Object-storage picture addresses (sizes in points, any thread) -------------------------------
    // The `url` of the element at `index` when it is an ATImageModel (empty text for a missing
    // url); none past the end or for an element of another class.
    static std::optional<std::string> getImages(const std::vector<kit::Object>& list, int64_t index);
    static std::string matchUrl(const std::string& url, kit::Size toSize);
    static std::string matchUrl(const std::string& url, kit::Size toSize, bool didCrop, bool mogr2DidCrop);
    static std::string videoCoverUrl(const std::string& url, kit::Size toSize);
    static std::string videoPreviewUrl(const std::string& url, kit::Size toSize);
    static std::string replyImageFileNameWithImage(const kit::Image& image, uint64_t dataSize);
    static std::string groupsIconUrlText(const ATUsersModel& user, float width);

    // --- Image loading (main thread) ------------------------------------------------------------------
    struct ImageLoadOptions {
        std::shared_ptr<kit::Image> defaultImage;
        kit::Size scaleSize;
        bool round = true;
        int placeHolderContentMode = 2; // 1 aspect fit, 2 aspect fill
        bool opque = false;
        kit::Color color = kit::Color::whiteColor();
    };
    static void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url);
    static void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
                          std::shared_ptr<kit::Image> defaultImage);
    static void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
                          std::shared_ptr<kit::Image> defaultImage, kit::Size scaleSize);
    // The full loader: placeholder, processed copy from the cache, or download, rounding,
    // re-encoding at JPEG 0.5 under the processed key and a 0.5 s fade-in.
    static void loadImage(const std::shared_ptr<kit::ImageView>& imageView, const std::string& url,
                          const ImageLoadOptions& options);
    // The processed-image key of an address and options.
    static std::string processedImageKey(const std::string& url, const ImageLoadOptions& options);
    static void groupsIconUrl(const ATUsersModel& user, float width, const std::shared_ptr<kit::ImageView>& imageView);

    // --- Image processing ------------------------------------------------------------------------------
    // Sizes in points; "scale 0" is the main screen's scale. Any thread, except capture, the blurs and
    // the toast of saveImageToLocal (main thread).
    using ImagePtr = std::shared_ptr<kit::Image>;
    static ImagePtr capture(const std::shared_ptr<kit::View>& view);
    // The snapshot blurred with radius 10, saturation 1 and the tint (white 0.6 at alpha 0.5 by default).
    static ImagePtr blurImage(const std::shared_ptr<kit::View>& view);
    static ImagePtr blurImage(const std::shared_ptr<kit::View>& view, const kit::Color& tintColor);
    // The pixels turned upright (orientation up, scale 1); an upright picture is returned as it is.
    static ImagePtr fixOrientation(const ImagePtr& image);
    // Redrawn at the size on an opaque context at the picture's own scale.
    static ImagePtr scaleImage(const ImagePtr& image, kit::Size toSize);
    // Clipped to a rounded rectangle over the size at the screen's scale: radius 3 for pictures of
    // scale 1 or 3, 1.5 otherwise. The colour does not change the result.
    static ImagePtr roundImage(const ImagePtr& image, kit::Size size, const kit::Color& color);
    static ImagePtr roundImage(const ImagePtr& image, kit::Size size);
    // The picture clipped to a rounded rectangle of corner radius 2 at its own size and scale.
    static ImagePtr roundImage(const ImagePtr& image, const kit::Color& color);
    static ImagePtr createImageWithColor(const kit::Color& color, kit::Size size);
    static ImagePtr createImageWithColor(const kit::Color& color);
    // The picture drawn over the background, both stretched to the background's size (opaque).
    static ImagePtr mergeImage(const ImagePtr& image, const ImagePtr& backgroundImg);
    // The part inside a rectangle in bitmap pixels (clipped), at scale 1; none when it misses.
    static ImagePtr cropImage(const ImagePtr& image, const kit::Rect& frame);

    // Square crops of tagged pictures: the centred square when there are two or more pictures and
    // the picture is not square, else the picture without a 3-point border.
    static std::vector<ImagePtr> genTagImagesWithTrendModel(const ATTrendModel& trend, kit::Size size);
    static std::vector<ImagePtr> genTagImagesWithImageModels(const std::vector<ATImageModel>& imageModels,
                                                             const std::vector<ImagePtr>& images, kit::Size size);
    static std::vector<ImagePtr> genTagImagesWithTagImageModels(
        const std::vector<std::shared_ptr<XQTagImageModel>>& tagImageModels, kit::Size size);
    // The 1080-pixel-wide picture shared to social networks: the pictures stacked on black with the
    // logo at the top right; none for no pictures. The avatar and name are not drawn.
    static ImagePtr genSharedImageWithTagImages(const std::vector<ImagePtr>& tagImages, const ImagePtr& headImage,
                                                const std::string& userName);
    // Where genSharedImageWithTagImages draws each picture, and the canvas size (tests, screens).
    struct SharedImageLayout {
        kit::Size canvas;
        std::vector<kit::Rect> rects;
    };
    static SharedImageLayout sharedImageLayout(const std::vector<ImagePtr>& tagImages);
    static constexpr kit::Rect kSharedLogoRect{960, 36, 84, 84};

    // The picture at the size with the logo ("17_share_logo") drawn in the rectangle.
    static ImagePtr printWatermarkOnImage(const ImagePtr& image, kit::Size toSize, const kit::Rect& withLocation);
    static ImagePtr printWatermarkOnImage(const ImagePtr& image, const kit::Rect& withLocation);
    // The logo in the top-right corner: 26 points from 12 points off the edges, scaled by the
    // picture's width against the screen's.
    static ImagePtr printWatermarkOnImage(const ImagePtr& image);
    static kit::Rect watermarkLocation(kit::Size imageSize);
    // Watermarks the picture and saves it into the album "Kiv"; with needHint a toast tells
    // "保存成功" or "保存失败".
    static void saveImageToLocal(const ImagePtr& image, bool needHint);
    // The first frame of the video at the address, none when it cannot be played. Blocks while reading.
    static ImagePtr videoPreViewImage(const std::string& url);
};
