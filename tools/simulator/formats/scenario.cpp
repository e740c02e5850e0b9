// SPDX-License-Identifier: MIT
#include "scenario.h"

#include <windows.h>


#include "catalog_file.h"
#include "catalog_reader.h"
#include "json_fields.h"
#include "utf8.h"

namespace vorn::simulator {
namespace {

uint32_t Unsigned32(const Json& json, const std::string& place) {
    if (!json.is_number_unsigned() || json.get<uint64_t>() > UINT32_MAX) {
        throw BadField(place, std::string("expected an unsigned 32-bit integer, got ") +
                                  (json.is_number_unsigned() ? std::to_string(json.get<uint64_t>())
                                                             : TypeName(json.type())));
    }
    return static_cast<uint32_t>(json.get<uint64_t>());
}

Vorn_Result Result(const Json& json, const std::string& place) {
    if (json.is_number_unsigned() && json.get<uint64_t>() <= UINT32_MAX) {
        return static_cast<Vorn_Result>(static_cast<uint32_t>(json.get<uint64_t>()));
    }
    if (json.is_number_integer() && !json.is_number_unsigned() && json.get<int64_t>() >= INT32_MIN) {
        return static_cast<Vorn_Result>(json.get<int64_t>());
    }
    throw BadField(place, std::string("expected a 32-bit result, got ") +
                              (json.is_number_integer() ? "a number out of range"
                                                        : TypeName(json.type())));
}

const std::string& Text(const Json& json, const std::string& place) {
    Expect(json, place, Json::value_t::string, "a string");
    return json.get_ref<const std::string&>();
}

PurchasePlan Purchase(const Json& json, const std::string& place) {
    Expect(json, place, Json::value_t::object, "an object");
    OnlyKnownKeys(json, place, {"result", "delayMs", "dialog", "cancelResult"});
    PurchasePlan plan;
    if (const Json* result = Find(json, "result")) {
        plan.result = Result(*result, MemberPlace(place, "result"));
    }
    if (const Json* delay = Find(json, "delayMs")) {
        plan.delayMs = Unsigned32(*delay, MemberPlace(place, "delayMs"));
    }
    if (const Json* dialog = Find(json, "dialog")) {
        const std::string& kind = Text(*dialog, MemberPlace(place, "dialog"));
        if (kind != "modal" && kind != "none") {
            throw BadField(MemberPlace(place, "dialog"), "expected \"modal\" or \"none\", got \"" +
                                                  EscapeControls(kind) + "\"");
        }
        plan.modalDialog = kind == "modal";
    }
    if (const Json* cancel = Find(json, "cancelResult")) {
        plan.cancelResult = Result(*cancel, MemberPlace(place, "cancelResult"));
    }
    return plan;
}

std::vector<std::optional<Vorn_Progress>> Records(const Json& json, const std::string& place) {
    Expect(json, place, Json::value_t::array, "an array of [done, total] pairs and nulls");
    std::vector<std::optional<Vorn_Progress>> records;
    for (size_t r = 0; r < json.size(); ++r) {
        const Json& record = json[r];
        const std::string at = ElementPlace(place, r);
        if (record.is_null()) {
            records.emplace_back(std::nullopt);
            continue;
        }
        if (!record.is_array() || record.size() != 2) {
            throw BadField(at, "expected a [done, total] pair or null");
        }
        records.emplace_back(Vorn_Progress{Unsigned32(record[0], ElementPlace(at, 0)),
                                           Unsigned32(record[1], ElementPlace(at, 1))});
    }
    return records;
}

VornSimulator_InstallThread Thread(const Json& json, const std::string& place) {
    const std::string& name = Text(json, place);
    if (name == "caller") {
        return VORN_SIMULATOR_ON_CALLER;
    }
    if (name == "library") {
        return VORN_SIMULATOR_ON_OWN_THREAD;
    }
    if (name == "library-after-return") {
        return VORN_SIMULATOR_AFTER_RETURN;
    }
    throw BadField(place, "expected \"caller\", \"library\" or \"library-after-return\", got \"" +
                              EscapeControls(name) + "\"");
}

InstallPlan Install(const Json& json, const std::string& place) {
    Expect(json, place, Json::value_t::object, "an object");
    OnlyKnownKeys(json, place,
                  {"records", "steps", "total", "stepDelayMs", "thread", "stopAfter",
                   "failFirst", "returnDelayMs", "waitForRelease", "result"});
    InstallPlan plan;
    const Json* steps = Find(json, "steps");
    if (const Json* records = Find(json, "records")) {
        if (steps != nullptr || Find(json, "total") != nullptr) {
            throw BadField(place, "give either records or steps and total, not both");
        }
        plan.records = Records(*records, MemberPlace(place, "records"));
    } else if (steps != nullptr) {
        const uint32_t count = Unsigned32(*steps, MemberPlace(place, "steps"));
        if (count > 100000) {
            throw BadField(MemberPlace(place, "steps"), "at most 100000 steps");
        }
        plan.records = EvenSteps(count, Unsigned32(Member(json, "total", place, Json::value_t::number_unsigned,
                                                          "an unsigned 32-bit integer"),
                                                   MemberPlace(place, "total")));
    } else if (Find(json, "total") != nullptr) {
        throw BadField(MemberPlace(place, "total"), "needs steps beside it");
    }
    if (const Json* delay = Find(json, "stepDelayMs")) {
        plan.stepDelayMs = Unsigned32(*delay, MemberPlace(place, "stepDelayMs"));
    }
    if (const Json* thread = Find(json, "thread")) {
        plan.thread = Thread(*thread, MemberPlace(place, "thread"));
    }
    if (const Json* wait = Find(json, "waitForRelease")) {
        Expect(*wait, MemberPlace(place, "waitForRelease"), Json::value_t::boolean, "true or false");
        plan.waitForRelease = wait->get<bool>();
    }
    if (const Json* stop = Find(json, "stopAfter")) {
        plan.stopAfter = Unsigned32(*stop, MemberPlace(place, "stopAfter"));
    }
    if (const Json* first = Find(json, "failFirst")) {
        if (!plan.stopAfter) {
            throw BadField(MemberPlace(place, "failFirst"), "needs stopAfter beside it");
        }
        plan.failFirst = Unsigned32(*first, MemberPlace(place, "failFirst"));
    }
    if (const Json* delay = Find(json, "returnDelayMs")) {
        plan.returnDelayMs = Unsigned32(*delay, MemberPlace(place, "returnDelayMs"));
    }
    if (const Json* result = Find(json, "result")) {
        plan.result = Result(*result, MemberPlace(place, "result"));
    }
    return plan;
}

// `relative` taken from the folder of `file`, unless it is a full path already.
std::wstring BesideFile(const std::wstring& file, const std::wstring& relative) {
    const bool absolute = relative.size() > 1 && (relative[1] == L':' || relative[0] == L'\\' ||
                                                  relative[0] == L'/');
    if (absolute) {
        return relative;
    }
    const size_t slash = file.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1)) + relative;
}

