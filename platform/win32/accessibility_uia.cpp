// The accessibility tree on Windows: a UI Automation provider for the main
// window, answering WM_GETOBJECT. Each node is one element (fragment) with the
// patterns its actions call for: Invoke (buttons), Toggle (the check box),
// RangeValue and Value (sliders), Selection (lists) and SelectionItem (their
// items). The system's UIAutomationCore.dll is loaded by name at the first
// request; a program no client asks anything of never loads it.
#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/accessibility.h"
#include "platform/win32/uia_api.h"
#include "platform/win32/top_level.h"

namespace plat::win32::uia {

// The attempt is recorded before the load, so a missing DLL is looked for once and later calls
// return null at once. Success hangs on returnRawElementProvider alone: the other pointers may be
// null in a non-null Api, and code that calls one has to test it first. The DLL is not freed here,
// which keeps the pointers valid.
const Api* LoadApi() {
    static Api api;
    static bool tried = false;
    if (tried) return api.returnRawElementProvider != nullptr ? &api : nullptr;
    tried = true;
    HMODULE dll = LoadLibraryW(L"UIAutomationCore.dll");
    if (dll == nullptr) return nullptr;
    // The slot's own type decides the cast, so one lambda fills function pointers of different
    // signatures. An export the installed DLL lacks leaves null in its slot.
    auto find = [dll](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
            reinterpret_cast<void*>(GetProcAddress(dll, name)));
    };
    find(api.returnRawElementProvider, "UiaReturnRawElementProvider");
    find(api.hostProviderFromHwnd, "UiaHostProviderFromHwnd");
    find(api.raiseAutomationEvent, "UiaRaiseAutomationEvent");
    find(api.raisePropertyChangedEvent, "UiaRaiseAutomationPropertyChangedEvent");
    find(api.clientsAreListening, "UiaClientsAreListening");
    find(api.raiseNotificationEvent, "UiaRaiseNotificationEvent");
    return api.returnRawElementProvider != nullptr ? &api : nullptr;
}

}  // namespace plat::win32::uia

