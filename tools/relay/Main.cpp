// latency_relay: a TCP relay on loopback that delays what it forwards.
//
//   latency_relay TARGET_HOST TARGET_PORT DELAY_MICROSECONDS
//
// Prints `port=N` once listening, runs until SIGTERM or SIGINT, then prints
// `chunks=A/B bytes=C/D` (client to server / server to client).
#include <pthread.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "LatencyRelay.h"

namespace {

int Usage(std::string_view problem) {
  std::cerr << "latency_relay: " << problem << "\n"
            << "usage: latency_relay TARGET_HOST TARGET_PORT DELAY_MICROSECONDS\n"
               "  TARGET_HOST         numeric IPv4 address, e.g. 127.0.0.1\n"
               "  TARGET_PORT         1 to 65535\n"
               "  DELAY_MICROSECONDS  added to every chunk each way, 0 or more\n";
  return 2;
}

// The whole text, digits only.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage("expected 3 arguments");
  std::uint16_t port = 0;
  if (!ParseNumber(argv[2], port) || port == 0) return Usage("bad TARGET_PORT");
  std::uint64_t delay = 0;
  if (!ParseNumber(argv[3], delay) ||
      delay > static_cast<std::uint64_t>(std::chrono::microseconds::max().count()))
    return Usage("bad DELAY_MICROSECONDS");

  // Blocked before the relay's thread starts, which inherits the mask: the
  // signals then wait for sigwait here and interrupt nothing else.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    r10::tool::LatencyRelay relay(argv[1], port,
                                  std::chrono::microseconds(static_cast<std::int64_t>(delay)));
    std::cout << "port=" << relay.Port() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    relay.Stop();
    const r10::tool::LatencyRelay::Traffic traffic = relay.Forwarded();
    std::cout << "chunks=" << traffic.ChunksToServer << "/" << traffic.ChunksToClient
              << " bytes=" << traffic.BytesToServer << "/" << traffic.BytesToClient << std::endl;
    return 0;
  } catch (const std::invalid_argument& error) {
    return Usage(error.what());
  } catch (const std::exception& error) {
    std::cerr << "latency_relay: " << error.what() << "\n";
    return 1;
  }
}
