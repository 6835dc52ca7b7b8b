// Where the data pass of a large file may be cut into parts that read on
// threads of their own: line starts that the header scan passes, each with
// the data lines before it, so that each part knows its first row.
#ifndef VX_FORMAT_SPLIT_POINTS_H
#define VX_FORMAT_SPLIT_POINTS_H

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace vxformat::internal {

struct SplitPoint {
  std::uint64_t offset;     // a line start: the byte after a LF that ended a whole piece
  std::size_t linesBefore;  // the data lines before it
};

class SplitPoints {
 public:
  // A few parts for each of the reader's threads.
  static constexpr int kMostParts = 64;

  // Aims at every k/parts of fileBytes, for `threads` threads to read (at
  // least 1); no target when parts is below 2.
  void Aim(std::uint64_t fileBytes, int parts, int threads) {
    targetCount_ = foundCount_ = nextTarget_ = 0;
    countedIn_ = 1;
    threads_ = threads > 1 ? threads : 1;
    for (int k = 1; k < parts && k < kMostParts; ++k)
      targets_[targetCount_++] = fileBytes / static_cast<std::uint64_t>(parts) * k;
  }

  // The threads that read `shares` stretches or parts, each thread taking
  // the next that none has taken: no more than the shares.
  int ThreadsFor(int shares) const { return shares < threads_ ? shares : threads_; }

  // The offset that the next line start must reach to be recorded; beyond
  // any file once every target has its point.
  std::uint64_t NextTarget() const {
    return nextTarget_ < targetCount_ ? targets_[nextTarget_] : UINT64_MAX;
  }

  // A line start at or past NextTarget: it serves every target it passed,
  // so that no two points fall on the same line.
  void Record(std::uint64_t offset, std::size_t linesBefore) {
    assert(nextTarget_ < targetCount_ && offset >= targets_[nextTarget_]);
    assert(foundCount_ == 0 || (offset > points_[foundCount_ - 1].offset &&
                                linesBefore >= points_[foundCount_ - 1].linesBefore));
    points_[foundCount_++] = {offset, linesBefore};
    while (nextTarget_ < targetCount_ && targets_[nextTarget_] <= offset)
      ++nextTarget_;
  }

  int count() const { return foundCount_; }
  int targetCount() const { return targetCount_; }
  std::uint64_t target(int index) const { return targets_[index]; }

  // The stretches that the scan counted the data lines in, each on a
  // thread of its own: 1 when it counted them in one.
  void NoteCountedIn(int stretches) { countedIn_ = stretches; }
  int countedIn() const { return countedIn_; }
  const SplitPoint& operator[](int index) const { return points_[index]; }

 private:
  std::uint64_t targets_[kMostParts - 1] = {};
  SplitPoint points_[kMostParts - 1] = {};
  int targetCount_ = 0;
  int foundCount_ = 0;
  int nextTarget_ = 0;  // the first target that no recorded point has reached
  int countedIn_ = 1;
  int threads_ = 1;
};

}  // namespace vxformat::internal

#endif  // VX_FORMAT_SPLIT_POINTS_H
