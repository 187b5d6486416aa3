#pragma once

// Value normalization applied before hashing: dates (DateParser.h) and numbers
// (NormalizeNumber.h); letter case and white space are in engine/UpperCase.h.

#include "engine/normalize/DateParser.h"
#include "engine/normalize/NormalizeNumber.h"
