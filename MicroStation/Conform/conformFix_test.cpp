#include "MicroStation/Conform/conformFix.h"
