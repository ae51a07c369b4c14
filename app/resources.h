#pragma once

// The program's pictures and icons live in a resource file compiled into a static library, which the
// linker drops unless someone asks for it: every window that shows them calls this first.
void initZelvarResources();
