// Giving up the superuser's privileges, which only the tests do (to check
// that deletion copes with permissions that bind everybody else). Built as a
// library of its own that the program does not link.
#pragma once

namespace platform {

// A process with the superuser's privileges, which pass over file
// permissions, becomes the unprivileged user "nobody" for good; any other
// process stays as it is. Windows has nothing to give up: read-only
// attributes bind administrators too. Throws OsError when the change fails.
void give_up_superuser();

}  // namespace platform
