#pragma once
// `runner prefs list | get KEY | set KEY VALUE int|float`: reads and writes the preferences
// database from the command line, to set up a case or reset progress.

#include <ostream>
#include <string>
#include <vector>

// Runs the command on `args` (the words after "prefs") against the database at `prefsPath`.
// `list` prints lines `KEY int VALUE` or `KEY float VALUE`; `get` prints the value alone, and
// nothing on standard output when the key is absent; `set` echoes the stored line. `list` and
// `get` open the database read-only and never create or change a file. Keys are non-empty UTF-8.
// Returns the process exit code: 0 done, 1 key not set or the database failed, 2 usage error.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& prefsPath, std::ostream& out,
                    std::ostream& err);
