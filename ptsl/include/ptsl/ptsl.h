#ifndef KEYWREN_PTSL_PTSL_H
#define KEYWREN_PTSL_PTSL_H
/* The scripting-service client: one DAW command per call.
 *
 * ptsl_send returns
 *   null,     flag 1: nothing sent, or no usable reply came back (length 0)
 *   non-null, flag 1: the DAW refused the command; the buffer holds its error JSON
 *   non-null, flag 0: the reply JSON
 * Both out-values are written on every return. Every non-null result goes back
 * through ptsl_free with exactly the length written to out_len. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KEYWREN_PTSL_NOEXCEPT noexcept
extern "C" {
#else
#define KEYWREN_PTSL_NOEXCEPT
#endif

uint8_t* ptsl_send(int32_t command_id, const uint8_t* body, size_t body_len, size_t* out_len,
                   uint32_t* out_flag) KEYWREN_PTSL_NOEXCEPT;

void ptsl_free(uint8_t* ptr, size_t len) KEYWREN_PTSL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
