#pragma once

// The libraries are built with hidden visibility. Each of these marks what one of them exports.
#define ZEL_CORE_API __attribute__((visibility("default")))
#define ZEL_DATA_API __attribute__((visibility("default")))
#define ZEL_API __attribute__((visibility("default")))
#define ZEL_CLIENT_API __attribute__((visibility("default")))

// A result that the caller must delete, or a finder's, which a caller must not drop. g++ 12 checks `[[nodiscard]]` on
// no virtual call, so the GNU attribute says it too; unlike `[[nodiscard]]`, a cast to void does not silence it, so a
// result that is really not wanted goes to `own(…).reset()` or `std::ignore`.
#define ZEL_NODISCARD [[nodiscard, gnu::warn_unused_result]]
