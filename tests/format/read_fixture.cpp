#include "read_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace {

std::filesystem::path NewScratchPath() {
  static std::atomic<unsigned> counter{0};
  static const unsigned processTag = std::random_device{}();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "vxformat-%08x-%u.dat", processTag, counter++);
    std::filesystem::path path = folder / name;
    if (!std::filesystem::exists(path, error))
      return path;
  }
}

}  // namespace

void FillTitles(HeaderInfo& info) {
  std::strcpy(info.mainTitle, kUnwritten);
  std::strcpy(info.xTitle, kUnwritten);
  std::strcpy(info.yTitle, kUnwritten);
  std::strcpy(info.zTitle, kUnwritten);
}

ScratchFile::ScratchFile() : path_(NewScratchPath()) {
  file_ = std::fopen(path_.string().c_str(), "w+b");
}

ScratchFile::~ScratchFile() {
  if (file_ != nullptr)
    std::fclose(file_);
  std::error_code error;
  std::filesystem::remove(path_, error);
}

namespace {

ImportRead Read(std::string_view bytes, const std::size_t* rowCapacity,
                const vxformat_internal::ReaderTuning& tuning) {
  ImportRead read;
  FillTitles(read.info);
  ScratchFile scratch;
  std::FILE* file = scratch.get();
  EXPECT_NE(file, nullptr);
  if (file == nullptr)
    return read;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  read.scanResult = vxformat_internal::ScanHeaderTuned(file, read.info, tuning);
  if (read.scanResult == 1) {
    const std::size_t rows = static_cast<std::size_t>(read.info.dataLineCount);
    read.x.assign(rows, 0.0);
    read.y.assign(rows, 0.0);
    if (read.info.hasZ)
      read.z.assign(rows, 0.0);
    const std::size_t capacity = rowCapacity ? *rowCapacity : rows;
    EXPECT_LE(capacity, rows);
    read.stored = vxformat_internal::ReadDataLinesTuned(file, read.x.data(), read.y.data(),
                                                        read.info.hasZ ? read.z.data() : nullptr,
                                                        read.info.hasZ, capacity, tuning);
  }
  return read;
}

}  // namespace

ImportRead ReadAsImport(std::string_view bytes, const vxformat_internal::ReaderTuning& tuning) {
  return Read(bytes, nullptr, tuning);
}

ImportRead ReadWithCapacity(std::string_view bytes, std::size_t rowCapacity,
                            const vxformat_internal::ReaderTuning& tuning) {
  return Read(bytes, &rowCapacity, tuning);
}