namespace plat::access {
namespace {

namespace u = plat::win32::uia;

// Converts in two passes, the first to learn the length and the second to fill the string. Empty
// text returns early because the Windows call treats a length of zero as an error.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(std::max(n, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

// There is no default case, so a role without a line here ends up as the custom type below the
// switch.
int ControlType(Role r) {
    switch (r) {
        case Role::Frame: return u::kWindowControl;
        case Role::Panel: return u::kGroupControl;
        case Role::PushButton: return u::kButtonControl;
        case Role::CheckBox: return u::kCheckBoxControl;
        case Role::Slider: return u::kSliderControl;
        case Role::ComboBox: return u::kComboBoxControl;
        case Role::ListItem: return u::kListItemControl;
        case Role::Image: return u::kImageControl;
        case Role::Canvas: return u::kPaneControl;
        case Role::StatusBar: return u::kStatusBarControl;
        case Role::Notification: return u::kTextControl;
        case Role::Label: return u::kTextControl;
        case Role::EditableText: return u::kEditControl;
    }
    return u::kCustomControl;
}

class Element;
// Declared ahead because Element's methods ask for other elements, while the function itself
// creates them.
Element* ElementFor(int id);
// Set by Open and cleared by Close. The root hands it to the system as its host, and
// AnswerGetObject turns away requests for any other window.
HWND hostWindow = nullptr;
bool opened = false;

// The way to the tree for answers to a client: it notes the request first. ElementFor reads
// CurrentTree directly instead, so looking up an element in order to raise an event does not count
// as a client asking.
const Tree& TreeAsked() {
    core::NoteClientAsked();
    return CurrentTree();
}

// One object carries all the interfaces, but it stores no more than a node id and a reference
// count. Each answer looks the node up in the current tree, so a client may go on holding an
// element whose node has gone; the methods then report it as unavailable or give an empty, zero or
// false value. Pattern interfaces are handed out only where Supports agrees, although the class
// implements them for every node.
class Element final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot,
                      public u::IInvokeProvider,
                      public u::IToggleProvider,
                      public u::IRangeValueProvider,
                      public u::IValueProvider,
                      public u::ISelectionProvider,
                      public u::ISelectionItemProvider {
public:
    explicit Element(int id) : id_(id) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // IUnknown is answered with the IRawElementProviderSimple pointer each time, because COM
        // compares objects by that pointer. A direct cast to IUnknown would be ambiguous among the
        // bases.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple))
            *out = static_cast<IRawElementProviderSimple*>(this);
        else if (riid == __uuidof(IRawElementProviderFragment))
            *out = static_cast<IRawElementProviderFragment*>(this);
        else if (riid == __uuidof(IRawElementProviderFragmentRoot) && IsRoot())
            *out = static_cast<IRawElementProviderFragmentRoot*>(this);
        else if (riid == u::kIidInvokeProvider && Supports(u::kInvokePattern))
            *out = static_cast<u::IInvokeProvider*>(this);
        else if (riid == u::kIidToggleProvider && Supports(u::kTogglePattern))
            *out = static_cast<u::IToggleProvider*>(this);
        else if (riid == u::kIidRangeValueProvider && Supports(u::kRangeValuePattern))
            *out = static_cast<u::IRangeValueProvider*>(this);
        else if (riid == u::kIidValueProvider && Supports(u::kValuePattern))
            *out = static_cast<u::IValueProvider*>(this);
        else if (riid == u::kIidSelectionProvider && Supports(u::kSelectionPattern))
            *out = static_cast<u::ISelectionProvider*>(this);
        else if (riid == u::kIidSelectionItemProvider && Supports(u::kSelectionItemPattern))
            *out = static_cast<u::ISelectionItemProvider*>(this);
        // Reached for an unknown interface and also for a known one that does not suit the node,
        // such as Invoke asked of a slider.
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object's own member is gone after the delete.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override {
        *out = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    // The pointer returned is the plain provider; the client then queries it for the pattern's
    // interface, where QueryInterface applies the same Supports test. An unsupported pattern is a
    // null result with S_OK, not an error.
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
        *out = nullptr;
        if (Supports(pattern)) {
            *out = static_cast<IRawElementProviderSimple*>(this);
            AddRef();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override {
        // Comes before the node is looked up, so that the caller gets a valid empty variant on the
        // error return as well.
        VariantInit(out);
        const Node* n = NodeNow();
        if (n == nullptr) return UIA_E_ELEMENTNOTAVAILABLE;
        switch (property) {
            case u::kControlTypeProperty: return Int(out, ControlType(n->role));
            case u::kNameProperty: return Text(out, n->name);
            case u::kHelpTextProperty: return Text(out, n->description);
            case u::kAutomationIdProperty: return Text(out, std::to_string(n->id));
            case u::kHasKeyboardFocusProperty: return Bool(out, (n->states & state::Focused) != 0);
            case u::kIsKeyboardFocusableProperty: return Bool(out, (n->states & state::Focusable) != 0);
            // The tree stores the opposite, a Disabled bit, hence the comparison with zero.
            case u::kIsEnabledProperty: return Bool(out, (n->states & state::Disabled) == 0);
            case u::kIsOffscreenProperty: return Bool(out, (n->states & state::Offscreen) != 0);
            case u::kIsControlElementProperty:
            case u::kIsContentElementProperty: return Bool(out, true);
            default: return S_OK;  // VT_EMPTY: not supported
        }
    }
    // Only the root is tied to the window, through the provider the system makes for it; for the
    // other elements null is the proper answer.
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        *out = nullptr;
        const u::Api* api = u::LoadApi();
        if (IsRoot() && api != nullptr && api->hostProviderFromHwnd != nullptr)
            return api->hostProviderFromHwnd(hostWindow, out);
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override {
        *out = nullptr;
        const Tree& t = TreeAsked();
        const Node* n = t.Find(id_);
        if (n == nullptr) return UIA_E_ELEMENTNOTAVAILABLE;
        // Stays negative when there is nothing in that direction, which is answered with null and
        // S_OK. A node without a parent has a negative parent id, so asking for the root's parent
        // ends the same way.
        int target = -1;
        if (direction == NavigateDirection_Parent) {
            target = n->parent;
        } else if (direction == NavigateDirection_FirstChild || direction == NavigateDirection_LastChild) {
            const std::vector<const Node*> children = t.Children(id_);
            if (!children.empty())
                target = (direction == NavigateDirection_FirstChild ? children.front() : children.back())->id;
        } else if (n->parent >= 0) {
            const std::vector<const Node*> siblings = t.Children(n->parent);
            const int i = t.IndexInParent(id_);
            // With three siblings, the step back from index 0 gives -1 and the step on from index
            // 2 gives 3; both fail the range test and leave the target unset.
            const int j = direction == NavigateDirection_NextSibling ? i + 1 : i - 1;
            if (j >= 0 && std::size_t(j) < siblings.size()) target = siblings[std::size_t(j)]->id;
        }
        if (target < 0) return S_OK;
        return Fragment(target, out);
    }
    // The identity is an array of two integers, the append marker and the node's id, so it stays
    // the same for as long as the node keeps its id. The array passes to the caller, who frees it.
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        *out = nullptr;
        // The root's too: the host window's id comes before each.
        SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, 2);
        if (ids == nullptr) return E_OUTOFMEMORY;
        LONG at = 0;
        int append = u::kAppendRuntimeId;
        SafeArrayPutElement(ids, &at, &append);
        at = 1;
        SafeArrayPutElement(ids, &at, &id_);
        *out = ids;
        return S_OK;
    }
    // UiaRect takes a width and a height, not a right and bottom edge. A node that has gone gives
    // the empty rectangle.
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override {
        *out = UiaRect{};
        const Node* n = NodeNow();
        if (n == nullptr || IsRoot()) return S_OK;  // the host gives the window's
        *out = UiaRect{double(n->bounds.left), double(n->bounds.top), double(n->bounds.Width()),
                       double(n->bounds.Height())};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
        *out = nullptr;
        const Tree& t = TreeAsked();
        if (t.nodes.empty()) return S_OK;
        Element* root = ElementFor(t.nodes.front().id);
        if (root == nullptr) return S_OK;
        *out = static_cast<IRawElementProviderFragmentRoot*>(root);
        root->AddRef();
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                       IRawElementProviderFragment** out) override {
        *out = nullptr;
        // The innermost node whose bounds hold the point: the last one found,
        // as children come after their parents.
        int found = -1;
        // With a panel and then a button in it both holding the point, the button overwrites the
        // panel's id. The loop must therefore run to the end, and the tree must keep parents ahead
        // of their children. Nodes without a parent are passed over, so a point that only the root
        // holds gives null.
        for (const Node& n : TreeAsked().nodes)
            if (n.parent >= 0 && n.bounds.Contains(int(x), int(y)) && (n.states & state::Offscreen) == 0)
                found = n.id;
        return found < 0 ? S_OK : Fragment(found, out);
    }
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
        *out = nullptr;
        // The first node marked as focused is the answer; null with S_OK means that none is.
        for (const Node& n : TreeAsked().nodes)
            if ((n.states & state::Focused) != 0) return Fragment(n.id, out);
        return S_OK;
    }

