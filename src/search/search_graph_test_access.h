#pragma once
// How the project's tests reach the graph's private members.  The graph
// befriends the one template TestAccess; each group of tests specialises it
// for a tag of its own and names the specialisation as it likes.  Kept out
// of the installed headers, which name no test.
#include "qel/search_graph.h"

namespace qel {

template <typename Part>
struct TestAccess;

}  // namespace qel
