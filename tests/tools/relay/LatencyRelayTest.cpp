// The relay against servers the tests start on loopback: every byte arrives,
// in order, both ways and on every connection, with or without a delay; cuts
// break the client's link, leave the target exactly what was written to it,
// and the relay goes on. The delay's effect on time is measured by the
// benchmarks, not here: no case reads a clock.
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <utility>
#include <vector>

#include "LatencyRelay.h"

namespace r10::tool {
namespace {

using std::chrono::microseconds;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Bound to a port the kernel picks; listening unless told not to.
int BoundSocket(std::uint16_t& port, bool listening = true) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
      (listening && listen(fd, SOMAXCONN) != 0) ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no loopback socket: errno " + std::to_string(errno));
  port = ntohs(address.sin_port);
  return fd;
}

int Connect(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("no connection: errno " + std::to_string(errno));
  return fd;
}

// False, with errno set, once the link fails.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// What comes until the end of the stream; a failure is the test's.
std::vector<char> ReceiveAll(int fd) {
  std::vector<char> received;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      received.insert(received.end(), buffer, buffer + got);
    } else if (got == 0) {
      return received;
    } else if (errno != EINTR) {
      ADD_FAILURE() << "recv failed: errno " << errno;
      return received;
    }
  }
}

// Bytes that show a loss, a repetition or a swap of any chunk.
std::vector<char> Stream(std::size_t size, std::uint32_t seed) {
  std::vector<char> bytes(size);
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state);
  }
  return bytes;
}

// A round trip: the relay has its connection to the target open afterwards.
void ExpectEcho(int fd, const std::string& text) {
  ASSERT_TRUE(SendAll(fd, text.data(), text.size()));
  std::string back(text.size(), '\0');
  std::size_t got = 0;
  while (got < back.size()) {
    const ssize_t n = recv(fd, back.data() + got, back.size() - got, 0);
    ASSERT_GT(n, 0) << "errno " << errno;
    got += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(back, text);
}

// A broken link rather than an end of stream: the read fails, so does a write.
void ExpectReset(int fd) {
  char byte = 0;
  const ssize_t got = recv(fd, &byte, 1, 0);
  const int readError = errno;
  EXPECT_EQ(got, -1);
  EXPECT_EQ(readError, ECONNRESET);
  EXPECT_EQ(send(fd, &byte, 1, MSG_NOSIGNAL), -1);
}

// Echoes every connection on a thread of its own until its end of stream,
// then ends its side too.
class EchoServer {
 public:
  EchoServer() : listener_(BoundSocket(port_)), acceptor_([this] { Accept(); }) {}
  ~EchoServer() {
    shutdown(listener_.Get(), SHUT_RDWR);  // wakes the accept
    acceptor_.join();
    for (std::thread& echo : echoes_)
      echo.join();
  }
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;

  std::uint16_t Port() const { return port_; }

  void AwaitEnded(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_ >= count; });
  }

 private:
  void Accept() {
    for (;;) {
      const int fd = accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      echoes_.emplace_back([this, fd] { Echo(fd); });
    }
  }

  void Echo(int fd) {
    const Socket connection(fd);
    std::vector<char> buffer(64 * kKiB);
    for (;;) {
      const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || !SendAll(fd, buffer.data(), static_cast<std::size_t>(got))) break;
    }
    shutdown(fd, SHUT_WR);
    const std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
  }

  std::uint16_t port_ = 0;
  Socket listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t ended_ = 0;
  std::vector<std::thread> echoes_;  // the acceptor's until it is joined
  std::thread acceptor_;             // last: it starts once the rest is ready
};

// Takes one connection and keeps what it receives until its end.
class Sink {
 public:
  Sink() : listener_(BoundSocket(port_)), reader_([this] { Read(); }) {}
  ~Sink() {
    shutdown(listener_.Get(), SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  std::uint16_t Port() const { return port_; }

  void AwaitBytes(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return received_.size() >= count; });
  }

  // Once the connection has ended: its bytes, and whether it ended with an
  // end of stream rather than a failure.
  std::pair<std::vector<char>, bool> Finish() {
    reader_.join();
    return {received_, endedCleanly_};
  }

 private:
  void Read() {
    const int fd = accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    const Socket connection(fd);
    char buffer[16 * 1024];
    for (;;) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got < 0 && errno == EINTR) continue;
      const std::lock_guard lock(mutex_);
      if (got <= 0) {
        endedCleanly_ = got == 0;
        return;
      }
      received_.insert(received_.end(), buffer, buffer + got);
      changed_.notify_all();
    }
  }

  std::uint16_t port_ = 0;
  Socket listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> received_;
  bool endedCleanly_ = false;
  std::thread reader_;  // last: it starts once the rest is ready
};

