// What a value needs of the feature that owns it. A scalar value only tells its owner before and after
// each change and asks it for data while unset, so it sees this small interface and nothing of the
// feature model; the values that refer to features (feature and option values, arrays of them) are part
// of the model and reach the owner as a feature through asFeature.
#pragma once

#include <cstdint>

namespace tavui {

class Feature;

// The notices a value sends its owner through notify.
enum OwnerNotice : int32_t {
    kNoticeBeforeChange = 0, // data: the new payload; a non-zero answer vetoes the change
    kNoticeAfterChange = 1,  // data: none
    kNoticeAccept = 2,       // data: the feature a feature value is about to refer to
    kNoticeNeedData = 3,     // data: none; the owner supplies the value's data if it can
};

class ValueOwner {
public:
    virtual int32_t notify(OwnerNotice notice, void* data, bool hostApply) = 0;
    virtual Feature* asFeature() = 0;

protected:
    ~ValueOwner() = default;
};

} // namespace tavui
