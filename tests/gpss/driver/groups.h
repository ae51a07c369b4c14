#pragma once

#include "check.h"
#include "options.h"

// One function per test group of groups.def.
#define GPSS_TEST_GROUP(name, function, programs) int function(const Options &options, Checker &c);
#include "groups.def"
#undef GPSS_TEST_GROUP
