#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvale::server::testing {

// A loopback TCP connection that sends exactly the bytes a test writes, as a hostile or broken client would.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_fd >= 0 && ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(_fd);
      _fd = -1;
    }
  }
  ~RawConnection() {
    if (_fd >= 0) {
      ::close(_fd);
    }
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return _fd >= 0; }

  // False once the peer has closed or reset the connection.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) {
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  bool Readable(std::chrono::milliseconds wait) const {
    pollfd entry{_fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
  }

  // Whatever arrives until the peer closes or `wait` passes without a byte; `closed` tells which.
  std::string ReadUntilClosed(std::chrono::milliseconds wait, bool* closed = nullptr) {
    std::string out;
    char buffer[4096];
    bool ended = false;
    while (Readable(wait)) {
      const ssize_t got = ::recv(_fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        ended = true;
        break;
      }
      out.append(buffer, static_cast<std::size_t>(got));
    }
    if (closed != nullptr) {
      *closed = ended;
    }
    return out;
  }

  // One answer: its headers and a body of Content-Length bytes. Empty when none arrives in `wait`.
  std::string ReadAnswer(std::chrono::milliseconds wait) {
    std::string out;
    char buffer[4096];
    while (Readable(wait)) {
      const ssize_t got = ::recv(_fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        break;
      }
      out.append(buffer, static_cast<std::size_t>(got));
      const auto end = out.find("\r\n\r\n");
      if (end == std::string::npos) {
        continue;
      }
      const auto length = out.find("Content-Length: ");
      const std::size_t body = length == std::string::npos || length > end
                                   ? 0
                                   : std::stoul(out.substr(length + 16, out.find("\r\n", length) - length - 16));
      if (out.size() >= end + 4 + body) {
        break;
      }
    }
    return out;
  }

 private:
  int _fd = -1;
};

// The status of an answer's first line, or 0.
inline int StatusOf(std::string_view answer) {
  if (answer.size() < 12 || !answer.starts_with("HTTP/1.")) {
    return 0;
  }
  return std::stoi(std::string(answer.substr(9, 3)));
}

// The peak resident memory of this process in KiB since the last ResetPeakMemory.
inline long PeakMemoryKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

// Starts the peak over from the memory resident now.
inline bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

// Raises the soft limit of open files to what the test needs (within the hard limit); false when it cannot.
inline bool AllowOpenFiles(rlim_t needed) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return false;
  }
  if (limit.rlim_cur >= needed) {
    return true;
  }
  if (limit.rlim_max < needed) {
    return false;
  }
  limit.rlim_cur = needed;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace quorvale::server::testing
