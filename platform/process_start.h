// The state a process starts in is its parent's choice; this puts it into
// the state that the rest of the program takes for granted.
#pragma once

namespace platform {

// Once, first thing in main, before any file, pipe or thread exists:
// - standard streams that the parent left closed are occupied by the null
//   device, opened so that writes to them still fail, and no file opened
//   later can take their place (Windows: a standard handle that is no valid
//   handle at all is replaced the same way);
// - standard output and standard error are in binary mode on Windows (a line
//   end stays one LF);
// - on POSIX, a write to a closed pipe becomes an error (EPIPE) instead of
//   killing the process, and the signal for ended children is back at its
//   default, so that children stay waitable even when the parent ignored it.
void prepare_process();

// Once, before the process starts its first thread: with glibc, all threads
// allocate from one shared heap (on Windows they share the process heap
// already). Left until a thread is to start, so that a process that starts
// none is spared it.
void share_one_heap();

}  // namespace platform
