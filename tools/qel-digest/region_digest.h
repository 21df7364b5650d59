#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "sha1.h"

namespace qel {
class CCurve2d;
class CPolygon;
}  // namespace qel

namespace qel_digest {

/// A fingerprint of search results: every polygon in order, its loops in
/// order and every coedge's geometry (kind, ends, parameter range, centre,
/// radius or axes, angles, sense) to full precision, as one SHA-1.  Two
/// results hash alike only when they agree in all of it, order included.
class RegionDigest {
 public:
  /// `listing`, when not null, receives the text that is hashed.
  explicit RegionDigest(std::ostream* listing = nullptr) : listing_(listing) {}

  /// Adds a heading line (the search and how it ended) to the hashed text.
  void Section(const std::string& heading);
  /// Adds the polygons, numbered from 0 in the order given; a null
  /// polygon is written as such.
  void AddPolygons(const std::vector<qel::CPolygon*>& polygons);
  std::string HexDigest() { return sha_.HexDigest(); }

 private:
  void Curve(const qel::CCurve2d* curve);
  void Emit(const std::string& line);

  std::ostream* listing_;
  Sha1 sha_;
};

}  // namespace qel_digest
