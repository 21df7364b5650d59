#include "qel/kernel/referenced.h"

namespace qel {

CReferenced::~CReferenced() = default;

}  // namespace qel
