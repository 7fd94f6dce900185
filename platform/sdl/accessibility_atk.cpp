// The accessibility tree on Linux: each node an ATK object, carried over
// AT-SPI by atk-bridge to screen readers. ATK expects a toolkit to provide the
// application's root and the global event listeners; this file does that,
// and the bridge's D-Bus traffic is served from the default GLib main context,
// which the SDL backend's wait iterates (WaitWithMainContext) once the bridge
// is up. Without an accessibility bus nothing here runs.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib-object.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/accessibility.h"
#include "platform/sdl/accessibility_atk.h"

namespace plat::access {
namespace {

namespace acc = plat::access;

// ---- The node objects ----------------------------------------------------

struct OndrelNode {
    // Must stay the first member: GObject hands out AtkObject pointers, and the casts to
    // OndrelNode work only because both start at the same address.
    AtkObject parent;
    // The only link to the tree. The Node is looked up by this id at each call and no pointer to
    // it is kept, so an object can outlive its node.
    int id;
    gchar* name;         // what get_name last returned; ATK keeps no copy
    gchar* description;
};
// Adds nothing to ATK's class; it exists to give NodeType a class size.
struct OndrelNodeClass {
    AtkObjectClass parent;
};

// State shared by the ATK callbacks, the backend functions and the wait. Close clears the objects
// and the focus but keeps the application root, which a later Open uses again.
struct AtkState {
    bool open = false;
    bool initialising = false;  // the bridge's own look at the root while it starts
    AtkObject* application = nullptr;
    std::unordered_map<int, AtkObject*> objects;  // by node id, made on demand
    int focused = -1;
    // Zero until Open looks it up, and still zero where ATK has no such signal; Announce then does
    // nothing.
    guint announcementSignal = 0;
    // The global event listeners the bridge adds: their emission hooks.
    struct Listener {
        guint signal;
        gulong hook;
    };
    std::unordered_map<guint, Listener> listeners;
    // Starts at 1 because AddGlobalListener returns 0 for a listener it could not add.
    guint nextListener = 1;
};
AtkState atkState;

// The way in for questions that come from a client: it tells the core that somebody is asking,
// except while the bridge starts and looks at the root itself. Code that only serves our own
// events uses CurrentTree instead, so that it does not count as a client.
const Tree& TreeAsked() {
    if (!atkState.initialising) core::NoteClientAsked();
    return CurrentTree();
}

int NodeId(AtkObject* o);
AtkObject* ObjectFor(int id);

AtkRole RoleOf(acc::Role r) {
    switch (r) {
        case Role::Frame: return ATK_ROLE_FRAME;
        case Role::Panel: return ATK_ROLE_PANEL;
        case Role::PushButton: return ATK_ROLE_PUSH_BUTTON;
        case Role::CheckBox: return ATK_ROLE_CHECK_BOX;
        case Role::Slider: return ATK_ROLE_SLIDER;
        case Role::ComboBox: return ATK_ROLE_COMBO_BOX;
        case Role::ListItem: return ATK_ROLE_LIST_ITEM;
        case Role::Image: return ATK_ROLE_IMAGE;
        case Role::Canvas: return ATK_ROLE_CANVAS;
        case Role::StatusBar: return ATK_ROLE_STATUSBAR;
        case Role::Notification: return ATK_ROLE_NOTIFICATION;
        case Role::Label: return ATK_ROLE_LABEL;
        case Role::EditableText: return ATK_ROLE_ENTRY;
    }
    return ATK_ROLE_UNKNOWN;
}

// The result points into the current tree, so use it within the call and do not store it. It is
// null once the node has left the tree, which callers must handle.
const Node* NodeOf(AtkObject* o) { return TreeAsked().Find(NodeId(o)); }

// The object owns the returned string: it lasts until the next GetName on the same object or until
// the object is finalized. A node that is gone gives an empty string, not null.
const gchar* GetName(AtkObject* o) {
    auto* n = reinterpret_cast<OndrelNode*>(o);
    const Node* node = NodeOf(o);
    g_free(n->name);
    n->name = g_strdup(node != nullptr ? node->name.c_str() : "");
    return n->name;
}

const gchar* GetDescription(AtkObject* o) {
    auto* n = reinterpret_cast<OndrelNode*>(o);
    const Node* node = NodeOf(o);
    g_free(n->description);
    n->description = g_strdup(node != nullptr ? node->description.c_str() : "");
    return n->description;
}

// A node without a parent in the tree hangs below the application root, which is also the answer
// for a node that is gone. The result is borrowed: no reference is added, unlike in RefChild.
AtkObject* GetParent(AtkObject* o) {
    const Node* node = NodeOf(o);
    if (node == nullptr || node->parent < 0) return atkState.application;
    return ObjectFor(node->parent);
}

gint GetNChildren(AtkObject* o) { return gint(TreeAsked().Children(NodeId(o)).size()); }

// Returns a new reference that the caller must drop, on top of the one the objects map holds. An
// index out of range gives null.
AtkObject* RefChild(AtkObject* o, gint i) {
    const std::vector<const Node*> children = TreeAsked().Children(NodeId(o));
    if (i < 0 || std::size_t(i) >= children.size()) return nullptr;
    AtkObject* child = ObjectFor(children[std::size_t(i)]->id);
    return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint GetIndexInParent(AtkObject* o) { return TreeAsked().IndexInParent(NodeId(o)); }

AtkRole GetRole(AtkObject* o) {
    const Node* node = NodeOf(o);
    return node != nullptr ? RoleOf(node->role) : ATK_ROLE_INVALID;
}

// Builds a fresh set at each call, owned by the caller. A client may still hold an object whose
// node has gone; it then sees DEFUNCT and nothing else.
AtkStateSet* RefStateSet(AtkObject* o) {
    AtkStateSet* set = atk_state_set_new();
    const Node* node = NodeOf(o);
    if (node == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const std::uint32_t s = node->states;
    // The tree marks the exceptions (Disabled, Offscreen) while ATK names the normal case, so
    // these two bits are turned round. StateChange must turn the same ones.
    if ((s & state::Disabled) == 0) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if ((s & state::Offscreen) == 0) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if ((s & state::Focusable) != 0) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    if ((s & state::Focused) != 0) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    if ((s & state::Pressed) != 0) atk_state_set_add_state(set, ATK_STATE_PRESSED);
    // CHECKABLE, SELECTABLE and EXPANDABLE follow from the role and say what the node can do;
    // CHECKED, SELECTED and EXPANDED follow from its bits and say what holds now. An unticked
    // check box therefore reports CHECKABLE alone of the first pair.
    if (node->role == Role::CheckBox) atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
    if ((s & state::Checked) != 0) atk_state_set_add_state(set, ATK_STATE_CHECKED);
    if (node->role == Role::ListItem) atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    if ((s & state::Selected) != 0) atk_state_set_add_state(set, ATK_STATE_SELECTED);
    if (node->role == Role::ComboBox) atk_state_set_add_state(set, ATK_STATE_EXPANDABLE);
    if ((s & state::Expanded) != 0) atk_state_set_add_state(set, ATK_STATE_EXPANDED);
    if (node->role == Role::Frame) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    if (node->role == Role::Slider) atk_state_set_add_state(set, ATK_STATE_HORIZONTAL);
    return set;
}

// Frees our two strings, then chains up. The parent class is found from the object's own class, so
// the types made by NodeType must have no subtypes: for an object of a subtype, the parent would
// be this same function again, without end.
void Finalize(GObject* g) {
    auto* n = reinterpret_cast<OndrelNode*>(g);
    g_free(n->name);
    g_free(n->description);
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(g)))->finalize(g);
}

// Runs once for each of the types NodeType registers, since they share these methods and differ
// only in their interfaces. Slots not set here keep what ATK's own class put there.
void NodeClassInit(gpointer klass, gpointer) {
    auto* object = ATK_OBJECT_CLASS(klass);
    object->get_name = GetName;
    object->get_description = GetDescription;
    object->get_parent = GetParent;
    object->get_n_children = GetNChildren;
    object->ref_child = RefChild;
    object->get_index_in_parent = GetIndexInParent;
    object->get_role = GetRole;
    object->ref_state_set = RefStateSet;
    G_OBJECT_CLASS(klass)->finalize = Finalize;
}

// AtkComponent: where the node is.
void GetExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
    const Node* node = NodeOf(ATK_OBJECT(c));
    Rect r = node != nullptr ? node->bounds : Rect{};
    // Bounds are kept in screen coordinates; for other coordinate types they are taken relative to
    // the first node, the top one. With that node at (100, 50), a node spanning 130 to 230 across
    // and 90 to 110 down gives x 30, y 40, width 100 and height 20.
    if (coords != ATK_XY_SCREEN) {
        const Tree& t = TreeAsked();
        if (!t.nodes.empty()) {
            const Rect& top = t.nodes.front().bounds;
            r = {r.left - top.left, r.top - top.top, r.right - top.left, r.bottom - top.top};
        }
    }
    // A caller may pass null for the values it does not want.
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (w) *w = r.Width();
    if (h) *h = r.Height();
}

void ComponentInit(gpointer iface, gpointer) {
    static_cast<AtkComponentIface*>(iface)->get_extents = GetExtents;
}

// AtkAction: press a button or the check box, choose a list item.
gint GetNActions(AtkAction* a) {
    const Node* node = NodeOf(ATK_OBJECT(a));
    return node != nullptr && (node->actions & (action::Press | action::Select)) != 0 ? 1 : 0;
}

// A node offers one action at most, so 0 is the only valid index. The result is what the core
// reports, not merely that the call was passed on.
gboolean DoAction(AtkAction* a, gint i) {
    const Node* node = NodeOf(ATK_OBJECT(a));
    if (node == nullptr || i != 0) return FALSE;
    const int id = node->id;
    if ((node->actions & action::Press) != 0) return acc::Press(id) ? TRUE : FALSE;
    if ((node->actions & action::Select) != 0) return acc::Select(id) ? TRUE : FALSE;
    return FALSE;
}

// Returns string literals, which the caller must not free.
const gchar* GetActionName(AtkAction* a, gint i) {
    const Node* node = NodeOf(ATK_OBJECT(a));
    if (node == nullptr || i != 0) return nullptr;
    if (node->role == Role::CheckBox) return "toggle";
    return (node->actions & action::Select) != 0 ? "select" : "press";
}

void ActionInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkActionIface*>(iface);
    i->get_n_actions = GetNActions;
    i->do_action = DoAction;
    i->get_name = GetActionName;
}