    // Invoke: a button.
    HRESULT STDMETHODCALLTYPE Invoke() override { return access::Press(id_) ? S_OK : UIA_E_ELEMENTNOTENABLED; }
    // Toggle: the check box.
    HRESULT STDMETHODCALLTYPE Toggle() override { return access::Press(id_) ? S_OK : UIA_E_ELEMENTNOTENABLED; }
    // A node that has gone reads as off, since this getter reports no error for it.
    HRESULT STDMETHODCALLTYPE get_ToggleState(u::ToggleState* out) override {
        const Node* n = NodeNow();
        *out = n != nullptr && (n->states & state::Checked) != 0 ? u::ToggleState_On : u::ToggleState_Off;
        return S_OK;
    }
    // RangeValue: a slider, in its unit.
    HRESULT STDMETHODCALLTYPE SetValue(double value) override {
        // The access:: prefix is needed: the bare name would find this class's own SetValue
        // methods and not the function that acts on the program. Its refusal is reported as an
        // element that is not enabled.
        return access::SetValue(id_, value) ? S_OK : UIA_E_ELEMENTNOTENABLED;
    }
    HRESULT STDMETHODCALLTYPE get_Value(double* out) override { return Number(out, &Node::value); }
    // Depends on the node's actions and not on its role. A node that has gone counts as read-only.
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override {
        const Node* n = NodeNow();
        *out = n == nullptr || (n->actions & action::SetValue) == 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Maximum(double* out) override { return Number(out, &Node::maximum); }
    HRESULT STDMETHODCALLTYPE get_Minimum(double* out) override { return Number(out, &Node::minimum); }
    // Ten small steps: a step of 0.5 gives 5. Number writes the output even when the node has
    // gone, so the product is then 0.
    HRESULT STDMETHODCALLTYPE get_LargeChange(double* out) override {
        const HRESULT hr = Number(out, &Node::step);
        *out *= 10;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_SmallChange(double* out) override { return Number(out, &Node::step); }
    // Value: the slider's or the list's text, read only.
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return UIA_E_ELEMENTNOTENABLED; }
    // Told apart from the slider's get_Value by the type of its output alone. A node that has gone
    // gives an empty string, and the caller frees the string in either case.
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
        const Node* n = NodeNow();
        *out = SysAllocString(Wide(n != nullptr ? n->valueText : std::string()).c_str());
        return S_OK;
    }
    // Selection: a list; SelectionItem: its items.
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override {
        *out = nullptr;
        // Borrowed pointers, collected first because the array has to be created with its final
        // length.
        std::vector<Element*> chosen;
        for (const Node* c : TreeAsked().Children(id_))
            if ((c->states & state::Selected) != 0)
                if (Element* e = ElementFor(c->id)) chosen.push_back(e);
        SAFEARRAY* list = SafeArrayCreateVector(VT_UNKNOWN, 0, ULONG(chosen.size()));
        if (list == nullptr) return E_OUTOFMEMORY;
        // SafeArrayPutElement adds a reference of its own to each interface it stores, so there is
        // no AddRef here, unlike where a pointer is returned directly. With nothing selected, the
        // client receives an array of length zero and not null.
        for (LONG i = 0; i < LONG(chosen.size()); ++i)
            SafeArrayPutElement(list, &i, static_cast<IRawElementProviderSimple*>(chosen[std::size_t(i)]));
        *out = list;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* out) override {
        *out = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* out) override {
        *out = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Select() override { return access::Select(id_) ? S_OK : UIA_E_ELEMENTNOTENABLED; }
    // A list holds a single choice, as get_CanSelectMultiple tells the client, so adding an item
    // amounts to choosing it.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
    // Refused because get_IsSelectionRequired promises that something stays selected; the choice
    // changes by selecting another item.
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return UIA_E_INVALIDOPERATION; }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override {
        const Node* n = NodeNow();
        *out = n != nullptr && (n->states & state::Selected) != 0;
        return S_OK;
    }
    // The container is the element of the item's parent node, whatever role that has. It is null
    // when the node has gone or no element can be had for the parent.
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) override {
        *out = nullptr;
        const Node* n = NodeNow();
        if (n == nullptr) return S_OK;
        if (Element* e = ElementFor(n->parent)) {
            *out = static_cast<IRawElementProviderSimple*>(e);
            e->AddRef();
        }
        return S_OK;
    }

    // The one rule for which node has which pattern, used by both GetPatternProvider and
    // QueryInterface, so that a pattern offered by the first can be fetched from the second. A
    // node with a number has both RangeValue and Value; a combo box without one has Value for its
    // text, and Selection. A new pattern needs a case here and a branch in QueryInterface.
    bool Supports(PATTERNID pattern) {
        const Node* n = NodeNow();
        if (n == nullptr) return false;
        switch (pattern) {
            case u::kInvokePattern: return n->role == Role::PushButton;
            case u::kTogglePattern: return n->role == Role::CheckBox;
            case u::kRangeValuePattern: return n->hasValue;
            case u::kValuePattern: return n->hasValue || n->role == Role::ComboBox;
            case u::kSelectionPattern: return n->role == Role::ComboBox;
            case u::kSelectionItemPattern: return n->role == Role::ListItem;
            default: return false;
        }
    }

