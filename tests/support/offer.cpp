#include "offer.h"

#include "offer_selection.h"
namespace vorn::test {

const vorn::standin::Catalog& OneOffer() {
    static const vorn::standin::Catalog catalog(
        {{vorn::service::kUpgradeCategory, {vorn::standin::TitledItem(kOfferId, L"Quillo Pro 12")}}});
    return catalog;
}

void ServeOneOffer() { VornStandin_SetCatalog(OneOffer().root(), VORN_OK); }

void ScriptInstall(const std::vector<std::optional<Vorn_Progress>>& records,
                   VornStandin_InstallThread thread, bool blocked, Vorn_Result result) {
    // The stand-in copies the records themselves when it takes the script.
    std::vector<const Vorn_Progress*> pointers;
    for (const auto& record : records) {
        pointers.push_back(record ? &*record : nullptr);
    }
    VornStandin_InstallScript script = {};
    script.records = pointers.data();
    script.recordCount = static_cast<uint32_t>(pointers.size());
    script.thread = thread;
    script.waitForRelease = blocked;
    script.result = result;
    VornStandin_SetInstallScript(&script);
}

}  // namespace vorn::test
