#pragma once
// Symbol visibility of the search library: it is built with hidden
// visibility, and this macro marks what it exports.
#if defined(_WIN32)
#  if defined(QEL_SEARCH_BUILD)
#    define QEL_SEARCH_API __declspec(dllexport)
#  else
#    define QEL_SEARCH_API __declspec(dllimport)
#  endif
#else
#  define QEL_SEARCH_API __attribute__((visibility("default")))
#endif
