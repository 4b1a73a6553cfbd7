#pragma once
// A function inlined into its caller whatever the compiler's budget, for
// the steps of hot pixel loops.
#define OM_INLINE [[gnu::always_inline]] inline
