#pragma once

namespace quorvale::platform {

// HTTP requests to the save server, polled from the frame loop. Its operations arrive with the features that use them.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
};

}  // namespace quorvale::platform