// Sends `sent` in writes of chunkSize, then ends its side, while the echo
// comes back on this thread: what came back before the end of stream.
std::vector<char> EchoThrough(std::uint16_t port, const std::vector<char>& sent,
                              std::size_t chunkSize) {
  const Socket client(Connect(port));
  int writeError = 0;
  std::thread writer([&] {
    for (std::size_t at = 0; at < sent.size() && writeError == 0; at += chunkSize) {
      if (!SendAll(client.Get(), sent.data() + at, std::min(chunkSize, sent.size() - at)))
        writeError = errno;
    }
    shutdown(client.Get(), SHUT_WR);
  });
  std::vector<char> received = ReceiveAll(client.Get());
  writer.join();
  EXPECT_EQ(writeError, 0);
  return received;
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& run) {
  return run.param.Name;
}

struct TrafficCase {
  const char* Name;
  std::size_t ChunkSize;
  std::size_t ChunkCount;
  std::size_t Connections;
  microseconds Delay;
};

void PrintTo(const TrafficCase& c, std::ostream* out) {
  *out << c.Name;
}

class LatencyRelayTrafficTest : public ::testing::TestWithParam<TrafficCase> {};

TEST_P(LatencyRelayTrafficTest, EveryByteComesBackInOrderOnEveryConnection) {
  const TrafficCase& c = GetParam();
  EchoServer echo;
  LatencyRelay relay("127.0.0.1", echo.Port(), c.Delay);
  std::vector<std::vector<char>> sent;
  for (std::size_t i = 0; i < c.Connections; ++i)
    sent.push_back(Stream(c.ChunkSize * c.ChunkCount, static_cast<std::uint32_t>(i + 1)));
  std::vector<std::vector<char>> received(c.Connections);
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < c.Connections; ++i)
    clients.emplace_back([&, i] { received[i] = EchoThrough(relay.Port(), sent[i], c.ChunkSize); });
  for (std::thread& client : clients)
    client.join();

  for (std::size_t i = 0; i < c.Connections; ++i) {
    ASSERT_EQ(received[i].size(), sent[i].size()) << "connection " << i;
    EXPECT_TRUE(received[i] == sent[i]) << "connection " << i << " changed the bytes";
  }
  // Each end of stream went through after the bytes before it: the totals
  // are final.
  const std::uint64_t total = c.Connections * c.ChunkSize * c.ChunkCount;
  const LatencyRelay::Traffic traffic = relay.Forwarded();
  EXPECT_EQ(traffic.BytesToServer, total);
  EXPECT_EQ(traffic.BytesToClient, total);
  EXPECT_GE(traffic.ChunksToServer, c.Connections);
  EXPECT_LE(traffic.ChunksToServer, total);
  EXPECT_GE(traffic.ChunksToClient, c.Connections);
  EXPECT_LE(traffic.ChunksToClient, total);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LatencyRelayTrafficTest,
    ::testing::Values(TrafficCase{"OneByteWrites", 1, 3000, 1, microseconds(0)},
                      TrafficCase{"SixtyFourKiBWrites", 64 * kKiB, 32, 1, microseconds(0)},
                      TrafficCase{"OneMiBWrites", kMiB, 6, 1, microseconds(0)},
                      TrafficCase{"OneByteWritesDelayed", 1, 1000, 1, microseconds(300)},
                      TrafficCase{"SixtyFourKiBWritesDelayed", 64 * kKiB, 16, 1, microseconds(300)},
                      TrafficCase{"OneMiBWritesDelayed", kMiB, 4, 1, microseconds(300)},
                      TrafficCase{"EightConnections", 4 * kKiB + 7, 64, 8, microseconds(0)},
                      TrafficCase{"EightConnectionsDelayed", 64 * kKiB, 8, 8, microseconds(200)}),
    CaseName<TrafficCase>);

TEST(LatencyRelayTest, CutAllResetsEveryConnectionAndTheRelayGoesOn) {
  for (const microseconds delay : {microseconds(0), microseconds(300)}) {
    SCOPED_TRACE(testing::Message() << "delay " << delay.count() << " us");
    EchoServer echo;
    LatencyRelay relay("127.0.0.1", echo.Port(), delay);
    std::vector<std::unique_ptr<Socket>> clients;
    for (int i = 0; i < 3; ++i) {
      clients.push_back(std::make_unique<Socket>(Connect(relay.Port())));
      ExpectEcho(clients.back()->Get(), "hello " + std::to_string(i));
    }
    // Connected, though the relay may not have reached the target for it yet.
    clients.push_back(std::make_unique<Socket>(Connect(relay.Port())));
    relay.CutAll();
    for (const auto& client : clients)
      ExpectReset(client->Get());
    echo.AwaitEnded(3);

    const Socket later(Connect(relay.Port()));
    ExpectEcho(later.Get(), "after the cut");
    relay.CutAll();
    ExpectReset(later.Get());
  }
}

struct CutCase {
  const char* Name;
  std::size_t Before;  // through before the cut is armed
  std::size_t Budget;
  std::size_t WriteSize;
  std::size_t Total;  // more than Before + Budget
  microseconds Delay;
};

void PrintTo(const CutCase& c, std::ostream* out) {
  *out << c.Name;
}

class LatencyRelayCutAfterTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(LatencyRelayCutAfterTest, TheTargetGetsExactlyTheBudgetAndTheClientIsReset) {
  const CutCase& c = GetParam();
  Sink sink;
  LatencyRelay relay("127.0.0.1", sink.Port(), c.Delay);
  const std::vector<char> sent = Stream(c.Total, 7);
  const Socket client(Connect(relay.Port()));
  ASSERT_TRUE(SendAll(client.Get(), sent.data(), c.Before));
  sink.AwaitBytes(c.Before);

  relay.CutAfter(c.Budget);
  int writeError = 0;
  for (std::size_t at = c.Before; at < c.Total && writeError == 0; at += c.WriteSize) {
    if (!SendAll(client.Get(), sent.data() + at, std::min(c.WriteSize, c.Total - at)))
      writeError = errno;
  }
  if (writeError != 0) {
    EXPECT_TRUE(writeError == ECONNRESET || writeError == EPIPE) << "errno " << writeError;
  } else {
    // Everything fitted in the buffers before the cut: the read shows it.
    ExpectReset(client.Get());
  }

  const auto [received, endedCleanly] = sink.Finish();
  EXPECT_TRUE(endedCleanly);
  ASSERT_EQ(received.size(), c.Before + c.Budget);
  EXPECT_TRUE(std::equal(received.begin(), received.end(), sent.begin()));
  EXPECT_EQ(relay.Forwarded().BytesToServer, c.Before + c.Budget);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, LatencyRelayCutAfterTest,
    ::testing::Values(CutCase{"ZeroCutsAtOnce", 100, 0, kKiB, 64 * kKiB, microseconds(0)},
                      CutCase{"FirstByte", 0, 1, 1, 200, microseconds(0)},
                      CutCase{"InsideAWrite", 10, 100000, 64 * kKiB, 512 * kKiB, microseconds(0)},
                      CutCase{"AtAWritesEnd", 0, 64 * kKiB, 64 * kKiB, 256 * kKiB, microseconds(0)},
                      CutCase{"OneByteWritesDelayed", 0, 777, 1, 2000, microseconds(300)},
                      CutCase{"InsideOneMiBDelayed", 1000, 3 * kMiB / 2 + 3, kMiB, 4 * kMiB,
                              microseconds(300)}),
    CaseName<CutCase>);

TEST(LatencyRelayTest, CutAfterCountsFromTheCallCutsEveryConnectionAndFiresOnce) {
  EchoServer echo;
  LatencyRelay relay("127.0.0.1", echo.Port(), microseconds(0));
  const Socket sending(Connect(relay.Port()));
  const Socket idle(Connect(relay.Port()));
  // Bytes through before the call do not count.
  ExpectEcho(sending.Get(), std::string(5000, 'a'));
  ExpectEcho(idle.Get(), "idle");

  relay.CutAfter(10);
  const std::string statement(100, 's');
  ASSERT_TRUE(SendAll(sending.Get(), statement.data(), statement.size()));
  ExpectReset(sending.Get());
  ExpectReset(idle.Get());
  echo.AwaitEnded(2);
  EXPECT_EQ(relay.Forwarded().BytesToServer, 5000u + 4u + 10u);

  const Socket later(Connect(relay.Port()));
  ExpectEcho(later.Get(), std::string(1000, 'b'));
}

TEST(LatencyRelayTest, ATargetThatRefusesEndsTheClientsConnectionCleanly) {
  std::uint16_t closedPort = 0;
  // Bound, so no one else takes the port, but not listening: it refuses.
  const Socket closed(BoundSocket(closedPort, false));
  LatencyRelay relay("127.0.0.1", closedPort, microseconds(0));
  for (int i = 0; i < 2; ++i) {
    const Socket client(Connect(relay.Port()));
    char byte = 0;
    EXPECT_EQ(recv(client.Get(), &byte, 1, 0), 0) << "errno " << errno;
  }
  const LatencyRelay::Traffic traffic = relay.Forwarded();
  EXPECT_EQ(traffic.BytesToServer + traffic.BytesToClient, 0u);
}

TEST(LatencyRelayTest, StopResetsTheConnectionsAndLaterCallsReturn) {
  EchoServer echo;
  LatencyRelay relay("127.0.0.1", echo.Port(), microseconds(100));
  const Socket client(Connect(relay.Port()));
  ExpectEcho(client.Get(), "before the stop");
  relay.Stop();
  ExpectReset(client.Get());
  relay.CutAll();
  relay.CutAfter(1);
  relay.Stop();
  echo.AwaitEnded(1);
}

TEST(LatencyRelayTest, RefusesAHostNameAndANegativeDelay) {
  EXPECT_THROW(LatencyRelay("localhost", 5432, microseconds(0)), std::invalid_argument);
  EXPECT_THROW(LatencyRelay("127.0.0.1", 5432, microseconds(-1)), std::invalid_argument);
}

}  // namespace
}  // namespace r10::tool
