// SPDX-License-Identifier: MIT
#include "sample_scenario.h"

#include <cwchar>
#include <string>
#include <vector>

#include "environment.h"
#include "sample_offer.h"

namespace vorn::simulator {
namespace {

ItemDescription Offer(uint32_t id, const wchar_t* title, const wchar_t* price, const wchar_t* original,
               std::vector<Vorn_Property> extra = {}) {
    ItemDescription item = TitledItem(id, title, price, original);
    item.properties.insert(item.properties.end(), extra.begin(), extra.end());
    return item;
}

std::unique_ptr<Catalog> SampleCatalog() {
    return std::make_unique<Catalog>(std::vector<CategoryDescription>{
        {L"Skins", {Offer(501, L"Quillo Pro 99 Skin Pack", L"$4.99", L"$4.99")}},
        {L"VersionUpgrade",
         {Offer(1100, L"Quillo Pro 11", L"$39.99", L"$39.99"),
          Offer(VORN_SAMPLE_OFFER_ID, VORN_SAMPLE_OFFER_TITLE, VORN_SAMPLE_PRICE,
                VORN_SAMPLE_ORIGINAL_PRICE,
                {{L"edition", VORN_SAMPLE_EDITION}, {L"size", L"48 MB"}, {L"released", L"2026-11-30"}}),
          Offer(1201, L"Quillo Pro 12 Beta", L"$0.00", L"$0.00"),
          Offer(1400, L"Quillo Standard 14", L"$19.99", L"$29.99"),
          Offer(9000, L"Quillo Pro 0", L"$1.00", L"$1.00")}},
        {L"versionupgrade", {Offer(1300, L"Quillo Pro 13", L"$59.99", L"$59.99")}},
        {L"Plugins", {Offer(7000, L"Quillo Pro 50 Visualizer", L"$9.99", L"$14.99")}},
    });
}

}  // namespace

std::unique_ptr<Scenario> SampleScenario(std::optional<uint32_t> stepMs) {
    constexpr uint32_t kSteps = 20;
    constexpr uint32_t kTotal = 48u * 1024u * 1024u;
    auto sample = std::make_unique<Scenario>();
    sample->setsCatalog = true;
    sample->catalog = SampleCatalog();
    sample->getItemsResult = VORN_OK;
    sample->getItemsDelayMs = 0;
    sample->install.records = EvenSteps(kSteps, kTotal);
    sample->install.thread = VORN_SIMULATOR_ON_CALLER;
    sample->install.stepDelayMs = stepMs.value_or(100);
    sample->install.waitForRelease = false;
    sample->install.result = VORN_OK;
    return sample;
}

}  // namespace vorn::simulator
