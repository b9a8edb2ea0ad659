/*
 * Runs CurlHttpClient against real loopback sockets and checks what reaches its callbacks. A test
 * gives LoopbackServer a handler that maps a request to raw reply bytes; the server's own thread
 * accepts, reads, records and answers one connection at a time, while the test thread sends and
 * polls. Results are delivered only while the client is polled, so Fetch joins sending and polling
 * in one call. The two threads share the request log under a mutex, an atomic stop flag and
 * whatever the handlers capture, so captured URLs are filled in before the first request goes out.
 */
#include "platform/curl/curl_http_client.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "base/log.h"

namespace quorvale::platform {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// A self-signed certificate for 127.0.0.1, made for the run, and a server TLS context that presents it. The client
// is told to trust exactly this certificate, so peer and host checks stay as strict as against a real server.
class TestCertificate {
 public:
  TestCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Both free functions accept null, so this also covers the case where just one of the two was
    // made. The context then stays null and the PEM text empty.
    if (key == nullptr || cert == nullptr) {
      ADD_FAILURE() << "could not make a test key";
      EVP_PKEY_free(key);
      X509_free(cert);
      return;
    }
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extension added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, so a small clock difference cannot make it not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86'400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, and the key that signs is the one certified: that
    // makes it self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    // A client connecting to an IP address matches it against the IP entries of the subject
    // alternative name, so the common name alone would not do.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, san, -1);
      // X509_add_ext stores a copy, so this one is still ours to free.
      X509_EXTENSION_free(san);
    }
    // Signing comes last because the signature covers every field set above; a later change would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());

    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // The pointer leads into memory the BIO owns, so the text is copied into _pem before the BIO
    // is freed.
    const long size = BIO_get_mem_data(bio, &data);
    _pem.assign(data, static_cast<std::size_t>(size));
    BIO_free(bio);

    _context = SSL_CTX_new(TLS_server_method());
    if (_context == nullptr || SSL_CTX_use_certificate(_context, cert) != 1 ||
        SSL_CTX_use_PrivateKey(_context, key) != 1) {
      ADD_FAILURE() << "could not make the test TLS context";
    }
    // The context holds its own references to the certificate and key, so the local ones can go
    // even though the context lives on.
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  ~TestCertificate() { SSL_CTX_free(_context); }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  const std::string& Pem() const { return _pem; }
  SSL_CTX* Context() const { return _context; }

 private:
  std::string _pem;
  SSL_CTX* _context = nullptr;
};

// A one-thread HTTP/1.1 server on 127.0.0.1 with an ephemeral port, answering each request with a canned reply.
// Every wait in it is bounded, and it stops (closing whatever it holds) when destroyed. Given a TLS context it speaks
// https, else plain http.
class LoopbackServer {
 public:
  struct Received {
    std::string method;
    std::string target;
    std::string head;
    std::string body;

    // Looks for the name right after a line break, so it matches whole header names and not text
    // inside a value. The match is case-sensitive, and an absent header gives the same empty
    // string as an empty one.
    std::string Header(std::string_view name) const {
      const std::string key = "\r\n" + std::string(name) + ": ";
      const auto at = head.find(key);
      if (at == std::string::npos) {
        return "";
      }
      const auto start = at + key.size();
      return head.substr(start, head.find("\r\n", start) - start);
    }
  };
  // The raw reply, or null to keep the connection open and never answer.
  using Handler = std::function<std::optional<std::string>(const Received&)>;
  // AcceptAndHold takes the TCP connection and then stays silent: no handshake, no reading, and
  // the handler is not called.
  enum class Mode { Answer, AcceptAndHold };

