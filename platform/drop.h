// What a drop on the window brought. The program opens one file at a time, so
// the layer hands on the first item dropped (its local path, or what keeps it
// from being a file here) and how many the drop held. A window system that hands over a list of
// addresses (X11's text/uri-list) is read with ParseUriList.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class DropKind : std::uint8_t {
    File,        // a file on this computer: the path names it
    Text,        // text was dropped, not a file
    NotLocal,    // a web or other link, or a file on another computer
    BadAddress,  // an address that names no file (no scheme, a bad or NUL escape)
};

struct DroppedItem {
    std::string path;  // UTF-8 (bytes as the file system has them); empty unless a File
    DropKind kind = DropKind::File;
};

// The items of a text/uri-list (lines of URIs, '#' lines are comments): a
// file: URI with no host, "localhost" or localHost becomes its decoded path;
// every other line says what keeps it from being one. An escaped NUL or '/'
// names no file and is refused rather than cut or read as a folder.
std::vector<DroppedItem> ParseUriList(std::string_view list, std::string_view localHost);

}  // namespace plat
