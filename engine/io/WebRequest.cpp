/*
 * Drives one libcurl transfer through the multi interface, so the calling thread is never held
 * except in Wait. Send calls Start to set up the handles, and each Advance lets curl do what it
 * can at once. When curl reports the end, Finish settles the outcome and either path releases the
 * handles. After that only the results held in Impl remain, and further polling changes nothing.
 */
#include "engine/io/WebRequest.h"

#include "engine/io/CurlLibrary.h"

namespace engine {

namespace {

size_t AppendBytes(char* data, size_t size, size_t count, void* user) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(user);
  bytes->insert(bytes->end(), data, data + size * count);
  // libcurl aborts the transfer when the returned count differs from what it passed in.
  return size * count;
}

}  // namespace

// Curl holds pointers to bytes and errorBuffer during a transfer. They stay valid when a
// WebRequest is moved, because only the pointer to this heap object changes hands.
struct WebRequest::Impl {
  const CurlLibrary* curl = nullptr;  // set by Start
  std::string url;
  long timeoutMs = 30000;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  bool sent = false;
  bool done = false;
  std::vector<uint8_t> bytes;
  long responseCode = 0;
  std::string error;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Impl() { Release(); }

  // The easy handle is detached before either is cleaned up, as libcurl requires. Nulling both
  // makes a second call harmless, and with no handles curl is not touched, so it may still be
  // null.
  void Release() {
    if (multi && easy) curl->multi_remove_handle(multi, easy);
    if (easy) curl->easy_cleanup(easy);
    if (multi) curl->multi_cleanup(multi);
    easy = nullptr;
    multi = nullptr;
  }

  void Fail(std::string cause) {
    error = std::move(cause);
    bytes.clear();  // partial data or an error page is not the resource
    done = true;
    Release();
  }

  void Start() {
    std::string why;
    curl = CurlLibrary::Get(why);
    if (!curl) return Fail(why);
    easy = curl->easy_init();
    multi = curl->multi_init();
    if (!easy || !multi) return Fail("could not create a transfer");
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBytes);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "file,http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (curl->multi_add_handle(multi, easy) != CURLM_OK) return Fail("could not start the transfer");
  }

  void Advance() {
    if (!sent || done) return;
    int running = 0;
    CURLMcode status = curl->multi_perform(multi, &running);
    if (status != CURLM_OK) return Fail(curl->multi_strerror(status));
    int queued = 0;
    while (CURLMsg* message = curl->multi_info_read(multi, &queued)) {
      // Finish frees the multi handle that owns this message, so the loop must not read on.
      if (message->msg == CURLMSG_DONE) return Finish(message->data.result);
    }
  }

  void Finish(CURLcode result) {
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
    if (result != CURLE_OK) {
      std::string cause = curl->easy_strerror(result);
      if (errorBuffer[0] != '\0') cause += std::string(": ") + errorBuffer;
      return Fail(cause);
    }
    // To curl a delivered error page is a success, so the status is checked here: 399 passes, 400
    // fails.
    if (responseCode >= 400) return Fail("HTTP status " + std::to_string(responseCode));
    done = true;
    Release();
  }
};

WebRequest::WebRequest(std::string url) : impl_(std::make_unique<Impl>()) { impl_->url = std::move(url); }
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

void WebRequest::SetTimeoutSeconds(double seconds) {
  // 2.5 s becomes 2500 ms. Zero or less becomes 0, which libcurl takes as no time limit.
  impl_->timeoutMs = seconds <= 0 ? 0L : static_cast<long>(seconds * 1000.0);
}

void WebRequest::Send() {
  if (impl_->sent) return;
  // Set before Start, so a request that failed to start is not started again by another Send.
  impl_->sent = true;
  impl_->Start();
  impl_->Advance();
}

bool WebRequest::IsDone() {
  impl_->Advance();
  return impl_->done;
}

bool WebRequest::Wait(int maxMilliseconds) {
  // Skipped before Send and after the end, when there is no multi handle to wait on.
  if (impl_->sent && !impl_->done)
    impl_->curl->multi_poll(impl_->multi, nullptr, 0, maxMilliseconds, nullptr);
  return IsDone();
}

const std::string& WebRequest::Url() const { return impl_->url; }
const std::vector<uint8_t>& WebRequest::Bytes() const { return impl_->bytes; }
long WebRequest::ResponseCode() const { return impl_->responseCode; }
bool WebRequest::HasError() const { return !impl_->error.empty(); }
const std::string& WebRequest::Error() const { return impl_->error; }

void WebRequest::ThrowIfError() const {
  if (HasError()) throw WebRequestError(impl_->url, impl_->error);
}

std::vector<uint8_t> WebRequest::Fetch(std::string url) {
  WebRequest request(std::move(url));
  request.Send();
  // A failed start has already set done, so the first Wait ends the loop.
  while (!request.Wait()) {
  }
  request.ThrowIfError();
  return std::move(request.impl_->bytes);
}

}  // namespace engine
