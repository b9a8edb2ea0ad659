/*
 * Serves saved games over HTTP with Boost.Asio and Beast, on a public listener and an optional
 * admin listener. I/O threads accept sockets and run each connection as a chain of asynchronous
 * steps on its own strand: read header, read body, answer, then wait for the next request. Most
 * requests go to a separate worker pool that calls the SaveService and posts the reply back to the
 * connection's strand, so store calls don't hold up socket I/O. The calls go in the order Bind,
 * Run, Stop. Run blocks until a stop has closed the listeners and the last connection is gone.
 */
#include "save_server.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "request_limiter.h"
#include "server_metrics.h"

namespace quorvale::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kJsonType = "application/json";
constexpr const char* kTextType = "text/plain; charset=utf-8";
// A refused client that keeps sending is read (and dropped) for a while, so it sees the answer instead of a reset;
// but only so long and so much, or the refusal would cost as much as the upload.
constexpr std::chrono::seconds kLingerTime{2};
// One refused client can make the server read about 256 KiB more: 262144 bytes pass the check and
// the next read closes the connection.
constexpr std::size_t kLingerBytes = 256u << 10;
// Also the read size while waiting for a request, and the room every connection buffer has beyond
// the header limit.
constexpr std::size_t kLingerChunk = 16u << 10;

Reply JsonReply(int status, std::string_view message) {
  return {status, kJsonType, json::Dump(json::Json{{"error", message}})};
}

// Gives -1 for a character that is no hex digit; callers must test the sign before combining two
// digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Percent-decoding; a "%" without two hex digits stays as it is. In query values "+" is a space, as forms send it.
std::string Decoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text: in "%41" they do and 4 * 16 + 1 = 65 gives "A", while
    // a trailing "%4" is copied as it stands. Skipping the two digits keeps the result from being
    // decoded twice, so "%2541" becomes "%41" and not "A".
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

struct Target {
  std::string path;
  std::map<std::string, std::string, std::less<>> query;

  // A missing key and a key with an empty value look the same to the caller. The view points into
  // this Target, so it must not outlive it.
  std::string_view Value(std::string_view key) const {
    auto it = query.find(key);
    return it == query.end() ? std::string_view() : std::string_view(it->second);
  }
};

// Splits at the separators first and decodes the pieces afterwards, so an encoded separator stays
// part of its value: "/user/auth?network=x&device_id=a%26b" gives the path "/user/auth", network
// "x" and device_id "a&b". A key without "=" gets an empty value, and empty pairs as in "a=1&&b=2"
// are skipped.
Target ParseTarget(std::string_view target) {
  Target out;
  const auto mark = target.find('?');
  out.path = Decoded(target.substr(0, mark), false);
  if (mark == std::string_view::npos) {
    return out;
  }
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) {
      continue;
    }
    const auto eq = pair.find('=');
    std::string key = Decoded(pair.substr(0, eq), true);
    std::string value = eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1), true);
    // The first value of a repeated key counts.
    out.query.emplace(std::move(key), std::move(value));
  }
  return out;
}

bool IsDownloadPath(std::string_view path) {
  return path.starts_with("/user/");
}

// The two listeners share no route: /healthz is unknown on the public port and /user on the admin
// port. A known path with the wrong method is Unknown too and ends as a 404, except that any GET
// below /user/ is a download, so GET /user/auth asks for the identity "auth".
Route RouteOf(http::verb method, std::string_view path, bool admin) {
  if (admin) {
    if (method == http::verb::get && path == "/healthz") {
      return Route::Healthz;
    }
    if (method == http::verb::get && path == "/metrics") {
      return Route::Metrics;
    }
    return Route::Unknown;
  }
  if (method == http::verb::get && IsDownloadPath(path)) {
    return Route::Download;
  }
  if (method == http::verb::put && path == "/user") {
    return Route::Upload;
  }
  if (method == http::verb::post) {
    if (path == "/user/auth") {
      return Route::Auth;
    }
    if (path == "/user/referrer") {
      return Route::Referrer;
    }
    if (path == "/user/pushtoken") {
      return Route::PushToken;
    }
    if (path == "/user/newGame") {
      return Route::NewGame;
    }
  }
  return Route::Unknown;
}

