// A small UI Automation client for the Windows build's test under Wine: finds
// the program's window and its root element as the program's provider gives
// it, and (asked to) the Pause button and the Frequency slider by name, with
// the slider's range and value. Prints what it finds
// and exits 1 when something is missing. It uses the automation core's node
// calls, which Wine implements (its COM client is not there); MinGW's headers
// lack them, so they are declared here and taken from the DLL by name.
#include <windows.h>
#include <ole2.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr int kNameProperty = 30005;
constexpr int kAutomationIdProperty = 30011;
constexpr int kWindowControl = 50032;
constexpr int kControlTypeProperty = 30003;
constexpr int kRangeValueValueProperty = 30047;
constexpr int kRangeValueMinimumProperty = 30049;
constexpr int kRangeValueMaximumProperty = 30050;
constexpr int kButtonControl = 50000;
constexpr int kSliderControl = 50015;

DECLARE_HANDLE(Node);
enum ConditionType { ConditionTrue = 0, ConditionProperty = 2 };
struct Condition {
    ConditionType type;
};
struct PropertyCondition {
    ConditionType type;
    int property;
    VARIANT value;
    int flags;
};
struct CacheRequest {
    Condition* view;
    int scope;  // the element alone
    int* properties;
    int propertyCount;
    int* patterns;
    int patternCount;
    int mode;  // full: the nodes themselves come back
};
struct FindParams {
    int maxDepth;
    BOOL findFirst;
    BOOL excludeRoot;
    Condition* condition;
};

struct Core {
    HRESULT(WINAPI* nodeFromHandle)(HWND, Node*);
    HRESULT(WINAPI* getPropertyValue)(Node, int, VARIANT*);
    HRESULT(WINAPI* find)(Node, FindParams*, CacheRequest*, SAFEARRAY**, SAFEARRAY**, SAFEARRAY**);
    HRESULT(WINAPI* nodeFromVariant)(VARIANT*, Node*);
    BOOL(WINAPI* release)(Node);
};

template <typename F>
void Load(HMODULE dll, F& slot, const char* name) {
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

int failures = 0;

void Check(const char* what, bool ok) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}

Node FindByName(const Core& uia, Node root, const wchar_t* name) {
    PropertyCondition byName{ConditionProperty, kNameProperty, {}, 0};
    VariantInit(&byName.value);
    byName.value.vt = VT_BSTR;
    byName.value.bstrVal = SysAllocString(name);
    Condition all{ConditionTrue};
    CacheRequest request{&all, 1, nullptr, 0, nullptr, 0, 1};
    FindParams params{-1, TRUE, TRUE, reinterpret_cast<Condition*>(&byName)};
    SAFEARRAY* data = nullptr;
    SAFEARRAY* offsets = nullptr;
    SAFEARRAY* structures = nullptr;
    Node found = nullptr;
    if (SUCCEEDED(uia.find(root, &params, &request, &data, &offsets, &structures)) && data != nullptr) {
        LONG at[2] = {0, 0};
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(SafeArrayGetElement(data, at, &v))) uia.nodeFromVariant(&v, &found);
    }
    if (data) SafeArrayDestroy(data);
    if (offsets) SafeArrayDestroy(offsets);
    if (structures) SafeArrayDestroy(structures);
    VariantClear(&byName.value);
    return found;
}

double Number(const Core& uia, Node n, int property) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(uia.getPropertyValue(n, property, &v))) return NAN;
    const double d = v.vt == VT_R8 ? v.dblVal : v.vt == VT_I4 ? double(v.lVal) : NAN;
    VariantClear(&v);
    return d;
}

}  // namespace

// With "find": the Pause button and the Frequency slider are found by name
// too. Wine 8's automation core does not finish a search below the root of a
// provider in another process, so the test under Wine reads the root only.
int main(int argc, char** argv) {
    const bool findDescendants = argc > 1 && std::strcmp(argv[1], "find") == 0;
    HWND window = nullptr;
    for (int i = 0; i < 150 && window == nullptr; ++i) {
        window = FindWindowW(L"ONDREL_MAIN_WINDOW", nullptr);
        if (window == nullptr) Sleep(100);
    }
    Check("the program's window", window != nullptr);
    HMODULE dll = LoadLibraryW(L"UIAutomationCore.dll");
    Core uia{};
    if (dll != nullptr) {
        Load(dll, uia.nodeFromHandle, "UiaNodeFromHandle");
        Load(dll, uia.getPropertyValue, "UiaGetPropertyValue");
        Load(dll, uia.find, "UiaFind");
        Load(dll, uia.nodeFromVariant, "UiaHUiaNodeFromVariant");
        Load(dll, uia.release, "UiaNodeRelease");
    }
    const bool loaded = uia.nodeFromHandle && uia.getPropertyValue && uia.find && uia.nodeFromVariant &&
                        uia.release;
    Check("the automation core's node calls", loaded);
    if (window == nullptr || !loaded) return 1;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Node root = nullptr;
    uia.nodeFromHandle(window, &root);
    Check("the window's root element", root != nullptr);
    if (root == nullptr) return 1;
    // Answered by the program's own provider: the host window's would give
    // no automation id.
    VARIANT id;
    VariantInit(&id);
    uia.getPropertyValue(root, kAutomationIdProperty, &id);
    Check("the root is the program's element (automation id 1)",
          id.vt == VT_BSTR && std::wcscmp(id.bstrVal, L"1") == 0);
    VariantClear(&id);
    Check("the root is a window", Number(uia, root, kControlTypeProperty) == kWindowControl);
    if (findDescendants) {
    Node pause = FindByName(uia, root, L"Pause");
    Check("the Pause button by name", pause != nullptr);
    if (pause != nullptr) {
        Check("Pause is a button", Number(uia, pause, kControlTypeProperty) == kButtonControl);
        uia.release(pause);
    }
    Node frequency = FindByName(uia, root, L"Frequency");
    Check("the Frequency slider by name", frequency != nullptr);
    if (frequency != nullptr) {
        Check("Frequency is a slider", Number(uia, frequency, kControlTypeProperty) == kSliderControl);
        const double lo = Number(uia, frequency, kRangeValueMinimumProperty);
        const double hi = Number(uia, frequency, kRangeValueMaximumProperty);
        const double value = Number(uia, frequency, kRangeValueValueProperty);
        std::printf("     Frequency range %g..%g, value %g\n", lo, hi, value);
        Check("its range is 60..1600 Hz", lo == 60 && hi == 1600);
        Check("its value is near 430 Hz", std::fabs(value - 429.6) < 0.01);
        uia.release(frequency);
    }
    }
    uia.release(root);
    CoUninitialize();
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
