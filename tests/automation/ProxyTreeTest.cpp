// The element proxies: their types, the collections that list them, parents and retirement.
#include "BridgeFixture.h"

namespace tavui::testing {
namespace {

using ProxyTree = BridgeFixture;

TEST_F(ProxyTree, TypesOfTheElements) {
    EXPECT_EQ(evalText(u"DocProp.type"), u"View");
    EXPECT_EQ(evalText(u"DocProp.frames('main').type"), u"Frame");
    EXPECT_EQ(evalText(u"DocProp.frames('main').panes('body').type"), u"Pane");
    EXPECT_EQ(evalText(u"DocProp.frames('main').panes('body').panels(1).type"), u"Panel");
    EXPECT_EQ(evalText(u"DocProp.controls('w1').type"), u"Control");
    EXPECT_EQ(evalText(u"DocProp.controls('w1').items(2).name"), u"i2");
    EXPECT_EQ(evalText(u"DocProp.menus('open').type"), u"MenuItem");
    EXPECT_EQ(evalText(u"DocProp.frames.type"), u"ElementCollection");
    EXPECT_TRUE(errors().empty());
}
}
}
