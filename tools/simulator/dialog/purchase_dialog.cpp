// SPDX-License-Identifier: MIT
#include "purchase_dialog.h"

#include <string>
#include <vector>

namespace vorn::simulator {
namespace {

// A dialog template built in memory, as DialogBoxIndirectParamW takes it: WORDs, with each
// item starting on a DWORD boundary.
class DialogTemplate {
public:
    DialogTemplate(const wchar_t* caption, short cx, short cy, WORD items) {
        const DWORD style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        Dword(style);
        Dword(0);  // extended style
        words_.push_back(items);
        Short(0);
        Short(0);
        Short(cx);
        Short(cy);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the system's dialog class
        Text(caption);
        words_.push_back(8);  // the font's point size
        Text(L"MS Shell Dlg");
    }

    // A control of a predefined class (0x0080 button, 0x0082 static).
    void Item(WORD kind, WORD id, DWORD style, short x, short y, short cx, short cy, const wchar_t* text) {
        if (words_.size() % 2 != 0) {
            words_.push_back(0);
        }
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Short(x);
        Short(y);
        Short(cx);
        Short(cy);
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(kind);
        Text(text);
        words_.push_back(0);  // no creation data
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Dword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void Short(short value) { words_.push_back(static_cast<WORD>(value)); }
    void Text(const wchar_t* text) {
        for (; *text != L'\0'; ++text) {
            words_.push_back(static_cast<WORD>(*text));
        }
        words_.push_back(0);
    }

    std::vector<WORD> words_;
};

// What EndDialog is given: no value that the dialog's loop returns by itself.
constexpr INT_PTR kBought = 100;
constexpr INT_PTR kCancelled = 101;

constexpr WORD kButton = 0x0080;
constexpr WORD kStatic = 0x0082;

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? kBought : kCancelled);
        return TRUE;
    }
    return FALSE;
}

const Vorn_Item* FindItem(const Vorn_CategoryNode* catalog, uint32_t itemId) {
    for (uint32_t c = 0; catalog != nullptr && c < catalog->categoryCount; ++c) {
        const Vorn_Category& category = catalog->categories[c];
        for (uint32_t i = 0; category.items != nullptr && i < category.itemCount; ++i) {
            if (category.items[i] != nullptr && category.items[i]->id == itemId) {
                return category.items[i];
            }
        }
    }
    return nullptr;
}

const wchar_t* Title(const Vorn_Item& item) {
    for (uint32_t p = 0; item.properties != nullptr && p < item.propertyCount; ++p) {
        const Vorn_Property& property = item.properties[p];
        if (property.key != nullptr && property.value != nullptr &&
            std::wstring(property.key) == L"title") {
            return property.value;
        }
    }
    return nullptr;
}

}  // namespace

std::wstring DescribeItem(const Vorn_CategoryNode* catalog, uint32_t itemId) {
    const Vorn_Item* item = FindItem(catalog, itemId);
    const wchar_t* title = item != nullptr ? Title(*item) : nullptr;
    if (title == nullptr) {
        return L"item " + std::to_wstring(itemId);
    }
    std::wstring description = title;
    if (item->currentPrice != nullptr && item->currentPrice[0] != L'\0') {
        description += std::wstring(L" for ") + item->currentPrice;
    }
    return description;
}

DialogAnswer AskToBuy(HWND owner, const std::wstring& offer) {
    const std::wstring text = L"Buy " + offer + L"? This store is simulated: nothing is charged.";
    DialogTemplate dialog(kPurchaseDialogCaption, 220, 64, 3);
    dialog.Item(kStatic, 0xFFFF, SS_LEFT, 8, 8, 204, 24, text.c_str());
    dialog.Item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 108, 42, 50, 14, L"Buy");
    dialog.Item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 162, 42, 50, 14, L"Cancel");
    const INT_PTR answer =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner, DialogProc, 0);
    if (answer == kBought) {
        return DialogAnswer::kBuy;
    }
    MSG quit;
    return answer != kCancelled && PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)
               ? DialogAnswer::kQuit
               : DialogAnswer::kCancel;
}

}  // namespace vorn::simulator
