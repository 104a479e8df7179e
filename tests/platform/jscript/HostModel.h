// A small object model like the one the driver UI engine publishes: a view "DocProp" with a child
// collection "controls" of two widgets, the widget "W" (= controls item "w1") and the collection "C",
// plus a plain IDispatch object "P".
#pragma once

#include "ScriptFixture.h"

namespace jstest {

struct HostModel {
    explicit HostModel(ScriptFixture& f);
    ~HostModel();

    ComPtr<TestObject> view;
    ComPtr<TestObject> controls;
    ComPtr<TestObject> w1;
    ComPtr<TestObject> w2;
    ComPtr<PlainObject> plain;
};

} // namespace jstest