// AtkValue: a slider's value in its unit.
void GetValueAndText(AtkValue* v, gdouble* value, gchar** text) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    if (value) *value = node != nullptr ? node->value : 0;
    // A new string that the caller frees, in contrast to GetName, where the object keeps it.
    if (text) *text = g_strdup(node != nullptr ? node->valueText.c_str() : "");
}

// Null tells the client that there is no range; otherwise the caller owns the new AtkRange.
AtkRange* GetRange(AtkValue* v) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    if (node == nullptr || !node->hasValue) return nullptr;
    return atk_range_new(node->minimum, node->maximum, nullptr);
}

gdouble GetIncrement(AtkValue* v) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    return node != nullptr ? node->step : 0;
}

// This ATK call has no return value, so a refused value goes unreported here; SetCurrentValue
// passes the answer on.
void SetValueTo(AtkValue* v, gdouble value) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    if (node != nullptr) acc::SetValue(node->id, value);
}

// The older calls, which some clients still use.
void CurrentValue(AtkValue* v, GValue* out) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    // g_value_init needs a GValue that holds no type yet. It comes before the node is tested, so
    // the client gets a valid double, 0, even for a node that is gone.
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, node != nullptr ? node->value : 0);
}
void MinimumValue(AtkValue* v, GValue* out) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, node != nullptr ? node->minimum : 0);
}
void MaximumValue(AtkValue* v, GValue* out) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, node != nullptr ? node->maximum : 0);
}
gboolean SetCurrentValue(AtkValue* v, const GValue* value) {
    const Node* node = NodeOf(ATK_OBJECT(v));
    // Only a double is taken: a GValue holding an integer is refused, not converted.
    if (node == nullptr || !G_VALUE_HOLDS_DOUBLE(value)) return FALSE;
    return acc::SetValue(node->id, g_value_get_double(value)) ? TRUE : FALSE;
}