  explicit LoopbackServer(Handler handler, Mode mode = Mode::Answer, SSL_CTX* tls = nullptr)
      : _handler(std::move(handler)), _mode(mode), _tls(tls) {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel runs do not collide; getsockname below
    // tells which one it chose.
    address.sin_port = 0;
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_listener, 16) != 0) {
      ADD_FAILURE() << "loopback server could not listen";
      return;
    }
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, when the listener and all members are ready for Run. After a failed listen no
    // thread exists, which is why the destructor asks joinable first.
    _thread = std::thread([this] { Run(); });
  }

  ~LoopbackServer() {
    // The order matters: the flag ends the loop, the join makes _held free to use from here, and
    // only then are the descriptors closed, so none is closed while the thread still works with
    // it.
    _stop = true;
    if (_thread.joinable()) {
      _thread.join();
    }
    for (int held : _held) {
      close(held);
    }
    close(_listener);
  }

  std::string Url(std::string_view path, std::string_view scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port) + std::string(path);
  }

  // Returns a copy made under the lock, so callers can walk it while the server goes on recording.
  std::vector<Received> Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }

 private:
  // False on a time-out and on a poll error alike. A hang-up counts as readable, and the read that
  // follows then reports it.
  static bool WaitReadable(int fd, int millis) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, millis) > 0;
  }

  void Run() {
    while (!_stop) {
      // The short wait lets the loop look at _stop about every 20 ms; a plain blocking accept
      // would keep the destructor waiting for another client.
      if (!WaitReadable(_listener, 20)) {
        continue;
      }
      const int client = accept(_listener, nullptr, nullptr);
      if (client < 0) {
        continue;
      }
      if (_mode == Mode::AcceptAndHold) {
        _held.push_back(client);
        continue;
      }
      Channel channel{client, nullptr};
      if (_tls != nullptr && !channel.Accept(_tls)) {
        channel.Close();
        continue;
      }
      std::optional<Received> request = Read(channel);
      std::optional<std::string> reply;
      if (request) {
        {
          // Recorded before the reply is sent, so a test that has its answer will find the request
          // in Requests(). The lock is released before the handler runs.
          std::lock_guard lock(_mutex);
          _requests.push_back(*request);
        }
        reply = _handler(*request);
      }
      // Reached for a handler that returns null and also when no complete request head could be
      // read. Either way the socket stays open until the destructor, so the client sees silence
      // and not a closed connection.
      if (!reply) {
        channel.Forget();
        _held.push_back(client);
        continue;
      }
      // One send may take only part of a large reply, so it repeats from where the last stopped. A
      // client that hangs up early, as one refusing a long body may, just ends the loop.
      for (std::size_t sent = 0; sent < reply->size();) {
        const ssize_t n = channel.Send(reply->data() + sent, reply->size() - sent);
        if (n <= 0) {
          break;
        }
        sent += static_cast<std::size_t>(n);
      }
      channel.Close();
    }
  }

  // One accepted connection, plain or TLS.
  struct Channel {
    int fd;
    SSL* ssl;

    bool Accept(SSL_CTX* context) {
      // The handshake blocks; these bound it (and every later read and write) for a client that stalls.
      const timeval limit{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      ssl = SSL_new(context);
      return ssl != nullptr && SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1;
    }
    // Bytes read, 0 when nothing is waiting yet, negative when the peer is gone.
    ssize_t Receive(char* buffer, std::size_t size) const {
      // TLS may already hold decrypted bytes left from an earlier record while the socket itself
      // has nothing new. Polling alone would miss those, so SSL_pending is asked first.
      if ((ssl == nullptr || SSL_pending(ssl) == 0) && !WaitReadable(fd, 20)) {
        return 0;
      }
      if (ssl == nullptr) {
        const ssize_t n = recv(fd, buffer, size, 0);
        // An orderly close makes recv return 0, which here would read as "nothing yet" and keep
        // Read looping until its deadline, so it is turned into -1.
        return n > 0 ? n : -1;
      }
      const int n = SSL_read(ssl, buffer, static_cast<int>(size));
      return n > 0 ? n : -1;
    }
    ssize_t Send(const char* data, std::size_t size) const {
      if (ssl == nullptr) {
        // Without MSG_NOSIGNAL, writing to a connection the client has dropped would raise SIGPIPE
        // and end the whole test process.
        return send(fd, data, size, MSG_NOSIGNAL);
      }
      return SSL_write(ssl, data, static_cast<int>(size));
    }
    // The connection stays open, held by the server; its TLS state is no longer needed.
    void Forget() {
      // SSL_set_fd leaves the descriptor's ownership with the caller, so freeing the TLS state
      // does not close the socket.
      SSL_free(ssl);
      ssl = nullptr;
    }
    void Close() {
      if (ssl != nullptr) {
        // Sends the TLS close notice, which lets the client tell a finished reply from one cut
        // short.
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ssl = nullptr;
      } else {
        shutdown(fd, SHUT_WR);
      }
      close(fd);
    }
  };

  // The request head and a Content-Length body; nothing longer than two seconds in all.
  std::optional<Received> Read(const Channel& client) const {
    std::string data;
    const auto deadline = SteadyClock::now() + 2s;
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    while (SteadyClock::now() < deadline && !_stop) {
      // The 4 is the blank line's "\r\n\r\n". With the head ending at offset 150 and a
      // Content-Length of 3000, reading stops once 3154 bytes are in.
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) {
        break;
      }
      char buffer[4096];
      const ssize_t n = client.Receive(buffer, sizeof buffer);
      if (n == 0) {
        continue;
      }
      if (n < 0) {
        return std::nullopt;
      }
      data.append(buffer, static_cast<std::size_t>(n));
      // Searches all the data and not just the new bytes, since the blank line may be split over
      // two reads. Once found, the head is not parsed again.
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        Received head;
        // The extra 2 keeps the line break that ends the last header, so every header line is
        // closed the same way for Header.
        head.head = data.substr(0, headEnd + 2);
        const std::string length = head.Header("Content-Length");
        wanted = length.empty() ? 0 : std::stoul(length);
      }
    }
    // If time runs out before the head is complete there is no request. If it runs out later, the
    // request is returned with as much of the body as arrived.
    if (headEnd == std::string::npos) {
      return std::nullopt;
    }
    Received request;
    request.head = data.substr(0, headEnd + 2);
    request.body = data.substr(headEnd + 4);
    const auto firstSpace = request.head.find(' ');
    // The request line is "METHOD target HTTP/1.1", so the target lies between the first two
    // spaces, still percent-encoded as the client sent it.
    const auto secondSpace = request.head.find(' ', firstSpace + 1);
    request.method = request.head.substr(0, firstSpace);
    request.target = request.head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    return request;
  }

  Handler _handler;
  Mode _mode;
  SSL_CTX* _tls;
  int _listener = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::thread _thread;
  std::vector<int> _held;  // only the server thread touches it until the join
  mutable std::mutex _mutex;
  std::vector<Received> _requests;
};

