#pragma once

#include <cstdint>

// Told by an identify form, after its navigation controller was dismissed because it was sent:
// kind 0 is the request form (with the created or edited request's id), kind 1 the verdict form.
class XQIdentifyViewControllerDelegate {
public:
    virtual ~XQIdentifyViewControllerDelegate() = default;
    virtual void dismissed(uint32_t formKind, int32_t identifyId)
    {
        (void)formKind;
        (void)identifyId;
    }
};
