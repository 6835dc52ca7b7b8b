#include "to_csv.h"

#include "vxcheck/written_number.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

using vxcheck::ParseWrittenNumber;
using vxcheck::WriteShortestText;
using vxformat::HeaderInfo;

namespace {

// Rows whose text one thread makes at a time: enough that handing them out
// costs nothing beside the work, few enough that a chunk of them for every
// thread stays a few megabytes.
constexpr std::size_t kSliceRows = 4096;
// The most characters of a row: each value's shortest text, and after it a
// comma or the line end.
constexpr std::size_t kRowMax = 3 * (vxcheck::kShortestTextMax + 1) + 2;

bool NeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A header name goes in quotes also when it would read as a number, so that
// from-csv takes the row for a header again.
std::string HeaderName(const char* title, const char* unwrittenTitle) {
  if (std::strcmp(title, unwrittenTitle) == 0)
    return "";
  double ignored;
  return NeedsQuotes(title) || ParseWrittenNumber(title, ignored) ? Quote(title) : title;
}

}  // namespace

// A chunk of rows, read into columns of their own, and its text, made a
// slice of kSliceRows rows at a time into each slice's own buffer.
struct CsvOfRows::Batch {
  // Every buffer allocated here, none later on a thread; the text's are
  // not touched, so that only the pages written become the process's.
  Batch(std::size_t rowCapacity, int width) : capacity(rowCapacity) {
    for (int c = 0; c < width; ++c)
      columns[c].reset(new double[capacity]);
    slices.resize((capacity + kSliceRows - 1) / kSliceRows);
    for (Slice& slice : slices)
      slice.text.reset(new char[kSliceRows * kRowMax]);
  }

  std::size_t sliceCount() const { return (rows + kSliceRows - 1) / kSliceRows; }

  // The rows of slice `s` as CSV lines, into its buffer.
  void FormatSlice(std::size_t s, int width) {
    Slice& slice = slices[s];
    const std::size_t begin = s * kSliceRows;
    const std::size_t end = begin + kSliceRows < rows ? begin + kSliceRows : rows;
    char* at = slice.text.get();
    for (std::size_t row = begin; row < end; ++row) {
      at = WriteShortestText(at, columns[0][row]);
      for (int c = 1; c < width; ++c) {
        *at++ = ',';
        at = WriteShortestText(at, columns[c][row]);
      }
      *at++ = '\r';
      *at++ = '\n';
    }
    slice.bytes = static_cast<std::size_t>(at - slice.text.get());
  }

  // Its slices in order.
  bool PutText(const Put& put) const {
    for (std::size_t s = 0; s < sliceCount(); ++s) {
      if (!put(slices[s].text.get(), slices[s].bytes))
        return false;
    }
    return true;
  }

  struct Slice {
    std::unique_ptr<char[]> text;
    std::size_t bytes = 0;
  };

  const std::size_t capacity;
  std::unique_ptr<double[]> columns[3];
  std::size_t rows = 0;
  std::vector<Slice> slices;
};

// Threads that make a batch's text, a slice at a time, while the caller
// reads the next batch and writes the one before. With no thread, Start
// makes the whole text itself.
class CsvOfRows::Team {
 public:
  Team(unsigned threads, int width) : width_(width) {
    try {
      for (unsigned t = 0; t < threads; ++t)
        threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // A process out of threads makes the text with those it has.
    }
  }

  ~Team() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
      thread.join();
  }

  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  // The text of `batch`, which no one touches until Wait has returned.
  void Start(Batch& batch) {
    if (threads_.empty()) {
      for (std::size_t s = 0; s < batch.sliceCount(); ++s)
        batch.FormatSlice(s, width_);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch_ = &batch;
      nextSlice_.store(0, std::memory_order_relaxed);
      slicesLeft_ = batch.sliceCount();
      ++generation_;
    }
    wake_.notify_all();
  }

  // Until every slice of the batch started last is made and no thread
  // looks at it any more; the caller makes the slices that no thread has
  // taken yet meanwhile.
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (batch_ != nullptr && slicesLeft_ > 0)
      MakeSlices(lock);
    done_.wait(lock, [this] { return slicesLeft_ == 0 && working_ == 0; });
  }

 private:
  void Work() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this, seen] { return stop_ || generation_ != seen; });
      if (stop_)
        return;
      seen = generation_;
      MakeSlices(lock);
    }
  }

  // Takes the batch's slices one after another until none is left, with
  // `lock` held on entry and on return, not while it makes them.
  void MakeSlices(std::unique_lock<std::mutex>& lock) {
    Batch& batch = *batch_;
    ++working_;
    lock.unlock();
    const std::size_t count = batch.sliceCount();
    std::size_t made = 0;
    for (std::size_t s; (s = nextSlice_.fetch_add(1, std::memory_order_relaxed)) < count; ++made)
      batch.FormatSlice(s, width_);
    lock.lock();
    slicesLeft_ -= made;
    --working_;
    if (slicesLeft_ == 0 && working_ == 0)
      done_.notify_one();
  }

  const int width_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Batch* batch_ = nullptr;
  std::uint64_t generation_ = 0;
  std::size_t slicesLeft_ = 0;
  unsigned working_ = 0;
  bool stop_ = false;
  std::atomic<std::size_t> nextSlice_{0};
};

