// Compression and decompression of a 16 MB file by ZlibCompression against zlib's own compress2
// and uncompress on the same buffer: the ratio of the two is the class's overhead.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "BenchData.h"
#include "crypto/ZlibCompression.h"

namespace dav::bench {
namespace {

const std::vector<std::uint8_t>& Source() {
  static const auto source = SixteenMegabytesOfText();
  return source;
}

const std::vector<std::uint8_t>& Compressed() {
  static const auto compressed = [] {
    auto data = Source();
    ZlibCompression().CompressByteArray(data, Z_DEFAULT_COMPRESSION);
    return data;
  }();
  return compressed;
}

std::filesystem::path BenchFile(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Zlib_compress2(benchmark::State& state) {
  const auto& source = Source();
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(source.size())));
  for (auto _ : state) {
    uLongf length = static_cast<uLongf>(out.size());
    compress2(out.data(), &length, source.data(), static_cast<uLong>(source.size()),
              Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void Class_CompressByteArray(benchmark::State& state) {
  ZlibCompression zlib;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = Source();
    state.ResumeTiming();
    zlib.CompressByteArray(data, Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void Class_CompressFile(benchmark::State& state) {
  WriteFile(BenchFile("dav-bench-in.txt"), Source());
  ZlibCompression zlib;
  for (auto _ : state) {
    zlib.CompressFile(BenchFile("dav-bench-in.txt"), BenchFile("dav-bench-out.z"),
                      Z_DEFAULT_COMPRESSION);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void Zlib_uncompress(benchmark::State& state) {
  const auto& compressed = Compressed();
  std::vector<std::uint8_t> out(CompressionBufferSize(kFileSize));
  for (auto _ : state) {
    uLongf length = static_cast<uLongf>(out.size());
    uncompress(out.data(), &length, compressed.data(), static_cast<uLong>(compressed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void Class_DecompressByteArray(benchmark::State& state) {
  ZlibCompression zlib;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = Compressed();
    state.ResumeTiming();
    zlib.DecompressByteArray(data, static_cast<std::int32_t>(kFileSize));
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void Class_DecompressFile(benchmark::State& state) {
  WriteFile(BenchFile("dav-bench-in.txt"), Source());
  ZlibCompression zlib;
  zlib.CompressFile(BenchFile("dav-bench-in.txt"), BenchFile("dav-bench-out.z"),
                    Z_DEFAULT_COMPRESSION);
  for (auto _ : state) {
    zlib.DecompressFile(BenchFile("dav-bench-out.z"), BenchFile("dav-bench-back.txt"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
  for (const char* name : {"dav-bench-in.txt", "dav-bench-out.z", "dav-bench-back.txt"}) {
    std::filesystem::remove(BenchFile(name));
  }
}

BENCHMARK(Zlib_compress2)->Unit(benchmark::kMillisecond);
BENCHMARK(Class_CompressByteArray)->Unit(benchmark::kMillisecond);
BENCHMARK(Class_CompressFile)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_uncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(Class_DecompressByteArray)->Unit(benchmark::kMillisecond);
BENCHMARK(Class_DecompressFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dav::bench

BENCHMARK_MAIN();
