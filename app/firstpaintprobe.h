#pragma once

// For the start-up benchmark: with ZELVAR_EXIT_AT_FIRST_PAINT set, the program prints "painted" and
// ends as soon as the first paint of a text view has been put on the screen. Without it, nothing.
void installFirstPaintProbe();
