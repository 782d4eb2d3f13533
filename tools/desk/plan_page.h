#pragma once
#include "msg/comm_msg.h"
#include "plan.h"
#include "plan_timeline.h"

// The round page (303) that a plan's rooms get at a moment of its timeline: the plan's
// title; its subtitle with {round} and {rounds} filled in, or a break's title while the
// break runs; "13" the round's length and "11" the seconds to its end, so that a wait
// before the round shows on the display as its "=mm:ss=" count and the round then counts
// down; the round's boards; the plan's page look, with pavlune-send's defaults for what it
// leaves out; the plan's language; and while the plan is paused our "90", which makes
// the clock stand at "11" and say so. False, with msg untouched, once the plan has stopped.
bool MakePlanPage(const Plan& plan, const PlanMoment& moment, CommMsg_base& msg);

// The plan's subtitle for round `round`, the template filled in.
std::string RoundSubtitle(const Plan& plan, int round);
