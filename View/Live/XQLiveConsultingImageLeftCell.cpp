/*
 * Shows a picture row whose height follows from the picture's box. fillDialogForHeight turns the
 * line into a box size and setBoxSize writes that size into the constraints. fillDialog goes
 * through the same step and then loads the picture, so a measured row and a shown row agree in
 * height.
 */
#include "View/Live/XQLiveConsultingImageLeftCell.h"

#include "Util/VexorConstants.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"

std::shared_ptr<XQLiveConsultingImageLeftCell>
XQLiveConsultingImageLeftCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQLiveConsultingImageLeftCell>(style, std::move(reuseIdentifier));
}

// The limit is taken from the screen once, when the row is made: a 375 wide screen gives 100.
XQLiveConsultingImageLeftCell::XQLiveConsultingImageLeftCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQLiveConsultingBaseCell(style, std::move(reuseIdentifier)), maxImgWidth_(kScreenSize().width * 0.26666668)
{}

void XQLiveConsultingImageLeftCell::setupConstraints()
{
    auto content = contentView();
    dotView_ = makeDot();
    contentImageView_ = makeContentImageView();
    content->addSubview(dotView_);
    content->addSubview(contentImageView_);
    kit::makeConstraints(dotView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{5, 5});
        make.left().equalTo(content).offset(10);
        make.top().equalTo(kit::topAnchor(contentImageView_)).offset(4);
    });
    // Top, size and bottom form the chain that sets the row's height: a 100 × 75 box gives 85. Its
    // left edge is at 10 + 5 + 6 = 21.
    kit::makeConstraints(contentImageView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content);
        make.left().equalTo(kit::rightAnchor(dotView_)).offset(6);
        make.size().equalTo(boxSize_);
        make.bottom().equalTo(content).offset(-10);
    });
}

void XQLiveConsultingImageLeftCell::setBoxSize(kit::Size size)
{
    // Kept as well as applied, because fillDialog passes boxSize_ on to fillPicture. The size
    // constraint made in setupConstraints must already exist.
    boxSize_ = size;
    kit::updateConstraints(contentImageView_, [&](kit::ConstraintMaker& make) { make.size().equalTo(size); });
}

void XQLiveConsultingImageLeftCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                               const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    messageModel_ = model;
    // Has to precede fillPicture, which would otherwise get the box of the line shown before.
    fillDialogForHeight(model, lastModel);
    fillPicture(*model, contentImageView_, boxSize_);
}

void XQLiveConsultingImageLeftCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                                        const std::shared_ptr<XQChatMessageModel>&)
{
    if (model)
        setBoxSize(pictureSize(*model, maxImgWidth_));
}
