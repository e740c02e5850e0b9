// Uses the class and the flat exports through the installed headers and import library.
#include <cstdio>

#include "VornService.h"

int main() {
    VornService& service = VornService::Instance();
    if (service.InitVorn() != 200 || !IsNoUpsell()) {
        std::puts("consumer: unexpected edition");
        return 1;
    }
    // The stand-in's sample catalog offers Quillo Pro 12 at $49.99.
    const std::wstring price = service.GetPrice();
    std::printf("consumer: offer %ls at %ls\n", service.GetValue(L"title"), price.c_str());
    return price == L"$49.99" ? 0 : 1;
}