private:
    // The root is whichever node stands first in the current tree, looked up at each call and not
    // remembered, so the answer follows the tree.
    bool IsRoot() {
        const Tree& t = TreeAsked();
        return !t.nodes.empty() && t.nodes.front().id == id_;
    }
    // Null when the node is no longer in the tree. The pointer leads into the current tree, so use
    // it within the call and keep the id instead.
    const Node* NodeNow() { return TreeAsked().Find(id_); }

    // Expects the caller to have set the output to null, since it leaves it alone when there is no
    // element for the id. The reference added here belongs to the client.
    static HRESULT Fragment(int id, IRawElementProviderFragment** out) {
        Element* e = ElementFor(id);
        if (e == nullptr) return S_OK;
        *out = static_cast<IRawElementProviderFragment*>(e);
        e->AddRef();
        return S_OK;
    }
    static HRESULT Int(VARIANT* v, int value) {
        v->vt = VT_I4;
        v->lVal = value;
        return S_OK;
    }
    static HRESULT Bool(VARIANT* v, bool value) {
        v->vt = VT_BOOL;
        // VARIANT_TRUE is -1, so a C++ bool cannot simply be assigned.
        v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    static HRESULT Text(VARIANT* v, const std::string& text) {
        v->vt = VT_BSTR;
        // The new string belongs to the variant and is freed when the client clears it.
        v->bstrVal = SysAllocString(Wide(text).c_str());
        return S_OK;
    }
    // Takes a pointer to the member to read, so the slider's getters share one lookup and one
    // rule: zero when the node has gone.
    HRESULT Number(double* out, double Node::*field) {
        const Node* n = NodeNow();
        *out = n != nullptr ? n->*field : 0;
        return S_OK;
    }

    int id_;
    // Starts at one for the reference that the elements map holds. A client that releases what it
    // was given brings the count back to one, so the element lives on until Close.
    std::atomic<ULONG> refs_{1};
};

