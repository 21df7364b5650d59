#pragma once
// Short inline DXF for the reader tests: groups written as "CODE VALUE"
// items separated by '|', e.g. "0 LINE|10 0|20 0|11 5|21 0".
#include <string>

namespace qel_regions_test {

inline std::string Groups(const std::string& compact) {
  std::string out;
  size_t pos = 0;
  while (pos <= compact.size()) {
    size_t bar = compact.find('|', pos);
    if (bar == std::string::npos) bar = compact.size();
    const std::string item = compact.substr(pos, bar - pos);
    const size_t space = item.find(' ');
    if (!item.empty()) {
      out += item.substr(0, space) + "\n" + (space == std::string::npos ? "" : item.substr(space + 1)) + "\n";
    }
    pos = bar + 1;
  }
  return out;
}

/// A whole file: an optional BLOCKS section and the ENTITIES section.
inline std::string DxfFile(const std::string& entities, const std::string& blocks = "") {
  std::string out;
  if (!blocks.empty()) out += Groups("0 SECTION|2 BLOCKS") + Groups(blocks) + Groups("0 ENDSEC");
  return out + Groups("0 SECTION|2 ENTITIES") + Groups(entities) + Groups("0 ENDSEC|0 EOF");
}

}  // namespace qel_regions_test
