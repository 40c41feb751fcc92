// Every model of the API layer, each field filled with a value of its own, survives a named cache
// record: as a value in the dictionary and as a list in the secondary list, read back from the
// stored bytes.
#include "tests/core/CoreFixture.h"

#include <string_view>
#include <tuple>
#include <type_traits>

#include "kit/base/ClassRegistry.h"
#include "kit/base/Reflection.h"

#include "api/client/ATBannerModel.h"
#include "api/client/ATInitModel.h"
#include "api/client/ATNewsTitleModel.h"
#include "api/client/ATPageModel.h"
#include "api/client/ATPayConfigModel.h"
#include "api/client/ATQiNiuModel.h"
#include "api/client/ATupdateVersionWordDataModel.h"
#include "api/client/ATupdateVersionWordModel.h"
#include "api/clockIn/ATClockInDetailModel.h"
#include "api/clockIn/ATClockInListModel.h"
#include "api/clockIn/ATClockInModel.h"
#include "api/clockIn/ATClockInTopModel.h"
#include "api/clockIn/ATClockInUsersModel.h"
#include "api/forum/ATForumListModel.h"
#include "api/forum/ATForumModel.h"
#include "api/forum/ATForumsActivityModel.h"
#include "api/forum/ATForumsSearchModel.h"
#include "api/goods/ATGoodsBrandsModel.h"
#include "api/goods/ATGoodsBrandsSearchModel.h"
#include "api/goods/ATGoodsDetailModel.h"
#include "api/goods/ATGoodsFollowListModel.h"
#include "api/goods/ATGoodsFollowModel.h"
#include "api/goods/ATGoodsLabelListModel.h"
#include "api/goods/ATGoodsListModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/goods/ATGoodsScoreReplyListModel.h"
#include "api/goods/ATGoodsScoreReplyModel.h"
#include "api/goods/ATGoodsSearchModel.h"
#include "api/goods/ATScoreModel.h"
#include "api/identify/ATIdentifyCenterModel.h"
#include "api/identify/ATIdentifyDetailModel.h"
#include "api/identify/ATIdentifyModel.h"
#include "api/identify/ATIdentifyReplyModel.h"
#include "api/news/ATNewsAndSellModel.h"
#include "api/news/ATNewsBodyModel.h"
#include "api/news/ATNewsListModel.h"
#include "api/news/ATNewsModel.h"
#include "api/news/ATNewsReplyListModel.h"
#include "api/news/ATNewsReplyModel.h"
#include "api/news/ATNewsSearchModel.h"
#include "api/notice/ATNoticeListModel.h"
#include "api/notice/ATNoticeOfficialsListModel.h"
#include "api/notice/ATNoticeOfficialsModel.h"
#include "api/notice/ATNoticeTrendsModel.h"
#include "api/notice/ATNoticeTrendsReplyModel.h"
#include "api/posts/ATPostsDetailModel.h"
#include "api/posts/ATPostsListModel.h"
#include "api/posts/ATPostsModel.h"
#include "api/posts/ATPostsReplyModel.h"
#include "api/room/ATGiftModel.h"
#include "api/room/ATRewardTopListModel.h"
#include "api/room/ATRewardTopModel.h"
#include "api/room/ATRoomDetailModel.h"
#include "api/room/ATRoomModel.h"
#include "api/room/ATSolveListModel.h"
#include "api/room/ATSolveModel.h"
#include "api/room/ATSolveQueueModel.h"
#include "api/room/ATStreamModel.h"
#include "api/search/ATSearchUsersModel.h"
#include "api/sell/ATSellCalendarModel.h"
#include "api/sell/ATSellDetailModel.h"
#include "api/sell/ATSellListModel.h"
#include "api/sell/ATSellModel.h"
#include "api/sell/ATSellReplyListModel.h"
#include "api/sell/ATSellReplyModel.h"
#include "api/tag/ATOneTagModel.h"
#include "api/tag/ATTagImageModel.h"
#include "api/trend/ATEntryIdentifyModel.h"
#include "api/trend/ATEntryModel.h"
#include "api/trend/ATImageModel.h"
#include "api/trend/ATMoreRecommendListModel.h"
#include "api/trend/ATReplyLightMsgModel.h"
#include "api/trend/ATStickersModel.h"
#include "api/trend/ATStickersSortListModel.h"
#include "api/trend/ATStickersSortModel.h"
#include "api/trend/ATTagModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "api/trend/ATTopicListModel.h"
#include "api/trend/ATTopicTrendListModel.h"
#include "api/trend/ATTopicsActivityModel.h"
#include "api/trend/ATTopicsModel.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "api/trend/ATTrendDetailModel.h"
#include "api/trend/ATTrendDetailReplyModel.h"
#include "api/trend/ATTrendHotCategoryModel.h"
#include "api/trend/ATTrendHotListModel.h"
#include "api/trend/ATTrendHotModel.h"
#include "api/trend/ATTrendListModel.h"
#include "api/trend/ATTrendModel.h"
#include "api/trend/ATTrendReplyModel.h"
#include "api/trend/ATTrendsEntryModel.h"
#include "api/trend/ATVoteModel.h"
#include "api/trend/ATVoteOptionModel.h"
#include "api/users/ATAccuseModel.h"
#include "api/users/ATBindStatusModel.h"
#include "api/users/ATCollectListModel.h"
#include "api/users/ATCollectModel.h"
#include "api/users/ATFavListModel.h"
#include "api/users/ATFavModel.h"
#include "api/users/ATFeedbackListModel.h"
#include "api/users/ATFeedbackModel.h"
#include "api/users/ATFollowListModel.h"
#include "api/users/ATGuestRecommendModel.h"
#include "api/users/ATGuestTotalModel.h"
#include "api/users/ATIsImModel.h"
#include "api/users/ATKolModel.h"
#include "api/users/ATLoginModel.h"
#include "api/users/ATMyForumModel.h"
#include "api/users/ATMyIdentifyModel.h"
#include "api/users/ATMyModel.h"
#include "api/users/ATMyTotalModel.h"
#include "api/users/ATRecommendModel.h"
#include "api/users/ATRecommendMsgModel.h"
#include "api/users/ATRecommendUserListModel.h"
#include "api/users/ATRecommendUserModel.h"
#include "api/users/ATReportDetailModel.h"
#include "api/users/ATReportModel.h"
#include "api/users/ATRestraintModel.h"
#include "api/users/ATRestraintMsgModel.h"
#include "api/users/ATSocialModel.h"
#include "api/users/ATSuperStarListModel.h"
#include "api/users/ATUnionModel.h"
#include "api/users/ATUserTagListModel.h"
#include "api/users/ATUserTagModel.h"
#include "api/users/ATUsersCodeModel.h"
#include "api/users/ATUsersGroupModel.h"
#include "api/users/ATUsersModel.h"
#include "api/users/ATUsersNoticeModel.h"
#include "api/users/ATUsersStatusModel.h"
#include "api/users/ATUsersTopModel.h"

