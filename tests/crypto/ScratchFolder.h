/*
 * Gives each test a private directory plus helpers that read and write whole files as byte
 * vectors. The object owns the directory and cannot be copied, so only one destructor removes it.
 */
#pragma once
// A folder of its own under the temporary folder for one test, removed with everything in it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dav::testing {

class ScratchFolder {
 public:
  // The name joins the steady clock's tick count with a process-wide counter, so two folders made
  // in the same tick still differ.
  ScratchFolder() {
    static std::atomic<int> sequence{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("dav-crypto-" + std::to_string(stamp) + "-" + std::to_string(sequence++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // Errors go into the error_code, so a folder that cannot be removed does not throw from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path File(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// trunc replaces any longer old content; failures to open or write are not reported.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty vector.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dav::testing