// A thread that puts each batch's text, in the order the batches are
// given, while the caller reads on; without one, Give puts it at once.
class CsvOfRows::Writer {
 public:
  Writer(const Put& put, bool ownThread) : put_(put) {
    if (!ownThread)
      return;
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // Then the caller puts each batch itself.
    }
  }

  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    given_.notify_one();
    if (thread_.joinable())
      thread_.join();
  }

  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Puts `batch`'s text after that of the batches given before it; the
  // batch is the writer's until PutOut(batch) has returned.
  void Give(const Batch& batch) {
    if (!thread_.joinable()) {
      if (!failed_ && !batch.PutText(put_)) {
        failed_ = true;
        error_ = errno;
      }
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(&batch);
    }
    given_.notify_one();
  }

  // Until `batch` is neither waiting nor being put.
  void PutOut(const Batch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    putOut_.wait(lock, [this, &batch] {
      return putting_ != &batch && std::find(queue_.begin(), queue_.end(), &batch) == queue_.end();
    });
  }

  // Until every batch given is put; whether all of it was, errno telling
  // why not (a put's errno is its thread's).
  bool Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    putOut_.wait(lock, [this] { return putting_ == nullptr && queue_.empty(); });
    if (failed_)
      errno = error_;
    return !failed_;
  }

  // A put failed: what is given from now on is dropped.
  bool failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      given_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty())
        return;
      putting_ = queue_.front();
      queue_.pop_front();
      const bool failedBefore = failed_;
      lock.unlock();
      const bool put = failedBefore || putting_->PutText(put_);
      const int error = errno;
      lock.lock();
      if (!put && !failed_)
        error_ = error;
      failed_ = failed_ || !put;
      putting_ = nullptr;
      putOut_.notify_all();
    }
  }

  const Put& put_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable given_;
  std::condition_variable putOut_;
  std::deque<const Batch*> queue_;
  const Batch* putting_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
  bool stop_ = false;
};

CsvOfRows::CsvOfRows(vxformat::RowStream& rows, const HeaderInfo& info, const char* unwrittenTitle,
                     unsigned processors)
    : rows_(rows),
      info_(info),
      unwrittenTitle_(unwrittenTitle),
      processors_(processors > 0 ? processors : 1),
      width_(info.hasZ ? 3 : 2) {
  // Two slices for each thread that makes text, so that one slow thread
  // leaves the others work; a batch being read while the next is made and
  // (with three processors or more, on a thread of its own) the one before
  // is written.
  const std::size_t slices = 2 * static_cast<std::size_t>(processors_);
  batches_.resize(WriterHasThread() ? 3 : 2);
  for (std::unique_ptr<Batch>& batch : batches_)
    batch = std::make_unique<Batch>(slices * kSliceRows, width_);
}

bool CsvOfRows::WriterHasThread() const {
  return processors_ >= 3;
}

CsvOfRows::~CsvOfRows() = default;

std::size_t CsvOfRows::ReadInto(Batch& batch) {
  batch.rows = rows_.Read(batch.columns[0].get(), batch.columns[1].get(),
                          width_ == 3 ? batch.columns[2].get() : nullptr, batch.capacity);
  if (rows_.failed() && readError_ == 0)
    readError_ = errno;
  return batch.rows;
}

std::size_t CsvOfRows::ReadFirst() {
  return ReadInto(*batches_[0]);
}

std::string CsvOfRows::HeaderRow() const {
  const char* const titles[] = {info_.xTitle, info_.yTitle, info_.zTitle};
  std::string text;
  for (int c = 0; c < width_; ++c)
    text += (c == 0 ? "" : ",") + HeaderName(titles[c], unwrittenTitle_);
  return text + "\r\n";
}

// The caller's thread reads the next batch while the team makes the text
// of the batch before and the writer puts the one before that; with two
// processors the caller puts it, with one it does all three in turn.
bool CsvOfRows::PutAll(const Put& put) {
  const std::string header = HeaderRow();
  if (!put(header.data(), header.size()))
    return false;
  const bool writerThread = WriterHasThread();
  Team team(processors_ - (writerThread ? 2 : 1), width_);
  Writer writer(put, writerThread);
  const std::size_t count = batches_.size();
  if (batches_[0]->rows > 0)
    team.Start(*batches_[0]);
  for (std::size_t k = 0; batches_[k % count]->rows > 0; ++k) {
    Batch& current = *batches_[k % count];
    Batch& next = *batches_[(k + 1) % count];
    writer.PutOut(next);
    next.rows = 0;
    if (!writer.failed())
      ReadInto(next);
    team.Wait();
    if (next.rows > 0)
      team.Start(next);
    writer.Give(current);
  }
  team.Wait();
  return writer.Finish();
}

bool CsvOfRows::Write(std::FILE* out) {
  const bool written = PutAll([out](const char* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, out) == size;
  });
  return std::fflush(out) == 0 && written;
}

bool CsvOfRows::Hold(std::string& text) {
  return PutAll([&text](const char* bytes, std::size_t size) {
    try {
      text.append(bytes, size);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  });
}

#if defined(_WIN32)

bool NamesFileOf(const char* path, std::FILE* file) {
  BY_HANDLE_FILE_INFORMATION read;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (GetFileInformationByHandle(handle, &read) == 0)
    return false;
  // Opened for no access but its attributes, beside any other opening.
  const HANDLE named = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION other;
  const bool known = GetFileInformationByHandle(named, &other) != 0;
  CloseHandle(named);
  return known && other.dwVolumeSerialNumber == read.dwVolumeSerialNumber &&
         other.nFileIndexHigh == read.nFileIndexHigh && other.nFileIndexLow == read.nFileIndexLow;
}

#else

bool NamesFileOf(const char* path, std::FILE* file) {
  struct stat read;
  struct stat other;
  return fstat(fileno(file), &read) == 0 && stat(path, &other) == 0 &&
         read.st_dev == other.st_dev && read.st_ino == other.st_ino;
}

#endif
