#pragma once
// The session's `state` event: the whole model at one moment, with the figures the report shows.
#include "engine.hpp"

#include <string>

namespace gpss {

// Chains longer than this are sent cut, with their full size.
constexpr std::size_t kMaxChainShown = 1000;

// `active` is the transaction moving now, or null. Returns one line of JSON (no line break).
std::string stateEvent(const Engine &engine, const Xact *active);

} // namespace gpss