// One element per node id, kept (one reference each) until the interface closes.
std::unordered_map<int, Element*> elements;

// Returns a borrowed pointer; code that hands it to a client adds a reference of its own. An
// element made earlier is returned without another look at the tree, so it may stand for a node
// that has gone; null means an id with neither an element nor a node. Reusing the object lets a
// client see the same one for the same node each time.
Element* ElementFor(int id) {
    const auto found = elements.find(id);
    if (found != elements.end()) return found->second;
    if (CurrentTree().Find(id) == nullptr) return nullptr;
    Element* e = new Element(id);
    elements.emplace(id, e);
    return e;
}

IRawElementProviderSimple* Simple(Element* e) { return static_cast<IRawElementProviderSimple*>(e); }

// Takes over the new value: clearing it frees a string inside, so the caller must not use or clear
// its own copy afterwards. The old value is sent as empty. Raise has already tested the function
// pointer that is called here.
void PropertyChanged(const u::Api& api, Element* e, PROPERTYID property, VARIANT now) {
    VARIANT before;
    VariantInit(&before);
    api.raisePropertyChangedEvent(Simple(e), property, before, now);
    VariantClear(&now);
}

// The string inside is freed by PropertyChanged, to which Raise passes the result.
VARIANT TextVariant(const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(Wide(text).c_str());
    return v;
}

// Does nothing where the system's DLL has no notification export, so on such a system the text is
// not announced this way.
void Notify(const u::Api& api, Element* e, const std::string& text) {
    if (api.raiseNotificationEvent == nullptr || e == nullptr) return;
    BSTR said = SysAllocString(Wide(text).c_str());
    BSTR kind = SysAllocString(L"Ondrel");
    // Other, and the most recent replaces what is still being said.
    api.raiseNotificationEvent(Simple(e), 4, 2, said, kind);
    // The strings remain this function's own after the call, so both are freed here.
    SysFreeString(said);
    SysFreeString(kind);
}

}  // namespace

