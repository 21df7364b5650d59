/*
 * Reports the version string this source was compiled with, whatever header callers include.
 */
#include "qel/version.h"

namespace qel {

const char* GetVersionString() { return QEL_VERSION_STRING; }

}  // namespace qel
