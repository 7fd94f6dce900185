// The headless backend's accessibility interface: a test turns it on, plays
// the client (asks for the tree, reads it, makes requests) and reads the
// events raised.
#include <vector>

#include "platform/accessibility.h"
#include "platform/headless/headless.h"

namespace plat {
namespace {

struct HeadlessAccess {
    bool available = false;  // the next Start finds an interface
    std::vector<access::Event> events;
};
HeadlessAccess a;

}  // namespace

namespace access::backend {

bool Open() { return a.available; }
void Close() {}
void Raise(const Tree&, const std::vector<Event>& events) {
    a.events.insert(a.events.end(), events.begin(), events.end());
}

}  // namespace access::backend

namespace headless {

void OfferAccessibility(bool available) {
    a.available = available;
    a.events.clear();
}

void AccessClientAsks() { access::core::NoteClientAsked(); }

std::vector<access::Event> TakeAccessEvents() {
    std::vector<access::Event> out;
    out.swap(a.events);
    return out;
}

}  // namespace headless
}  // namespace plat
