#pragma once
// Runs a test body where file permissions bind: in a forked child that, when the tests run as
// root, gives up root for the "nobody" user first.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged {

constexpr uid_t kNobody = 65534;

// Returns the child's exit code (`body`'s return value; 99 when root could not be given up,
// 100 when `body` threw), or -1 when the child did not exit normally. Files the body makes
// belong to "nobody" under root, so the folder it works in must be writable by everyone.
template <typename Body>
int Run(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(99);
    int code = 100;
    try {
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace unprivileged
