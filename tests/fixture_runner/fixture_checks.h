#pragma once
// What a fixture's search must give: the expected regions within the
// allowed deviation, and what every result of that search must satisfy
// whatever the drawing (valid polygons, loops the right way round, the
// graph valid and its search state clear afterwards).
#include "fixture_runner/fixture_file.h"
#include "qel/search_graph.h"

namespace qel_test {

/// Sets the case's tolerance, when it has one, and adds its curves.
void DrawFixture(const FixtureCase& c, qel::CSearchGraph& g);

/// Runs the case's search on a fresh graph of its drawing, with the piece
/// lists kept or dropped, and checks it.  Records are released however the
/// checks end.
void CheckAllRegions(const FixtureCase& c, bool keepPieceLists);
void CheckOuterBoundaries(const FixtureCase& c, bool keepPieceLists);
void CheckPick(const FixtureCase& c, bool keepPieceLists);

}  // namespace qel_test
