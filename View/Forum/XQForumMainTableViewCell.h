#pragma once

#include <memory>
#include <string>

#include "api/forum/ATForumModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit

// The kind of a topic as `ATForumModel.type` carries it. Any other value is shown like `personal`.
enum class XQForumType : int32_t { official = 0, personal = 1 };

// The row of one topic: a 45-point square picture (an official topic's cover, otherwise its author's
// avatar), the title in up to two lines, the read and post counts under it, the activity badge of a
// topic in an activity, and a bottom hairline. Its height is fixed by the text column alone:
// 10 + title + 5 + counts + 10 + 0.5. Hosts measure a prototype with fillModelForHeight, which sets
// texts only and starts no picture load. The row handles no taps and does not highlight.
class XQForumMainTableViewCell final : public XQTableViewCell {
public:
    static constexpr double kPictureSide = 45;

    static std::shared_ptr<XQForumMainTableViewCell> initWithStyle(kit::TableViewCellStyle style,
                                                                   std::string reuseIdentifier);

    std::shared_ptr<kit::ImageView> headerImageView();
    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::Label> readLabel();
    std::shared_ptr<kit::Label> postsLabel();
    std::shared_ptr<kit::Label> activityLabel();
    std::shared_ptr<kit::View> line();

    void setupConstraints() override;
    // An ATForumModel: loads the picture, then fills the texts as fillModelForHeight does.
    void fillModel(const kit::Object& model) override;
    // An ATForumModel: texts and badge only.
    void fillModelForHeight(const kit::Object& model) override;
    void fillModel(const ATForumModel& model);
    void fillModelForHeight(const ATForumModel& model);

    // The picture address the row loads for a topic: the cover of an official topic, the author's
    // icon otherwise; empty when there is none.
    static std::string pictureUrl(const ATForumModel& model);

protected:
    friend class kit::Creation;
    XQForumMainTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> readLabel_;
    std::shared_ptr<kit::Label> postsLabel_;
    std::shared_ptr<kit::Label> activityLabel_;
    std::shared_ptr<kit::View> line_;
};
