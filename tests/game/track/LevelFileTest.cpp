/*
 * Checks how level records travel between JSON text and memory: loading from plain paths, file
 * URLs and HTTP, saving to disk, and the errors raised on the way. LevelFileTest gives each test
 * its own temporary folder and puts the process-wide bundled-assets path back afterwards, since
 * several tests point it elsewhere. LoopbackHttpServer answers the HTTP cases from a background
 * thread, so they need no outside network. Three outcomes are kept apart throughout: a record, no
 * record for empty input, and a FileSystemError that carries the path or URL as it was given.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "game/track/FileSystem.h"
#include "game/track/ReadJSON.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using LevelData = ReadJSON::LevelData;
using LevelDataList = ReadJSON::LevelDataList;

namespace {

// A one-thread HTTP/1.1 server on 127.0.0.1 with canned responses by request path. It serves
// one connection at a time and stops when destroyed, or by itself after a minute.
class LoopbackHttpServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    std::string extraHeaders;  // each ending in "\r\n"
  };

  explicit LoopbackHttpServer(std::map<std::string, Response> routes) : routes_(std::move(routes)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel test runs don't collide. getsockname
    // below then overwrites the address with the port really chosen.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on loopback";
      // On failure no thread is started and the port stays 0. The destructor copes with that state
      // by checking joinable and the descriptor.
      return;
    }
    port_ = ntohs(address.sin_port);
    // The thread starts after listen has succeeded, so a client that connects right after
    // construction waits in the backlog instead of being refused.
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackHttpServer() {
    // The order matters: raise the flag, wait for the thread, then close the socket it polls.
    // Closing first would leave the thread working on a descriptor number that may already belong
    // to something else.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      pollfd waiting{listener_, POLLIN, 0};
      // Waiting at most 50 ms at a time lets the loop notice stop_ soon even when no client comes.
      // Calling accept directly could block for good and hang the destructor.
      if (poll(&waiting, 1, 50) <= 0) continue;
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      Answer(client);
      close(client);
    }
  }

  void Answer(int client) {
    std::string request;
    char buffer[1024];
    // Reads until the blank line that ends the headers, which may arrive in several pieces. A
    // request body is not waited for. The size limit ends the loop for a client that keeps sending
    // without a blank line.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      pollfd reading{client, POLLIN, 0};
      // A client silent for two seconds is dropped without a reply, so it can't hold the single
      // thread, and with it the destructor, indefinitely.
      if (poll(&reading, 1, 2000) <= 0) return;
      ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<size_t>(got));
    }
    // Takes the text between the first two spaces. In "GET /level HTTP/1.1" start is 4 and the
    // next space is at 10, which gives the six characters "/level". The route has to match this
    // text exactly.
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    auto route = routes_.find(path);
    Response response = route != routes_.end() ? route->second : Response{404, "no such page", ""};
    // The length tells the client where the body ends, and the close header that no second request
    // will be read on this connection. A redirect is therefore followed over a new connection,
    // which Serve accepts in its next round.
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                       "\r\nContent-Length: " + std::to_string(response.body.size()) +
                       "\r\nConnection: close\r\n" + response.extraHeaders + "\r\n" + response.body;
    // Without MSG_NOSIGNAL, a client that hung up early would raise SIGPIPE and by default end the
    // whole test process.
    send(client, text.data(), text.size(), MSG_NOSIGNAL);
  }

  static const char* Reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 302:
        return "Found";
      case 404:
        return "Not Found";
      default:
        return "Error";
    }
  }

  // Filled before the thread starts and only read after that, so it needs no lock.
  std::map<std::string, Response> routes_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it on the test's thread while Serve reads it on its own.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

LevelData SampleLevel() {
  LevelData level;
  // The values stand in the order Item, Obstacle, Value, Power. Together the two rows cover a
  // negative number, a filled list and an empty one.
  level.LevelDataLists.push_back({12, 2, {0, 1, 2}, 0});
  level.LevelDataLists.push_back({-5, 0, {}, 2});
  return level;
}

// The same record as SampleLevel, byte for byte as Save writes it. Key order and the absence of
// spaces count, because the save tests compare raw bytes; a change to one of the two has to be
// made in the other.
constexpr const char* kSampleJson =
    R"({"LevelDataLists":[{"Item":12,"Obstacle":2,"Value":[0,1,2],"Power":0},)"
    R"({"Item":-5,"Obstacle":0,"Value":[],"Power":2}]})";

class LevelFileTest : public ::testing::Test {
 protected:
  void SetUp() override { savedAssets_ = engine::Application::BundledAssetsPath(); }

  // The assets path is global to the process. Restoring it here also covers tests that stop early
  // on a failed assertion, so later tests don't look into a deleted folder.
  void TearDown() override { engine::Application::SetBundledAssetsPath(savedAssets_); }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = PathOf(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out. Binary mode keeps the bytes as given. Folders are not
    // created, so a name with a subfolder needs that folder to exist already.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string ReadBytes(const std::string& path) {
    // A file that can't be opened reads as an empty string, which then fails the caller's
    // comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Must stay above folder_: members are initialised in declaration order, and folder_ takes its
  // value from temp_.
  testsupport::TempFolder temp_{"level-file"};
  fs::path folder_ = temp_.Path();
  std::string savedAssets_;
};

struct NameCase {
  int level;
  const char* name;
};

class LevelFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(LevelFileName, UsesD5) { EXPECT_EQ(ReadJSON::LevelFileName(GetParam().level), GetParam().name); }

// The number is padded to at least five digits and longer ones are not cut. The minus sign is not
// counted as a digit, so -1 gives "Level-00001". INT_MIN is here because its positive counterpart
// doesn't fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LevelFileName,
    ::testing::Values(NameCase{0, "Level00000.json"}, NameCase{3, "Level00003.json"},
                      NameCase{12345, "Level12345.json"}, NameCase{123456, "Level123456.json"},
                      NameCase{-1, "Level-00001.json"}, NameCase{-123456, "Level-123456.json"},
                      NameCase{INT_MAX, "Level2147483647.json"}, NameCase{INT_MIN, "Level-2147483648.json"}),
    testsupport::NameBy([](const NameCase& c) { return "Level" + testsupport::Num(c.level); }));

TEST_F(LevelFileTest, GetLevelDataReadsTheNumberedFileFromTheBundledAssets) {
  Write("Level00000.json", R"({"LevelDataLists":[{"Item":100}]})");
  Write("Level00003.json", R"({"LevelDataLists":[{"Item":3},{"Item":33}]})");
  engine::Application::SetBundledAssetsPath(folder_.string());
  ReadJSON reader;
  std::optional<LevelData> zero = reader.GetLevelData(0);
  std::optional<LevelData> three = reader.GetLevelData(3);
  ASSERT_TRUE(zero && three);
  ASSERT_EQ(zero->LevelDataLists.size(), 1u);
  EXPECT_EQ(zero->LevelDataLists[0].Item, 100);
  ASSERT_EQ(three->LevelDataLists.size(), 2u);
  EXPECT_EQ(three->LevelDataLists[1].Item, 33);
  // Level 1 was not written. A missing file throws, unlike an empty one, which loads as no record.
  EXPECT_THROW(reader.GetLevelData(1), FileSystemError);
}

// Where the streaming-assets folder is a URL (as on phones), levels come through a web request.
TEST_F(LevelFileTest, GetLevelDataThroughAFileUrlFolder) {
  Write("Level00002.json", kSampleJson);
  // The assets path is now a URL, so the level's file name has to be joined to it as part of that
  // URL and loaded through the same scheme.
  engine::Application::SetBundledAssetsPath("file://" + folder_.string());
  std::optional<LevelData> level = ReadJSON().GetLevelData(2);
  ASSERT_TRUE(level);
  EXPECT_EQ(*level, SampleLevel());
}

TEST_F(LevelFileTest, ShippedLevelFilesLoad) {
  engine::Application::SetBundledAssetsPath(std::string(RUNNER_SOURCE_DIR) + "/assets");
  for (int level = 0; level < 5; ++level) {
    std::optional<LevelData> data = ReadJSON().GetLevelData(level);
    ASSERT_TRUE(data) << level;
    EXPECT_FALSE(data->LevelDataLists.empty()) << level;
    // Beyond parsing, each row needs at least one entry in Value. Missing keys load silently as
    // defaults, so a misspelt "Value" in a shipped file would otherwise go unnoticed.
    for (const LevelDataList& row : data->LevelDataLists) EXPECT_FALSE(row.Value.empty()) << level;
  }
}

TEST_F(LevelFileTest, SaveWritesCompactUtf8WithoutBomAndLoadsBackEqual) {
  std::string path = PathOf("Level00007.json");
  FileSystem::Save(path, SampleLevel());
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes, kSampleJson);
  EXPECT_EQ(bytes.front(), '{');
  // Load returns an optional, which equals the sample only when it holds a record, so "no record"
  // fails here as well.
  EXPECT_EQ(FileSystem::Load<LevelData>(path), SampleLevel());
}

TEST_F(LevelFileTest, SaveCreatesMissingFoldersAndReplacesWholeFilesLeavingNoTemporaries) {
  fs::path nested = folder_ / "a" / "b" / "c";
  std::string path = (nested / "level.json").string();
  // None of the three nested folders exists yet. The empty list has to be written out as [], not
  // left out.
  FileSystem::Save(path, LevelData{});
  EXPECT_EQ(ReadBytes(path), R"({"LevelDataLists":[]})");
  FileSystem::Save(path, SampleLevel());
  EXPECT_EQ(ReadBytes(path), kSampleJson);
  // Counts the entries of the folder. One means that level.json is alone, with no temporary file
  // left over from either save.
  EXPECT_EQ(std::distance(fs::directory_iterator(nested), fs::directory_iterator()), 1);
}

TEST_F(LevelFileTest, SaveWritesThroughALinkAndKeepsTheFileMode) {
  fs::create_directories(folder_ / "real");
  std::string real = Write("real/level.json", "{}");
  // Owner-only access differs from the usual mode of a new file, so a save that puts a fresh file
  // in place without copying the mode would be noticed.
  fs::permissions(real, fs::perms(0600));
  // A relative link target is resolved from the folder that holds the link, here folder_, and not
  // from the working directory.
  fs::create_symlink("real/level.json", folder_ / "link.json");
  FileSystem::Save(PathOf("link.json"), SampleLevel());
  // Renaming a new file over the link's own path would replace the link with a regular file and
  // leave the real one unchanged. This check and the next one rule that out.
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.json"));
  EXPECT_EQ(ReadBytes(real), kSampleJson);
  EXPECT_EQ(fs::status(real).permissions(), fs::perms(0600));
}

TEST_F(LevelFileTest, SaveOntoAFolderFailsNamingThePathAndLeavesNoTemporary) {
  // The inner folder makes the target non-empty, so it can't simply be replaced as an empty folder
  // could.
  fs::create_directories(folder_ / "taken" / "inside");
  std::string path = PathOf("taken");
  try {
    FileSystem::Save(path, SampleLevel());
    // FAIL records the failure and returns from the test; it doesn't throw, so the handler below
    // can't swallow it.
    FAIL() << "saved onto a folder";
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.Path(), path);
  }
  // The folder "taken" is the one entry expected, so a temporary file left beside it would raise
  // the count to 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

struct LoadCase {
  const char* name;
  std::string text;
  std::optional<LevelData> expected;
  // GoogleTest finds this by its name and prints the case as its label, not as a dump of the
  // struct's bytes.
  friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

class LoadText : public LevelFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadText, GivesTheRecord) {
  std::string path = Write("level.json", GetParam().text);
  EXPECT_EQ(FileSystem::Load<LevelData>(path), GetParam().expected);
}

LevelData Rows(std::vector<LevelDataList> rows) { return LevelData{std::move(rows)}; }

// An empty text, with or without a byte order mark, is no record, while "{}" is a record with an
// empty list. Missing row keys become 0 or an empty list. Whole numbers written as 3.0 or 1e1 are
// accepted, giving 3 and 10. The UTF-16 text is passed with its length of 6 because it contains
// zero bytes, at which a plain string literal would be cut off.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadText,
    ::testing::Values(
        LoadCase{"EmptyFileIsNoRecord", "", std::nullopt},
        LoadCase{"BomOnlyIsNoRecord", "\xEF\xBB\xBF", std::nullopt},
        LoadCase{"EmptyList", R"({"LevelDataLists":[]})", LevelData{}},
        LoadCase{"MissingListKeepsDefault", "{}", LevelData{}},
        LoadCase{"MissingRowKeysKeepDefaults", R"({"LevelDataLists":[{"Item":7},{}]})",
                 Rows({{7, 0, {}, 0}, {0, 0, {}, 0}})},
        LoadCase{
            "UnknownKeysIgnored",
            R"({"Version":2,"LevelDataLists":[{"Power":2,"Bogus":[1,{"x":1}],"Value":[4],"Item":1}],"Z":null})",
            Rows({{1, 0, {4}, 2}})},
        LoadCase{"IntegralFloatsAccepted", R"({"LevelDataLists":[{"Item":3.0,"Value":[1e1]}]})",
                 Rows({{3, 0, {10}, 0}})},
        LoadCase{"Utf8BomStripped", std::string("\xEF\xBB\xBF") + kSampleJson, SampleLevel()},
        LoadCase{"Utf16LittleEndianBomDecoded", std::string("\xFF\xFE{\0}\0", 6), LevelData{}},
        LoadCase{"PrettyPrinted", "{\n  \"LevelDataLists\": [\n    {\"Item\": 1}\n  ]\n}\n",
                 Rows({{1, 0, {}, 0}})}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  std::string text;
  const char* cause;  // expected in the message
  friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

class LoadError : public LevelFileTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoadError, ThrowsNamingThePathAndTheCause) {
  std::string path = Write("broken.json", GetParam().text);
  try {
    FileSystem::Load<LevelData>(path);
    FAIL() << "loaded " << GetParam().text;
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.Path(), path);
    // The message itself has to name the path as well, since it may be all that reaches a log.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().cause), std::string::npos) << e.what();
  }
}

// Whitespace alone is malformed, unlike an empty file. The NUL case gives its length, 27, to keep
// the bytes after the zero: 21 of JSON, the zero and five more. In the nesting case the outer
// object is level 1, so the 256th bracket reaches depth 257 and is refused. 4294967296 is 2 to the
// power 32, too large for a 32-bit integer. Row and element positions in the messages count from
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadError,
    ::testing::Values(ErrorCase{"Truncated", R"({"LevelDataLists":[{"Item":1)", "malformed JSON"},
                      ErrorCase{"WhitespaceOnly", " \n", "malformed JSON"},
                      ErrorCase{"TrailingGarbage", R"({"LevelDataLists":[]} x)", "malformed JSON"},
                      ErrorCase{"NulThenGarbage", std::string("{\"LevelDataLists\":[]}\0\x01junk", 27),
                                "NUL byte"},
                      ErrorCase{"NestedTooDeep",
                                "{\"LevelDataLists\":" + std::string(300, '[') + std::string(300, ']') + "}",
                                "deeper than 256 levels (depth 257"},
                      ErrorCase{"TopLevelArray", "[]", "object"},
                      ErrorCase{"ListNotAnArray", R"({"LevelDataLists":{}})", "LevelDataLists"},
                      ErrorCase{"RowNotAnObject", R"({"LevelDataLists":[1]})", "LevelDataLists[0]"},
                      ErrorCase{"StringForInt", R"({"LevelDataLists":[{"Item":"x"}]})", "\"Item\""},
                      ErrorCase{"FractionForInt", R"({"LevelDataLists":[{"Power":1.5}]})", "\"Power\""},
                      ErrorCase{"IntTooLarge", R"({"LevelDataLists":[{"Obstacle":4294967296}]})", "32-bit"},
                      ErrorCase{"BadArrayElement", R"({"LevelDataLists":[{},{"Value":[1,"a"]}]})",
                                "LevelDataLists[1]: member \"Value\"[1]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFileTest, MissingFileAndFolderErrorsNameThePath) {
  // The second path exists but is a folder, so it can't be read as a file and has to fail in the
  // same way as a missing one.
  for (const std::string& path : {PathOf("missing.json"), folder_.string()}) {
    try {
      FileSystem::Load<LevelData>(path);
      FAIL() << "loaded " << path;
    } catch (const FileSystemError& e) {
      EXPECT_EQ(e.Path(), path);
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
  }
}

TEST_F(LevelFileTest, ReadAllTextKeepsTextAndReplacesInvalidUtf8) {
  // The colon in the name must not make the path count as a URL. The two-byte and four-byte
  // characters are valid and stay as they are, while the byte FF can't occur in UTF-8 and comes
  // back as U+FFFD, the three bytes EF BF BD.
  std::string path = Write("odd:name.txt", "caf\xC3\xA9 \xF0\x9F\x9A\x80 bad\xFF end");
  EXPECT_EQ(FileSystem::ReadAllText(path), "caf\xC3\xA9 \xF0\x9F\x9A\x80 bad\xEF\xBF\xBD end");
}

TEST_F(LevelFileTest, FileUrlBranch) {
  std::string path = Write("level.json", kSampleJson);
  Write("empty.json", "");
  EXPECT_EQ(FileSystem::Load<LevelData>("file://" + path), SampleLevel());
  EXPECT_EQ(FileSystem::Load<LevelData>("file://" + PathOf("empty.json")), std::nullopt);
  std::string missing = "file://" + PathOf("missing.json");
  try {
    FileSystem::Load<LevelData>(missing);
    FAIL() << "loaded a missing file URL";
  } catch (const FileSystemError& e) {
    // The error carries the whole URL, scheme included, and not the local path taken from it.
    EXPECT_EQ(e.Path(), missing);
  }
}

struct HttpCase {
  const char* name;
  std::string route;
  std::optional<LevelData> expected;  // when the load succeeds
  // A null cause marks a case that should load. That keeps an expected "no record" apart from the
  // error cases, which also have nullopt in expected but don't look at it.
  const char* cause;                  // otherwise, expected in the message
  friend void PrintTo(const HttpCase& c, std::ostream* out) { *out << c.name; }
};

class HttpLoad : public LevelFileTest, public ::testing::WithParamInterface<HttpCase> {};

TEST_P(HttpLoad, LoadsOrThrows) {
  // A complete, loadable level, so the redirect to it can end in an error only if the redirect
  // itself is refused. For the same reason "/missing" sends valid JSON: the 404 status alone has
  // to make the load fail. "/broken" has an empty body, which must not pass for "no record".
  std::string secret = Write("secret.json", kSampleJson);
  LoopbackHttpServer server({
      {"/level", {200, kSampleJson, ""}},
      {"/bom", {200, std::string("\xEF\xBB\xBF") + kSampleJson, ""}},
      {"/empty", {200, "", ""}},
      {"/missing", {404, R"({"LevelDataLists":[]})", ""}},
      {"/broken", {500, "", ""}},
      {"/moved", {302, "", "Location: /level\r\n"}},
      {"/to-file", {302, "", "Location: file://" + secret + "\r\n"}},
  });
  std::string url = server.Url(GetParam().route);
  if (!GetParam().cause) {
    EXPECT_EQ(FileSystem::Load<LevelData>(url), GetParam().expected);
    return;
  }
  try {
    FileSystem::Load<LevelData>(url);
    FAIL() << "loaded " << url;
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.Path(), url);
    EXPECT_NE(std::string(e.what()).find(GetParam().cause), std::string::npos) << e.what();
  }
}

// "rotocol" leaves out the first letter so that it matches the word with a capital or a small p.
INSTANTIATE_TEST_SUITE_P(Routes, HttpLoad,
                         ::testing::Values(HttpCase{"Ok", "/level", SampleLevel(), nullptr},
                                           HttpCase{"BomStripped", "/bom", SampleLevel(), nullptr},
                                           HttpCase{"EmptyBodyIsNoRecord", "/empty", std::nullopt, nullptr},
                                           HttpCase{"RedirectWithinHttp", "/moved", SampleLevel(), nullptr},
                                           HttpCase{"NotFoundIsAnError", "/missing", std::nullopt, "404"},
                                           HttpCase{"ServerErrorIsAnError", "/broken", std::nullopt, "500"},
                                           HttpCase{"RedirectToFileRefused", "/to-file", std::nullopt,
                                                    "rotocol"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFileTest, UnreachableServerIsAnError) {
  int port;
  {
    LoopbackHttpServer server({});
    // With an empty path the URL is just the prefix and the port, so cutting off the prefix leaves
    // the number.
    port = std::stoi(server.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/level";
  EXPECT_THROW(FileSystem::Load<LevelData>(url), FileSystemError);
}

}  // namespace
