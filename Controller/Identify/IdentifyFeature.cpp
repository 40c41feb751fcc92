/*
 * Wires the identify screens into the app: three controllers register their own routes, and the
 * verdict form receives a maker function for its picture editor. The form can thereby open the
 * editor through that function without naming the editor's class.
 */
#include "Controller/Identify/IdentifyFeature.h"

#include "Controller/Identify/XQIdentifyCheatsController.h"
#include "Controller/Identify/XQIdentifyDetailViewController.h"
#include "Controller/Identify/XQIdentifyHomeController.h"
#include "Controller/Identify/XQIdentifyPhotoEditViewController.h"
#include "Controller/Identify/XQIdentifyViewController.h"

namespace IdentifyFeature {

void registerFeature()
{
    XQIdentifyHomeController::registerScreens();
    XQIdentifyCheatsController::registerScreens();
    XQIdentifyDetailViewController::registerScreens();
    // The expert marks a picture of the verdict form in the identify photo editor.
    XQIdentifyViewController::setPhotoEditorMaker(
        [](const std::shared_ptr<XQTagImageModel>& picture, const std::shared_ptr<XQIdentifyViewController>& form) {
            auto editor = XQIdentifyPhotoEditViewController::initWithTagImageModelArray({picture});
            // The editor is handed the form that opened it, so the two can work on the same
            // verdict.
            editor->identifyController = form;
            return std::static_pointer_cast<kit::ViewController>(editor);
        });
}

} // namespace IdentifyFeature
