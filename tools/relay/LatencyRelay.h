// A TCP relay on loopback that holds every chunk it forwards for a set time,
// each way: the network latency that tests and benchmarks of the ODBC path
// need where `tc netem` is not available. Linux only.
//
// Each chunk read from one side leaves for the other side at its arrival plus
// the delay, in order; chunks wait side by side, so the delay adds to each
// chunk once and does not cap the throughput (up to kMaxQueuedBytes waiting
// per direction, beyond which the sender feels the receiver's pace). End of
// stream is forwarded the same way, after the bytes before it.
//
// A cut (CutAll, CutAfter) resets the client's socket (SO_LINGER 0: its next
// read fails with ECONNRESET, or its write in progress does) and drops what
// waits in the relay; the target's socket receives all the relay had written
// to it, then end of stream, and the relay discards what the target sends
// afterwards until the target closes (or the relay stops). A cut reaches
// every client whose connect() has returned, accepted by the relay or still
// waiting in the kernel's queue. The relay keeps accepting connections.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace r10::tool {

class LatencyRelay {
 public:
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{8} << 20;

  // Totals since the start: a chunk counts once its last byte is written.
  struct Traffic {
    std::uint64_t ChunksToServer = 0;
    std::uint64_t ChunksToClient = 0;
    std::uint64_t BytesToServer = 0;
    std::uint64_t BytesToClient = 0;
  };

  // Listens on 127.0.0.1 at a port the kernel picks and relays to
  // targetHost:targetPort (a numeric IPv4 address). Throws
  // std::invalid_argument for a host that is not one or a negative delay,
  // std::system_error when the listening socket cannot be made.
  LatencyRelay(const std::string& targetHost, std::uint16_t targetPort,
               std::chrono::microseconds delay);
  ~LatencyRelay();
  LatencyRelay(const LatencyRelay&) = delete;
  LatencyRelay& operator=(const LatencyRelay&) = delete;

  std::uint16_t Port() const { return port_; }
  Traffic Forwarded() const;

  // Returns once every connection open at the call has been cut.
  void CutAll();
  // One shot, counted over all connections from the call: the relay writes
  // exactly bytesClientToServer more bytes to the targets, then cuts every
  // connection open at that moment. 0 cuts at once; a later call replaces an
  // armed one.
  void CutAfter(std::size_t bytesClientToServer);
  // Resets every connection (both sockets), stops listening and joins the
  // thread. Idempotent; CutAll and CutAfter do nothing afterwards.
  void Stop();

 private:
  class Loop;

  void Run() noexcept;

  std::uint32_t targetAddress_ = 0;  // network byte order
  std::uint16_t targetPort_ = 0;     // host byte order
  std::chrono::microseconds delay_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::uint16_t port_ = 0;

  std::atomic<std::uint64_t> chunksToServer_{0};
  std::atomic<std::uint64_t> chunksToClient_{0};
  std::atomic<std::uint64_t> bytesToServer_{0};
  std::atomic<std::uint64_t> bytesToClient_{0};

  std::mutex mutex_;
  std::condition_variable cutsChanged_;
  bool stopping_ = false;
  bool finished_ = false;  // the thread has left its loop
  std::uint64_t cutsRequested_ = 0;
  std::uint64_t cutsDone_ = 0;
  std::optional<std::size_t> cutBudget_;  // bytes to the targets before an armed cut
  std::thread thread_;                    // last: it starts once the rest is ready
};

}  // namespace r10::tool
