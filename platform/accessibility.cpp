/*
 * Keeps a copy of the program's accessibility tree and tells the backend what changed in it. The
 * first ask through NoteClientAsked builds the tree, provided Start has opened the backend; from
 * then on Refresh builds a new one, compares it with the kept one and raises the differences.
 * Client requests are checked against the kept tree before the source's callbacks carry them out.
 * All of this shares one global state without a lock, so calls must not overlap.
 */
#include "platform/accessibility.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace plat::access {
namespace {

struct AccessState {
    Source source;
    bool open = false;       // the backend's interface is up
    bool listening = false;  // a client has asked for something
    Tree tree;
};
AccessState g;

// Roles whose text changes all the time and is read only on request: a change
// raises no event (a screen reader would otherwise read the peak meter aloud).
bool ReadOnRequest(Role role) { return role == Role::StatusBar || role == Role::Image; }

const Node* FocusedNode(const Tree& t) {
    for (const Node& n : t.nodes)
        if ((n.states & state::Focused) != 0) return &n;
    return nullptr;
}

std::vector<int> ChildIds(const Tree& t, int id) {
    std::vector<int> ids;
    for (const Node& n : t.nodes)
        if (n.parent == id) ids.push_back(n.id);
    return ids;
}

// Pairs nodes by id, so an id must stay with its node between builds. A vanished node gets no
// event of its own; it shows as a Children change of its surviving parent. Focus comes last, after
// the other changes.
std::vector<Event> Differences(const Tree& before, const Tree& after) {
    std::vector<Event> events;
    std::unordered_map<int, const Node*> old;
    // A notice is said once, however the notices around it come and go: one
    // that moves to another place in the list (another id) is no new notice.
    std::unordered_set<std::string> noticesBefore;
    for (const Node& n : before.nodes) {
        old.emplace(n.id, &n);
        if (n.role == Role::Notification) noticesBefore.insert(n.name);
    }
    auto announce = [&](const Node& n) {
        if (!n.name.empty() && !noticesBefore.contains(n.name))
            events.push_back({EventKind::Announcement, n.id, n.name, 0});
    };
    for (const Node& n : after.nodes) {
        const auto found = old.find(n.id);
        if (found == old.end()) {
            if (n.role == Role::Notification) announce(n);
            continue;
        }
        const Node& o = *found->second;
        if (o.name != n.name) {
            if (n.role == Role::Notification) {
                announce(n);
            } else if (!ReadOnRequest(n.role)) {
                events.push_back({EventKind::Name, n.id, n.name, 0});
            }
        }
        // A description is read out only where the user is: the canvas's
        // cursor cell while the canvas has the focus.
        if (o.description != n.description && (n.states & state::Focused) != 0)
            events.push_back({EventKind::Description, n.id, n.description, 0});
        if ((n.hasValue && o.value != n.value) || o.valueText != n.valueText)
            events.push_back({EventKind::Value, n.id, n.valueText, 0});
        // XOR leaves the bits that flipped: Focusable and Focused (3) becoming Focusable and
        // Pressed (5) gives 6, and without Focused 4, so Pressed alone is reported. Focus has its
        // own event below.
        const std::uint32_t changed = (o.states ^ n.states) & ~state::Focused;
        if (changed != 0) events.push_back({EventKind::State, n.id, {}, changed});
    }
    for (const Node& n : after.nodes) {
        if (!old.contains(n.id)) continue;
        // The lists are compared in order, so reordered children count as a change too.
        if (ChildIds(before, n.id) != ChildIds(after, n.id)) events.push_back({EventKind::Children, n.id, {}, 0});
    }
    const Node* focusBefore = FocusedNode(before);
    const Node* focusAfter = FocusedNode(after);
    // Compared by id, since the pointers lead into two different trees. Focus that merely
    // disappears raises nothing.
    if (focusAfter != nullptr && (focusBefore == nullptr || focusBefore->id != focusAfter->id))
        events.push_back({EventKind::Focus, focusAfter->id, focusAfter->name, 0});
    return events;
}

void Build(Tree& out) {
    out.nodes.clear();
    if (g.source.build != nullptr) g.source.build(out);
}

}  // namespace

const Node* Tree::Find(int id) const {
    for (const Node& n : nodes)
        if (n.id == id) return &n;
    return nullptr;
}

std::vector<const Node*> Tree::Children(int id) const {
    std::vector<const Node*> out;
    for (const Node& n : nodes)
        if (n.parent == id) out.push_back(&n);
    return out;
}

// Counts only siblings: with nodes 0 (root), 5 (under 0), 6 (under 5) and 7 (under 0), node 7 has
// index 1, as 6 is skipped.
int Tree::IndexInParent(int id) const {
    const Node* n = Find(id);
    if (n == nullptr) return -1;
    int index = 0;
    for (const Node& c : nodes) {
        if (c.parent != n->parent) continue;
        if (c.id == id) return index;
        ++index;
    }
    return -1;
}

void Start(const Source& source) {
    Stop();
    g.source = source;
    g.open = backend::Open();
}

void Stop() {
    if (g.open) backend::Close();
    g = {};
}

bool ClientListening() { return g.listening; }

void Refresh() {
    if (!g.listening) return;
    Tree next;
    Build(next);
    std::vector<Event> events = Differences(g.tree, next);
    // The new tree must be in place before Raise, which promises the backend the current one. The
    // events own their strings, so they survive the old tree.
    g.tree = std::move(next);
    if (!events.empty()) backend::Raise(g.tree, events);
}

const Tree& CurrentTree() { return g.tree; }

void Announce(std::string_view text) {
    // The root carries the announcement, so an empty tree must be ruled out before front().
    if (!g.listening || text.empty() || g.tree.nodes.empty()) return;
    backend::Raise(g.tree, {{EventKind::Announcement, g.tree.nodes.front().id, std::string(text), 0}});
}

bool Press(int id) {
    const Node* n = g.tree.Find(id);
    if (n == nullptr || (n->actions & action::Press) == 0 || g.source.press == nullptr) return false;
    return g.source.press(id);
}

bool SetValue(int id, double value) {
    const Node* n = g.tree.Find(id);
    if (n == nullptr || (n->actions & action::SetValue) == 0 || g.source.setValue == nullptr)
        return false;
    // The limits are those of the last build: 140 on a slider from 0 to 100 arrives as 100.
    return g.source.setValue(id, std::clamp(value, n->minimum, n->maximum));
}

bool Select(int id) {
    const Node* n = g.tree.Find(id);
    if (n == nullptr || (n->actions & action::Select) == 0 || g.source.select == nullptr) return false;
    return g.source.select(id);
}

namespace core {

void NoteClientAsked() {
    if (g.listening || !g.open) return;
    g.listening = true;
    // This first tree raises no events; it is the base for the next Refresh to compare with.
    Build(g.tree);
}

}  // namespace core

}  // namespace plat::access
