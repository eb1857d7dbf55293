#pragma once
// A GET by URL (file://, http://, https://), driven from the calling thread: start it with
// Send(), poll IsDone() (or block in Wait()), then read Bytes(). A transfer error or an HTTP
// status of 400 or more is an error the caller sees; the bytes of an error page are not data.
// Redirects are followed between http and https only; no other scheme is ever fetched.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class WebRequestError : public std::runtime_error {
 public:
  WebRequestError(std::string url, std::string cause)
      : std::runtime_error("web request for \"" + url + "\" failed: " + cause),
        url_(std::move(url)),
        cause_(std::move(cause)) {}
  const std::string& Url() const { return url_; }
  const std::string& Cause() const { return cause_; }

 private:
  std::string url_;
  std::string cause_;
};

class WebRequest {
 public:
  explicit WebRequest(std::string url);
  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest();

  // Gives up on a transfer that has not finished after this long (default 30 s). Call before Send.
  void SetTimeoutSeconds(double seconds);
  // Starts the transfer; a second call does nothing.
  void Send();
  // Advances the transfer without blocking and reports whether it has finished (with or
  // without error). False before Send.
  bool IsDone();
  // Blocks up to maxMilliseconds for network activity, then advances; returns IsDone().
  bool Wait(int maxMilliseconds = 100);

  const std::string& Url() const;
  // Valid once done: everything downloaded, first byte to last.
  const std::vector<uint8_t>& Bytes() const;
  // HTTP status of the last response; 0 for file:// or when no response came.
  long ResponseCode() const;
  bool HasError() const;
  // Cause of the failure, empty when none.
  const std::string& Error() const;
  // Throws WebRequestError naming the URL and the cause when the request failed.
  void ThrowIfError() const;

  // Sends, waits until done and returns the bytes, or throws WebRequestError.
  static std::vector<uint8_t> Fetch(std::string url);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
