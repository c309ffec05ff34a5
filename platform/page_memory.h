// Memory straight from the system in whole pages, for buffers that grow in
// place: address space is reserved first and made usable piece by piece.
#pragma once

#include <cstddef>

namespace platform::pages {

// The unit in which reservations are made; a power of two.
std::size_t granularity() noexcept;

// The unit in which the system backs memory when it is first used.
std::size_t page_size() noexcept;

// Why the system refused: the call that failed and its error code.
struct Refusal {
  const char* call = "";
  int code = 0;
};

// Reserves `bytes` of address space that is not usable yet; nothing, with
// `refusal` filled in, when the system refuses.
void* reserve(std::size_t bytes, Refusal& refusal) noexcept;

// Makes `bytes` from `start`, inside a reservation, usable (readable,
// writable and zero at first), preferring huge pages where the system offers
// them. False, with `refusal` filled in, when the system has no memory to
// back them.
bool commit(void* start, std::size_t bytes, Refusal& refusal) noexcept;

// Returns a whole reservation.
void release(void* start, std::size_t bytes) noexcept;

}  // namespace platform::pages
