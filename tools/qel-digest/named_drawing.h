#pragma once
#include <cstdint>
#include <string>

#include "drawing.h"

namespace qel_digest {

/// The drawings the comparison benchmark and the digest runs share, made by
/// name and seed so that every build sees the same curves:
///
///     grid-K        K horizontal and K vertical lines one unit apart,
///                   overshooting by half a unit ((K-1)^2 cells)
///     segments-N    N random segments, one per unit of area (seed 2024)
///     circles-N     N random circles, one per 4 units of area (seed 7)
///     floorplan-N   N x N rooms: double-line walls, doors with their
///                   swings, windows, free-standing furniture (seed 1)
///     mix-N         N random segments, circles, arcs and elliptic arcs,
///                   half of them on a coarse lattice so that ends meet,
///                   curves overlap and touch (seed 1)
///
/// A seed of 0 takes the name's default.  False, with a message, for an
/// unknown name or a count out of range.
bool MakeNamedDrawing(const std::string& name, uint64_t seed, qel_regions::Drawing& drawing, std::string& error);

/// A drawing file (DXF or text, read by the tool's readers) when `source`
/// names a file that exists, otherwise the named drawing.
bool LoadDrawing(const std::string& source, uint64_t seed, qel_regions::Drawing& drawing, std::string& error);

}  // namespace qel_digest