// The path must start with "/user/", which Route::Download guarantees; substr throws on a path
// shorter than that prefix.
bool IsNewIdentityRequest(std::string_view path) {
  const std::string_view identity = path.substr(std::string_view("/user/").size());
  return identity.empty() || identity == "-";
}

}  // namespace

namespace detail {

class Connection;

// Everything the connections share. Lives as long as the SaveServer; Run returns only once no connection is left.
struct Core {
  // Members are built in the order they are declared, not in the order of this list. The options
  // must stay ahead of the worker pool and the limiter, and the io_context ahead of the strand,
  // acceptors and timers made from it. A thread count below 1 still gives one worker.
  Core(SaveService& s, ServerOptions o)
      : service(s),
        options(std::move(o)),
        strand(asio::make_strand(ioc)),
        acceptor(strand),
        adminAcceptor(strand),
        acceptRetry(strand),
        graceTimer(strand),
        workers(static_cast<std::size_t>(options.threads < 1 ? 1 : options.threads)),
        identities(options.newIdentitiesPerMinute) {}

  void Accept(tcp::acceptor& on, bool admin);
  void BeginStop();
  void ForceCloseAll();
  void Register(Connection* connection, std::weak_ptr<Connection> handle);
  void Unregister(Connection* connection);
  template <typename F>
  void ForEachConnection(F&& f);
  Reply Serve(Route route, const Target& target, std::string_view body);

  SaveService& service;
  ServerOptions options;
  asio::io_context ioc;
  // Accepting, stopping and the grace timer run here, so they need no lock of their own.
  asio::strand<asio::io_context::executor_type> strand;
  tcp::acceptor acceptor;
  tcp::acceptor adminAcceptor;
  asio::steady_timer acceptRetry;
  asio::steady_timer graceTimer;
  asio::thread_pool workers;
  ServerMetrics metrics;
  RequestLimiter identities;
  // Set once by BeginStop on the strand, but read by connections on other threads, hence atomic.
  std::atomic<bool> stopping{false};
  bool bound = false;
  bool adminBound = false;
  // Negative while there is no admin listener; otherwise the port really bound, which differs from
  // the option when that is 0.
  int adminPort = -1;

