// SPDX-License-Identifier: MIT
#include "offer.h"

#include "offer_selection.h"
namespace vorn::test {

const vorn::simulator::Catalog& OneOffer() {
    static const vorn::simulator::Catalog catalog(
        {{vorn::service::kUpgradeCategory, {vorn::simulator::TitledItem(kOfferId, L"Quillo Pro 12")}}});
    return catalog;
}

void ServeOneOffer() { VornSimulator_SetCatalog(OneOffer().root(), VORN_OK); }

void ScriptInstall(const std::vector<std::optional<Vorn_Progress>>& records,
                   VornSimulator_InstallThread thread, bool blocked, Vorn_Result result) {
    // The simulator copies the records themselves when it takes the script.
    std::vector<const Vorn_Progress*> pointers;
    // Must bind by reference: the pointers lead into the caller's records, and a copy made for
    // each turn would be gone before the script is set.
    for (const auto& record : records) {
        pointers.push_back(record ? &*record : nullptr);
    }
    VornSimulator_InstallScript script = {};
    script.records = pointers.data();
    script.recordCount = static_cast<uint32_t>(pointers.size());
    script.thread = thread;
    script.waitForRelease = blocked;
    script.result = result;
    VornSimulator_SetInstallScript(&script);
}

}  // namespace vorn::test