// Fills both the newer calls and the older GValue ones, so that a client of either kind reads the
// same node fields.
void ValueInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkValueIface*>(iface);
    i->get_value_and_text = GetValueAndText;
    i->get_range = GetRange;
    i->get_increment = GetIncrement;
    i->set_value = SetValueTo;
    i->get_current_value = CurrentValue;
    i->get_minimum_value = MinimumValue;
    i->get_maximum_value = MaximumValue;
    i->set_current_value = SetCurrentValue;
}

// AtkSelection: a list's chosen item.
const Node* NthChild(AtkSelection* s, gint i) {
    const std::vector<const Node*> children = TreeAsked().Children(NodeId(ATK_OBJECT(s)));
    return i >= 0 && std::size_t(i) < children.size() ? children[std::size_t(i)] : nullptr;
}

// Choosing an item goes through the core just as DoAction does for an item with the Select action.
// An index out of range selects nothing and returns FALSE.
gboolean AddSelection(AtkSelection* s, gint i) {
    const Node* item = NthChild(s, i);
    return item != nullptr && acc::Select(item->id) ? TRUE : FALSE;
}

gboolean IsChildSelected(AtkSelection* s, gint i) {
    const Node* item = NthChild(s, i);
    return item != nullptr && (item->states & state::Selected) != 0 ? TRUE : FALSE;
}

