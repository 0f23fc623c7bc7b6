// A descriptor fed from its own thread through a bounded queue.
#include "capture/io/stream_writer.h"

#include <unistd.h>

#include <cerrno>

namespace qf {

// Feeds one descriptor from a background thread. push copies each block into a queue bounded in
// bytes, writeLoop takes the blocks out in order and passes them to writeAll, and one mutex with
// one condition variable guards the queue and its flags. endInput lets the queue drain, abandon
// drops it, and the thread closes the descriptor on its way out in either case.
bool writeAll(int fd, const void* data, std::size_t bytes, int* error) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        ssize_t n = ::write(fd, p, bytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errno;
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// thread_ is the last member declared, so the queue, mutex and flags exist before writeLoop starts
// using them.
StreamWriter::StreamWriter(int fd, std::size_t maxQueuedBytes)
    : fd_(fd), maxQueued_(maxQueuedBytes), thread_([this] { writeLoop(); }) {}

StreamWriter::~StreamWriter() { abandon(); }

bool StreamWriter::push(const void* data, std::size_t bytes) {
    std::unique_lock lock(mutex_);
    // A block larger than the whole queue still goes in once the queue is empty.
    changed_.wait(lock, [&] { return failed_ || queued_ == 0 || queued_ + bytes <= maxQueued_; });
    if (failed_) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    queue_.emplace_back(p, p + bytes);
    queued_ += bytes;
    changed_.notify_all();
    return true;
}

void StreamWriter::writeLoop() {
    std::unique_lock lock(mutex_);
    struct CloseAtEnd {
        int fd;
        ~CloseAtEnd() { ::close(fd); }
    } closeAtEnd{fd_};
    for (;;) {
        changed_.wait(lock, [&] { return dropped_ || !queue_.empty() || closing_; });
        if (dropped_ || queue_.empty()) return;
        std::vector<uint8_t> block = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        bool ok = writeAll(fd_, block.data(), block.size());
        lock.lock();
        // A block counts against the bound until it is written: with a limit of 100 and a block of
        // 80 in progress, a push of 30 waits until here.
        queued_ -= block.size();
        if (!ok) {
            failed_ = true;
            changed_.notify_all();
            return;
        }
        changed_.notify_all();
    }
}

void StreamWriter::endInput() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
}

bool StreamWriter::finish() {
    endInput();
    if (thread_.joinable()) thread_.join();
    return !failed_;
}

void StreamWriter::abandon() {
    {
        std::lock_guard lock(mutex_);
        dropped_ = true;
        // Setting failed_ as well releases a push that is waiting for room and makes it return
        // false.
        failed_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

}  // namespace qf
