/* SPDX-License-Identifier: MIT */
// Scenario files: what the store simulator serves and does, set from a JSON file instead
// of from code. The format (every field optional; what a scenario leaves out is the
// sample's):
//
//   { "catalog": { "categories": [ ... ] },      the catalog, in the catalog-file format,
//     "catalogFile": "catalog.json",             or a catalog file, relative to this file;
//                                                "catalog": null serves none
//     "getItemsResult": 0,                       what Vorn_GetItems yields
//     "getItemsDelayMs": 0,                      how long it blocks, pumping nothing
//     "purchase": { "result": 0,                 what Vorn_Buy yields
//                   "delayMs": 0,                how long it takes, pumping messages
//                   "dialog": "modal",           a real modal dialog ("none" by default)
//                   "cancelResult": 1 },         what Cancel in that dialog yields
//     "install": { "records": [[1, 4], null],    the progress records, null for a null one,
//                  "steps": 20, "total": 100,    or evenly spaced steps up to the total
//                  "stepDelayMs": 100,           the pause before each record
//                  "thread": "caller",           or "library", or "library-after-return"
//                  "stopAfter": 4,               records made before it stops part-way
//                  "failFirst": 1,               only the first N installations stop so
//                                                (needs stopAfter); the later ones complete
//                  "returnDelayMs": 0,           the pause after the last record, before it
//                                                returns (a library finishing its work)
//                  "waitForRelease": false,      wait for VornSimulator_ReleaseInstalls first
//                  "result": 0 } }               what Vorn_Install yields
//
// Results are signed 32-bit integers (unsigned ones up to 2^32 - 1 are taken as their
// 32-bit pattern). A key that the format does not know is an error, so that a misspelt
// one does not go unnoticed. The file's limits are the catalog files'.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VornSimulator.h"
#include "catalog_builder.h"

namespace vorn::simulator {

struct PurchasePlan {
    Vorn_Result result = VORN_OK;
    uint32_t delayMs = 0;
    bool modalDialog = false;
    Vorn_Result cancelResult = 1;
    uint32_t raiseCode = 0;  // the control's alone: a Win32 exception in place of the return
};

// What the scenario says of the installation; what it leaves out stays the sample's.
struct InstallPlan {
    std::optional<std::vector<std::optional<Vorn_Progress>>> records;
    std::optional<VornSimulator_InstallThread> thread;
    std::optional<uint32_t> stepDelayMs;
    std::optional<uint32_t> stopAfter;
    std::optional<uint32_t> failFirst;
    std::optional<uint32_t> returnDelayMs;
    std::optional<bool> waitForRelease;
    std::optional<Vorn_Result> result;
};

struct Scenario {
    bool setsCatalog = false;           // then `catalog` is served, null for none
    std::unique_ptr<Catalog> catalog;
    std::optional<Vorn_Result> getItemsResult;
    std::optional<uint32_t> getItemsDelayMs;
    PurchasePlan purchase;
    InstallPlan install;
};

// `steps` progress records evenly up to `total`, the last one exactly at it: the one steps
// formula, of the scenario files' "steps" and of the sample installation.
std::vector<std::optional<Vorn_Progress>> EvenSteps(uint32_t steps, uint32_t total);

// The scenario in `path`, or null with `error` set to one line: the file, the place in it
// and what is wrong there.
std::unique_ptr<Scenario> LoadScenarioFile(const std::wstring& path, std::string& error);

}  // namespace vorn::simulator