namespace backend {

// Whether Close owes a CoUninitialize. A thread that had already entered the same kind of
// apartment also reports success and needs the matching call; a failed start must not be matched.
bool comStarted = false;

// The result depends on the window alone: if COM cannot be started, the interface still opens.
bool Open() {
    hostWindow = win32::TopLevelWindow();
    opened = hostWindow != nullptr;
    // In the window thread's single-threaded apartment (the backend enters it
    // first), so the automation's calls into the elements arrive as messages
    // the loop delivers, on this thread, between its own.
    if (opened) comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    return opened;
}

void Close() {
    if (comStarted) CoUninitialize();
    comStarted = false;
    opened = false;
    // Gives up the map's reference only. An element that a client still holds lives until the
    // client releases it, no longer known to the map.
    for (auto& [id, e] : elements) e->Release();
    elements.clear();
    hostWindow = nullptr;
}

void Raise(const Tree& tree, const std::vector<Event>& events) {
    const u::Api* api = u::LoadApi();
    // These two pointers are used below without a further test.
    if (api == nullptr || api->raiseAutomationEvent == nullptr || api->raisePropertyChangedEvent == nullptr) return;
    // A DLL without this query is taken to have listeners, so the events are sent.
    if (api->clientsAreListening != nullptr && !api->clientsAreListening()) return;
    for (const Event& e : events) {
        // An event may name a node that is no longer in the tree; it is skipped, as there is
        // nothing to read the new value from.
        const Node* n = tree.Find(e.id);
        Element* el = n != nullptr ? ElementFor(e.id) : nullptr;
        if (el == nullptr) continue;
        switch (e.kind) {
            case EventKind::Focus: api->raiseAutomationEvent(Simple(el), u::kFocusChangedEvent); break;
            case EventKind::Name: PropertyChanged(*api, el, u::kNameProperty, TextVariant(n->name)); break;
            case EventKind::Description:
                PropertyChanged(*api, el, u::kHelpTextProperty, TextVariant(n->description));
                // A changed help text is announced as well, with the event's own text and not the
                // node's description.
                Notify(*api, el, e.text);
                break;
            case EventKind::Value: {
                // A slider raises two changes, first its number and then its text; a node without
                // a number raises the text alone.
                if (n->hasValue) {
                    VARIANT v;
                    VariantInit(&v);
                    v.vt = VT_R8;
                    v.dblVal = n->value;
                    PropertyChanged(*api, el, u::kRangeValueValueProperty, v);
                }
                PropertyChanged(*api, el, u::kValueValueProperty, TextVariant(n->valueText));
                break;
            }
            case EventKind::State:
                // Checked is the one state bit reported from here. changedStates tells that it
                // changed, and the node's states tell which way.
                if ((e.changedStates & state::Checked) != 0) {
                    VARIANT v;
                    VariantInit(&v);
                    v.vt = VT_I4;
                    v.lVal = (n->states & state::Checked) != 0 ? u::ToggleState_On : u::ToggleState_Off;
                    PropertyChanged(*api, el, u::kToggleStateProperty, v);
                }
                break;
            case EventKind::Children: api->raiseAutomationEvent(Simple(el), u::kStructureChangedEvent); break;
            case EventKind::Announcement: Notify(*api, el, e.text); break;
        }
    }
}

}  // namespace backend
}  // namespace plat::access

namespace plat::win32 {

// Answers the system's request for the window's root element. The result is written only when true
// is returned; on false the message is still the caller's to answer.
bool AnswerGetObject(HWND window, WPARAM wp, LPARAM lp, LRESULT& result) {
    // The cast compares just the low 32 bits, so on 64-bit Windows it does not matter how the id
    // was widened into the parameter.
    if (!access::opened || window != access::hostWindow || static_cast<long>(lp) != uia::kRootObjectId)
        return false;
    const uia::Api* api = uia::LoadApi();
    if (api == nullptr) return false;
    const access::Tree& tree = access::TreeAsked();
    // Before the first node exists there is no root to hand out.
    if (tree.nodes.empty()) return false;
    access::Element* root = access::ElementFor(tree.nodes.front().id);
    if (root == nullptr) return false;
    // The root is passed as a borrowed pointer: the reference it was created with stays with the
    // elements map.
    result = api->returnRawElementProvider(window, wp, lp, access::Simple(root));
    return true;
}

}  // namespace plat::win32
