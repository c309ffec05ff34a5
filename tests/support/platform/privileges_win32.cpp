/*
 * Does nothing, so that callers need no platform check.
 */
#include "tests/support/platform/privileges.h"

namespace platform {

void give_up_superuser() {}

}  // namespace platform
