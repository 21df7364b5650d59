#pragma once
#include "qel/search_export.h"

#define QEL_VERSION_STRING "0.1.0"

namespace qel {

/// The library's version, "major.minor.patch".
QEL_SEARCH_API const char* GetVersionString();

}  // namespace qel
