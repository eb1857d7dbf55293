// Web requests in the browser: file:// URLs read the bundle's files (the shipped data is
// preloaded into the module's file system), done as soon as they are sent. The network is not
// reached from here: http:// and https:// requests end at once with an error the caller sees.

#include "engine/io/WebRequest.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of a file:// URL (an empty or "localhost" host), with %XX escapes decoded; false
// when the URL names another host or has a broken escape.
bool FilePath(const std::string& url, std::string& path) {
  std::string rest = url.substr(7);
  if (StartsWith(rest, "localhost/")) rest = rest.substr(9);
  if (!StartsWith(rest, "/")) return false;
  path.clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    if (i + 2 >= rest.size()) return false;
    int high = HexValue(rest[i + 1]), low = HexValue(rest[i + 2]);
    if (high < 0 || low < 0) return false;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

}  // namespace

struct WebRequest::Impl {
  std::string url;
  bool sent = false;
  bool done = false;
  std::vector<uint8_t> bytes;
  std::string error;

  void Fail(std::string cause) {
    error = std::move(cause);
    bytes.clear();
    done = true;
  }

  void Run() {
    if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
      return Fail("the browser build reads only the files shipped with it (file:// URLs)");
    }
    if (!StartsWith(url, "file://")) return Fail("unsupported URL scheme");
    std::string path;
    if (!FilePath(url, path)) return Fail("not a local file URL");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read the file " + path);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail("read failed for " + path);
    done = true;
  }
};

WebRequest::WebRequest(std::string url) : impl_(std::make_unique<Impl>()) { impl_->url = std::move(url); }
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

// Files are read at once, so no transfer ever runs long enough to time out.
void WebRequest::SetTimeoutSeconds(double) {}

void WebRequest::Send() {
  if (impl_->sent) return;
  impl_->sent = true;
  impl_->Run();
}

bool WebRequest::IsDone() { return impl_->done; }
bool WebRequest::Wait(int) { return IsDone(); }

const std::string& WebRequest::Url() const { return impl_->url; }
const std::vector<uint8_t>& WebRequest::Bytes() const { return impl_->bytes; }
long WebRequest::ResponseCode() const { return 0; }
bool WebRequest::HasError() const { return !impl_->error.empty(); }
const std::string& WebRequest::Error() const { return impl_->error; }

void WebRequest::ThrowIfError() const {
  if (HasError()) throw WebRequestError(impl_->url, impl_->error);
}

std::vector<uint8_t> WebRequest::Fetch(std::string url) {
  WebRequest request(std::move(url));
  request.Send();
  request.ThrowIfError();
  return std::move(request.impl_->bytes);
}

}  // namespace engine
