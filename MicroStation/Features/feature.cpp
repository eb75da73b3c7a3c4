// feature: the feature record and tree: navigation, feature types, structure, names, lookups.
#include "MicroStation/Features/feature.h"