// The server serves one request per connection, and "Connection: close" tells the client not to
// reuse it. Text in extraHeaders is inserted as is, so each header there must end with its own
// line break.
std::string Reply(int status, std::string_view body, std::string_view extraHeaders = "") {
  return "HTTP/1.1 " + std::to_string(status) + " Canned\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n" + std::string(body);
}

// The location may be a path, resolved by the client against the current URL, or a full URL that
// changes scheme or port.
std::string Redirect(std::string_view location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + std::string(location) +
         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Sends one request and polls until it completes (at most five seconds).
std::optional<HttpResponse> Fetch(HttpClient& client, HttpRequest request) {
  std::optional<HttpResponse> result;
  // The handle must live through the polling, since dropping it cancels the request. Being
  // declared after result, it also goes first, so the callback cannot write to a dead variable. If
  // five seconds pass without an answer, the caller gets null.
  auto connection = client.Send(std::move(request), [&](HttpResponse response) { result = std::move(response); });
  client.PollUntil([&] { return result.has_value(); }, 5s);
  return result;
}

HttpRequest Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

TEST(CurlHttpClient, DeliversTheAnswerOnlyFromPollWithMethodHeadersAndBody) {
  LoopbackServer server([](const LoopbackServer::Received& r) { return Reply(500, "oops:" + r.method); });
  CurlHttpClient client;
  struct Case {
    HttpMethod method;
    std::string target;
    std::string body;
  };
  const std::vector<Case> cases = {
      {HttpMethod::Get, "/user/a%20b", ""},
      {HttpMethod::Put, "/user", std::string(3000, 'x')},  // large enough that curl would otherwise ask to continue
      {HttpMethod::Post, "/user/auth?network=g&access_token=a%26b", ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.target);
    std::optional<HttpResponse> result;
    std::thread::id calledOn;
    HttpRequest request{c.method, server.Url(c.target), {{"Content-Type", "application/json"}}, c.body};
    auto connection = client.Send(std::move(request), [&](HttpResponse response) {
      calledOn = std::this_thread::get_id();
      result = std::move(response);
    });
    EXPECT_EQ(client.InFlight(), 1U);
    // Gives a client that worked on a background thread time to finish, so the check below would
    // catch it.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(result.has_value());  // nothing happens between polls
    ASSERT_TRUE(client.PollUntil([&] { return result.has_value(); }, 5s));
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    // Answered means that an HTTP reply arrived, whatever its status: a 500 still counts and its
    // body is delivered.
    EXPECT_TRUE(result->Answered()) << result->error;
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body, "oops:" + std::string(i == 0 ? "GET" : i == 1 ? "PUT" : "POST"));
    EXPECT_EQ(client.InFlight(), 0U);

    const auto received = server.Requests();
    // Exactly one more request per case, so a silent retry would show up here, and index i belongs
    // to this case.
    ASSERT_EQ(received.size(), i + 1);
    EXPECT_EQ(received[i].target, c.target);
    EXPECT_EQ(received[i].body, c.body);
    EXPECT_EQ(received[i].Header("Content-Type"), "application/json");
    EXPECT_EQ(received[i].Header("Expect"), "");
  }
}