void ReadCatalog(const Json& root, const std::wstring& path, CatalogReader& reader,
                 Scenario& scenario) {
    const Json* inline_ = Find(root, "catalog");
    const Json* file = Find(root, "catalogFile");
    if (inline_ != nullptr && file != nullptr) {
        throw BadField("catalog", "give either catalog or catalogFile, not both");
    }
    if (inline_ != nullptr) {
        scenario.setsCatalog = true;
        if (!inline_->is_null()) {
            Expect(*inline_, "catalog", Json::value_t::object, "an object");
            scenario.catalog = reader.Take();
        }
    } else if (file != nullptr) {
        std::string error;
        scenario.setsCatalog = true;
        scenario.catalog =
            LoadCatalogFile(BesideFile(path, common::Wide(Text(*file, "catalogFile"))), error);
        if (scenario.catalog == nullptr) {
            throw BadField("catalogFile", error);
        }
    }
}

std::unique_ptr<Scenario> ReadScenario(const Json& root, const std::wstring& path,
                                       CatalogReader& reader) {
    Expect(root, "", Json::value_t::object, "an object");
    OnlyKnownKeys(root, "", {"catalog", "catalogFile", "getItemsResult", "getItemsDelayMs",
                             "purchase", "install"});
    auto scenario = std::make_unique<Scenario>();
    ReadCatalog(root, path, reader, *scenario);
    if (const Json* result = Find(root, "getItemsResult")) {
        scenario->getItemsResult = Result(*result, "getItemsResult");
    }
    if (const Json* delay = Find(root, "getItemsDelayMs")) {
        scenario->getItemsDelayMs = Unsigned32(*delay, "getItemsDelayMs");
    }
    if (const Json* purchase = Find(root, "purchase")) {
        scenario->purchase = Purchase(*purchase, "purchase");
    }
    if (const Json* install = Find(root, "install")) {
        scenario->install = Install(*install, "install");
    }
    return scenario;
}

}  // namespace

std::vector<std::optional<Vorn_Progress>> EvenSteps(uint32_t steps, uint32_t total) {
    std::vector<std::optional<Vorn_Progress>> records;
    for (uint32_t step = 1; step <= steps; ++step) {
        records.emplace_back(
            Vorn_Progress{static_cast<uint32_t>(uint64_t{total} * step / steps), total});
    }
    return records;
}

std::unique_ptr<Scenario> LoadScenarioFile(const std::wstring& path, std::string& error) {
    // The inline catalog, which may hold many items, is read as it is parsed.
    CatalogReader reader;
    return LoadJsonFile(path, "scenario files", kMaxCatalogFileMiB, {"catalog", &reader}, error,
                        [&](const Json& root) { return ReadScenario(root, path, reader); });
}

}  // namespace vorn::simulator
