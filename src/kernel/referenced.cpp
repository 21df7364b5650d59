#include "referenced.h"

namespace qel {

CReferenced::~CReferenced() = default;

}  // namespace qel