TEST(CurlHttpClient, RefusesBodiesOverTheLimit) {
  const std::string big(4096, 'b');
  LoopbackServer server([&](const LoopbackServer::Received& r) -> std::optional<std::string> {
    // Announces 4096 bytes in Content-Length, so the excess is known before any of the body
    // arrives.
    if (r.target == "/announced") {
      return Reply(200, big);
    }
    if (r.target == "/exact") {
      return Reply(200, big.substr(0, 1024));
    }
    // Chunked, so the size is known only as it arrives.
    std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    // Chunk sizes are hexadecimal: 200 is 512 bytes. Two chunks make exactly 1024, so the third
    // one breaks the limit, with 4096 bytes sent in all.
    for (int i = 0; i < 8; ++i) {
      chunked += "200\r\n" + std::string(512, 'c') + "\r\n";
    }
    return chunked + "0\r\n\r\n";
  });
  HttpClientSettings settings;
  settings.maxResponseBytes = 1024;
  CurlHttpClient client(settings);
  for (const char* path : {"/announced", "/chunked"}) {
    SCOPED_TRACE(path);
    // A new capture for each path, so the message from the first refusal cannot satisfy the check
    // for the second.
    log::Capture capture;
    auto result = Fetch(client, Get(server.Url(path)));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->Answered());
    EXPECT_TRUE(result->body.empty());
    EXPECT_TRUE(capture.Contains("refused a response body over 1024 bytes"));
  }
  // A body of exactly the limit is accepted; only more than that is refused.
  auto exact = Fetch(client, Get(server.Url("/exact")));
  ASSERT_TRUE(exact.has_value());
  EXPECT_TRUE(exact->Answered()) << exact->error;
  EXPECT_EQ(exact->body.size(), 1024U);
}

TEST(CurlHttpClient, TheDefaultLimitTakesAnyLateGameButNotAFloodingAnswer) {
  // A saved game is about 100 KB and a large late game about a megabyte; 4 MiB leaves room for more than that.
  LoopbackServer server([](const LoopbackServer::Received& r) {
    // "/game" gets 2 MiB, any other target 4 MiB plus one byte, the smallest body over the default
    // limit.
    return Reply(200, std::string(r.target == "/game" ? std::size_t{2} << 20 : (std::size_t{4} << 20) + 1, 'g'));
  });
  CurlHttpClient client;
  auto game = Fetch(client, Get(server.Url("/game")));
  ASSERT_TRUE(game.has_value());
  EXPECT_TRUE(game->Answered()) << game->error;
  EXPECT_EQ(game->body.size(), std::size_t{2} << 20);
  auto flood = Fetch(client, Get(server.Url("/flood")));
  ASSERT_TRUE(flood.has_value());
  EXPECT_FALSE(flood->Answered());
}

