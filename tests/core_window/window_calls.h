#pragma once
#include <string>
#include <vector>

// What the core asked of the window system, one word per call, oldest first: the fake
// window's calls and the screen kept awake (held or let go) in one sequence.
std::vector<std::string>& WindowCalls();
