// A procedure: a feature whose host request 2 runs the procedure it stands for and leaves the result in
// its short value.
#pragma once

#include "features/Feature.h"

class ProcFeature : public Feature {
public:
    explicit ProcFeature(const char16_t* name) : Feature(name, kTavShort, u"0") {}

    // Runs the procedure through the host.
    int32_t execute() { return hostRequest(kTavRunProcedure); }

protected:
    Feature* makeEmptyCopy() override { return new ProcFeature(m_name.c_str()); }
};
