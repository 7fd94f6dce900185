/*
 * Turns a dropped list of URIs into items that hold either a decoded local path or the reason
 * there is none, and queues a drop as an input event. ParseUriList cuts the list into lines and
 * ParseFileUri judges a line in order: scheme, then host, then path. A refused item has an empty
 * path, so its kind has to be looked at before its path is used, as PushDrop does.
 */
#include "platform/drop.h"

#include "platform/backend.h"

namespace plat {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The scheme of a URI ("file" of "file:///x"), empty when it has none.
std::string_view SchemeOf(std::string_view uri) {
    // A scheme starts with a letter, so a bare path such as "/home/x" yields none and is later
    // refused as BadAddress.
    if (uri.empty() || !IsAlpha(uri[0])) return {};
    for (std::size_t i = 1; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == ':') return uri.substr(0, i);
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

DroppedItem Refused(DropKind kind) { return {{}, kind}; }

DroppedItem ParseFileUri(std::string_view uri, std::string_view localHost) {
    const std::string_view scheme = SchemeOf(uri);
    if (scheme.empty()) return Refused(DropKind::BadAddress);
    if (!SameIgnoringCase(scheme, "file")) return Refused(DropKind::NotLocal);
    // SchemeOf returns a scheme only where a colon follows it, so skipping one more character
    // stays within the URI.
    std::string_view rest = uri.substr(scheme.size() + 1);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return Refused(DropKind::BadAddress);
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !SameIgnoringCase(host, "localhost") &&
            !(!localHost.empty() && SameIgnoringCase(host, localHost)))
            return Refused(DropKind::NotLocal);
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/') return Refused(DropKind::BadAddress);
    DroppedItem item;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        // A fragment names part of a document, not a file.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '#')
            return Refused(DropKind::BadAddress);
        if (c == '%') {
            // Both digits must lie inside the string, so a path that ends in "%4" is refused
            // instead of read past its end.
            const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
            const int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
            if (high < 0 || low < 0) return Refused(DropKind::BadAddress);
            // "%C3" gives 12 * 16 + 3 = 195, one raw byte; a longer UTF-8 character is put
            // together from successive escapes. The '#' test above saw the undecoded text, so
            // "%23" can still put a '#' in a name.
            c = char(high * 16 + low);
            if (c == '\0' || c == '/') return Refused(DropKind::BadAddress);
            i += 2;
        }
        item.path += c;
    }
    return item;
}

}  // namespace

std::vector<DroppedItem> ParseUriList(std::string_view list, std::string_view localHost) {
    std::vector<DroppedItem> items;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        // Lines may end in CR LF; a CR left on would make ParseFileUri refuse the address as a
        // control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        items.push_back(ParseFileUri(line, localHost));
    }
    return items;
}

}  // namespace plat

namespace plat::core {

void PushDrop(const DroppedItem& first, int count) {
    InputEvent e;
    e.kind = InputKind::FileDropped;
    e.path = first.kind == DropKind::File ? first.path : std::string();
    e.dropKind = first.kind;
    e.dropCount = count < 1 ? 1 : count;
    PushInput(e);
}

}  // namespace plat::core
