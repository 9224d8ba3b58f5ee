// How far a long step has come: records done of all, told every few
// thousand records or once a block, in file order. Whoever listens may look
// at a clock; it never changes what the step does.
#pragma once

#include <cstdint>
#include <functional>

using Fortschritt = std::function<void(std::int64_t erledigt, std::int64_t gesamt)>;

// Records between two reports of the record-by-record reader and writer.
inline constexpr std::int64_t kFortschrittsschritt = std::int64_t{1} << 16;
