#pragma once
// How the preferences store says what went wrong (internal to engine/io): the error it throws,
// naming the path, and what SQLite's bare codes mean for the file (a full disk, a read-only
// folder, a lock held too long, a damaged file).

#include <sqlite3.h>

#include <optional>
#include <string>

namespace engine::prefsdb {

// How long a connection waits for another's lock before giving up; the busy message quotes it.
constexpr int kBusyTimeoutMs = 5000;

// Throws PreferencesError: "preferences database '<path>': <what>".
[[noreturn]] void Fail(const std::string& path, const std::string& what);
// The message for a damaged file, with what to do about it.
std::string Damaged(const std::string& finding);
// What is wrong with a path that is a symbolic link leading nowhere or round a loop of links.
std::optional<std::string> LinkTrouble(const std::string& path);
// Why a write to the database at `path` cannot happen, or nothing when no obstacle shows.
std::string WriteObstacle(const std::string& path);
// SQLite's message for the last error on `db`, with what it means for this file where
// SQLite's own words are bare ("attempt to write a readonly database").
std::string Explain(sqlite3* db, const std::string& path);

}  // namespace engine::prefsdb
