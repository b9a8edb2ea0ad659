#include "save_server.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"

namespace quorvale::server {

namespace {

// Download paths carry the identity ("/user/<id>"), which is the key to a saved game: only its start is logged.
std::string LoggedPath(const httplib::Request& request) {
  constexpr std::string_view PREFIX = "/user/";
  const std::string_view path = request.path;
  if (request.method == "GET" && path.size() > PREFIX.size() && path.substr(0, PREFIX.size()) == PREFIX) {
    return std::string(PREFIX) + SaveService::Redacted(path.substr(PREFIX.size()));
  }
  return std::string(path);
}

void Send(httplib::Response& response, Reply reply) {
  response.status = reply.status;
  response.set_content(std::move(reply.body), reply.contentType.c_str());
}

std::string Query(const httplib::Request& request, const char* key) {
  return request.has_param(key) ? request.get_param_value(key) : std::string();
}

}  // namespace

struct SaveServer::Impl {
  Impl(SaveService& s, ServerOptions o) : service(s), options(std::move(o)) {}
  SaveService& service;
  ServerOptions options;
  httplib::Server http;
  // Run announces itself before it looks for a stop, and Stop asks before it looks at Run: whichever comes second
  // sees the other, so a stop cannot slip in between the check and the listening loop.
  std::atomic<bool> running{false};
  std::atomic<bool> stopRequested{false};
};

SaveServer::SaveServer(SaveService& service, ServerOptions options)
    : _impl(std::make_unique<Impl>(service, std::move(options))) {
  auto& http = _impl->http;
  const int threads = _impl->options.threads < 1 ? 1 : _impl->options.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // Bodies over the limit are refused (413) from their Content-Length, before they are read.
  http.set_payload_max_length(_impl->options.maxBody);
  // A client uploads once per 30 seconds at most, but tools and load tests reuse a connection for many requests.
  http.set_keep_alive_max_count(1000);
  http.set_tcp_nodelay(true);

  http.Get(R"(/user/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
    Send(response, _impl->service.GetSave(request.matches[1].str()));
  });
  http.Put("/user", [this](const httplib::Request& request, httplib::Response& response) {
    Send(response, _impl->service.PutSave(request.body));
  });
  http.Post("/user/auth", [this](const httplib::Request& request, httplib::Response& response) {
    Send(response, _impl->service.Auth(Query(request, "network"), Query(request, "device_id"),
                                       Query(request, "access_token"), Query(request, "fbid")));
  });
  http.Post("/user/referrer", [this](const httplib::Request& request, httplib::Response& response) {
    Send(response, _impl->service.Referrer(Query(request, "user"), Query(request, "referrer")));
  });
  http.Post("/user/pushtoken", [this](const httplib::Request& request, httplib::Response& response) {
    Send(response, _impl->service.PushToken(Query(request, "device_id"), Query(request, "token")));
  });
  http.Post("/user/newGame", [this](const httplib::Request& request, httplib::Response& response) {
    Send(response, _impl->service.NewGame(Query(request, "user")));
  });

  // Unknown paths, wrong methods and refused bodies get a JSON reason like every other refusal.
  http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    const char* reason = response.status == 413   ? "saved game larger than the limit"
                         : response.status == 404 ? "no such request"
                                                  : "request refused";
    response.set_content(json::Dump(json::Json{{"error", reason}}), "application/json");
    return httplib::Server::HandlerResponse::Handled;
  }));
  http.set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
    log::Error("Save server: {} {} failed unexpectedly", request.method, LoggedPath(request));
    response.status = 500;
    response.set_content(json::Dump(json::Json{{"error", "internal failure"}}), "application/json");
  });
  // Paths only: query values can carry access tokens.
  http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    log::Debug("Save server: {} {} {}", request.method, LoggedPath(request), response.status);
  });
}

SaveServer::~SaveServer() {
  Stop();
}

std::optional<int> SaveServer::Bind() {
  auto& http = _impl->http;
  const auto& options = _impl->options;
  if (options.port == 0) {
    const int port = http.bind_to_any_port(options.listen);
    return port > 0 ? std::optional<int>(port) : std::nullopt;
  }
  return http.bind_to_port(options.listen, options.port) ? std::optional<int>(options.port) : std::nullopt;
}

bool SaveServer::Run() {
  _impl->running = true;
  if (_impl->stopRequested) {
    _impl->running = false;
    return true;
  }
  const bool served = _impl->http.listen_after_bind();
  _impl->running = false;
  return served;
}

void SaveServer::Stop() {
  _impl->stopRequested = true;
  while (_impl->running && !_impl->http.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  _impl->http.stop();
}

}  // namespace quorvale::server
