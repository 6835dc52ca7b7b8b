/*
 * Turns a test's ReadSettings into what the reader takes: a ReaderTuning copied value by value,
 * and hooks that the reader calls back. The whole read gets both. The single passes and the row
 * stream get the tuning alone, so betweenPasses, partsRead and partReadFails have no effect on
 * them.
 */
#include "vxformat_testing/tuned_read.h"

#include "read_parts.h"

namespace vxformat_testing {

namespace {

vxformat::internal::ReaderTuning Tuning(const ReadSettings& settings) {
  vxformat::internal::ReaderTuning tuning;
  tuning.blockBytes = settings.blockBytes;
  tuning.maxDataLineCount = settings.maxDataLineCount;
  tuning.observer = settings.observer;
  tuning.lineParser = settings.lineParser;
  tuning.path = settings.path;
  tuning.parts = settings.parts;
  return tuning;
}

// Keeps a reference to the settings, which must outlive it; ReadDataFile holds both for one call.
class SettingsHooks : public vxformat::internal::ReadHooks {
 public:
  explicit SettingsHooks(const ReadSettings& settings) : settings_(settings) {}
  void BetweenPasses(std::FILE* file) override {
    if (settings_.betweenPasses)
      settings_.betweenPasses(file);
  }
  void PartsRead(int parts) override {
    if (settings_.partsRead != nullptr)
      *settings_.partsRead = parts;
  }
  void StretchesCounted(int stretches) override {
    if (settings_.stretchesCounted != nullptr)
      *settings_.stretchesCounted = stretches;
  }
  // The function is tested first because calling an empty std::function throws; with none set, no
  // read is made to fail.
  bool PartReadFails(std::uint64_t offset) override {
    return settings_.partReadFails && settings_.partReadFails(offset);
  }

 private:
  const ReadSettings& settings_;
};

}  // namespace

vxformat::ReadResult ReadDataFile(std::FILE* file, const char* unwrittenTitle,
                                  vxformat::HeaderInfo& info, vxformat::ColumnArrays& columns,
                                  const ReadSettings& settings) {
  SettingsHooks hooks(settings);
  return vxformat::internal::ReadDataFileTuned(file, unwrittenTitle, info, columns,
                                               Tuning(settings), &hooks);
}

int ScanHeader(std::FILE* file, vxformat::HeaderInfo& info, const ReadSettings& settings) {
  const vxformat::internal::ReaderTuning tuning = Tuning(settings);
  vxformat::internal::SplitPoints splits;
  // The splits are aimed before the scan takes them, and countedIn is read after it, since no
  // hooks go along to report the stretches.
  vxformat::internal::AimSplits(file, tuning, splits);
  const int result = vxformat::internal::ScanHeaderTuned(file, info, tuning, &splits);
  if (settings.stretchesCounted != nullptr)
    *settings.stretchesCounted = splits.countedIn();
  return result;
}

std::size_t ReadDataLines(std::FILE* file, double* xColumn, double* yColumn, double* zColumn,
                          bool hasZ, std::size_t rowCapacity, const ReadSettings& settings) {
  // A scan leaves the stream past the start; rewind also clears its end-of-file and error marks.
  std::rewind(file);
  return vxformat::internal::ReadDataLinesTuned(file, xColumn, yColumn, zColumn, hasZ, rowCapacity,
                                                Tuning(settings));
}

// The caller owns the row stream returned.
std::unique_ptr<vxformat::RowStream> MakeRowStream(std::FILE* file, const ReadSettings& settings) {
  return std::make_unique<vxformat::RowStream>(file, Tuning(settings));
}

}  // namespace vxformat_testing
