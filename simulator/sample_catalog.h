// The catalog and the installation that the simulator serves until told otherwise: a few
// categories, several upgrade items (most of which must lose), a discounted price and
// extra properties, and an installation of about two seconds.
#pragma once

#include "VornSimulator.h"
#include "catalog_builder.h"

namespace vorn::simulator {

const Catalog& SampleCatalog();

// Twenty steps of 100 ms each, on the installing thread.
VornSimulator_InstallScript SampleInstallScript();

}  // namespace vorn::simulator
