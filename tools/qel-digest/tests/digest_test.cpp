/*
 * Checks the hash, the digest of polygons and the named drawings. The SHA-1 tests compare against
 * known answers, and the digest tests build small polygons by hand and change one property at a
 * time. The drawing tests make each drawing twice and compare the curves, then try names that must
 * be refused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "named_drawing.h"
#include "qel/kernel/kernel.h"
#include "region_digest.h"
#include "sha1.h"

namespace {

using qel::CVec2;

TEST(Sha1, KnownVectors) {
  // Messages that end short of, at and across the length field's block.
  const struct {
    // The third message has 56 bytes, so its padding spills into a second block. The last fills
    // exactly 15625 blocks of 64, which leaves a final block of padding alone.
    std::string message;
    const char* hex;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    qel_digest::Sha1 whole;
    whole.Update(c.message);
    EXPECT_EQ(whole.HexDigest(), c.hex) << c.message.size() << " bytes";
    // Fed in pieces of 7: the same hash.
    qel_digest::Sha1 pieces;
    // 64 is no multiple of 7, so in the longer messages pieces straddle block boundaries: the
    // tenth piece brings bytes 64 to 70, one for the first block and six for the second.
    for (size_t i = 0; i < c.message.size(); i += 7) pieces.Update(std::string_view(c.message).substr(i, 7));
    EXPECT_EQ(pieces.HexDigest(), c.hex) << c.message.size() << " bytes in pieces";
  }
}

// One loop of the given curves, as a polygon.
qel::CPolygon* Polygon(const std::vector<qel::CCurve2d*>& curves) {
  auto* loop = new qel::CLoop;
  for (qel::CCurve2d* c : curves) loop->AddCurve(c);
  auto* polygon = new qel::CPolygon;
  polygon->AddLoop(loop, true);
  return polygon;
}

// Starts a fresh digest on each call, because HexDigest ends the stream and a reused one would
// carry over earlier polygons.
std::string Digest(const std::vector<qel::CPolygon*>& polygons) {
  qel_digest::RegionDigest digest;
  digest.AddPolygons(polygons);
  return digest.HexDigest();
}

// Results that differ in the order of the regions or of a loop's coedges,
// in the last bit of a number or in an arc's sense hash apart.
TEST(RegionDigest, TellsApartWhatACompareMustSee) {
  const auto triangle = [](double x) {
    return Polygon({new qel::CLine2d(CVec2<double>(x, 0), CVec2<double>(1, 0)),
                    new qel::CLine2d(CVec2<double>(1, 0), CVec2<double>(0, 1)),
                    new qel::CLine2d(CVec2<double>(0, 1), CVec2<double>(x, 0))});
  };
  const auto disc = [](bool ccw) {
    return Polygon({new qel::CArc2d(CVec2<double>(0, 0), 1.0, 0.0, qel::kPi, ccw),
                    new qel::CArc2d(CVec2<double>(0, 0), 1.0, qel::kPi, 2 * qel::kPi, ccw)});
  };
  qel::CPolygon* a = triangle(0.0);
  qel::CPolygon* b = disc(true);
  // The smallest positive double in place of 0. It shows up in the text only because numbers are
  // written with an exponent and full precision; a fixed number of decimals would print both as
  // zero.
  qel::CPolygon* nudged = triangle(std::nextafter(0.0, 1.0));
  // The triangle's loop started at its second side.
  qel::CPolygon* rotated = Polygon({new qel::CLine2d(CVec2<double>(1, 0), CVec2<double>(0, 1)),
                                    new qel::CLine2d(CVec2<double>(0, 1), CVec2<double>(0, 0)),
                                    new qel::CLine2d(CVec2<double>(0, 0), CVec2<double>(1, 0))});
  // Same centre, radius and angles as b; only the sense passed in differs.
  qel::CPolygon* clockwise = disc(false);

  const std::string base = Digest({a, b});
  EXPECT_EQ(Digest({a, b}), base);
  EXPECT_NE(Digest({b, a}), base);
  EXPECT_NE(Digest({nudged, b}), base);
  EXPECT_NE(Digest({rotated, b}), base);
  EXPECT_NE(Digest({a, clockwise}), base);
  EXPECT_NE(Digest({a}), base);
  // The digest only reads the polygons, so they are released here, after the last comparison.
  for (qel::CPolygon* p : {a, b, nudged, rotated, clockwise}) p->Free();
}

TEST(NamedDrawing, SameNameAndSeedSameCurves) {
  for (const char* name : {"grid-5", "segments-50", "circles-20", "floorplan-2", "mix-30"}) {
    qel_regions::Drawing first, second, other;
    std::string error;
    ASSERT_TRUE(qel_digest::MakeNamedDrawing(name, 0, first, error)) << error;
    ASSERT_TRUE(qel_digest::MakeNamedDrawing(name, 0, second, error)) << error;
    // Without this, two empty drawings would pass the loop below with nothing compared.
    ASSERT_FALSE(first.Curves().empty()) << name;
    // Has to stop the test on a mismatch, since the loop indexes both lists by the first one's
    // size.
    ASSERT_EQ(first.Curves().size(), second.Curves().size()) << name;
    for (size_t i = 0; i < first.Curves().size(); ++i) {
      EXPECT_EQ(qel::CurveAsText(first.Curves()[i]), qel::CurveAsText(second.Curves()[i])) << name << " " << i;
    }
  }
}

TEST(NamedDrawing, RefusesBadNames) {
  // In turn: no name, no dash, no count, a zero count, a count that is no number, trailing
  // characters, an unknown kind and a count out of range.
  for (const char* name : {"", "grid", "grid-", "grid-0", "grid-x", "grid-5x", "spiral-5", "grid-99999999"}) {
    qel_regions::Drawing d;
    std::string error;
    EXPECT_FALSE(qel_digest::MakeNamedDrawing(name, 0, d, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(d.Curves().empty()) << name;
  }
}

}  // namespace