  std::mutex connectionsMutex;
  // Weak handles, so the registry does not keep a connection alive. The raw pointer is the key
  // because a connection's destructor has to erase its entry when its weak handle can no longer be
  // locked.
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
};

// One client socket through all its requests. Nobody owns it for long: each pending handler holds
// a shared_ptr to it, and when a step starts no further operation the object is destroyed. At most
// one read or write is pending at a time, which is why the parser, buffer and response can be
// plain members.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Core& core, tcp::socket socket, bool admin)
      : _core(core), _stream(std::move(socket)), _buffer(core.options.maxHeader + kLingerChunk), _admin(admin) {
    _core.metrics.open.fetch_add(1, std::memory_order_relaxed);
  }
  // Can run on a worker thread if that drops the last reference, so it touches shared state only
  // through the locked registry and an atomic counter.
  ~Connection() {
    _core.Unregister(this);
    _core.metrics.open.fetch_sub(1, std::memory_order_relaxed);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Must come after a shared_ptr owns the object, since weak_from_this would be empty in the
  // constructor. The first request is read at once, so a new client has the header timeout and not
  // the idle timeout to send it.
  void Start() {
    _core.Register(this, weak_from_this());
    beast::error_code ec;
    const auto peer = _stream.socket().remote_endpoint(ec);
    _address = ec ? std::string() : peer.address().to_string();
    ReadHeader();
  }

  // On a stop: a connection between requests, or still receiving headers, holds nothing worth waiting for.
  void CloseIfWaiting() {
    asio::post(_stream.get_executor(), [self = shared_from_this()] {
      if (self->_phase == Phase::Idle || self->_phase == Phase::Header || self->_phase == Phase::Linger) {
        self->Close();
      }
    });
  }

  void ForceClose() {
    asio::post(_stream.get_executor(), [self = shared_from_this()] { self->Close(); });
  }

 private:
  // Tells a stop what may be cut: Idle, Header and Linger are closed at once, while Body, Working
  // and Writing may finish within the grace time.
  enum class Phase { Idle, Header, Body, Working, Writing, Linger, Closed };

  void WaitForRequest() {
    if (_core.stopping) {
      Close();
      return;
    }
    // A client may send its next request before reading the last answer. Those bytes are in the
    // buffer already, and waiting on the socket for more could last until the idle timeout.
    if (_buffer.size() > 0) {
      ReadHeader();  // the next request has begun already
      return;
    }
    _phase = Phase::Idle;
    _stream.expires_after(_core.options.idleTimeout);
    _stream.async_read_some(_buffer.prepare(kLingerChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                              if (ec) {
                                self->Close();
                                return;
                              }
                              self->_buffer.commit(bytes);
                              self->ReadHeader();
                            });
  }

  void ReadHeader() {
    _phase = Phase::Header;
    // A parser handles a single message, so each request gets a new one, and the limits have to be
    // set again before reading.
    _parser.emplace();
    _parser->header_limit(static_cast<std::uint32_t>(_core.options.maxHeader));
    _parser->body_limit(static_cast<std::uint64_t>(_core.options.maxBody));
    // One deadline for the whole header, not for each read, so a client sending a byte at a time
    // cannot extend it.
    _stream.expires_after(_core.options.headerTimeout);
    http::async_read_header(_stream, _buffer, *_parser,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec) {
      OnReadError(ec);
      return;
    }
    // The logged duration starts here: it includes receiving the body, waiting for a worker, the
    // store call and writing the answer, but not the time the header took.
    _started = Clock::now();
    const auto& request = _parser->get();
    _method = std::string(request.method_string());
    _target = ParseTarget(request.target());
    _route = RouteOf(request.method(), _target.path, _admin);
    // Compression would let a small body grow past every limit inside the server; the game never compresses.
    const auto encoding = request[http::field::content_encoding];
    const auto transfer = request[http::field::transfer_encoding];
    if ((!encoding.empty() && !beast::iequals(encoding, "identity")) ||
        (!transfer.empty() && !beast::iequals(transfer, "chunked"))) {
      Refuse(JsonReply(415, "compressed request bodies are not accepted"));
      return;
    }
    if (_parser->is_done()) {
      Handle();
      return;
    }
    _phase = Phase::Body;
    _stream.expires_after(_core.options.bodyTimeout);
    // Such a client holds its body back until it sees the interim answer, so that is written
    // before the body is read. The message is a member because async_write needs it until its
    // handler runs.
    if (beast::iequals(request[http::field::expect], "100-continue")) {
      _continue.emplace(http::status::continue_, request.version());
      http::async_write(_stream, *_continue, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) {
          self->Close();
          return;
        }
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(_stream, _buffer, *_parser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->OnReadError(ec);
        return;
      }
      self->Handle();
    });
  }

  void OnReadError(beast::error_code ec) {
    // Both limit errors belong to the same category as the parse errors, so they must be tested
    // before the general 400 branch. A client that goes away or is too slow gets no answer, just a
    // closed socket.
    if (ec == http::error::body_limit) {
      _core.metrics.bodyLimit.fetch_add(1, std::memory_order_relaxed);
      Refuse(JsonReply(413, "saved game larger than the limit"));
    } else if (ec == http::error::header_limit) {
      Refuse(JsonReply(431, "request headers too large"));
    } else if (ec == beast::error::timeout) {
      _core.metrics.timedOut.fetch_add(1, std::memory_order_relaxed);
      Close();
    } else if (ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
               ec != http::error::end_of_stream && ec != http::error::partial_message) {
      Refuse(JsonReply(400, "malformed request"));
    } else {
      Close();
    }
  }

