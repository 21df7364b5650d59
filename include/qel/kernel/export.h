#pragma once
// Symbol visibility of the two shared libraries: both are built with hidden
// visibility, and these macros mark what they export.
#if defined(_WIN32)
#  if defined(QEL_KERNEL_BUILD)
#    define QEL_KERNEL_API __declspec(dllexport)
#  else
#    define QEL_KERNEL_API __declspec(dllimport)
#  endif
#  if defined(QEL_SEARCH_BUILD)
#    define QEL_API __declspec(dllexport)
#  else
#    define QEL_API __declspec(dllimport)
#  endif
#else
#  define QEL_KERNEL_API __attribute__((visibility("default")))
#  define QEL_API __attribute__((visibility("default")))
#endif
