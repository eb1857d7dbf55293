#pragma once
// The file layer: whole-file reads from a local path or a URL, text decoding on the way in, and
// atomic, durable whole-file replacement on the way out.

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file that cannot be read or written. Names the path and the cause.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, std::string cause)
      : std::runtime_error("'" + path + "': " + cause), path_(std::move(path)), cause_(std::move(cause)) {}
  const std::string& Path() const { return path_; }
  const std::string& Cause() const { return cause_; }

 private:
  std::string path_;
  std::string cause_;
};

class Files {
 public:
  // What an atomic write does when the target's folder is missing.
  enum class MissingFolder { Refuse, Create };

  // A path holding "://" names a URL (file://, http://, https://).
  static bool IsUrl(std::string_view path);

  // Every byte of a local file. Throws FileError for a missing file, a folder or a failed read.
  static std::string ReadBytes(const std::string& path);
  // Every byte the URL serves, blocking until the transfer ends. Throws FileError on a transfer
  // error or an HTTP status of 400 or more.
  static std::string ReadUrl(const std::string& url);
  // A URL or a local file, decoded to UTF-8 (TextCodec::Decode).
  static std::string ReadText(const std::string& pathOrUrl);

  // Replaces the file at `path` with `bytes` so that, after a crash or power loss at any moment,
  // the file holds either all of the old bytes or all of the new ones:
  // - a symbolic link at `path` is followed, and the file it points to is replaced (the link stays);
  // - an existing file keeps its permission bits (and its owner when the process may keep it);
  //   a new one is made with 0666 less the umask;
  // - the bytes go to a temporary file beside the target, synced, renamed over the target, and
  //   the folder is synced after the rename.
  // A missing folder is refused (with its name) or created, as asked. A target that is a folder
  // or another non-regular file is refused before anything is written. On any failure nothing
  // is left behind and the old file is untouched. Throws FileError.
  static void WriteAtomically(const std::string& path, std::string_view bytes, MissingFolder missingFolder);
  // The refusals of WriteAtomically that can be known before the bytes are: a missing folder
  // (when refused), a target that is a folder or another non-regular file (a terminal or pipe
  // behind /dev/stdout), a folder that cannot take a new file. Writes nothing; throws FileError.
  static void CheckAtomicWrite(const std::string& path, MissingFolder missingFolder);
};

}  // namespace engine
