#pragma once
#include <string>

#include "desk_texts.h"
#include "plan.h"
#include "plan_timeline.h"

// The plan's words in English and Chinese: why a plan or a control is refused, in the
// language of the request, and the defaults that go on a plan's pages, in its own.

// One line that names the member first: "boardTime: \"0:00\" is not a time m:ss from 0:03 to 60:00".
std::string PlanRefusalText(const PlanRefused& refused, DeskLanguage language);
std::string PlanControlText(PlanControl control, DeskLanguage language);

// "Round {round} of {rounds}", "第{round}轮 共{rounds}轮".
std::string DefaultSubtitle(DeskLanguage language);
std::string DefaultBreakTitle(DeskLanguage language);
