#pragma once
// Chief header of the result documents: the kinds, the walks that write their bodies, the whole
// document with its header and file, and the visual program's comparison summary.
#include "output/result/ElementWriter.h"
#include "output/result/OutputKind.h"
#include "output/result/ResultDocument.h"
#include "output/result/ResultWalks.h"
#include "output/result/Summary.h"