TEST(CurlHttpClient, FollowsHttpRedirectsOnlyAndOnlySoFar) {
  std::string self;
  LoopbackServer server([&](const LoopbackServer::Received& r) -> std::optional<std::string> {
    if (r.target == "/start") {
      return Redirect("/final");
    }
    if (r.target == "/final") {
      return Reply(200, "arrived");
    }
    if (r.target == "/to-ftp") {
      return Redirect(self.replace(0, 4, "ftp"));
    }
    if (r.target == "/to-file") {
      return Redirect("file:///etc/hostname");
    }
    return Redirect("/loop");
  });
  // The port is known only once the server exists, so the handler captures the string by reference
  // and it is filled in before any request.
  self = server.Url("/final");
  CurlHttpClient client;

  auto followed = Fetch(client, Get(server.Url("/start")));
  ASSERT_TRUE(followed.has_value());
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->body, "arrived");

  for (const char* path : {"/to-ftp", "/to-file", "/loop"}) {
    SCOPED_TRACE(path);
    auto refused = Fetch(client, Get(server.Url(path)));
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->Answered());
  }
  std::size_t loops = 0;
  for (const auto& received : server.Requests()) {
    loops += received.target == "/loop" ? 1 : 0;
  }
  // The first request plus one for each redirect followed: a limit of 5 would give 6 visits to
  // "/loop".
  EXPECT_EQ(loops, static_cast<std::size_t>(client.Settings().maxRedirects) + 1);

  // The scheme rule also holds for the URL a caller passes in, not just for redirect targets.
  auto notHttp = Fetch(client, Get(server.Url("/final", "ftp")));
  ASSERT_TRUE(notHttp.has_value());
  EXPECT_FALSE(notHttp->Answered());
}

TEST(CurlHttpClient, AnHttpsRequestNeverFollowsARedirectToPlainHttp) {
  // Declared before the servers so that it outlives them: the secure server keeps a bare pointer
  // to its TLS context.
  TestCertificate certificate;
  std::string plainFinal;
  std::string secureFinal;
  std::string secureDown;
  LoopbackServer plain([&](const LoopbackServer::Received& r) -> std::optional<std::string> {
    if (r.target == "/up") {
      return Redirect(secureFinal);
    }
    if (r.target == "/next") {
      return Redirect("/final");
    }
    return Reply(200, "plain");
  });
  LoopbackServer secure(
      [&](const LoopbackServer::Received& r) -> std::optional<std::string> {
        if (r.target == "/across") {
          return Redirect("/final");
        }
        if (r.target == "/down") {
          return Redirect(plainFinal);
        }
        if (r.target == "/hop") {
          return Redirect(secureDown);
        }
        return Reply(200, "secure");
      },
      LoopbackServer::Mode::Answer, certificate.Context());
  // Each server redirects to the other, so these URLs can be set only after both have a port.
  plainFinal = plain.Url("/final");
  secureFinal = secure.Url("/final", "https");
  secureDown = secure.Url("/down", "https");
  HttpClientSettings settings;
  settings.trustedCertificatesPem = certificate.Pem();
  CurlHttpClient client(settings);

  struct Case {
    const char* name;
    std::string url;
    std::optional<std::string> body;  // null: refused
  };
  const std::vector<Case> cases = {
      {"https to https", secure.Url("/across", "https"), "secure"},
      {"http to http", plain.Url("/next"), "plain"},
      {"http to https", plain.Url("/up"), "secure"},
      {"https to http", secure.Url("/down", "https"), std::nullopt},
      {"https to https to http", secure.Url("/hop", "https"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = Fetch(client, Get(c.url));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->Answered(), c.body.has_value()) << result->error;
    if (c.body) {
      EXPECT_EQ(result->status, 200);
      EXPECT_EQ(result->body, *c.body);
    }
  }
  // Only the http case reached the plain server's "/final": a refused downgrade sends nothing in the clear.
  std::size_t plainFinals = 0;
  for (const auto& received : plain.Requests()) {
    plainFinals += received.target == "/final" ? 1 : 0;
  }
  EXPECT_EQ(plainFinals, 1U);
}

TEST(CurlHttpClient, TimeOutsEndRequestsThatNeverGetAnAnswer) {
  HttpClientSettings settings;
  settings.connectTimeout = 300ms;
  settings.totalTimeout = 600ms;
  struct Case {
    const char* name;
    LoopbackServer::Mode mode;
    const char* scheme;
  };
  // https: the TLS handshake is part of connecting, so a peer that accepts and stays silent hits the connect
  // time-out; http: connected at once, the request is read and never answered, so the whole-request time-out ends it.
  for (const Case& c : {Case{"handshake never answered", LoopbackServer::Mode::AcceptAndHold, "https"},
                        Case{"request never answered", LoopbackServer::Mode::Answer, "http"}}) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([](const LoopbackServer::Received&) { return std::nullopt; }, c.mode);
    CurlHttpClient client(settings);
    const auto start = SteadyClock::now();
    auto result = Fetch(client, Get(server.Url("/user/x", c.scheme)));
    const auto elapsed = SteadyClock::now() - start;
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->Answered());
    // curl words the same time-out differently by the phase it was in when the limit struck ("SSL connection
    // timeout", "Connection timed out after …"), and a loaded machine may still be connecting when it strikes.
    const bool timedOut =
        result->error.find("timeout") != std::string::npos || result->error.find("timed out") != std::string::npos;
    EXPECT_TRUE(timedOut) << result->error;
    // A little under the shorter limit of 300 ms, to allow for timer slack; it shows that the
    // request waited and did not fail at once. The upper bound stays below Fetch's own five
    // seconds.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
  }
  // Only the connect limit is short here: a slow connect is cut at it, well before the whole-request limit.
  settings.totalTimeout = 20s;
  LoopbackServer server([](const LoopbackServer::Received&) { return std::nullopt; },
                        LoopbackServer::Mode::AcceptAndHold);
  CurlHttpClient client(settings);
  const auto start = SteadyClock::now();
  auto result = Fetch(client, Get(server.Url("/", "https")));
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->Answered());
  EXPECT_LT(SteadyClock::now() - start, 3s);
}

