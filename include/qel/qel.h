#pragma once
// The whole library for a caller: kernel value types, curves, topology and
// geometric services, and the search graph with its result records.
#include "kernel/kernel.h"
#include "version.h"
