#include "features/study/ui/study_look.h"