// A list has at most one chosen item, so the count stops at the first one found. RefSelection
// relies on the same rule.
gint GetSelectionCount(AtkSelection* s) {
    for (const Node* c : TreeAsked().Children(NodeId(ATK_OBJECT(s))))
        if ((c->states & state::Selected) != 0) return 1;
    return 0;
}

// The index counts chosen items, not children: if the third of five items is chosen, index 0
// returns that third item and index 2 returns null. The caller gets a new reference.
AtkObject* RefSelection(AtkSelection* s, gint i) {
    if (i != 0) return nullptr;
    for (const Node* c : TreeAsked().Children(NodeId(ATK_OBJECT(s))))
        if ((c->states & state::Selected) != 0) {
            AtkObject* o = ObjectFor(c->id);
            return o != nullptr ? ATK_OBJECT(g_object_ref(o)) : nullptr;
        }
    return nullptr;
}

void SelectionInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkSelectionIface*>(iface);
    i->add_selection = AddSelection;
    i->is_child_selected = IsChildSelected;
    i->get_selection_count = GetSelectionCount;
    i->ref_selection = RefSelection;
}

// One object type per set of interfaces, so a client finds on each node
// exactly what it can do.
enum class Kind { Plain, Actionable, Valued, List };

// Registers the type for a kind on first use and remembers it, because GLib accepts a type name
// only once in a process. The two arrays are indexed by Kind, so a new kind needs an entry in
// each, in the same order.
GType NodeType(Kind kind) {
    static GType types[4] = {};
    GType& t = types[int(kind)];
    if (t != 0) return t;
    static const char* const names[4] = {"OndrelNode", "OndrelActionNode", "OndrelValueNode",
                                         "OndrelListNode"};
    GTypeInfo info{};
    info.class_size = sizeof(OndrelNodeClass);
    info.class_init = NodeClassInit;
    // No instance initialiser is needed: GObject hands out zeroed memory, so name and description
    // start null and the first g_free on them does nothing.
    info.instance_size = sizeof(OndrelNode);
    t = g_type_register_static(ATK_TYPE_OBJECT, names[int(kind)], &info, GTypeFlags(0));
    // Every kind can be asked where it is. The interfaces are added here, before the first object
    // of the type is made, as GLib requires.
    const GInterfaceInfo component{ComponentInit, nullptr, nullptr};
    g_type_add_interface_static(t, ATK_TYPE_COMPONENT, &component);
    if (kind == Kind::Actionable) {
        const GInterfaceInfo i{ActionInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_ACTION, &i);
    } else if (kind == Kind::Valued) {
        const GInterfaceInfo i{ValueInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_VALUE, &i);
    } else if (kind == Kind::List) {
        const GInterfaceInfo i{SelectionInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_SELECTION, &i);
    }
    return t;
}

// The order of the tests decides: a node with a value is Valued whatever its actions, and a combo
// box is a List even if it can be pressed, so neither gets the action interface.
Kind KindOf(const Node& n) {
    if (n.hasValue) return Kind::Valued;
    if (n.role == Role::ComboBox) return Kind::List;
    if ((n.actions & (action::Press | action::Select)) != 0) return Kind::Actionable;
    return Kind::Plain;
}

// The application root is a plain AtkObject without an id field, so it must be caught before the
// cast, which would otherwise read past its end.
int NodeId(AtkObject* o) {
    if (o == nullptr || o == atkState.application) return -1;
    return reinterpret_cast<OndrelNode*>(o)->id;
}

