// A procedure: a feature whose host request 2 runs the procedure it stands for. The host reports the
// procedure's result by setting the feature's short value while it handles the request.
#pragma once

#include "features/Feature.h"

namespace tavui {

class ProcFeature : public Feature {
public:
    explicit ProcFeature(const char16_t* name) : Feature(name, kTavShort, u"0") {}

    // Runs the procedure through the host; the host's answer (0 when it ran).
    int32_t execute() { return hostRequest(kTavRunProcedure); }
    // Runs the procedure and, when the host ran it, reads the result it left in the value. Answers the
    // host's non-zero answer, or the read's failure code, or 0 with the result written.
    int32_t execute(int16_t* result) {
        int32_t r = execute();
        if (r != 0) {
            return r;
        }
        iValue* v = value();
        if (!v) {
            return 1;
        }
        int16_t data = 0;
        r = v->asShort(&data);
        if (r != 0) {
            return r;
        }
        if (result) {
            *result = data;
        }
        return 0;
    }

protected:
    Feature* makeEmptyCopy() override { return new ProcFeature(name()); }
};

} // namespace tavui
