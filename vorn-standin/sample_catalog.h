// The catalog and the installation that the stand-in serves until told otherwise: a few
// categories, several upgrade items (most of which must lose), a discounted price and
// extra properties, and an installation of about two seconds.
#pragma once

#include "VornStandin.h"
#include "catalog_builder.h"

namespace vorn::standin {

const Catalog& SampleCatalog();

// Twenty steps of 100 ms each, on the installing thread.
VornStandin_InstallScript SampleInstallScript();

}  // namespace vorn::standin
