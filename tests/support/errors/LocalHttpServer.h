#pragma once
// A tiny HTTP server on 127.0.0.1 for the tests: a thread accepts one connection at a time,
// records the request line, answers 200 with a fixed body and closes the connection. A server made
// with kNeverReply records the request and then keeps the connection open without a word, as a
// server that hangs, until the server object goes away.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dav::testing {

class LocalHttpServer {
 public:
  struct NeverReply {};
  static constexpr NeverReply kNeverReply{};

  explicit LocalHttpServer(std::string replyBody = "OK") : LocalHttpServer(std::move(replyBody), true) {}
  explicit LocalHttpServer(NeverReply) : LocalHttpServer(std::string(), false) {}

 private:
  LocalHttpServer(std::string replyBody, bool replies)
      : replyBody_(std::move(replyBody)), replies_(replies) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 4);
    thread_ = std::thread([this] { Serve(); });
  }

 public:
  ~LocalHttpServer() {
    closesocket(listener_);  // ends the blocking accept
    thread_.join();
    for (SOCKET client : silent_) closesocket(client);
    WSACleanup();
  }

  int Port() const { return port_; }
  std::wstring Host() const { return L"127.0.0.1:" + std::to_wstring(port_); }

  std::vector<std::string> RequestLines() const {
    std::lock_guard lock(mutex_);
    return requestLines_;
  }

  // True once `count` requests have arrived; false when the deadline passes first.
  bool WaitForRequests(std::size_t count, std::chrono::seconds deadline = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, deadline, [&] { return requestLines_.size() >= count; });
  }

 private:
  void Serve() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int received = recv(client, buffer, sizeof buffer, 0);
        if (received <= 0) break;
        request.append(buffer, static_cast<std::size_t>(received));
      }
      {
        std::lock_guard lock(mutex_);
        requestLines_.push_back(request.substr(0, request.find("\r\n")));
      }
      if (!replies_) {
        silent_.push_back(client);
        arrived_.notify_all();
        continue;
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                std::to_string(replyBody_.size()) +
                                "\r\nConnection: close\r\n\r\n" + replyBody_;
      send(client, reply.data(), static_cast<int>(reply.size()), 0);
      shutdown(client, SD_SEND);
      closesocket(client);
      arrived_.notify_all();
    }
  }

  std::string replyBody_;
  bool replies_;
  std::vector<SOCKET> silent_;  // connections of a server that never replies, held open
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> requestLines_;
};

}  // namespace dav::testing
