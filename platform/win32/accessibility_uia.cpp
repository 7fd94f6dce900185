#include "platform/accessibility.h"
namespace plat::access::backend {
bool Open() { return false; }
void Close() {}
void Raise(const Tree&, const std::vector<Event>&) {}
}
