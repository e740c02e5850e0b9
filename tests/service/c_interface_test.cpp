// SPDX-License-Identifier: MIT
// The C interface and the class answer alike: both are one object of the process. Each
// catalog runs in a fresh process, which asks both interfaces.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "VornService.h"
#include "VornSimulator.h"
#include "catalog_builder.h"
#include "fresh_process.h"
#include "module_path.h"
#include "offer.h"
#include "offer_selection.h"

namespace {

using namespace vorn::simulator;

constexpr const wchar_t* kUpgrades = vorn::service::kUpgradeCategory;

struct CatalogCase {
    const char* name;
    std::vector<CategoryDescription> catalog;
};

void PrintTo(const CatalogCase& c, std::ostream* os) { *os << c.name; }

ItemDescription WithEdition(ItemDescription item) {
    item.properties.push_back({L"edition", L"Gold"});
    return item;
}

const std::wstring kLongPrice(5000, L'9');

const CatalogCase kCatalogCases[] = {
    {"DiscountedOffer",
     {{kUpgrades, {WithEdition(TitledItem(1, L"Quillo Pro 12", L"$49.99", L"$79.99"))}}}},
    {"FullPriceOffer", {{kUpgrades, {TitledItem(1, L"Quillo Pro 12", L"$79.99", L"$79.99")}}}},
    {"OfferWithoutPrices", {{kUpgrades, {TitledItem(1, L"Quillo Pro 3")}}}},
    {"OfferWithALongPrice", {{kUpgrades, {TitledItem(1, L"Quillo Pro 3", kLongPrice.c_str(), L"")}}}},
    {"NoOffer", {{kUpgrades, {TitledItem(1, L"Quillo Standard 12", L"$1", L"$2")}}}},
    {"NoCatalog", {}},
};

class BothInterfaces : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(BothInterfaces, GiveTheSameAnswers) {
    VORN_IN_FRESH_PROCESS();
    static std::unique_ptr<Catalog> catalog;
    catalog = std::make_unique<Catalog>(GetParam().catalog);
    VornSimulator_SetCatalog(GetParam().catalog.empty() ? nullptr : catalog->root(), VORN_OK);
    VornService& service = VornService::Instance();

    // The C interface asks first, so that its answers come from the selection it made.
    const bool hasOffer = vorn::c::HasOffer();
    const std::wstring price = vorn::c::Price();
    EXPECT_EQ(hasOffer, service.GetValue(vorn::service::kTitleKey) != nullptr);
    EXPECT_EQ(price, service.GetPrice());
    EXPECT_EQ(vorn::c::OriginalPrice(), service.GetOriginalPrice());
    EXPECT_EQ(vorn::c::IsDiscounted(), service.IsDiscounted());
    for (const wchar_t* key : {vorn::service::kTitleKey, L"edition", L"missing"}) {
        EXPECT_EQ(service.GetValue(key), vorn::c::Value(key)) << "the same pointer in place";
    }
    EXPECT_EQ(vorn::c::VornPath(), service.GetVornPath());

    Vorn_CategoryNode* root = nullptr;
    const Vorn_CategoryNode* rootByConst = nullptr;
    EXPECT_EQ(VornService_GetItems(&root), service.GetItems(&rootByConst));
    EXPECT_EQ(rootByConst, root);
    Vorn_CategoryNode* rootByMember = nullptr;
    service.GetItems(&rootByMember);  // the documented form: a plain pointer's address
    EXPECT_EQ(root, rootByMember);