  // Runs once the request is complete. Unknown routes, metrics and refused identities are answered
  // right here on the I/O thread, so metrics still come back while every worker is busy; the
  // health check does go through the pool because it asks the store.
  void Handle() {
    _phase = Phase::Working;
    _stream.expires_never();
    auto request = _parser->release();
    _keepAlive = request.keep_alive();
    _version = request.version();
    _bytesIn = request.body().size();
    switch (_route) {
      case Route::Unknown:
        // The body has been read by now, so even a 404 can leave the connection open for the next
        // request.
        Answer(JsonReply(404, "no such request"), false);
        return;
      case Route::Metrics:
        Answer({200, "text/plain; version=0.0.4; charset=utf-8", _core.metrics.Text(_core.service.StoreErrors())},
               false);
        return;
      case Route::Download:
        if (IsNewIdentityRequest(_target.path) && !_core.identities.Allow(_address, Clock::now())) {
          // Plain text like every refused download: the client would take a JSON object for a saved game.
          Answer({429, kTextType, "too many new identities from this address; try again later"}, false);
          return;
        }
        break;
      default:
        break;
    }
    // Holding the I/O context's work keeps Run serving until the answer is back on this connection.
    asio::post(_core.workers, [self = shared_from_this(), body = std::move(request.body()),
                               work = asio::make_work_guard(_core.ioc)]() mutable {
      Reply reply = self->_core.Serve(self->_route, self->_target, body);
      asio::post(self->_stream.get_executor(),
                 [self, reply = std::move(reply)]() mutable { self->Answer(std::move(reply), false); });
    });
  }

  // An answer after which the connection cannot go on (the rest of the request is unread).
  void Refuse(Reply reply) {
    _version = _parser && _parser->is_header_done() ? _parser->get().version() : 11;
    // Without a complete header, the method and route may still be those of the previous request
    // on this connection, and the log and metrics would count the refusal under them.
    if (!_parser || !_parser->is_header_done()) {
      _method = "-";
      _route = Route::Unknown;
      _started = Clock::now();
    }
    _bytesIn = 0;
    Answer(std::move(reply), true);
  }

  void Answer(Reply reply, bool thenLinger) {
    // The connection may have been closed by force while the worker was busy; its reply is then
    // dropped.
    if (_phase == Phase::Closed) {
      return;
    }
    _phase = Phase::Writing;
    // A stop ends the connection after the current answer, and the client is told so in the
    // response header.
    const bool close = thenLinger || !_keepAlive || _core.stopping;
    _response.emplace(static_cast<http::status>(reply.status), _version);
    _response->set(http::field::content_type, reply.contentType);
    _response->body() = std::move(reply.body);
    _response->keep_alive(!close);
    _response->prepare_payload();
    _status = reply.status;
    _stream.expires_after(_core.options.bodyTimeout);
    http::async_write(_stream, *_response,
                      [self = shared_from_this(), close, thenLinger](beast::error_code ec, std::size_t) {
                        self->OnWritten(ec, close, thenLinger);
                      });
  }

