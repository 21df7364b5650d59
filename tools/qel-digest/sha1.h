#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qel_digest {

/// SHA-1 of a byte stream, fed in pieces.  Used only to fingerprint results
/// so that two builds can be compared; no security rests on it.
class Sha1 {
 public:
  Sha1();
  void Update(std::string_view bytes);
  /// The 40 hex digits of the hash of everything fed so far.  Ends the
  /// stream: feeding more afterwards is not supported.
  std::string HexDigest();

 private:
  void Block(const uint8_t* block);

  uint32_t h_[5];
  uint8_t buffer_[64];
  size_t buffered_ = 0;
  uint64_t length_ = 0;  // bytes fed
};

}  // namespace qel_digest