// Returns the one object for this id, making it on first demand, so that a client sees the same
// node as the same object each time. The reference belongs to the map and callers that give the
// object away add their own. A known object is returned even after its node has left the tree;
// null means that there is neither object nor node.
AtkObject* ObjectFor(int id) {
    const auto found = atkState.objects.find(id);
    if (found != atkState.objects.end()) return found->second;
    const Node* node = CurrentTree().Find(id);
    if (node == nullptr) return nullptr;
    // The kind is fixed here for the object's life. A node that later gained a value or an action
    // under the same id would keep its old set of interfaces.
    auto* o = static_cast<AtkObject*>(g_object_new(NodeType(KindOf(*node)), nullptr));
    reinterpret_cast<OndrelNode*>(o)->id = id;
    o->role = RoleOf(node->role);
    atkState.objects.emplace(id, o);
    return o;
}

// ---- The application root ------------------------------------------------

gint RootNChildren(AtkObject*) { return TreeAsked().nodes.empty() ? 0 : 1; }
// The application has a single child, the tree's first node, so the tree must list its top node
// first.
AtkObject* RootRefChild(AtkObject*, gint i) {
    const Tree& t = TreeAsked();
    if (i != 0 || t.nodes.empty()) return nullptr;
    AtkObject* o = ObjectFor(t.nodes.front().id);
    return o != nullptr ? ATK_OBJECT(g_object_ref(o)) : nullptr;
}
const gchar* RootName(AtkObject*) { return "Ondrel"; }

void RootClassInit(gpointer klass, gpointer) {
    auto* object = ATK_OBJECT_CLASS(klass);
    object->get_n_children = RootNChildren;
    object->ref_child = RootRefChild;
    object->get_name = RootName;
}

// May run only once in a process, since the type name cannot be registered again; Open makes sure
// of it by testing for an existing application.
AtkObject* MakeApplication() {
    GTypeInfo info{};
    info.class_size = sizeof(AtkObjectClass);
    info.class_init = RootClassInit;
    info.instance_size = sizeof(AtkObject);
    const GType type = g_type_register_static(ATK_TYPE_OBJECT, "OndrelApplication", &info, GTypeFlags(0));
    auto* root = static_cast<AtkObject*>(g_object_new(type, nullptr));
    root->role = ATK_ROLE_APPLICATION;
    return root;
}

// ---- What a toolkit gives ATK: the root and the event listeners ------------

AtkObject* UtilRoot() { return atkState.application; }
const gchar* UtilToolkitName() { return "Ondrel"; }
const gchar* UtilToolkitVersion() { return "1"; }

// "toolkit:Type:signal[:detail]": an emission hook on that type's signal.
guint AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType) {
    // Cuts into at most three parts. "Gtk:AtkObject:state-change" gives the type AtkObject and the
    // signal state-change; the first part is not used. Fewer than three parts add no listener.
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint key = 0;
    if (g_strv_length(parts) == 3) {
        // Finds only types that are already registered, which is why Open ensures the interface
        // types before it starts the bridge. An unknown type or signal leaves the key at 0.
        const GType type = g_type_from_name(parts[1]);
        const guint signal = type != 0 ? g_signal_lookup(parts[2], type) : 0;
        if (signal != 0) {
            // Detail 0 makes the hook run whatever the detail of the emission. The listener gets
            // its own copy of the event type as data, and GLib frees that copy with the hook.
            const gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
            // The key is our own number because removing a hook takes the signal as well as the
            // hook id, and ATK gives back just one number.
            key = atkState.nextListener++;
            atkState.listeners[key] = {signal, hook};
        }
    }
    g_strfreev(parts);
    return key;
}

// A key that is not known, 0 included, is ignored.
void RemoveGlobalListener(guint key) {
    const auto found = atkState.listeners.find(key);
    if (found == atkState.listeners.end()) return;
    g_signal_remove_emission_hook(found->second.signal, found->second.hook);
    atkState.listeners.erase(found);
}

void InstallUtil() {
    // ATK calls these functions through the AtkUtil class itself, so filling its slots is enough.
    // The class reference is kept on purpose: the changed class has to stay alive.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = UtilRoot;
    util->get_toolkit_name = UtilToolkitName;
    util->get_toolkit_version = UtilToolkitVersion;
    util->add_global_event_listener = AddGlobalListener;
    util->remove_global_event_listener = RemoveGlobalListener;
}

