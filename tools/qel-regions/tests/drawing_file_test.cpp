/*
 * Checks how GuessFormat tells DXF from plain text, and that ReadDrawingFile accepts a leading
 * byte order mark and lone carriage returns as line ends.
 */
#include "drawing_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "dxf_text.h"

namespace qel_regions {
namespace {

std::string WriteTemp(const std::string& name, const std::string& text) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const std::string path = testing::TempDir() + "qel_drawing_file_" + std::to_string(::getpid()) + "_" + name;
  // Binary mode writes the line ends unchanged, which the carriage return case depends on.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(DrawingFile, FormatComesFromTheNameOrTheFirstLine) {
  EXPECT_EQ(GuessFormat("a.DXF", "L 0 0 1 1"), DrawingFormat::kDxf);
  EXPECT_EQ(GuessFormat("a.txt", "\n\n  0\nSECTION\n"), DrawingFormat::kDxf);
  EXPECT_EQ(GuessFormat("a.txt", "# curves\nL 0 0 1 1\n"), DrawingFormat::kText);
  EXPECT_EQ(GuessFormat("drawing", ""), DrawingFormat::kText);
}

TEST(DrawingFile, ByteOrderMarkAndOldLineEndsAreRead) {
  const std::string dxf = qel_regions_test::DxfFile("0 LINE|10 0|20 0|11 1|21 0");
  std::string crOnly = dxf;
  for (char& ch : crOnly) {
    if (ch == '\n') ch = '\r';
  }
  for (const std::string& text : {"\xEF\xBB\xBF" + dxf, crOnly}) {
    Drawing d;
    ReadError error;
    const std::string path = WriteTemp("variant.dxf", text);
    const bool ok = ReadDrawingFile(path, d, error);
    // Removed before the assertion, which would otherwise leave the file behind on failure.
    std::remove(path.c_str());
    ASSERT_TRUE(ok) << error.Text();
    EXPECT_EQ(d.Curves().size(), 1u);
  }
}

}  // namespace
}  // namespace qel_regions
