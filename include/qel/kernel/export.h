#pragma once
// Symbol visibility of the kernel library: it is built with hidden
// visibility, and this macro marks what it exports.
#if defined(_WIN32)
#  if defined(QEL_KERNEL_BUILD)
#    define QEL_KERNEL_API __declspec(dllexport)
#  else
#    define QEL_KERNEL_API __declspec(dllimport)
#  endif
#else
#  define QEL_KERNEL_API __attribute__((visibility("default")))
#endif