namespace {

// Depends on the template parameter, so the static_assert that uses it fails only when a field
// reaches that branch, not when the template is merely parsed.
template <class> inline constexpr bool kUnsupportedField = false;

// Gives every field a value that differs from its default and from its neighbours; nested models
// are filled a few levels deep (some models hold lists of their own kind).
struct Filler {
    // Counts nested models only; lists, maps, optionals and pointers do not raise it themselves.
    int depth = 0;
    // Runs on through nested models, so values depend only on the order of the fields. Two fresh
    // fillers therefore fill a class identically, which the round trip relies on.
    int64_t counter = 0;

    // The entry point that a model's fields() calls for each member; it only swaps the arguments
    // for fill.
    template <class F> void operator()(const char* name, F& field) { fill(field, name); }

    // Picks a branch by the field's type at compile time. Containers pass the name on, so texts in
    // a list carry the name of the list's field.
    template <class F> void fill(F& field, std::string_view name)
    {
        using namespace kit::reflect;
        // Has to come before the integral branch, because bool counts as an integral type too.
        // True is the only value that differs from a false default.
        if constexpr (std::is_same_v<F, bool>) {
            field = true;
        } else if constexpr (std::is_integral_v<F>) {
            // Gives 1 to 100, which fits even int8_t and is never the default 0. The first field
            // gets 2; when the counter reaches 100 the value is 1 and the cycle starts over.
            field = static_cast<F>(++counter % 100 + 1);
        } else if constexpr (std::is_floating_point_v<F>) {
            // A quarter is exact in binary, so values such as 3.25 come back from text unchanged
            // in float and double alike. It also keeps the value off 0 when the remainder is 0.
            field = static_cast<F>(++counter % 100) + static_cast<F>(0.25);
        } else if constexpr (std::is_same_v<F, std::string>) {
            // The non-ASCII character, the quote and the slash make each text pass through the
            // escaping of the stored form. A field title at count 5 holds: title 值"/5.
            field = std::string(name) + " 值\"/" + std::to_string(++counter);
        } else if constexpr (std::is_same_v<F, kit::Json>) {
            // Mixes a number, a non-ASCII text, a null and a fraction inside a nested list, so a
            // raw value has to keep its structure and its types.
            field = kit::Json{{"k", ++counter}, {"list", {1, "二", nullptr, 2.5}}};
        } else if constexpr (IsVector<F>::value) {
            // Two elements show that the order and the separate values are kept. At depth 3 the
            // list stays empty, as model elements there would not be filled anyway.
            if (depth < 3) {
                field.resize(2);
                for (auto& element : field)
                    fill(element, name);
            }
        } else if constexpr (IsMap<F>::value) {
            // operator[] creates the one entry that is then filled; at depth 3 the map stays
            // empty.
            if (depth < 3)
                fill(field["key"], name);
        } else if constexpr (IsOptional<F>::value) {
            // The value must exist before it can be filled by reference. Depth is not checked
            // here, so an optional is set at each level reached.
            field.emplace();
            fill(*field, name);
        } else if constexpr (IsSharedPtr<F>::value) {
            // Made at each level reached, even where the model inside is no longer filled. That
            // model then keeps its defaults, which ends the chain for a class that holds a pointer
            // to its own kind.
            field = std::make_shared<typename F::element_type>();
            fill(*field, name);
        } else if constexpr (Model<F>) {
            // Stops the recursion for models that contain their own kind. The outermost model
            // enters at 0 and its fields run at depth 1, its children's at 2 and its
            // grandchildren's at 3; models below those keep their defaults.
            if (depth < 3) {
                ++depth;
                // Passes this same filler on, so the counter continues and nested values differ
                // from those around them.
                field.fields(*this);
                --depth;
            }
        } else {
            // A field of a new kind stops the build here instead of going through the test
            // unfilled.
            static_assert(kUnsupportedField<F>, "a field kind the filler does not know");
        }
    }
};

using AllModels = std::tuple<
    ATBannerModel, ATInitModel, ATNewsTitleModel, ATPageModel, ATPayConfigModel, ATQiNiuModel,
    ATupdateVersionWordDataModel, ATupdateVersionWordModel, ATClockInDetailModel, ATClockInListModel, ATClockInModel,
    ATClockInTopModel, ATClockInUsersModel, ATForumListModel, ATForumModel, ATForumsActivityModel, ATForumsSearchModel,
    ATGoodsBrandsModel, ATGoodsBrandsSearchModel, ATGoodsDetailModel, ATGoodsFollowListModel, ATGoodsFollowModel,
    ATGoodsLabelListModel, ATGoodsListModel, ATGoodsModel, ATGoodsScoreReplyListModel, ATGoodsScoreReplyModel,
    ATGoodsSearchModel, ATScoreModel, ATIdentifyCenterModel, ATIdentifyDetailModel, ATIdentifyModel,
    ATIdentifyReplyModel, ATNewsAndSellModel, ATNewsBodyModel, ATNewsListModel, ATNewsModel, ATNewsReplyListModel,
    ATNewsReplyModel, ATNewsSearchModel, ATNoticeListModel, ATNoticeOfficialsListModel, ATNoticeOfficialsModel,
    ATNoticeTrendsModel, ATNoticeTrendsReplyModel, ATPostsDetailModel, ATPostsListModel, ATPostsModel,
    ATPostsReplyModel, ATGiftModel, ATRewardTopListModel, ATRewardTopModel, ATRoomDetailModel, ATRoomModel,
    ATSolveListModel, ATSolveModel, ATSolveQueueModel, ATStreamModel, ATSearchUsersModel, ATSellCalendarModel,
    ATSellDetailModel, ATSellListModel, ATSellModel, ATSellReplyListModel, ATSellReplyModel, ATOneTagModel,
    ATTagImageModel, ATEntryIdentifyModel, ATEntryModel, ATImageModel, ATMoreRecommendListModel, ATReplyLightMsgModel,
    ATStickersModel, ATStickersSortListModel, ATStickersSortModel, ATTagModel, ATTopicHotModel, ATTopicListModel,
    ATTopicTrendListModel, ATTopicsActivityModel, ATTopicsModel, ATTrendCoterieModel, ATTrendDetailModel,
    ATTrendDetailReplyModel, ATTrendHotCategoryModel, ATTrendHotListModel, ATTrendHotModel, ATTrendListModel,
    ATTrendModel, ATTrendReplyModel, ATTrendsEntryModel, ATVoteModel, ATVoteOptionModel, ATAccuseModel,
    ATBindStatusModel, ATCollectListModel, ATCollectModel, ATFavListModel, ATFavModel, ATFeedbackListModel,
    ATFeedbackModel, ATFollowListModel, ATGuestRecommendModel, ATGuestTotalModel, ATIsImModel, ATKolModel, ATLoginModel,
    ATMyForumModel, ATMyIdentifyModel, ATMyModel, ATMyTotalModel, ATRecommendModel, ATRecommendMsgModel,
    ATRecommendUserListModel, ATRecommendUserModel, ATReportDetailModel, ATReportModel, ATRestraintModel,
    ATRestraintMsgModel, ATSocialModel, ATSuperStarListModel, ATUnionModel, ATUserTagListModel, ATUserTagModel,
    ATUsersCodeModel, ATUsersGroupModel, ATUsersModel, ATUsersNoticeModel, ATUsersStatusModel, ATUsersTopModel>;

// One model class of the round trip. Only the filler is compiled per class here; making,
// boxing, archiving and comparing go through the registered class, whose field walks are compiled
// once, where the API layer registers the class, not again in this file.
struct ModelCase {
    // Serves as the key in the record's dictionary and as the label in failure messages, so it has
    // to differ between the classes.
    const char* name;
    // The registered description of the class; the test checks it for null before using it.
    const kit::ClassInfo* info;
    // Makes a newly filled model on each call, with the type erased so that cases of all classes
    // fit one vector.
    std::shared_ptr<void> (*filled)();
};

template <class T> std::shared_ptr<void> filledModel()
{
    auto model = std::make_shared<T>();
    // A new filler per call restarts the counter at 0, so a later call gives a model with the same
    // values as an earlier one.
    Filler filler;
    // Enters through the model branch at depth 0; the class name passed here is not used for the
    // fields, which bring their own names.
    filler.fill(*model, T::className);
    // The shared_ptr<void> keeps the deleter made for T, so the model is still destroyed as its
    // own type.
    return model;
}

// The pointer only carries the list of types for deduction and is never dereferenced, so no tuple
// of models is built.
template <class... T> std::vector<ModelCase> modelCases(std::tuple<T...>*)
{
    // Expands to one case per type in the order of AllModels; that order later links a case to its
    // entry in the secondary list.
    return {ModelCase{T::className, kit::classInfoOf<T>(), &filledModel<T>}...};
}

// The object as an instance of the case's class (its own class or a registered base), or null;
// what kit::Object::as<T> answers.
const void* instanceOf(const kit::Object& object, const ModelCase& c)
{
    // A nil or non-model object has no class to ask, so it counts as no match before the class is
    // touched.
    if (!object.isModel() || !object.classInfo())
        return nullptr;
    // The result is a borrowed pointer into the object's instance, so the object has to outlive
    // its use.
    return object.classInfo()->cast(object.instance().get(), c.info->type);
}

using ModelArchive = CoreTest;

// Stores a filled model of each class in one record, forces a reload from the stored bytes, and
// compares archives, since the models are only known by their registered class here.
TEST_F(ModelArchive, EveryModelRoundTripsThroughANamedCache)
{
    const auto cases = modelCases(static_cast<AllModels*>(nullptr));
    auto record = RZAutoCodingWarp::readFromFileName("everyModel");
    for (const auto& c : cases) {
        // Ends the test at an unregistered class and names it; the lines below call through info.
        ASSERT_NE(c.info, nullptr) << c.name;
        record->modelDict()[c.name] = kit::Object::fromInstance(c.info, c.filled());
        // Pairs a filled model with an untouched one, so that defaults must survive as well as
        // values. Entries are appended in case order, which the index in the second loop depends
        // on.
        record->modelSubArray().push_back(kit::Object(std::vector<kit::Object>{
            kit::Object::fromInstance(c.info, c.filled()), kit::Object::fromInstance(c.info, c.info->make())}));
    }
    record->save();
    // Without this the next read could be answered by the record still in memory, and nothing
    // stored would be tested.
    RZAutoCodingWarp::dropMemoryTier();

    auto back = RZAutoCodingWarp::readFromFileName("everyModel");
    // The first record is still held by this function, so a different address proves that a second
    // one was made.
    ASSERT_NE(back, record) << "read from the stored bytes";
    // Checked before the loop, which uses the same index for the cases and the entries.
    ASSERT_EQ(back->modelSubArray().size(), cases.size());
    for (size_t index = 0; index < cases.size(); ++index) {
        const auto& c = cases[index];
        SCOPED_TRACE(c.name);
        // Filled afresh rather than kept from the first loop; it equals the stored model because
        // each filler starts from the same count.
        const kit::Json expected = c.info->archive(c.filled().get());
        const kit::Json empty = c.info->archive(c.info->make().get());
        // Guards the comparisons that follow: if filling changed nothing, they would pass on
        // defaults alone.
        EXPECT_NE(expected, empty) << "the filler reached no field";
        const void* one = instanceOf(back->modelDict()[c.name], c);
        // Null when the entry came back as something other than this class; the archive call below
        // needs an instance.
        ASSERT_TRUE(one);
        EXPECT_EQ(c.info->archive(one), expected);
        const auto* list = back->modelSubArray().at(index).list();
        ASSERT_TRUE(list);
        // Collects only the elements that are instances of the expected class, so an element of
        // another kind shows up as a wrong count.
        std::vector<const void*> elements;
        for (const auto& element : *list)
            if (const void* instance = instanceOf(element, c))
                elements.push_back(instance);
        ASSERT_EQ(elements.size(), 2u);
        // Order matters as well: the filled model went in first and the untouched one second.
        EXPECT_EQ(c.info->archive(elements[0]), expected);
        EXPECT_EQ(c.info->archive(elements[1]), empty);
    }
}

} // namespace
