// Giving up the superuser's privileges, which only the tests do (to check
// that deletion copes with permissions that bind everybody else). Only the
// tests link this.
#pragma once

namespace platform {

// A process with the superuser's privileges, which pass over file
// permissions, becomes the unprivileged user "nobody" for good; any other
// process stays as it is. Windows has nothing to give up: read-only
// attributes bind administrators too. Throws OsError when the change fails.
void give_up_superuser();

}  // namespace platform