  // Counts and logs the request even when the write failed, with the status that was meant to be
  // sent. The sizes must be read before the response is reset.
  void OnWritten(beast::error_code ec, bool close, bool thenLinger) {
    const double seconds = std::chrono::duration<double>(Clock::now() - _started).count();
    const std::size_t bytesOut = _response ? _response->body().size() : 0;
    _core.metrics.CountRequest(_route, _status, seconds);
    // Routes only: paths carry identities and query values carry tokens.
    log::Info("Save server: request method={} route=\"{}\" status={} ms={:.1f} in={} out={}", _method,
              RouteName(_route), _status, seconds * 1000.0, _bytesIn, bytesOut);
    _response.reset();
    if (!ec && thenLinger) {
      Linger();
    } else if (ec || close) {
      Close();
    } else {
      WaitForRequest();
    }
  }

  // Ends the sending side so the client sees the answer is complete, while reading goes on.
  // Closing with unread input would make TCP reset the connection and could destroy the answer on
  // its way.
  void Linger() {
    _phase = Phase::Linger;
    beast::error_code ignored;
    _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Left-over input may fill the buffer, and prepare throws when the chunk no longer fits under
    // its maximum size.
    _buffer.clear();
    // Set once and not renewed by DrainSome, so it bounds the whole drain.
    _stream.expires_after(kLingerTime);
    DrainSome();
  }

  void DrainSome() {
    _buffer.clear();
    _stream.async_read_some(_buffer.prepare(kLingerChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                              self->_lingered += bytes;
                              if (ec || self->_lingered > kLingerBytes) {
                                self->Close();
                                return;
                              }
                              self->DrainSome();
                            });
  }

  // May be called repeatedly: closing the stream cancels the pending operation, whose handler gets
  // an error and usually ends up here again.
  void Close() {
    if (_phase == Phase::Closed) {
      return;
    }
    _phase = Phase::Closed;
    beast::error_code ignored;
    _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    _stream.close();
  }

  Core& _core;
  beast::tcp_stream _stream;
  beast::flat_buffer _buffer;
  const bool _admin;
  Phase _phase = Phase::Header;
  std::optional<http::request_parser<http::string_body>> _parser;
  std::optional<http::response<http::empty_body>> _continue;
  std::optional<http::response<http::string_body>> _response;
  std::string _address;
  std::string _method;
  Target _target;
  Route _route = Route::Unknown;
  bool _keepAlive = true;
  unsigned _version = 11;
  int _status = 0;
  std::size_t _bytesIn = 0;
  std::size_t _lingered = 0;
  Clock::time_point _started;
};

void Core::Register(Connection* connection, std::weak_ptr<Connection> handle) {
  std::lock_guard lock(connectionsMutex);
  connections.emplace(connection, std::move(handle));
}

void Core::Unregister(Connection* connection) {
  bool last = false;
  {
    std::lock_guard lock(connectionsMutex);
    connections.erase(connection);
    last = connections.empty();
  }
  // Lets Run return as soon as the last connection is gone instead of waiting out the grace time.
  // The cancel is posted because the destructor can run on any thread. If BeginStop is just arming
  // the timer, the cancel runs after it on the same strand and so is not lost.
  if (last && stopping) {
    asio::post(strand, [this] { graceTimer.cancel(); });
  }
}

// Takes strong references under the lock and calls f after releasing it. Dropping the last
// reference runs the destructor, which locks the same mutex through Unregister and would deadlock
// if that happened inside the block.
template <typename F>
void Core::ForEachConnection(F&& f) {
  std::vector<std::shared_ptr<Connection>> alive;
  {
    std::lock_guard lock(connectionsMutex);
    alive.reserve(connections.size());
    for (auto& [pointer, handle] : connections) {
      if (auto connection = handle.lock()) {
        alive.push_back(std::move(connection));
      }
    }
  }
  for (auto& connection : alive) {
    f(*connection);
  }
}