    VornService_SetDownloadProgress(-3);
    EXPECT_EQ(-3, service.GetDownloadProgress());
    service.SetDownloadProgress(250);
    EXPECT_EQ(250, VornService_GetDownloadProgress());
}

INSTANTIATE_TEST_SUITE_P(Catalogs, BothInterfaces, ::testing::ValuesIn(kCatalogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The edges of the text convention, on texts of 0, 1 and more code units.
struct TextCase {
    const char* name;
    const wchar_t* price;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextConvention : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextConvention, CopiesWholeTextsOnly) {
    VORN_IN_FRESH_PROCESS();
    static const Catalog catalog({{kUpgrades, {TitledItem(1, L"Quillo Pro 12", GetParam().price)}}});
    VornSimulator_SetCatalog(catalog.root(), VORN_OK);
    const std::wstring text = GetParam().price;
    const auto length = static_cast<uint32_t>(text.size());

    EXPECT_EQ(length, VornService_GetPrice(nullptr, 0)) << "size query";
    EXPECT_EQ(length, VornService_GetPrice(nullptr, 100)) << "a null buffer writes nothing";
    std::vector<wchar_t> buffer(length + 2, L'x');
    EXPECT_EQ(length, VornService_GetPrice(buffer.data(), 0));
    EXPECT_EQ(L'x', buffer[0]) << "capacity 0 writes nothing";
    for (uint32_t capacity = 1; capacity <= length; ++capacity) {
        std::fill(buffer.begin(), buffer.end(), L'x');
        EXPECT_EQ(length, VornService_GetPrice(buffer.data(), capacity));
        EXPECT_EQ(L'\0', buffer[0]) << "capacity " << capacity << ": an empty text, not a cut one";
        EXPECT_EQ(L'x', buffer[1]);
    }
    std::fill(buffer.begin(), buffer.end(), L'x');
    EXPECT_EQ(length, VornService_GetPrice(buffer.data(), length + 1)) << "exact fit";
    EXPECT_EQ(text, std::wstring(buffer.data()));
    EXPECT_EQ(L'x', buffer[length + 1]) << "nothing written past the NUL";
}

INSTANTIATE_TEST_SUITE_P(Texts, TextConvention,
                         ::testing::Values(TextCase{"Empty", L""}, TextCase{"OneUnit", L"$"},
                                           TextCase{"Several", L"€44.99"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Purchases through either interface count in the one installation state.
TEST(BothInterfaces, CountPurchasesInOneState) {
    VORN_IN_FRESH_PROCESS();
    vorn::test::ServeOneOffer();
    VornSimulator_SetInstallScript(nullptr);
    EXPECT_TRUE(VornService::Instance().BuyUpgrade(nullptr));
    EXPECT_EQ(1, VornService_BuyUpgrade(nullptr));
    const VornService_InstallState state = vorn::c::InstallState();
    EXPECT_EQ(2u, state.purchases);
    EXPECT_EQ(2u, VornSimulator_CallCount(VORN_SIMULATOR_BUY));
}

// Address space taken in blocks, so that no block of `atLeast` bytes is left free, and
// given back when the object goes.
class AddressSpaceFilled {
public:
    explicit AddressSpaceFilled(size_t atLeast) {
        // Asked of the system, not found by VirtualQuery: Wine hands out its own reserved
        // areas too once the free ones are gone.
        for (size_t size = size_t{1} << 30; size >= atLeast; size /= 2) {
            while (void* taken = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
                taken_.push_back(taken);
            }
        }
    }
    ~AddressSpaceFilled() {
        for (void* block : taken_) {
            VirtualFree(block, 0, MEM_RELEASE);
        }
    }
    AddressSpaceFilled(const AddressSpaceFilled&) = delete;
    AddressSpaceFilled& operator=(const AddressSpaceFilled&) = delete;

private:
    std::vector<void*> taken_;
};

// A price too large to be copied in the address space that is left: the C interface
// measures, refuses to cut and compares in place, and answers all the same.
TEST(CInterface, AnswersWhereAPriceCannotBeCopied) {
    VORN_IN_FRESH_PROCESS();
    constexpr size_t kPriceUnits = 24u << 20;  // 48 MiB of UTF-16
    static const std::wstring price(kPriceUnits, L'9');
    static const Catalog catalog({{kUpgrades, {TitledItem(1, L"Quillo Pro 12", price.c_str(), L"$1")}}});
    VornSimulator_SetCatalog(catalog.root(), VORN_OK);
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    {
        const AddressSpaceFilled filled(kPriceUnits * sizeof(wchar_t) / 4);
        EXPECT_EQ(kPriceUnits, VornService_GetPrice(nullptr, 0)) << "size query";
        EXPECT_EQ(kPriceUnits, VornService_GetPrice(small, 1));
        EXPECT_EQ(1, VornService_IsDiscounted());
        EXPECT_EQ(1, VornService::Instance().IsDiscounted());
        EXPECT_EQ(2u, VornService_GetOriginalPrice(nullptr, 0));
    }
    EXPECT_EQ(L'\0', small[0]) << "an empty text, not a cut one";
    EXPECT_EQ(L'x', small[1]);
}

}  // namespace

namespace {

// The version of the DLL's resource, packed as the header packs versions.
uint32_t ResourceVersion() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(GetModuleHandleW(L"VornService.dll"), path, MAX_PATH);
    DWORD ignored = 0;
    std::vector<unsigned char> data(GetFileVersionInfoSizeW(path, &ignored));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (data.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(data.size()), data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &size)) {
        return 0;
    }
    return VORN_SERVICE_MAKE_VERSION(HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                     HIWORD(info->dwFileVersionLS));
}

// Every export of the .def is the same function looked up by its ordinal as by its name,
// whatever ordinal base the linker gave the table.
TEST(ExportTable, EachExportIsTheSameByOrdinalAndByName) {
    struct Export {
        const char* name;
        WORD ordinal;
    };
    static const Export kExports[] = {
#include "exports.inc"
    };
    const HMODULE dll = GetModuleHandleW(L"VornService.dll");
    ASSERT_NE(nullptr, dll);
    for (const Export& e : kExports) {
        const FARPROC byName = GetProcAddress(dll, e.name);
        EXPECT_NE(nullptr, byName) << e.name;
        EXPECT_EQ(byName, GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal))) << e.name << " @" << e.ordinal;
    }
    EXPECT_EQ(nullptr, GetProcAddress(dll, MAKEINTRESOURCEA(0))) << "ordinal 0 is no export";
}

// The header, the DLL's answer, its version resource and the package's version agree.
TEST(Version, AgreesInEveryPlace) {
    EXPECT_EQ(VORN_SERVICE_VERSION, VornService_GetVersion());
    EXPECT_EQ(VORN_SERVICE_VERSION, ResourceVersion());
    EXPECT_STREQ(VORN_PACKAGE_VERSION, VORN_SERVICE_VERSION_STRING);
    char packed[16];
    std::snprintf(packed, sizeof(packed), "%d.%d.%d", VORN_SERVICE_VERSION_MAJOR,
                  VORN_SERVICE_VERSION_MINOR, VORN_SERVICE_VERSION_PATCH);
    EXPECT_STREQ(VORN_SERVICE_VERSION_STRING, packed);
}

// A text of a file's version resource, in its one language; empty when it has none.
std::wstring ResourceText(const std::wstring& file, const wchar_t* name) {
    DWORD ignored = 0;
    std::vector<unsigned char> data(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    wchar_t* text = nullptr;
    UINT size = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (data.empty() ||
        !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data.size()), data.data()) ||
        !VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &size)) {
        return L"";
    }
    return text;
}

// Every shipped binary says who made it and under what licence, and the simulator that it
// is not for shipping.
TEST(VersionResources, NameTheMakerAndTheLicenceOnEveryShippedBinary) {
    const std::wstring folder = vorn::common::ExecutableFolder();
    for (const wchar_t* file : {L"VornService.dll", L"vorn-notify.exe", L"Vorn.dll"}) {
        const std::wstring path = folder + file;
        EXPECT_EQ(L"The VornService project", ResourceText(path, L"CompanyName")) << file;
        EXPECT_EQ(L"Copyright (c) 2026 The VornService project. MIT License.",
                  ResourceText(path, L"LegalCopyright"))
            << file;
        EXPECT_EQ(L"" VORN_SERVICE_VERSION_STRING, ResourceText(path, L"ProductVersion")) << file;
        EXPECT_EQ(L"" VORN_SERVICE_VERSION_STRING, ResourceText(path, L"FileVersion")) << file;
        EXPECT_FALSE(ResourceText(path, L"ProductName").empty()) << file;
    }
    EXPECT_EQ(L"Store simulator - not for shipping",
              ResourceText(folder + L"Vorn.dll", L"FileDescription"));
}

}  // namespace
