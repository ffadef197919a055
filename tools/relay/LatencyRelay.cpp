/*
 * Relays TCP connections from a loopback port to one fixed target, holding what it reads in either
 * direction for a set delay. One thread runs Loop, which owns the connections and repeats the same
 * turn: serve cuts, send what is due, sleep in ppoll, then read and accept. Callers on other
 * threads leave their requests in fields guarded by mutex_ and write to an eventfd to end the
 * sleep. A connection goes from Connecting to Open to Finished, passing through Draining when a
 * cut still has bytes on their way to the target.
 */
#include "LatencyRelay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <utility>
#include <vector>

namespace r10::tool {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = std::size_t{64} << 10;
constexpr std::chrono::milliseconds kAcceptRetry{50};

// Sole owner of a descriptor, with -1 for none. Moving leaves -1 behind, so a descriptor is closed
// once.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // The peer sees a broken link (RST), not an end of stream.
  void Reset() {
    if (fd_ < 0) return;
    // Lingering switched on with a time of zero makes close drop unsent data and send the reset.
    const linger abortive{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    Close();
  }

 private:
  int fd_ = -1;
};

// Reads errno, so call it straight after the call that failed.
[[noreturn]] void ThrowSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), std::string("LatencyRelay: ") + what);
}

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// The bytes of one read, kept together with the time they may leave. After a partial send the
// chunk stays in front, and sent marks where the next send begins.
struct Chunk {
  Clock::time_point due;
  std::vector<char> bytes;  // empty: the end of the stream
  std::size_t sent = 0;
};

// One way through a connection. Chunks are queued in the order read, and as the delay is the same
// for all, also in the order due. waitingBytes counts only bytes not yet sent, so an end marker
// adds nothing.
struct Direction {
  std::deque<Chunk> waiting;
  std::size_t waitingBytes = 0;
  bool sourceEnded = false;
  bool blocked = false;  // the destination was full: waits for POLLOUT
  bool done = false;     // the end of the stream has been passed on

  // The limit is tested before a read, so the queue can pass it by almost one kReadSize. While it
  // is full the source is not read, and TCP's own flow control then holds the sender back.
  bool WantsToRead() const { return !sourceEnded && waitingBytes < LatencyRelay::kMaxQueuedBytes; }
  void Clear() {
    waiting.clear();
    waitingBytes = 0;
  }
};

// In Draining the client is already gone and the target is read only to its end. Finished
// connections stay in the list until EraseFinished, so that loops over the list are not disturbed.
enum class State { Connecting, Open, Draining, Finished };

struct Connection {
  Fd client;
  Fd server;
  State state = State::Connecting;
  Direction toServer;
  Direction toClient;
};

}  // namespace

