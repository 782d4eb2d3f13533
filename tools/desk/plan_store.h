#pragma once
#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

// What the desk keeps of its plans between runs, in one file beside the display's saved
// pages: the running plans with what it knows of their rooms (so that a desk started again
// mid-evening goes on where the clock is, and never takes a room back from the scoring
// program), and the plans it has run, so that next week's evening is one click away.
inline constexpr std::size_t kPlansRemembered = 20;
inline constexpr std::size_t kMaxPlansFile = 4 * 1024 * 1024;

struct KeptPlans {
    Json::Value running{Json::objectValue};
    std::vector<Json::Value> history;  // newest first, one per name
};

// StateDirectory()/desk-plans.json; empty when the environment does not say where.
std::string DeskPlansPath();

// The kept plans; none when there is no file. A file that cannot be read as the desk wrote
// it is moved aside to PATH.damaged and named in `problem`, one line: the desk starts
// without plans rather than not at all, and the director can still look at the file.
KeptPlans ReadKeptPlans(const std::string& path, std::string& problem);
// Written whole or not at all; false with the reason.
bool WriteKeptPlans(const std::string& path, const KeptPlans& kept, std::string& why);

// The plan at the head of the history, in place of one of the same name.
void RememberPlan(std::vector<Json::Value>& history, const Json::Value& plan);