// An accessibility bus can be reached: its address given, or a session bus to
// ask for it. Without either, nothing is started (no D-Bus daemon is
// launched on our behalf), as NO_AT_BRIDGE=1 also asks.
bool BusReachable() {
    // Only the exact value "1" switches the bridge off; "0" or an empty value does not.
    const char* off = std::getenv("NO_AT_BRIDGE");
    if (off != nullptr && std::string(off) == "1") return false;
    if (std::getenv("AT_SPI_BUS_ADDRESS") != nullptr) return true;
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
    // The last resort is the socket named bus in the user's runtime directory, where a session bus
    // is found when no address is set. Only its existence is tested, not whether anything answers.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime != nullptr && stat((std::string(runtime) + "/bus").c_str(), &st) == 0;
}

// Moves the focus: the old object reports its loss before the new one reports its gain, and the
// same id twice reports nothing. An id without a node still takes the focus away from the old
// object.
void SetFocused(int id) {
    if (atkState.focused == id) return;
    // Only an object that already exists has a loss to report, so none is made for it. The
    // contains test also keeps operator[] from adding a null entry to the map.
    if (AtkObject* old = atkState.objects.contains(atkState.focused) ? atkState.objects[atkState.focused] : nullptr)
        atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    atkState.focused = id;
    if (AtkObject* o = ObjectFor(id)) {
        // Told twice, as a state change and through ATK's deprecated focus tracker, for listeners
        // of either kind.
        atk_object_notify_state_change(o, ATK_STATE_FOCUSED, TRUE);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(o);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

void Announce(AtkObject* o, const std::string& text) {
    if (o != nullptr && atkState.announcementSignal != 0)
        g_signal_emit(o, atkState.announcementSignal, 0, text.c_str());
}

// The changed bits say which states flipped; the node already holds their new values. When
// Disabled has just been set, its bit is on in both, so ENABLED is reported as FALSE. Focus is not
// in the table because SetFocused reports it.
void StateChange(AtkObject* o, const Node& n, std::uint32_t changed) {
    const struct {
        std::uint32_t bit;
        AtkStateType atk;
    } map[] = {{state::Pressed, ATK_STATE_PRESSED}, {state::Checked, ATK_STATE_CHECKED},
               {state::Selected, ATK_STATE_SELECTED}, {state::Expanded, ATK_STATE_EXPANDED},
               {state::Offscreen, ATK_STATE_SHOWING}, {state::Disabled, ATK_STATE_ENABLED}};
    for (const auto& m : map) {
        if ((changed & m.bit) == 0) continue;
        bool on = (n.states & m.bit) != 0;
        if (m.bit == state::Offscreen || m.bit == state::Disabled) on = !on;  // the opposite states
        atk_object_notify_state_change(o, m.atk, on ? TRUE : FALSE);
    }
}

}  // namespace

namespace backend {

// Starts the bridge, in a fixed order: the root and the listener functions must be in place first,
// as the bridge asks for them while it starts. On false, open stays unset, so Close and
// WaitWithMainContext do nothing.
bool Open() {
    if (!BusReachable()) return false;
    InstallUtil();
    // The interface types the bridge listens on must exist before it starts.
    g_type_ensure(ATK_TYPE_COMPONENT);
    g_type_ensure(ATK_TYPE_VALUE);
    g_type_ensure(ATK_TYPE_ACTION);
    g_type_ensure(ATK_TYPE_SELECTION);
    g_type_ensure(ATK_TYPE_OBJECT);
    if (atkState.application == nullptr) atkState.application = MakeApplication();
    // Comes after MakeApplication, because ATK registers its signals when the AtkObject class is
    // initialised, which the first object brings about.
    atkState.announcementSignal = g_signal_lookup("announcement", ATK_TYPE_OBJECT);
    atkState.initialising = true;
    const int started = atk_bridge_adaptor_init(nullptr, nullptr);
    atkState.initialising = false;
    if (started != 0) return false;
    atkState.open = true;
    return true;
}

// The bridge goes first, while the objects it may refer to still exist. Dropping the map's
// references frees only those objects that nobody else holds.
void Close() {
    if (!atkState.open) return;
    atk_bridge_adaptor_cleanup();
    atkState.open = false;
    for (auto& [id, o] : atkState.objects) g_object_unref(o);
    atkState.objects.clear();
    atkState.focused = -1;
}

// Turns the core's events into ATK signals. ObjectFor looks new ids up in CurrentTree, so the tree
// passed in should be that same one. For a node no longer in the tree only Focus and Announcement
// still have an effect.
void Raise(const Tree& tree, const std::vector<Event>& events) {
    for (const Event& e : events) {
        const Node* n = tree.Find(e.id);
        AtkObject* o = n != nullptr ? ObjectFor(e.id) : nullptr;
        switch (e.kind) {
            case EventKind::Focus: SetFocused(e.id); break;
            case EventKind::Name:
                if (o) g_object_notify(G_OBJECT(o), "accessible-name");
                break;
            case EventKind::Description:
                // The canvas's cursor cell: said, as well as changed.
                if (o) g_object_notify(G_OBJECT(o), "accessible-description");
                Announce(o, e.text);
                break;
            case EventKind::Value:
                if (o) {
                    g_object_notify(G_OBJECT(o), "accessible-value");
                    // Only objects of the Valued type have this signal, hence the test; n cannot
                    // be null here, since o is set only when the node was found.
                    if (n->hasValue) g_signal_emit_by_name(o, "value-changed", n->value, e.text.c_str());
                }
                break;
            case EventKind::State:
                if (o) StateChange(o, *n, e.changedStates);
                break;
            case EventKind::Children: {
                // The event does not say which child is meant, so the last one is reported as
                // added, at its index: with three children that is index 2.
                const std::vector<const Node*> children = tree.Children(e.id);
                if (o && !children.empty()) {
                    AtkObject* last = ObjectFor(children.back()->id);
                    g_signal_emit_by_name(o, "children-changed::add", guint(children.size() - 1), last);
                }
                break;
            }
            case EventKind::Announcement:
                // An announcement without a node of its own is spoken by the top node; the tree
                // must not be empty then.
                Announce(o != nullptr ? o : ObjectFor(tree.nodes.front().id), e.text);
                break;
        }
    }
}

}  // namespace backend
}  // namespace plat::access

