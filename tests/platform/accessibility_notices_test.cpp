// The notices of the accessibility tree are said once each, also when one
// comes or goes ahead of another and moves it to another place in the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/headless/headless.h"

namespace {

namespace acc = plat::access;
namespace hl = plat::headless;

std::vector<std::string> notices;  // what the next tree shows, in order

void Build(acc::Tree& out) {
    out.nodes.clear();
    acc::Node root;
    root.id = 1;
    root.role = acc::Role::Frame;
    out.nodes.push_back(root);
    for (std::size_t i = 0; i < notices.size(); ++i) {
        acc::Node n;
        n.id = 40 + int(i);
        n.parent = 1;
        n.role = acc::Role::Notification;
        n.name = notices[i];
        out.nodes.push_back(n);
    }
}

std::vector<std::string> Said() {
    std::vector<std::string> said;
    for (const acc::Event& e : hl::TakeAccessEvents())
        if (e.kind == acc::EventKind::Announcement) said.push_back(e.text);
    return said;
}

TEST(AccessibilityNotices, EachIsSaidOnceWhereverItMovesInTheList) {
    hl::Reset();
    hl::OfferAccessibility(true);
    acc::Source source;
    source.build = Build;
    acc::Start(source);
    hl::AccessClientAsks();
    notices = {};
    acc::Refresh();
    Said();

    notices = {"Cannot open room.ondrel"};
    acc::Refresh();
    EXPECT_EQ(Said(), std::vector<std::string>{"Cannot open room.ondrel"});
    notices = {"No audio device", "Cannot open room.ondrel"};  // one comes ahead of it
    acc::Refresh();
    EXPECT_EQ(Said(), std::vector<std::string>{"No audio device"});
    notices = {"Cannot open room.ondrel"};  // and goes again
    acc::Refresh();
    EXPECT_TRUE(Said().empty());
    notices = {};
    acc::Refresh();
    notices = {"Cannot open room.ondrel"};  // gone and back: said again
    acc::Refresh();
    EXPECT_EQ(Said(), std::vector<std::string>{"Cannot open room.ondrel"});
    acc::Stop();
    hl::OfferAccessibility(false);
}

}  // namespace
