// The local web server of the discipline update's tests (update_server.py beside this file, its
// path in QV_UPDATE_SERVER) on a free port of 127.0.0.1, stopped when the object goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace updateTest {

class WebServer {
 public:
  // certificate: a PEM file with a certificate and its key makes it an HTTPS server.
  WebServer(std::string const& root, std::string const& log, std::string const& certificate = {}) : log_(log) {
    const std::string portFile = log + ".port";
    pid_ = fork();
    if (pid_ == 0) {
      execlp("python3", "python3", QV_UPDATE_SERVER, root.c_str(), log.c_str(), portFile.c_str(),
             certificate.empty() ? static_cast<char*>(nullptr) : certificate.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 500 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      port_ = std::atoi(read(portFile).c_str());
    }
  }
  ~WebServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  WebServer(WebServer const&) = delete;
  WebServer& operator=(WebServer const&) = delete;
  std::string url(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string requests() const { return read(log_); }
  int port() const { return port_; }

 private:
  static std::string read(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace updateTest
