#pragma once

// The planner's days and the review reminder write numbers in the language's own digits.
#include "l10n/local_digits.h"
