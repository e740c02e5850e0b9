#include "scenario.h"

#include <windows.h>

#include <initializer_list>

#include "catalog_file.h"
#include "json_document.h"
#include "json_fields.h"
#include "utf8.h"

namespace vorn::simulator {
namespace {

// Refuses any member of `json` that is not among `known`.
void OnlyKnownKeys(const JsonNode& json, const std::string& place,
                   std::initializer_list<const char*> known) {
    for (const auto& member : json.members) {
        bool found = false;
        std::string list;
        for (const char* key : known) {
            found = found || member.first == key;
            list += (list.empty() ? "" : ", ") + std::string(key);
        }
        if (!found) {
            throw BadField(PlaceOf(place, EscapeControls(member.first)),
                           "unknown key (known here: " + list + ")");
        }
    }
}

uint32_t Unsigned32(const JsonNode& json, const std::string& place) {
    if (json.type != JsonType::kUnsigned || json.number > UINT32_MAX) {
        throw BadField(place, std::string("expected an unsigned 32-bit integer, got ") +
                                  (json.type == JsonType::kUnsigned ? std::to_string(json.number)
                                                                    : TypeName(json.type)));
    }
    return static_cast<uint32_t>(json.number);
}

Vorn_Result Result(const JsonNode& json, const std::string& place) {
    if (json.type == JsonType::kInteger && json.integer >= INT32_MIN) {
        return static_cast<Vorn_Result>(json.integer);
    }
    if (json.type == JsonType::kUnsigned && json.number <= UINT32_MAX) {
        return static_cast<Vorn_Result>(static_cast<uint32_t>(json.number));
    }
    throw BadField(place, std::string("expected a 32-bit result, got ") +
                              (json.type == JsonType::kInteger || json.type == JsonType::kUnsigned
                                   ? "a number out of range"
                                   : TypeName(json.type)));
}

const std::string& Text(const JsonNode& json, const std::string& place) {
    Expect(json, place, JsonType::kString, "a string");
    return json.text;
}

PurchasePlan Purchase(const JsonNode& json, const std::string& place) {
    Expect(json, place, JsonType::kObject, "an object");
    OnlyKnownKeys(json, place, {"result", "delayMs", "dialog", "cancelResult"});
    PurchasePlan plan;
    if (const JsonNode* result = json.Find("result")) {
        plan.result = Result(*result, place + ".result");
    }
    if (const JsonNode* delay = json.Find("delayMs")) {
        plan.delayMs = Unsigned32(*delay, place + ".delayMs");
    }
    if (const JsonNode* dialog = json.Find("dialog")) {
        const std::string& kind = Text(*dialog, place + ".dialog");
        if (kind != "modal" && kind != "none") {
            throw BadField(place + ".dialog", "expected \"modal\" or \"none\", got \"" +
                                                  EscapeControls(kind) + "\"");
        }
        plan.modalDialog = kind == "modal";
    }
    if (const JsonNode* cancel = json.Find("cancelResult")) {
        plan.cancelResult = Result(*cancel, place + ".cancelResult");
    }
    return plan;
}

std::vector<std::optional<Vorn_Progress>> Records(const JsonNode& json, const std::string& place) {
    Expect(json, place, JsonType::kArray, "an array of [done, total] pairs and nulls");
    std::vector<std::optional<Vorn_Progress>> records;
    for (size_t r = 0; r < json.items.size(); ++r) {
        const JsonNode& record = json.items[r];
        const std::string at = place + "[" + std::to_string(r) + "]";
        if (record.type == JsonType::kNull) {
            records.emplace_back(std::nullopt);
            continue;
        }
        if (record.type != JsonType::kArray || record.items.size() != 2) {
            throw BadField(at, "expected a [done, total] pair or null");
        }
        records.emplace_back(
            Vorn_Progress{Unsigned32(record.items[0], at + "[0]"), Unsigned32(record.items[1], at + "[1]")});
    }
    return records;
}

VornSimulator_InstallThread Thread(const JsonNode& json, const std::string& place) {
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

InstallPlan Install(const JsonNode& json, const std::string& place) {
    Expect(json, place, JsonType::kObject, "an object");
    OnlyKnownKeys(json, place,
                  {"records", "steps", "total", "stepDelayMs", "thread", "stopAfter",
                   "waitForRelease", "result"});
    InstallPlan plan;
    const JsonNode* steps = json.Find("steps");
    if (const JsonNode* records = json.Find("records")) {
        if (steps != nullptr || json.Find("total") != nullptr) {
            throw BadField(place, "give either records or steps and total, not both");
        }
        plan.records = Records(*records, place + ".records");
    } else if (steps != nullptr) {
        const uint32_t count = Unsigned32(*steps, place + ".steps");
        if (count > 100000) {
            throw BadField(place + ".steps", "at most 100000 steps");
        }
        plan.records = EvenSteps(count, Unsigned32(Member(json, "total", place, JsonType::kUnsigned,
                                                          "an unsigned 32-bit integer"),
                                                   place + ".total"));
    } else if (json.Find("total") != nullptr) {
        throw BadField(place + ".total", "needs steps beside it");
    }
    if (const JsonNode* delay = json.Find("stepDelayMs")) {
        plan.stepDelayMs = Unsigned32(*delay, place + ".stepDelayMs");
    }
    if (const JsonNode* thread = json.Find("thread")) {
        plan.thread = Thread(*thread, place + ".thread");
    }
    if (const JsonNode* wait = json.Find("waitForRelease")) {
        Expect(*wait, place + ".waitForRelease", JsonType::kBoolean, "true or false");
        plan.waitForRelease = wait->boolean;
    }
    if (const JsonNode* stop = json.Find("stopAfter")) {
        plan.stopAfter = Unsigned32(*stop, place + ".stopAfter");
    }
    if (const JsonNode* result = json.Find("result")) {
        plan.result = Result(*result, place + ".result");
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

void ReadCatalog(const JsonNode& root, const std::wstring& path, CatalogReader& reader,
                 Scenario& scenario) {
    const JsonNode* inline_ = root.Find("catalog");
    const JsonNode* file = root.Find("catalogFile");
    if (inline_ != nullptr && file != nullptr) {
        throw BadField("catalog", "give either catalog or catalogFile, not both");
    }
    if (inline_ != nullptr) {
        scenario.setsCatalog = true;
        if (inline_->type != JsonType::kNull) {
            Expect(*inline_, "catalog", JsonType::kObject, "an object");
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

std::unique_ptr<Scenario> ReadScenario(const JsonNode& root, const std::wstring& path,
                                       CatalogReader& reader) {
    Expect(root, "", JsonType::kObject, "an object");
    OnlyKnownKeys(root, "", {"catalog", "catalogFile", "getItemsResult", "getItemsDelayMs",
                             "purchase", "install"});
    auto scenario = std::make_unique<Scenario>();
    ReadCatalog(root, path, reader, *scenario);
    if (const JsonNode* result = root.Find("getItemsResult")) {
        scenario->getItemsResult = Result(*result, "getItemsResult");
    }
    if (const JsonNode* delay = root.Find("getItemsDelayMs")) {
        scenario->getItemsDelayMs = Unsigned32(*delay, "getItemsDelayMs");
    }
    if (const JsonNode* purchase = root.Find("purchase")) {
        scenario->purchase = Purchase(*purchase, "purchase");
    }
    if (const JsonNode* install = root.Find("install")) {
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
    CatalogReader reader("catalog");
    return LoadJsonFile(path, "scenario files", kMaxCatalogFileMiB, {"catalog", &reader}, error,
                        [&](const JsonNode& root) { return ReadScenario(root, path, reader); });
}

}  // namespace vorn::simulator
