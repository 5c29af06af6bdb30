// Whether the loops over a file's entries and a list's lines take their SSE2 paths. The
// Windows program is built for processors without SSE2 and takes the scalar ones; a native
// build with LFX_SCALAR takes them too, so the unit tests can run what players run.
#pragma once

#if defined(__SSE2__) && !defined(LFX_SCALAR)
#define LFX_SSE2 1
#else
#define LFX_SSE2 0
#endif
