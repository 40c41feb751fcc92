#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Reflection.h"
#include "kit/base/Text.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Image;
class ImageView;
class View;
class ViewController;
} // namespace kit
struct ATUsersModel;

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
    // The same with an explicit salt (the sandbox checks with this).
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
    // All matches ("." also matches line breaks); none for an empty text or an invalid pattern.
    static std::optional<std::vector<kit::RegexMatch>> matchString(std::string_view text, std::string_view reg);

    // --- Input checks (any thread) -------------------------------------------------------------------
    static bool isValidateEmail(std::string_view text);
    // Exactly 11 UTF-16 units; the characters are not checked.
    static bool isValidateMobile(std::string_view text);
    static bool stringContainsEmoji(std::string_view text);
    // Upper-case Latin transliteration of Chinese text; none for none.
    static std::optional<std::string> chineseStringTransformPinyin(const std::optional<std::string>& text);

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
    // The texts shown so far (tests).
    static std::vector<std::string> recentToasts();
    static void clearRecentToasts();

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
    // Messages of the forced-update alerts shown so far (tests).
    static std::vector<std::string> forceUpdateAlertsShown();

    // --- Object-storage picture addresses (sizes in points, any thread) -------------------------------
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
    static std::shared_ptr<kit::Image> createImageWithColor(const kit::Color& color);
    // The picture clipped to a rounded rectangle of corner radius 2 at its own size and scale.
    static std::shared_ptr<kit::Image> roundImage(const std::shared_ptr<kit::Image>& image, const kit::Color& color);
};