namespace plat::sdl {

// One turn of GLib's main loop taken apart, so that the display connection can be waited for in
// the same poll. False means that no wait took place (the bridge is not up, or another thread owns
// the context) and the caller must wait in its own way. True means only that the wait is over, not
// that something arrived. A negative timeoutMs sets no deadline, a negative displayFd leaves the
// display out.
bool WaitWithMainContext(int timeoutMs, int displayFd) {
    if (!access::atkState.open) return false;
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return false;
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    std::vector<GPollFD> fds(8);
    gint glibTimeout = -1;
    for (;;) {
        // The query returns how many entries it needs, which may be more than there was room for.
        // With 11 descriptors the first pass has room for 8 and grows the vector to 11; the second
        // fits and ends the loop.
        const gint n = g_main_context_query(context, priority, &glibTimeout, fds.data(), gint(fds.size()));
        if (std::size_t(n) <= fds.size()) {
            fds.resize(std::size_t(n));
            break;
        }
        fds.resize(std::size_t(n));
    }
    // GLib's sources and the window system's connection, whichever is first;
    // the loop's own deadline bounds both.
    std::vector<pollfd> wait;
    wait.reserve(fds.size() + 1);
    // GLib's descriptors come first and in order, so that the results can be copied back by index;
    // the display's comes after them and is not passed to GLib.
    for (const GPollFD& f : fds) wait.push_back({f.fd, short(f.events), 0});
    if (displayFd >= 0) wait.push_back({displayFd, POLLIN, 0});
    int timeout = timeoutMs;
    // The shorter wait wins, and a negative one means no limit: 100 and 30 give 30, -1 and 30 give
    // 30, while 100 with GLib at -1 stays 100.
    if (glibTimeout >= 0) timeout = timeout < 0 ? glibTimeout : std::min(timeout, int(glibTimeout));
    poll(wait.data(), nfds_t(wait.size()), timeout);
    for (std::size_t i = 0; i < fds.size(); ++i) fds[i].revents = gushort(wait[i].revents);
    // Called after a timeout too, since a GLib timer may be what has fallen due. ATK requests from
    // clients are answered inside the dispatch, so the callbacks above run on this thread.
    if (g_main_context_check(context, priority, fds.data(), gint(fds.size())))
        g_main_context_dispatch(context);
    // Pairs with the acquire above; while the context is held, no other thread can run it.
    g_main_context_release(context);
    return true;
}

}  // namespace plat::sdl