TEST(CurlHttpClient, CancelledOrOrphanedRequestsNeverComplete) {
  LoopbackServer server([](const LoopbackServer::Received&) { return Reply(200, "late"); });
  // Lives outside the client's scope, because the callbacks refer to it and the client's
  // destructor runs before the final check.
  int completions = 0;
  {
    CurlHttpClient client;
    {
      // The handle dies at the closing brace, before any poll, which cancels the request and takes
      // it out of InFlight at once.
      auto dropped = client.Send(Get(server.Url("/a")), [&](HttpResponse) { ++completions; });
    }
    EXPECT_EQ(client.InFlight(), 0U);
    bool other = false;
    // Polling a second request to its end gives the dropped one every chance to complete by
    // mistake.
    auto kept = client.Send(Get(server.Url("/b")), [&](HttpResponse) { other = true; });
    client.PollUntil([&] { return other; }, 5s);
    EXPECT_TRUE(other);
    // Left in flight when the client goes away.
    client.Send(Get(server.Url("/c")), [&](HttpResponse) { ++completions; }).Release();
    client.Poll();
  }
  EXPECT_EQ(completions, 0);
}

TEST(CurlHttpClient, RequestsThatCannotBeSentFailAtTheNextPoll) {
  CurlHttpClient client;
  std::optional<HttpResponse> result;
  HttpRequest request = Get("http://127.0.0.1:9/");
  // The line break would end this header and begin a second Host header in the request, so the
  // client has to refuse the value.
  request.headers.push_back({"X-Evil", "a\r\nHost: elsewhere"});
  auto connection = client.Send(std::move(request), [&](HttpResponse response) { result = std::move(response); });
  // Even a failure known at once is not reported from inside Send; it waits for the next poll, so
  // callers meet callbacks in one place only.
  EXPECT_FALSE(result.has_value());
  client.Poll();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->Answered());
}

}  // namespace
}  // namespace quorvale::platform
