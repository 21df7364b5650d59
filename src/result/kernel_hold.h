#pragma once
// Scoped ownership of kernel objects that the result code makes for itself:
// released with the object's `Free` unless handed on with `release()`.
#include <memory>

namespace qel {

struct FreeKernelObject {
  template <class T>
  void operator()(T* object) const {
    if (object) object->Free();
  }
};

template <class T>
using KernelHold = std::unique_ptr<T, FreeKernelObject>;

}  // namespace qel