// The thread's side: the connections are its alone.
class LatencyRelay::Loop {
 public:
  explicit Loop(LatencyRelay& relay) : relay_(relay), buffer_(kReadSize) {}
  ~Loop() {
    for (const auto& connection : connections_)
      Abort(*connection);
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  void Run() {
    for (;;) {
      if (!ServeControl()) return;
      // ServeControl has just served the cut this flag called for, so it starts each turn cleared.
      // Flushing comes before Wait, which takes its timeout from the chunks left over.
      budgetSpent_ = false;
      const Clock::time_point now = Clock::now();
      for (const auto& connection : connections_)
        Guarded(*connection, [&] { Flush(*connection, now); });
      EraseFinished();
      // The cut must come before anything else moves.
      if (budgetSpent_) continue;
      Wait();
    }
  }

 private:
  // False once the relay stops.
  bool ServeControl() {
    bool cut = false;
    std::uint64_t requested = 0;
    {
      const std::lock_guard lock(relay_.mutex_);
      if (relay_.stopping_) return false;
      // The number is copied under the lock and the cutting done without it. Only that number is
      // reported as done: if request 4 arrives while 3 is served, cutsDone_ becomes 3 and 4 gets a
      // turn of its own.
      requested = relay_.cutsRequested_;
      if (requested != relay_.cutsDone_) cut = true;
      // The budget is 0 once SendToServer has used it up, or after CutAfter(0). Clearing it makes
      // the cut happen once; an unarmed budget is empty and does not equal 0.
      if (relay_.cutBudget_ == std::size_t{0}) {
        relay_.cutBudget_.reset();
        cut = true;
      }
    }
    if (!cut) return true;
    // A client whose connect() returned before the call is cut too, even
    // while the kernel still holds it for the relay.
    if (!acceptRetry_) Accept();
    for (const auto& connection : connections_)
      Guarded(*connection, [&] { Cut(*connection); });
    EraseFinished();
    const std::lock_guard lock(relay_.mutex_);
    relay_.cutsDone_ = requested;
    relay_.cutsChanged_.notify_all();
    return true;
  }

  void EraseFinished() {
    const auto isFinished = [](const auto& connection) {
      return connection->state == State::Finished;
    };
    // An ended connection has given back its descriptors, so accepting need not wait out its
    // pause.
    if (std::erase_if(connections_, isFinished) != 0) acceptRetry_.reset();
  }

  // A failure of one connection ends that connection only.
  template <typename Action>
  void Guarded(Connection& connection, Action action) {
    try {
      action();
    } catch (...) {
      Abort(connection);
    }
  }

  static void Abort(Connection& connection) {
    connection.client.Reset();
    connection.server.Reset();
    connection.state = State::Finished;
  }

  static void Cut(Connection& connection) {
    if (connection.state == State::Draining || connection.state == State::Finished) return;
    connection.client.Reset();
    if (connection.state == State::Connecting || connection.toClient.sourceEnded) {
      // Nothing more can come from the target: it may go at once.
      connection.server.Close();
      connection.state = State::Finished;
      return;
    }
    // What was written reaches the target, then its end; closing now would
    // reset it instead while the target's bytes wait unread.
    shutdown(connection.server.Get(), SHUT_WR);
    // Bytes still held for their delay are dropped in both directions; only those already sent
    // reach the target.
    connection.toServer.Clear();
    connection.toClient.Clear();
    connection.state = State::Draining;
  }

  void Flush(Connection& connection, Clock::time_point now) {
    // Bytes read while still connecting stay queued, and their delay runs meanwhile, so they may
    // leave as soon as the connection opens.
    if (connection.state != State::Open) return;
    if (!FlushDirection(connection.toServer, connection.server, true, now) ||
        !FlushDirection(connection.toClient, connection.client, false, now)) {
      Abort(connection);
      return;
    }
    if (connection.toServer.done && connection.toClient.done) {
      // Both ends have sent theirs and read nothing unread: closed as it ends.
      connection.client.Close();
      connection.server.Close();
      connection.state = State::Finished;
    }
  }

  // False when the destination failed.
  bool FlushDirection(Direction& direction, const Fd& destination, bool toServer,
                      Clock::time_point now) {
    while (!direction.blocked && !direction.waiting.empty()) {
      Chunk& chunk = direction.waiting.front();
      // The chunks behind this one are due no earlier, so the pass can end here.
      if (chunk.due > now) return true;
      // The end marker is the last chunk of its direction, as nothing is read after it. Only the
      // sending side is shut down, so the other direction goes on.
      if (chunk.bytes.empty()) {
        shutdown(destination.Get(), SHUT_WR);
        direction.done = true;
        direction.waiting.pop_front();
        return true;
      }
      const ssize_t sent = toServer ? SendToServer(destination, chunk)
                                    : Send(destination, chunk, chunk.bytes.size() - chunk.sent);
      if (sent < 0) {
        if (errno == EINTR) continue;
        if (WouldBlock(errno)) {
          direction.blocked = true;
          return true;
        }
        return false;
      }
      if (sent == 0) return true;  // held by an armed cut
      // If 40000 bytes of a 65536-byte chunk go out, the next send starts at offset 40000 with
      // 25536 left. Bytes are counted as they leave, the chunk only when it is complete.
      chunk.sent += static_cast<std::size_t>(sent);
      direction.waitingBytes -= static_cast<std::size_t>(sent);
      (toServer ? relay_.bytesToServer_ : relay_.bytesToClient_)
          .fetch_add(static_cast<std::uint64_t>(sent), std::memory_order_relaxed);
      if (chunk.sent == chunk.bytes.size()) {
        (toServer ? relay_.chunksToServer_ : relay_.chunksToClient_)
            .fetch_add(1, std::memory_order_relaxed);
        direction.waiting.pop_front();
      }
    }
    return true;
  }

  // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
  // would end the process.
  static ssize_t Send(const Fd& destination, const Chunk& chunk, std::size_t size) {
    return send(destination.Get(), chunk.bytes.data() + chunk.sent, size,
                MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  // Never past an armed cut's budget, so the targets get exactly that many.
  ssize_t SendToServer(const Fd& destination, const Chunk& chunk) {
    // Held across the send, so CutAfter cannot change the budget between the limiting and the
    // deduction; the send does not block. With a budget of 100 and a chunk of 300, 100 bytes go
    // out and the next call returns 0. The budget is shared by all connections.
    const std::lock_guard lock(relay_.mutex_);
    std::size_t size = chunk.bytes.size() - chunk.sent;
    if (relay_.cutBudget_) size = std::min(size, *relay_.cutBudget_);
    if (size == 0) {
      budgetSpent_ = true;
      return 0;
    }
    const ssize_t sent = Send(destination, chunk, size);
    if (sent > 0 && relay_.cutBudget_) {
      *relay_.cutBudget_ -= static_cast<std::size_t>(sent);
      if (*relay_.cutBudget_ == 0) budgetSpent_ = true;
    }
    return sent;
  }

  void Wait() {
    polls_.clear();
    // The order of entries is relied on below: the eventfd at 0, the listening socket at 1, then
    // connection i at 2 + 2i for its client and 3 + 2i for its server. Poll ignores a descriptor
    // of -1, so a socket left out keeps its place.
    polls_.push_back({relay_.wakeFd_, POLLIN, 0});
    std::optional<Clock::time_point> next;
    if (acceptRetry_ && Clock::now() >= *acceptRetry_) acceptRetry_.reset();
    if (acceptRetry_) next = acceptRetry_;
    polls_.push_back({acceptRetry_ ? -1 : relay_.listenFd_, POLLIN, 0});
    for (const auto& connection : connections_) {
      short clientEvents = 0;
      short serverEvents = 0;
      switch (connection->state) {
        case State::Connecting:
          // The client is read before the target has answered, so that the delay of its first
          // bytes counts from their arrival.
          if (connection->toServer.WantsToRead()) clientEvents |= POLLIN;
          serverEvents |= POLLOUT;
          break;
        case State::Open:
          if (connection->toServer.WantsToRead()) clientEvents |= POLLIN;
          if (connection->toClient.WantsToRead()) serverEvents |= POLLIN;
          if (connection->toServer.blocked) serverEvents |= POLLOUT;
          if (connection->toClient.blocked) clientEvents |= POLLOUT;
          for (const Direction* direction : {&connection->toServer, &connection->toClient}) {
            // A blocked direction waits for POLLOUT instead. Its front chunk is already due, and
            // counting it would make the timeout zero and keep the loop spinning.
            if (direction->blocked || direction->waiting.empty()) continue;
            const Clock::time_point due = direction->waiting.front().due;
            if (!next || due < *next) next = due;
          }
          break;
        case State::Draining:
          serverEvents |= POLLIN;
          break;
        case State::Finished:
          break;
      }
      // A socket left out is not polled at all: its hang-ups would wake the
      // loop again and again while it waits for nothing.
      polls_.push_back({clientEvents != 0 ? connection->client.Get() : -1, clientEvents, 0});
      polls_.push_back({serverEvents != 0 ? connection->server.Get() : -1, serverEvents, 0});
    }

    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (next) {
      // A time already past becomes zero, since ppoll rejects a negative timeout. 1.5 s splits
      // into 1 second and 500000000 nanoseconds; with nothing to wait for, the pointer stays null
      // and ppoll sleeps until an event.
      const auto left = std::max(Clock::duration::zero(), *next - Clock::now());
      const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timeout.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
      timeoutPointer = &timeout;
    }
    if (ppoll(polls_.data(), polls_.size(), timeoutPointer, nullptr) < 0) return;  // EINTR

    if (polls_[0].revents != 0) {
      // Reading sets the eventfd back to 0, however many writes it gathered. Left unread, it would
      // end every later ppoll at once.
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t ignored = read(relay_.wakeFd_, &count, sizeof count);
    }
    const Clock::time_point now = Clock::now();
    const std::size_t polled = connections_.size();
    for (std::size_t i = 0; i < polled; ++i) {
      Connection& connection = *connections_[i];
      const short clientEvents = polls_[2 + 2 * i].revents;
      const short serverEvents = polls_[3 + 2 * i].revents;
      Guarded(connection, [&] { Handle(connection, clientEvents, serverEvents, now); });
    }
    // Accepting comes last because connections added here have no entries in polls_ from this
    // turn.
    if (polls_[1].revents != 0) Accept();
  }

  void Handle(Connection& connection, short clientEvents, short serverEvents,
              Clock::time_point now) {
    switch (connection.state) {
      case State::Connecting:
        if (!ReadIfDue(connection.client, connection.toServer, clientEvents, now)) {
          Abort(connection);
          return;
        }
        // Any event means the connection attempt is over, whether it succeeded or failed;
        // Connected finds out which.
        if (serverEvents != 0) Connected(connection);
        return;
      case State::Open:
        if (!ReadIfDue(connection.client, connection.toServer, clientEvents, now) ||
            !ReadIfDue(connection.server, connection.toClient, serverEvents, now)) {
          Abort(connection);
          return;
        }
        // A failed destination shows in the next send.
        if ((clientEvents & (POLLOUT | POLLERR | POLLHUP)) != 0)
          connection.toClient.blocked = false;
        if ((serverEvents & (POLLOUT | POLLERR | POLLHUP)) != 0)
          connection.toServer.blocked = false;
        return;
      case State::Draining:
        if (serverEvents != 0) Discard(connection);
        return;
      case State::Finished:
        return;
    }
  }

  // A source polled only for its writes reports hang-ups too: it is read
  // only while its direction takes bytes. False when the source failed.
  bool ReadIfDue(const Fd& source, Direction& direction, short events, Clock::time_point now) {
    if ((events & (POLLIN | POLLHUP | POLLERR)) == 0 || !direction.WantsToRead()) return true;
    return Read(source, direction, now);
  }

  bool Read(const Fd& source, Direction& direction, Clock::time_point now) {
    // One read per turn is enough: ppoll reports the socket again while bytes remain, and other
    // connections get their turn in between.
    const ssize_t got = recv(source.Get(), buffer_.data(), buffer_.size(), MSG_DONTWAIT);
    if (got < 0) return errno == EINTR || WouldBlock(errno);
    const Clock::time_point due = now + relay_.delay_;
    if (got == 0) {
      // The end of the stream is queued like data, so it arrives after the bytes read before it
      // and with the same delay.
      direction.sourceEnded = true;
      direction.waiting.push_back({due, {}, 0});
      return true;
    }
    direction.waiting.push_back(
        {due, std::vector<char>(buffer_.begin(), buffer_.begin() + got), 0});
    direction.waitingBytes += static_cast<std::size_t>(got);
    return true;
  }

  void Connected(Connection& connection) {
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of a non-blocking connect, with 0 for success. If it cannot be
    // read, that failure counts as the outcome.
    if (getsockopt(connection.server.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
      error = errno;
    if (error == 0) {
      connection.state = State::Open;
      return;
    }
    Refuse(connection);
  }

  // The client's link ends with an end of stream: its bytes are read first,
  // since closing with bytes unread would reset it instead.
  static void Refuse(Connection& connection) {
    char discarded[4096];
    while (recv(connection.client.Get(), discarded, sizeof discarded, MSG_DONTWAIT) > 0) {
    }
    connection.client.Close();
    connection.server.Close();
    connection.state = State::Finished;
  }

  void Discard(Connection& connection) {
    const ssize_t got = recv(connection.server.Get(), buffer_.data(), buffer_.size(), MSG_DONTWAIT);
    // Bytes from the target are thrown away until it ends its stream or fails; either one finishes
    // the connection.
    if (got > 0 || (got < 0 && (errno == EINTR || WouldBlock(errno)))) return;
    connection.server.Close();
    connection.state = State::Finished;
  }

  void Accept() {
    for (;;) {
      Fd client(accept4(relay_.listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!client.IsOpen()) {
        // An interrupted call, or a client that left before being accepted, says nothing about the
        // clients behind it, so the loop goes on.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Out of descriptors or memory: the pending clients wait until a
        // connection ends or a while passes, rather than wake the loop again
        // and again.
        if (!WouldBlock(errno)) acceptRetry_ = Clock::now() + kAcceptRetry;
        return;
      }
      try {
        auto connection = std::make_unique<Connection>();
        connection->client = std::move(client);
        Dial(*connection);
        if (connection->state != State::Finished) connections_.push_back(std::move(connection));
      } catch (...) {
        // The connection's sockets close with it; the relay goes on.
      }
    }
  }

  void Dial(Connection& connection) {
    // Chunks leave as the delay says, not when Nagle's algorithm would.
    const int noDelay = 1;
    setsockopt(connection.client.Get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    connection.server = Fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!connection.server.IsOpen()) {
      Refuse(connection);
      return;
    }
    setsockopt(connection.server.Get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // The address is already in network byte order as inet_pton gave it, while the port is kept in
    // host order and converted here.
    target.sin_addr.s_addr = relay_.targetAddress_;
    target.sin_port = htons(relay_.targetPort_);
    // A non-blocking connect usually returns EINPROGRESS; the state then stays Connecting until
    // ppoll reports the socket writable. Any other error refuses the client at once.
    if (connect(connection.server.Get(), reinterpret_cast<const sockaddr*>(&target),
                sizeof target) == 0) {
      connection.state = State::Open;
    } else if (errno != EINPROGRESS) {
      Refuse(connection);
    }
  }

  LatencyRelay& relay_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<pollfd> polls_;
  std::vector<char> buffer_;
  bool budgetSpent_ = false;
  std::optional<Clock::time_point> acceptRetry_;
};

LatencyRelay::LatencyRelay(const std::string& targetHost, std::uint16_t targetPort,
                           std::chrono::microseconds delay)
    : targetPort_(targetPort), delay_(delay) {
  in_addr address{};
  // Names are not looked up, so "localhost" is refused. Both arguments are checked before a
  // descriptor is opened.
  if (inet_pton(AF_INET, targetHost.c_str(), &address) != 1)
    throw std::invalid_argument("LatencyRelay: not a numeric IPv4 address: '" + targetHost + "'");
  if (delay < std::chrono::microseconds::zero())
    throw std::invalid_argument("LatencyRelay: the delay cannot be negative");
  targetAddress_ = address.s_addr;

  Fd listening(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listening.IsOpen()) ThrowSystemError("socket");
  // The port stays 0, which lets the system choose a free one; getsockname reads it back for
  // port_.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof local;
  if (bind(listening.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    ThrowSystemError("bind");
  if (listen(listening.Get(), SOMAXCONN) != 0) ThrowSystemError("listen");
  if (getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&local), &size) != 0)
    ThrowSystemError("getsockname");
  port_ = ntohs(local.sin_port);
  Fd wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!wake.IsOpen()) ThrowSystemError("eventfd");

  // Both are set before the thread starts, as the loop reads them without the lock.
  listenFd_ = listening.Get();
  wakeFd_ = wake.Get();
  thread_ = std::thread([this] { Run(); });
  // Owned by the relay from here: a thread that failed to start let them close.
  listening.Release();
  wake.Release();
}

LatencyRelay::~LatencyRelay() {
  Stop();
}

LatencyRelay::Traffic LatencyRelay::Forwarded() const {
  // Four separate loads, not one snapshot: while traffic flows, bytes may already be counted whose
  // chunk is not.
  return {chunksToServer_.load(), chunksToClient_.load(), bytesToServer_.load(),
          bytesToClient_.load()};
}

void LatencyRelay::CutAll() {
  std::unique_lock lock(mutex_);
  if (stopping_ || finished_) return;
  // Each caller waits for its own number. A turn that read 5 releases the callers holding 4 and 5
  // together, and finished_ releases them if the loop ends first.
  const std::uint64_t ticket = ++cutsRequested_;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = write(wakeFd_, &one, sizeof one);
  cutsChanged_.wait(lock, [&] { return cutsDone_ >= ticket || finished_; });
}

void LatencyRelay::CutAfter(std::size_t bytesClientToServer) {
  const std::lock_guard lock(mutex_);
  if (stopping_ || finished_) return;
  // Replaces a budget armed earlier and returns without waiting for the cut. The count starts from
  // the bytes sent after this call.
  cutBudget_ = bytesClientToServer;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = write(wakeFd_, &one, sizeof one);
}

void LatencyRelay::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    if (wakeFd_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t ignored = write(wakeFd_, &one, sizeof one);
    }
  }
  // The thread uses both descriptors, so it is joined before they close. Setting them to -1 lets
  // the destructor call Stop again after an explicit one.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
  listenFd_ = -1;
  wakeFd_ = -1;
}

void LatencyRelay::Run() noexcept {
  try {
    Loop loop(*this);
    loop.Run();
  } catch (...) {
    // Only the loop's own bookkeeping can throw here: the relay then stops
    // relaying, and its callers are released below.
  }
  // The loop has been destroyed by now and its connections reset, so a caller released from CutAll
  // here finds them already gone.
  const std::lock_guard lock(mutex_);
  finished_ = true;
  cutsChanged_.notify_all();
}

}  // namespace r10::tool
