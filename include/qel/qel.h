#pragma once
// The whole library for a caller: kernel value types, curves, topology and
// geometric services, and the search graph with its result records.
#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "qel/input_curve.h"
#include "qel/kernel/kernel.h"
#include "qel/search_graph.h"
#include "qel/version.h"
