#pragma once
#include "qel/kernel/export.h"

#define QEL_VERSION_STRING "0.1.0"

namespace qel {

/// The library's version, "major.minor.patch".
QEL_API const char* GetVersionString();

}  // namespace qel
