#pragma once

// The libraries are built with hidden visibility. Each of these marks what one of them exports.
#define ZEL_CORE_API __attribute__((visibility("default")))
#define ZEL_DATA_API __attribute__((visibility("default")))
#define ZEL_API __attribute__((visibility("default")))
#define ZEL_CLIENT_API __attribute__((visibility("default")))
