#pragma once
#include "qel/kernel/export.h"

namespace qel {

/// Base of every kernel object: an intrusive reference count.
///
/// A new or cloned object has count 0 and belongs to whoever made it.
/// `Ref` adds a reference, `Unref` removes one and destroys the object when
/// the count reaches zero (or was zero), `Free` destroys it outright whatever
/// the count.  Objects are made with `new` and never destroyed with `delete`:
/// the destructor is protected.  Containers (a coedge holding a curve, a loop
/// holding coedges, a polygon holding loops) take one reference on what they
/// are handed and release it with themselves.
class QEL_KERNEL_API CReferenced {
 public:
  void Ref() { ++refCount_; }
  void Unref() {
    if (refCount_ <= 1) {
      delete this;
    } else {
      --refCount_;
    }
  }
  void Free() { delete this; }
  int GetRefCount() const { return refCount_; }

 protected:
  CReferenced() = default;
  // A copy is a new object: it starts with no references.
  CReferenced(const CReferenced&) : refCount_(0) {}
  CReferenced& operator=(const CReferenced&) { return *this; }
  virtual ~CReferenced();

 private:
  int refCount_ = 0;
};

}  // namespace qel
