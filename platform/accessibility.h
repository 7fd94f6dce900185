// What screen readers and other assistive programs are shown of the program:
// a tree of plain nodes (role, name, value, states, bounds, actions) that the
// program builds on request, and the events raised when it changes. The
// backends carry it to the system's accessibility interface (ATK over AT-SPI on
// Linux, UI Automation on Windows); headless, tests read it directly.
//
// Nothing is built or compared until a client has asked for something: a
// program that no assistive program looks at does no more work than one
// without this module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace plat::access {

enum class Role : std::uint8_t {
    Frame,         // the main window
    Panel,         // a group of controls, named by its heading
    PushButton,
    CheckBox,
    Slider,
    ComboBox,      // a drop-down list; its items are its children
    ListItem,
    Image,         // a picture with a description (the listener plot)
    Canvas,        // the editing area; its description tells the cursor's cell
    StatusBar,     // a line of text, read on request
    Notification,  // a notice; announced when it appears or changes
    Label,         // plain text
    EditableText,  // one line to type in; its description is the text typed so far
};

// State bits.
namespace state {
inline constexpr std::uint32_t Focusable = 1u << 0;
inline constexpr std::uint32_t Focused = 1u << 1;
inline constexpr std::uint32_t Pressed = 1u << 2;
inline constexpr std::uint32_t Checked = 1u << 3;
inline constexpr std::uint32_t Disabled = 1u << 4;
inline constexpr std::uint32_t Offscreen = 1u << 5;  // scrolled out of the panel's view
inline constexpr std::uint32_t Selected = 1u << 6;
inline constexpr std::uint32_t Expanded = 1u << 7;
}  // namespace state

// Action bits: what a client may do with a node.
namespace action {
inline constexpr std::uint32_t Press = 1u << 0;     // click a button, toggle a check box
inline constexpr std::uint32_t SetValue = 1u << 1;  // move a slider
inline constexpr std::uint32_t Select = 1u << 2;    // choose a list item
}  // namespace action

struct Node {
    int id = 0;       // unique in the tree and the same in every build of it
    int parent = -1;  // the parent's id; -1 for the root
    Role role = Role::Label;
    std::string name;
    std::string description;
    // A slider's value; valueText is what is read out ("Frequency 430 Hz").
    bool hasValue = false;
    double value = 0, minimum = 0, maximum = 0, step = 0;
    std::string valueText;
    std::uint32_t states = 0;
    std::uint32_t actions = 0;
    Rect bounds;  // on the screen, in logical pixels
};

// nodes[0] is the root; every other node comes after its parent, children in
// their order.
struct Tree {
    std::vector<Node> nodes;
    const Node* Find(int id) const;
    std::vector<const Node*> Children(int id) const;
    int IndexInParent(int id) const;  // -1 when not found
};

// The program's side: how the tree is built and how a client's request is
// carried out. Requests are made at a quiet moment of the loop, with no
// handler running; they should post rather than send what they cause.
struct Source {
    void (*build)(Tree& out) = nullptr;
    bool (*press)(int id) = nullptr;
    bool (*setValue)(int id, double value) = nullptr;
    bool (*select)(int id) = nullptr;  // a list item's id
};

// Starts the system's accessibility interface for the main window, where one
// is to be had (on Linux: an accessibility bus). Call once the main window
// exists. Does nothing and costs nothing where none is.
void Start(const Source& source);
// Stops it and forgets the tree; Start may follow again.
void Stop();
// Whether a client has asked for the tree: only then is it kept up to date.
bool ClientListening();
// Rebuilds the tree when a client listens and raises the events of what
// changed: focus, names, values, states, children, and every notification that
// appeared or changed. Called by the loop when it has nothing left to deliver.
void Refresh();
// The tree as last built (empty before a client asked).
const Tree& CurrentTree();
// Says a line at once (a request answered, a summary asked for), as a
// notification would; ignored while no client listens.
void Announce(std::string_view text);

// Carries out a client's request on the current tree; false when the node
// has no such action.
bool Press(int id);
bool SetValue(int id, double value);
bool Select(int id);

// Events raised to the backend, in the order found. For tests and the backends.
enum class EventKind { Focus, Name, Description, Value, State, Children, Announcement };
struct Event {
    EventKind kind;
    int id;             // the node (Announcement: the notification, or the root)
    std::string text;   // Announcement: what is said; Name, Value: the new text
    std::uint32_t changedStates = 0;  // State: the bits that changed
};

}  // namespace plat::access

// The backend's part, once per backend. Internal to the layer.
namespace plat::access::backend {

// Opens the system's interface; false where none is to be had (then nothing
// else is called).
bool Open();
void Close();
// The tree changed; the events to raise, in order. The tree passed is the
// new one, still current while the call lasts.
void Raise(const Tree& tree, const std::vector<Event>& events);

}  // namespace plat::access::backend

namespace plat::access::core {

// For the backends: a client asked for something, so the tree is to be kept
// from now on (the first ask builds it at once).
void NoteClientAsked();

}  // namespace plat::access::core