// Keeps one accept pending per listener and starts the next from its handler. Each socket gets a
// strand of its own, so its handlers don't overlap even with several I/O threads.
void Core::Accept(tcp::acceptor& on, bool admin) {
  on.async_accept(asio::make_strand(ioc), [this, &on, admin](beast::error_code ec, tcp::socket socket) {
    // An accept may have succeeded just before the stop; its socket is then dropped and no new
    // accept is started.
    if (ec == asio::error::operation_aborted || stopping || !on.is_open()) {
      return;
    }
    if (ec) {
      // Out of descriptors, most likely: wait a little rather than spin on the same error.
      log::Warn("Save server: accept failed: {}", ec.message());
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this, &on, admin](beast::error_code error) {
        if (!error) {
          Accept(on, admin);
        }
      });
      return;
    }
    // The count covers both listeners and includes connections that are lingering, as it falls
    // only when a Connection is destroyed. With a limit of 2, the third client is refused.
    if (metrics.open.load(std::memory_order_relaxed) >= options.maxConnections) {
      metrics.refused.fetch_add(1, std::memory_order_relaxed);
      // Written without waiting: the send buffer of a new socket takes it whole, and a client that does not read
      // must not hold anything here.
      static constexpr std::string_view kBusy =
          "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: 33\r\n"
          "Connection: close\r\nRetry-After: 1\r\n\r\n{\"error\":\"server at its capacity\"}";
      beast::error_code ignored;
      socket.non_blocking(true, ignored);
      socket.write_some(asio::buffer(kBusy.data(), kBusy.size()), ignored);
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    } else {
      socket.set_option(tcp::no_delay(true), ec);
      std::make_shared<Connection>(*this, std::move(socket), admin)->Start();
    }
    Accept(on, admin);
  });
}

// Runs on the strand. The flag is set before the connections are visited, so one that is busy now
// sees it when it answers and closes by itself. Later calls change nothing.
void Core::BeginStop() {
  if (stopping.exchange(true)) {
    return;
  }
  beast::error_code ignored;
  acceptor.close(ignored);
  adminAcceptor.close(ignored);
  acceptRetry.cancel();
  ForEachConnection([](Connection& connection) { connection.CloseIfWaiting(); });
  bool none = false;
  {
    std::lock_guard lock(connectionsMutex);
    none = connections.empty();
  }
  if (none) {
    return;
  }
  graceTimer.expires_after(options.stopGrace);
  // A cancelled wait arrives with an error and cuts nothing off.
  graceTimer.async_wait([this](beast::error_code ec) {
    if (!ec) {
      log::Warn("Save server: requests still running after the grace time are cut off");
      ForceCloseAll();
    }
  });
}

// Cuts the sockets, not the store calls: a worker in the middle of a request finishes it, and Run
// still waits for that.
void Core::ForceCloseAll() {
  ForEachConnection([](Connection& connection) { connection.ForceClose(); });
}

// Runs on a worker thread. An exception must not leave it, as that would end the process, so it
// becomes a 500 whose details go to the log and not to the client.
Reply Core::Serve(Route route, const Target& target, std::string_view body) {
  try {
    switch (route) {
      case Route::Download:
        // Here "/user/42" asks for "42", and "/user/" passes an empty identity.
        return service.GetSave(std::string_view(target.path).substr(std::string_view("/user/").size()));
      case Route::Upload:
        return service.PutSave(body);
      case Route::Auth:
        return service.Auth(target.Value("network"), target.Value("device_id"), target.Value("access_token"),
                            target.Value("fbid"));
      case Route::Referrer:
        return service.Referrer(target.Value("user"), target.Value("referrer"));
      case Route::PushToken:
        return service.PushToken(target.Value("device_id"), target.Value("token"));
      case Route::NewGame:
        return service.NewGame(target.Value("user"), target.Value("device_id"));
      case Route::Healthz:
        return service.StoreAnswers() ? Reply{200, kTextType, "ok"} : Reply{503, kTextType, "store unavailable"};
      case Route::Metrics:
      case Route::Unknown:
        break;
    }
    return JsonReply(404, "no such request");
  } catch (const std::exception& error) {
    log::Error("Save server: {} failed unexpectedly: {}", RouteName(route), error.what());
    return JsonReply(500, "internal failure");
  }
}

}  // namespace detail

