// stream_writer.h: bytes to a file descriptor (an encoder's pipe) from a thread of its own,
// through a bounded queue, so one blocked pipe never holds up the producer's other pipes. The
// writer owns the descriptor and closes it when its stream ends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qf {

// Writes all bytes, retrying short writes and interruptions. False with *error = errno.
bool writeAll(int fd, const void* data, std::size_t bytes, int* error = nullptr);

class StreamWriter {
public:
    StreamWriter(int fd, std::size_t maxQueuedBytes);
    ~StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    // Queues a copy; waits while the queue is full. False once a write has failed.
    bool push(const void* data, std::size_t bytes);
    // No more pushes: the thread writes what is queued, then closes the descriptor.
    void endInput();
    // endInput, then waits: writes what is queued, closes the descriptor and stops the thread.
    // False if any write failed.
    bool finish();
    // Stops the thread, dropping what is queued.
    void abandon();

private:
    void writeLoop();

    int fd_;
    std::size_t maxQueued_, queued_ = 0;
    std::deque<std::vector<uint8_t>> queue_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closing_ = false, failed_ = false, dropped_ = false;
    std::thread thread_;
};

}  // namespace qf
