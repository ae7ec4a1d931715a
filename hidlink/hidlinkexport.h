#pragma once

/* The library is built with hidden symbols; only what carries this is exported. */
#define HIDLINK_EXPORT __attribute__((visibility("default")))
