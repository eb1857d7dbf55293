#include "game/track/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/io/WebRequest.h"

namespace fs = std::filesystem;

namespace {

void AppendCodePoint(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr uint32_t kReplacement = 0xFFFD;

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                      : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  unsigned char second = byte(i + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second > 0x9F) return 0;   // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;   // past U+10FFFF
  return length;
}

// Keeps well-formed UTF-8 and replaces each ill-formed byte with U+FFFD.
std::string DecodeUtf8(const std::string& bytes, std::size_t start) {
  std::string out;
  out.reserve(bytes.size() - start);
  for (std::size_t i = start; i < bytes.size();) {
    std::size_t length = SequenceLength(bytes, i);
    if (length == 0) {
      AppendCodePoint(out, kReplacement);
      i += 1;
    } else {
      out.append(bytes, i, length);
      i += length;
    }
  }
  return out;
}

std::string DecodeUtf16(const std::string& bytes, bool bigEndian) {
  auto unit = [&](std::size_t i) {
    auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    return static_cast<uint32_t>(hi << 8 | lo);
  };
  std::string out;
  std::size_t i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendCodePoint(out, c);
  }
  if (i < bytes.size()) AppendCodePoint(out, kReplacement);  // odd trailing byte
  return out;
}

// Text from raw bytes: UTF-8 by default, UTF-16 when its BOM leads; the BOM is dropped.
std::string DecodeText(const std::string& bytes) {
  auto startsWith = [&](const char* bom, std::size_t n) { return bytes.compare(0, n, bom, n) == 0; };
  if (startsWith("\xEF\xBB\xBF", 3)) return DecodeUtf8(bytes, 3);
  if (startsWith("\xFF\xFE", 2)) return DecodeUtf16(bytes, false);
  if (startsWith("\xFE\xFF", 2)) return DecodeUtf16(bytes, true);
  return DecodeUtf8(bytes, 0);
}

std::string Download(const std::string& url) {
  engine::WebRequest request(url);
  request.Send();
  while (!request.Wait()) {
  }
  if (request.HasError()) throw FileSystemError(url, request.Error());
  const std::vector<uint8_t>& bytes = request.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::string ReadLocalFile(const std::string& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) throw FileSystemError(path, "no such file");
  if (ec) throw FileSystemError(path, ec.message());
  if (fs::is_directory(status)) throw FileSystemError(path, "is a directory, not a file");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw FileSystemError(path, std::string("cannot be opened for reading") +
                                    (errno ? std::string(": ") + std::strerror(errno) : std::string()));
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileSystemError(path, "read failed");
  return bytes;
}

std::string TemporarySibling(const fs::path& target) {
  static std::atomic<uint64_t> counter{0};
  static const uint64_t salt = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  return "." + target.filename().string() + ".tmp" + std::to_string(salt ^ counter.fetch_add(1));
}

}  // namespace

std::string FileSystem::ReadAllText(const std::string& filePath) { return ReadAllTextOnAndroid(filePath); }

std::string FileSystem::ReadAllTextOnAndroid(const std::string& filePath) {
  bool isUrl = filePath.find("://") != std::string::npos;
  return DecodeText(isUrl ? Download(filePath) : ReadLocalFile(filePath));
}

void FileSystem::WriteAllText(const std::string& filePath, const std::string& text) {
  fs::path target(filePath);
  if (target.filename().empty()) throw FileSystemError(filePath, "names a folder, not a file");
  std::error_code ec;
  fs::path folder = target.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) throw FileSystemError(filePath, "cannot create folder \"" + folder.string() + "\": " + ec.message());
  }
  fs::path temporary = folder / TemporarySibling(target);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      throw FileSystemError(filePath, "cannot write \"" + temporary.string() + "\"");
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw FileSystemError(filePath, "cannot replace the file: " + ec.message());
  }
}

std::optional<engine::JsonValue> FileSystem::LoadJson(const std::string& filePath) {
  std::string text = ReadAllText(filePath);
  if (text.empty()) return std::nullopt;
  engine::JsonValue json;
  try {
    json = engine::JsonValue::Parse(text);
  } catch (const engine::JsonError& e) {
    throw FileSystemError(filePath, std::string("malformed JSON: ") + e.what());
  }
  if (!json.IsObject()) throw FileSystemError(filePath, "expected a JSON object at the top level");
  return json;
}
