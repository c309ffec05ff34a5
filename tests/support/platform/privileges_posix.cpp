#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"
#include "tests/support/platform/privileges.h"

namespace platform {

namespace {

// The traditional identity of "nobody" where the user database lacks it.
constexpr uid_t NOBODY = 65534;

}  // namespace

void give_up_superuser() {
  if (::geteuid() != 0) return;
  uid_t uid = NOBODY;
  gid_t gid = NOBODY;
  if (const passwd* nobody = ::getpwnam("nobody")) {
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  // Groups first: once the user has changed, they can no longer be changed.
  if (::setgroups(0, nullptr) != 0) throw OsError("setgroups", errno);
  if (::setgid(gid) != 0) throw OsError("setgid", errno);
  if (::setuid(uid) != 0) throw OsError("setuid", errno);
}

}  // namespace platform