struct SaveServer::Impl {
  Impl(SaveService& service, ServerOptions options)
      : core(std::make_unique<detail::Core>(service, std::move(options))) {}
  std::unique_ptr<detail::Core> core;
};

SaveServer::SaveServer(SaveService& service, ServerOptions options)
    : _impl(std::make_unique<Impl>(service, std::move(options))) {}

// Stop doesn't wait, so Run must have returned before the object is destroyed.
SaveServer::~SaveServer() {
  Stop();
}

namespace {

// The bound port, or nothing; `address` may be a name the resolver knows.
std::optional<int> Listen(asio::io_context& ioc, tcp::acceptor& acceptor, const std::string& address, int port) {
  beast::error_code ec;
  tcp::resolver resolver(ioc);
  const auto endpoints = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, ec);
  if (ec || endpoints.empty()) {
    log::Error("Save server: cannot resolve {}: {}", address, ec.message());
    return std::nullopt;
  }
  // Just the first resolved address is used: a name with both an IPv6 and an IPv4 address listens
  // on one of them.
  const tcp::endpoint endpoint = *endpoints.begin();
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) {
    // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
    acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  }
  if (!ec) {
    acceptor.bind(endpoint, ec);
  }
  if (!ec) {
    acceptor.listen(asio::socket_base::max_listen_connections, ec);
  }
  if (ec) {
    log::Error("Save server: cannot listen on {} port {}: {}", address, port, ec.message());
    beast::error_code ignored;
    acceptor.close(ignored);
    return std::nullopt;
  }
  // With port 0 the system picks a free port, so the number is read back from the socket.
  return acceptor.local_endpoint(ec).port();
}

}  // namespace

// Both listeners or neither: if the admin one fails, the service port is given up again and Run
// will refuse to start. A negative admin port means no admin listener.
std::optional<int> SaveServer::Bind() {
  auto& core = *_impl->core;
  auto port = Listen(core.ioc, core.acceptor, core.options.listen, core.options.port);
  if (!port) {
    return std::nullopt;
  }
  if (core.options.adminPort >= 0) {
    auto admin = Listen(core.ioc, core.adminAcceptor, core.options.adminListen, core.options.adminPort);
    if (!admin) {
      beast::error_code ignored;
      core.acceptor.close(ignored);
      return std::nullopt;
    }
    core.adminPort = *admin;
  }
  core.bound = true;
  return port;
}

std::optional<int> SaveServer::AdminPort() const {
  const auto& core = *_impl->core;
  return core.adminPort >= 0 ? std::optional<int>(core.adminPort) : std::nullopt;
}

// The calling thread is one of the I/O threads, so ioThreads = 4 starts three more. Returns false
// at once without a successful Bind.
bool SaveServer::Run() {
  auto& core = *_impl->core;
  if (!core.bound) {
    return false;
  }
  asio::post(core.strand, [&core] {
    // A Stop that came before Run has already been queued on this strand and runs first; accepting
    // now would undo it.
    if (core.stopping) {
      return;
    }
    core.Accept(core.acceptor, false);
    if (core.adminAcceptor.is_open()) {
      core.Accept(core.adminAcceptor, true);
    }
  });
  std::vector<std::thread> threads;
  for (int i = 1; i < core.options.ioThreads; ++i) {
    threads.emplace_back([&core] { core.ioc.run(); });
  }
  // Returns when no work is left: no pending accept, timer or connection, and no worker task
  // holding its guard.
  core.ioc.run();
  for (auto& thread : threads) {
    thread.join();
  }
  core.workers.join();
  return true;
}

// Only queues the stop and returns, so any thread may call it.
void SaveServer::Stop() {
  auto& core = *_impl->core;
  asio::post(core.strand, [&core] { core.BeginStop(); });
}

}  // namespace quorvale::server
