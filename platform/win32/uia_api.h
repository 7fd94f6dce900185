// What the UI Automation provider needs beyond MinGW's headers: the pattern
// interfaces it implements, the ids it answers with, and the entry points of
// the system's UIAutomationCore.dll, which is loaded by name (MinGW has no
// import library for it). Internal to the Windows backend.
#pragma once

#include "platform/win32/windows_api.h"

#include <ole2.h>
#include <uiautomationcore.h>

// COM interfaces are released, never deleted through a base, so they have no
// virtual destructor; the compiler's warning about it does not apply here.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

#ifndef UIA_E_ELEMENTNOTENABLED
#define UIA_E_ELEMENTNOTENABLED HRESULT(0x80040200L)
#define UIA_E_ELEMENTNOTAVAILABLE HRESULT(0x80040201L)
#define UIA_E_INVALIDOPERATION HRESULT(0x80131509L)
#endif

namespace plat::win32::uia {

// Identifiers, as the system defines them.
inline constexpr PATTERNID kInvokePattern = 10000;
inline constexpr PATTERNID kSelectionPattern = 10001;
inline constexpr PATTERNID kValuePattern = 10002;
inline constexpr PATTERNID kRangeValuePattern = 10003;
inline constexpr PATTERNID kSelectionItemPattern = 10010;
inline constexpr PATTERNID kTogglePattern = 10015;

inline constexpr PROPERTYID kBoundingRectangleProperty = 30001;
inline constexpr PROPERTYID kControlTypeProperty = 30003;
inline constexpr PROPERTYID kLocalizedControlTypeProperty = 30004;
inline constexpr PROPERTYID kNameProperty = 30005;
inline constexpr PROPERTYID kHasKeyboardFocusProperty = 30008;
inline constexpr PROPERTYID kIsKeyboardFocusableProperty = 30009;
inline constexpr PROPERTYID kIsEnabledProperty = 30010;
inline constexpr PROPERTYID kAutomationIdProperty = 30011;
inline constexpr PROPERTYID kHelpTextProperty = 30013;
inline constexpr PROPERTYID kIsControlElementProperty = 30016;
inline constexpr PROPERTYID kIsContentElementProperty = 30017;
inline constexpr PROPERTYID kIsOffscreenProperty = 30022;
inline constexpr PROPERTYID kValueValueProperty = 30045;
inline constexpr PROPERTYID kRangeValueValueProperty = 30047;
inline constexpr PROPERTYID kToggleStateProperty = 30086;
inline constexpr PROPERTYID kSelectionItemIsSelectedProperty = 30079;

inline constexpr EVENTID kFocusChangedEvent = 20005;
inline constexpr EVENTID kStructureChangedEvent = 20002;

inline constexpr int kAppendRuntimeId = 3;
inline constexpr long kRootObjectId = -25;  // WM_GETOBJECT's object id for UI Automation

inline constexpr int kButtonControl = 50000;
inline constexpr int kCheckBoxControl = 50002;
inline constexpr int kComboBoxControl = 50003;
inline constexpr int kEditControl = 50004;
inline constexpr int kImageControl = 50006;
inline constexpr int kListItemControl = 50007;
inline constexpr int kSliderControl = 50015;
inline constexpr int kStatusBarControl = 50017;
inline constexpr int kTextControl = 50020;
inline constexpr int kCustomControl = 50025;
inline constexpr int kGroupControl = 50026;
inline constexpr int kWindowControl = 50032;
inline constexpr int kPaneControl = 50033;

enum ToggleState { ToggleState_Off = 0, ToggleState_On = 1, ToggleState_Indeterminate = 2 };

// The pattern interfaces, in the system's vtable order, and their ids.
inline constexpr GUID kIidInvokeProvider{0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
inline constexpr GUID kIidToggleProvider{0x56d00bd0, 0xc4f4, 0x433c, {0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92}};
inline constexpr GUID kIidRangeValueProvider{0x36dc7aef, 0x33e6, 0x4691, {0xaf, 0xe1, 0x2b, 0xe7, 0x27, 0x4b, 0x3d, 0x33}};
inline constexpr GUID kIidValueProvider{0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
inline constexpr GUID kIidSelectionProvider{0xfb8b03af, 0x3bdf, 0x48d4, {0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68}};
inline constexpr GUID kIidSelectionItemProvider{0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};
struct IInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
struct IToggleProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(ToggleState* state) = 0;
};
struct IRangeValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Maximum(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Minimum(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LargeChange(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SmallChange(double* value) = 0;
};
struct IValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};
struct ISelectionProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** selection) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* multiple) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* required) = 0;
};
struct ISelectionItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) = 0;
};

// The DLL's entry points the provider calls; null where the system lacks one.
struct Api {
    LRESULT(WINAPI* returnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
    HRESULT(WINAPI* hostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* raiseAutomationEvent)(IRawElementProviderSimple*, EVENTID) = nullptr;
    HRESULT(WINAPI* raisePropertyChangedEvent)(IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT) = nullptr;
    BOOL(WINAPI* clientsAreListening)() = nullptr;
    // Windows 10 1709 on: a line said at once.
    HRESULT(WINAPI* raiseNotificationEvent)(IRawElementProviderSimple*, int, int, BSTR, BSTR) = nullptr;
};
// Loads UIAutomationCore.dll once; false when it cannot be loaded.
const Api* LoadApi();

}  // namespace plat::win32::uia
