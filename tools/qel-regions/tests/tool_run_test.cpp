// Runs the qel-regions executable as a user would: on the example drawings
// and on broken files, checking the JSON it prints and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "dxf_text.h"
#include "mini_json.h"
#include "qel/kernel/constants.h"

namespace {

using qel_regions_test::DxfFile;
using qel_regions_test::JsonValue;
using qel_regions_test::ParseJson;

using qel::kPi;
// Areas in the JSON come from true arcs: they match the formulas closely.
constexpr double kAreaTol = 1e-6;

// What one run of the tool left behind; status stays -1 until RunTool has decoded the exit.
struct ToolOutput {
  int status = -1;
  std::string out;
  std::string err;
};

// Per process: ctest runs the tests of this file in parallel, and the
// sanitizer build may run at the same time.
// Removed when the test program ends.
struct TempFiles {
  std::vector<std::string> paths;
  // Takes directories as well as files, since one test makes a directory under a temporary name.
  // The error code overload keeps a path that cannot be removed from throwing out of a destructor.
  ~TempFiles() {
    std::error_code ec;
    for (const std::string& p : paths) std::filesystem::remove_all(p, ec);
  }
};
TempFiles g_tempFiles;

// Names a temporary path and registers it for removal, but creates nothing. Within one process the
// same name gives the same path, so tests that must not overwrite each other's files need
// different names.
std::string TempPath(const std::string& name) {
  const std::string path = testing::TempDir() + "qel_regions_" + std::to_string(::getpid()) + "_" + name;
  // RunTool asks for the same two names on each run, so a path is registered once.
  if (std::find(g_tempFiles.paths.begin(), g_tempFiles.paths.end(), path) == g_tempFiles.paths.end()) {
    g_tempFiles.paths.push_back(path);
  }
  return path;
}

// A file that cannot be opened reads as an empty string, so callers see a missing file as missing
// text.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string WriteTemp(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the tool is started. Binary mode keeps carriage returns and zero bytes as given.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Quotes for the shell, so that spaces in a path do not split it. The text itself must not hold a
// single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the tool through the shell and waits for it. The arguments are pasted in unquoted, since
// they may hold several options, so callers quote the paths among them. Each run overwrites the
// captured output of the one before, which is why both files are read back before returning.
ToolOutput RunTool(const std::string& args) {
  const std::string out = TempPath("stdout.txt"), err = TempPath("stderr.txt");
  const std::string cmd = Quote(QEL_REGIONS_EXE) + " " + args + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
  ToolOutput r;
  const int raw = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code. An exit with 4 gives 4; an end by signal
  // 11 gives 128 + 11 = 139, as a shell would report it, so a crash cannot pass for an expected
  // status.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

std::string Example(const char* name) { return Quote(std::string(QEL_EXAMPLES_DIR) + "/" + name); }

// Sorted, so that comparisons do not depend on the order in which the tool lists its regions.
std::vector<double> SortedAreas(const JsonValue& j) {
  std::vector<double> areas;
  for (const JsonValue& r : j["regions"].items) areas.push_back(r["area"].number);
  std::sort(areas.begin(), areas.end());
  return areas;
}

// Runs the tool and parses its stdout, expecting the given exit status. It returns a value, so it
// can use EXPECT but not ASSERT: after a failure the test goes on with whatever was parsed, and
// callers assert the sizes of lists before indexing them. Pass run to look at stderr too.
JsonValue RunJson(const std::string& args, ToolOutput* run = nullptr, int status = 0) {
  ToolOutput r = RunTool(args);
  JsonValue j;
  EXPECT_EQ(r.status, status) << args << "\n" << r.err;
  EXPECT_TRUE(ParseJson(r.out, j)) << args << "\n" << r.out.substr(0, 2000);
  if (run) *run = r;
  return j;
}

// What the tool should report for one example drawing.
struct ExampleCase {
  const char* file;
  long curves;
  long skipped;
  std::vector<double> areas;  // of all regions, in any order
  // Area of the one region that --outer gives, holes not taken out.
  double outerArea;
};

// In each row the region areas add up to outerArea, because what one region loses to a column,
// slot or door swing another one gains. In the floor plan the door, column and joint terms cancel
// and leave 56 + 22.5 + 17.5 = 96. Keep that balance when changing a row.
std::vector<ExampleCase> ExampleCases() {
  const double door = kPi * 0.9 * 0.9 / 4.0;  // quarter disc of a door swing
  const double column = kPi * 0.2 * 0.2;
  const double joint = kPi * 0.25 * 0.25;  // the column where the walls meet
  // A 30 x 10 rectangle plus two half discs of radius 5: 300 + 25 pi.
  const double slot = 30.0 * 10.0 + kPi * 25.0;
  return {
      {"floor_plan.dxf", 15, 3,
       {56.0 + door - 2 * column - joint / 2, 22.5 - 2 * door - joint / 4, 17.5 + door - joint / 4, joint / 2,
        joint / 4, joint / 4, column, column},
       96.0},
      {"gasket.dxf", 13, 0, {9600.0 - 900.0 * kPi, 900.0 * kPi, 25 * kPi, 25 * kPi, 25 * kPi, 25 * kPi},
       9600.0 + 100.0 * kPi},
      {"slotted_part.dxf", 15, 0, {6600.0 - 100.0 * kPi, slot, slot, 32.0 * kPi, 9.0 * kPi, 9.0 * kPi}, 7200.0},
  };
}

// Checks each example twice: --all must give the listed areas, --outer a single region of the
// enclosed area.
TEST(ToolRun, ExamplesGiveTheirRegions) {
  for (const ExampleCase& c : ExampleCases()) {
    ToolOutput run;
    const JsonValue all = RunJson(Example(c.file) + " --all", &run);
    EXPECT_EQ(run.err, "") << c.file;  // no progress when stderr is no terminal
    EXPECT_EQ(all["mode"].text, "all");
    EXPECT_EQ(all["input"]["curves_read"].number, c.curves) << c.file;
    EXPECT_EQ(all["input"]["skipped"].number, c.skipped) << c.file;
    EXPECT_EQ(all["input"]["curves_rejected"].number, 0) << c.file;
    std::vector<double> want = c.areas;
    std::sort(want.begin(), want.end());
    const std::vector<double> got = SortedAreas(all);
    // Stops here on a wrong count, as the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), want.size()) << c.file;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], kAreaTol) << c.file << " region " << i;
    for (const JsonValue& r : all["regions"].items) {
      EXPECT_GT(r["outer"]["area"].number, 0.0) << c.file;
      // Hole loops carry a negative area, outer loops a positive one.
      for (const JsonValue& h : r["holes"].items) EXPECT_LT(h["area"].number, 0.0) << c.file;
    }

    const JsonValue outer = RunJson(Example(c.file) + " --outer");
    ASSERT_EQ(outer["regions"].size(), 1u) << c.file;
    EXPECT_NEAR(outer["regions"][0]["area"].number, c.outerArea, kAreaTol) << c.file;
  }
}

// Four picks give two regions: the first and last share the living room, the second falls inside a
// column and the third lies outside the flat.
TEST(ToolRun, PicksFindTheRegionAroundEachPoint) {
  // A pick that finds nothing is said on stderr and in the exit status; the
  // JSON is still written.
  ToolOutput run;
  // Status 4 is expected because of the single pick at (20, 20), although the other three succeed.
  const JsonValue j =
      RunJson(Example("floor_plan.dxf") + " --pick 3.5,1 --pick 2.5,2.5 --pick 20,20 --pick 3.6,1.2", &run, 4);
  EXPECT_NE(run.err.find("no closed region around (20, 20)"), std::string::npos) << run.err;
  ASSERT_EQ(j["picks"].size(), 4u);
  // Two picks in the living room find it once.
  ASSERT_EQ(j["regions"].size(), 2u);
  // A pick refers to its region by index into the regions list, and the region lists its picks in
  // turn.
  EXPECT_EQ(j["picks"][3]["region"].number, j["picks"][0]["region"].number);
  EXPECT_EQ(j["regions"][static_cast<size_t>(j["picks"][0]["region"].number)]["picks"].size(), 2u);
  // The first floor plan area of ExampleCases with its terms written out: 56 + door - 2 columns -
  // joint / 2, about 56.287.
  const double living = 56.0 + kPi * 0.81 / 4.0 - 2 * kPi * 0.04 - kPi * 0.0625 / 2.0;
  const JsonValue& first = j["regions"][static_cast<size_t>(j["picks"][0]["region"].number)];
  EXPECT_NEAR(first["area"].number, living, kAreaTol);
  // The two free-standing columns; the joint column cuts into the room's outline and is no hole.
  EXPECT_EQ(first["hole_count"].number, 2);
  const JsonValue& second = j["regions"][static_cast<size_t>(j["picks"][1]["region"].number)];
  EXPECT_NEAR(second["area"].number, kPi * 0.04, kAreaTol);  // inside a column
  // Null, so that it cannot be mistaken for an index such as 0.
  EXPECT_EQ(j["picks"][2]["region"].kind, JsonValue::kNull);  // outside the flat
}

// Four walls missing each other by 0.5 at every corner.
std::string OpenRoom() {
  // Each wall starts or stops short along its own side of the 10 x 10 square. The first runs from
  // (0, 0) to (9.5, 0) and the next begins at (10, 0), so a bridge across a gap lies on the
  // square's outline.
  return DxfFile("0 LINE|10 0|20 0|11 9.5|21 0|0 LINE|10 10|20 0|11 10|21 9.5|0 LINE|10 10|20 10|11 0.5|21 10"
                 "|0 LINE|10 0|20 10|11 0|21 0.5");
}

// The gaps of 0.5 lie between the two sizes tried: 1 bridges them and 0.4 does not.
TEST(ToolRun, GapSizeClosesTheOpenRoomAndListsTheBridges) {
  const std::string room = WriteTemp("open_room.dxf", OpenRoom());
  const JsonValue closed = RunJson(Quote(room) + " --gap 1");
  ASSERT_EQ(closed["regions"].size(), 1u);
  // The full 100, since straight bridges of 0.5 complete the sides.
  EXPECT_NEAR(closed["regions"][0]["area"].number, 100.0, kAreaTol);
  ASSERT_EQ(closed["bridges"].size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(closed["bridges"][i]["width"].number, 0.5, 1e-12);
  EXPECT_EQ(closed["gap"].number, 1.0);
  // Every free end is closed by a bridge.
  ASSERT_EQ(closed["free_ends"].size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(closed["free_ends"][i]["kind"].text, "bridged");

  const JsonValue open = RunJson(Quote(room) + " --gap 0.4");
  EXPECT_EQ(open["regions"].size(), 0u);
  EXPECT_EQ(open["bridges"].size(), 0u);
  // Four walls with two ends each, still listed when nothing was closed.
  ASSERT_EQ(open["free_ends"].size(), 8u);
  EXPECT_EQ(open["free_ends"][0]["kind"].text, "leak");
  EXPECT_NEAR(open["free_ends"][0]["gap"].number, 0.5, 1e-12);
}

// Without --gap the room stays open, so the pick in its middle fails with status 4 and reports the
// gaps instead of a region.
TEST(ToolRun, FailedPickSaysWhereTheRegionLeaks) {
  const std::string room = WriteTemp("open_room_pick.dxf", OpenRoom());
  ToolOutput run;
  const JsonValue j = RunJson(Quote(room) + " --pick 5,5", &run, 4);
  const JsonValue& leaks = j["picks"][0]["leaks"];
  // One entry per gap, each with its width.
  ASSERT_EQ(leaks.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(leaks[i]["gap"].number, 0.5, 1e-12);
  EXPECT_NE(run.err.find("leaks at (0, 0) gap 0.5"), std::string::npos) << run.err;
}

// The expected areas follow from a 10 x 10 square around a circle of radius 4, a 4 x 4 square in
// that and a circle of radius 1 innermost. The normal style fills alternate rings, 100 - 16 pi and
// 16 - pi; ignore fills the whole outer square.
TEST(ToolRun, IslandStylesHatchTheNestedExample) {
  const std::string drawing = Example("nested_islands.txt") + " --pick 0.5,0.5 --islands ";
  const JsonValue normal = RunJson(drawing + "normal");
  // The square less the circle, and the inner square less the small circle.
  ASSERT_EQ(normal["regions"].size(), 2u);
  EXPECT_NEAR(normal["regions"][0]["area"].number, 100 - 16 * kPi, kAreaTol);
  EXPECT_NEAR(normal["regions"][1]["area"].number, 16 - kPi, kAreaTol);
  // One pick can own several regions; its hatch list names them both.
  EXPECT_EQ(normal["picks"][0]["hatch"].size(), 2u);
  const JsonValue ignore = RunJson(drawing + "ignore");
  ASSERT_EQ(ignore["regions"].size(), 1u);
  EXPECT_NEAR(ignore["regions"][0]["area"].number, 100.0, kAreaTol);
  // An unknown style is a usage error, which exits with 2.
  EXPECT_EQ(RunTool(drawing + "sideways").status, 2);
}

// A square: its floor a line on WALLS, the other sides a block on layer
// "0" inserted on DOORS, and an axis on AXIS across it.
std::string LayeredSquare() {
  // The axis runs from y = -1 to y = 11 at x = 5, past the square on both sides, so it cuts the
  // floor and the top.
  return DxfFile("0 LINE|5 1F|8 WALLS|10 0|20 0|11 10|21 0|0 INSERT|5 2A|8 DOORS|2 B|10 0|20 0"
                 "|0 LINE|5 3B|8 AXIS|10 5|20 -1|11 5|21 11",
                 "0 BLOCK|2 B|10 0|20 0|0 LINE|8 0|10 10|20 0|11 10|21 10|0 LINE|8 0|10 10|20 10|11 0|21 10"
                 "|0 LINE|8 0|10 0|20 10|11 0|21 0|0 ENDBLK");
}

TEST(ToolRun, EdgesNameTheirEntityAndLayerAndLayersSelectTheBoundary) {
  const std::string path = WriteTemp("layered.dxf", LayeredSquare());
  const JsonValue all = RunJson(Quote(path));
  ASSERT_EQ(all["regions"].size(), 2u);  // the axis halves the square
  // A set, because the cut floor and the axis appear in both halves.
  std::set<std::string> seen;
  for (size_t r = 0; r < 2; ++r) {
    const JsonValue& edges = all["regions"][r]["outer"]["edges"];
    for (size_t e = 0; e < edges.size(); ++e) {
      const JsonValue& source = edges[e]["source"];
      seen.insert(source["handle"].text + "/" + source["layer"].text);
    }
  }
  // The block's curves name the INSERT and, being on layer 0, its layer.
  EXPECT_EQ(seen, (std::set<std::string>{"1F/WALLS", "2A/DOORS", "3B/AXIS"}));

  // Layer names match whatever their case: walls selects WALLS. Without the axis the square is
  // whole again.
  const JsonValue walls = RunJson(Quote(path) + " --layers walls,DOORS");
  ASSERT_EQ(walls["regions"].size(), 1u);
  EXPECT_NEAR(walls["regions"][0]["area"].number, 100.0, kAreaTol);
  EXPECT_EQ(walls["input"]["curves_on_other_layers"].number, 1);
  // A lone comma names no layer and is refused as a usage error.
  EXPECT_EQ(RunTool(Quote(path) + " --layers ,").status, 2);
}

TEST(ToolRun, PictureIsWrittenOrTheFailureReported) {
  const std::string svg = TempPath("gasket.svg");
  // A picture left by an earlier run must not pass for this one's.
  std::remove(svg.c_str());
  RunJson(Example("gasket.dxf") + " --svg " + Quote(svg));
  const std::string text = Slurp(svg);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("evenodd"), std::string::npos);
  // The directory is missing, so opening the output fails; that has its own status, 3.
  const ToolOutput bad = RunTool(Example("gasket.dxf") + " --svg /nonexistent-dir/x.svg");
  EXPECT_EQ(bad.status, 3);
  EXPECT_NE(bad.err.find("cannot write"), std::string::npos);
}

// A 10 x 10 square of lines, then whatever a case adds.
std::string Square(const std::string& more = "") {
  return DxfFile("0 LINE|10 0|20 0|11 10|21 0|0 LINE|10 10|20 0|11 10|21 10|0 LINE|10 10|20 10|11 0|21 10"
                 "|0 LINE|10 0|20 10|11 0|21 0" + more);
}

// Damage costs the entity it sits in, not the whole drawing: the run still exits with 0, counts
// the loss under its reason and keeps the regions that remain.
TEST(ToolRun, DamagedDrawingsStillGiveWhatTheyHold) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;  // counted under skipped_by_reason
    size_t regions;
    bool warns;
  };
  // The fifth line, from (20, 20) to (30, 30), is there to be cut: the truncated case ends the
  // text just before its end x of 30, which leaves the square's four lines intact.
  const std::string whole = Square("|0 LINE|10 20|20 20|11 30|21 30");
  const Case cases[] = {
      {"truncated.dxf", whole.substr(0, whole.find("30\n21\n")), "truncated entity", 1, true},
      {"huge.dxf", Square("|0 LINE|10 0|20 0|11 1e15|21 0"), "number beyond 1e9", 1, false},
      {"nan_bulge.dxf", DxfFile("0 LWPOLYLINE|70 1|10 0|20 0|10 10|20 0|42 nan|10 10|20 10|10 0|20 10"),
       "non-finite number", 0, false},
      {"recursive.dxf", DxfFile("0 INSERT|2 SELF", "0 BLOCK|2 SELF|0 INSERT|2 SELF|0 ENDBLK"),
       "insert of a block inside itself", 0, false},
  };
  for (const Case& c : cases) {
    ToolOutput run;
    const JsonValue j = RunJson(Quote(WriteTemp(c.name, c.text)), &run);
    EXPECT_EQ(j["input"]["skipped_by_reason"][c.reason].number, 1) << c.name;
    EXPECT_EQ(j["regions"].size(), c.regions) << c.name;
    if (c.regions == 1) {
      EXPECT_NEAR(j["regions"][0]["area"].number, 100.0, kAreaTol) << c.name;
    }
    // Among these cases the truncated file alone calls for a warning on stderr; the others are
    // told by the counts in the JSON.
    EXPECT_EQ(run.err.find("warning") != std::string::npos, c.warns) << c.name << ": " << run.err;
  }
}

// Status 1 stands for a drawing that cannot be read, 2 for a wrong command line. In both cases
// stdout stays empty, so a caller never gets half a JSON document.
TEST(ToolRun, UnreadableInputsExitWithAClearError) {
  struct Case {
    std::string args;
    int status;
    const char* words;
  };
  const std::string dir = TempPath("a_directory.dxf");
  // The -p keeps mkdir quiet when the directory is already there.
  std::system(("mkdir -p " + Quote(dir)).c_str());
  // TempPath merely names missing.dxf, so no such file is made. The binary case gives its length,
  // 5, because a plain literal would end at the zero byte.
  const Case cases[] = {
      {Quote(TempPath("missing.dxf")), 1, "cannot open the file: No such file"},
      {Quote(WriteTemp("empty.dxf", "")), 1, "empty"},
      {Quote(dir), 1, "directory"},
      {Quote(WriteTemp("words.dxf", "this is no drawing\n")), 1, "not a DXF"},
      {Quote(WriteTemp("binary.dxf", std::string("AB\0\x01\x02", 5))), 1, "binary"},
      {Quote(WriteTemp("letters.dxf", DxfFile("0 LINE|10 0|20 zero|11 1|21 1"))), 1, "line 10: malformed number 'zero'"},
      {Quote(WriteTemp("letters.txt", "L 0 0 1 1\nC 0 0 one\n")), 1, "line 2: malformed number 'one'"},
      {Example("gasket.dxf") + " --tol 0", 2, "out of range"},
      {Example("gasket.dxf") + " --pick 1", 2, "expects X,Y"},
      {Example("gasket.dxf") + " --bogus", 2, "unknown option"},
      {"", 2, "no drawing"},
  };
  for (const Case& c : cases) {
    const ToolOutput r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // Help that was asked for is no error: it goes to stdout with status 0.
  const ToolOutput help = RunTool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: qel-regions"), std::string::npos);
}

TEST(ToolRun, PlainTextDrawingsAndToleranceWork) {
  // Two squares whose corners miss by 0.005: joined only with a coarse tolerance.
  const std::string path = WriteTemp("gap.txt",
                                     "L 0 0 10 0\nL 10 0 10 10\nL 10 10 0 10\nL 0 10 0 0.005\n");
  // The last side ends at (0, 0.005) and the first begins at (0, 0). That gap of 0.005 is wider
  // than 0.001, so nothing closes, but within 0.01.
  const JsonValue fine = RunJson(Quote(path) + " --tol 0.001");
  EXPECT_EQ(fine["format"].text, "text");
  EXPECT_EQ(fine["tolerance"].number, 0.001);
  EXPECT_EQ(fine["regions"].size(), 0u);
  const JsonValue coarse = RunJson(Quote(path) + " --tol 0.01");
  ASSERT_EQ(coarse["regions"].size(), 1u);
  // Looser than kAreaTol, since the joined corner is known no better than the coarse tolerance.
  EXPECT_NEAR(coarse["regions"][0]["area"].number, 100.0, 0.1);
  EXPECT_EQ(coarse["tolerance_from"].text, "option");
}

// The default tolerance is a millionth of the extent, but no more than 0.001. A circle of radius 5
// spans 10 and gets 1e-5; one of radius 2500 spans 5000, whose millionth, 0.005, is over the
// limit, so 0.001 stands.
TEST(ToolRun, DefaultToleranceFitsTheDrawing) {
  // A drawing 10 units across gets a millionth of that; one 5000 across
  // keeps the default.
  const JsonValue small = RunJson(Quote(WriteTemp("small.txt", "C 0 0 5\n")));
  EXPECT_EQ(small["tolerance_from"].text, "extent");
  EXPECT_NEAR(small["tolerance"].number, 1e-5, 1e-12);
  const JsonValue large = RunJson(Quote(WriteTemp("large.txt", "C 0 0 2500\n")));
  EXPECT_EQ(large["tolerance_from"].text, "default");
  EXPECT_EQ(large["tolerance"].number, 1e-3);

  // Many lines shorter than the tolerance are dropped, counted and named
  // on stderr with a tolerance that keeps them.
  std::string text = "L 0 0 5000 0\n";
  for (int i = 0; i < 5; ++i) text += "L " + std::to_string(i) + " 1 " + std::to_string(i) + ".0006 1\n";
  ToolOutput run;
  const JsonValue dropped = RunJson(Quote(WriteTemp("short.txt", text)), &run);
  EXPECT_EQ(dropped["input"]["short_lines_dropped"].number, 5);
  EXPECT_NE(run.err.find("5 of 6 curves are lines not longer than the tolerance"), std::string::npos) << run.err;
  // The suggested value is half of the 0.0006 length of the dropped lines.
  EXPECT_NE(run.err.find("--tol 0.0003 keeps them"), std::string::npos) << run.err;
}

}  // namespace

namespace {

// Writes the drawing's regions as DXF with their boundaries, reads that
// back at the same tolerance and expects the same regions: the same count,
// the same areas (elliptic arcs come back as chords within the tolerance).
void ExpectDxfReadsBackTheSameRegions(const std::string& drawing, const std::string& name) {
  const std::string dxf = TempPath(name + ".regions.dxf");
  // Keeps a file from an earlier run from being read back in place of this one's.
  std::remove(dxf.c_str());
  const JsonValue first = RunJson(Quote(drawing) + " --all --dxf " + Quote(dxf) + " --dxf-boundaries");
  char tol[32];
  // 17 significant digits carry a double through text unchanged, so the second run uses exactly
  // the tolerance of the first.
  std::snprintf(tol, sizeof tol, "%.17g", first["tolerance"].number);
  const JsonValue back = RunJson(Quote(dxf) + " --all --tol " + tol);
  // The reader skips hatches, one for each region written. The regions found on the way back
  // therefore come from the boundary curves, which is why --dxf-boundaries is needed above.
  EXPECT_EQ(back["input"]["skipped_by_reason"]["HATCH"].number, first["regions"].size()) << name;
  ASSERT_EQ(back["regions"].size(), first["regions"].size()) << name;
  // Two empty lists would agree without testing anything.
  ASSERT_GT(first["regions"].size(), 0u) << name;
  std::vector<std::pair<double, double>> want, got;  // area, perimeter
  for (const JsonValue& r : first["regions"].items) want.emplace_back(r["area"].number, r["perimeter"].number);
  for (const JsonValue& r : back["regions"].items) got.emplace_back(r["area"].number, r["perimeter"].number);
  // Pairs sort by area first, which matches the regions up whatever order each run lists them in.
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  for (size_t i = 0; i < want.size(); ++i) {
    // An outline that moves by at most the tolerance changes the area by about tolerance times
    // perimeter; the second term allows for rounding. With tolerance 1e-5, perimeter 40 and area
    // 100 the bound is 4e-4 + 1e-7.
    EXPECT_NEAR(got[i].first, want[i].first, first["tolerance"].number * want[i].second + 1e-9 * want[i].first)
        << name << " region " << i;
  }
}

TEST(ToolRun, DxfOutputReadsBackAsTheSameRegions) {
  for (const char* file : {"floor_plan.dxf", "gasket.dxf", "slotted_part.dxf"}) {
    ExpectDxfReadsBackTheSameRegions(std::string(QEL_EXAMPLES_DIR) + "/" + file, file);
  }
  // Real drawings: lines and arcs, many holes, elliptic arcs.
  const char* real[] = {"LibreCAD--LibreCAD/t-part.dxf", "openscad--openscad/polygon-many-holes.dxf",
                        "skymakerolof--dxf/ellipticalarcs.dxf"};
  int found = 0;
  for (const char* file : real) {
    const std::string path = std::string(QEL_REALDATA_DIR) + "/dxf/" + file;
    // A drawing that is not there is passed over, so those present are still checked before the
    // test reports itself as skipped.
    if (!std::filesystem::is_regular_file(path)) continue;
    ++found;
    ExpectDxfReadsBackTheSameRegions(path, std::filesystem::path(file).stem().string());
  }
  if (found < 3) GTEST_SKIP() << found << " of the real drawings under " << QEL_REALDATA_DIR;
}

// --dxf-boundaries without --dxf and --dxf without a path are usage errors, status 2; a path that
// cannot be written gives 3, as for --svg.
TEST(ToolRun, DxfOptionsAreCheckedAndAnUnwritableFileReported) {
  EXPECT_EQ(RunTool(Example("gasket.dxf") + " --dxf-boundaries").status, 2);
  EXPECT_EQ(RunTool(Example("gasket.dxf") + " --dxf").status, 2);
  const ToolOutput bad = RunTool(Example("gasket.dxf") + " --dxf /nonexistent-dir/x.dxf");
  EXPECT_EQ(bad.status, 3);
  EXPECT_NE(bad.err.find("cannot write '/nonexistent-dir/x.dxf'"), std::string::npos) << bad.err;
}

}  // namespace
