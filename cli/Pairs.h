#pragma once
// tarvex --pairs: many pairs in one process. The list holds one record per pair,
// FIRST<TAB>SECOND[<TAB>RESULT], ended by a line break (or NUL with -z); empty records are
// passed over. The pairs are compared on every usable core, each core with a library state of
// its own (a series when --batch is given), and printed whole in the order of the list.
#include "cli/CommandLine.h"
#include "cli/PairRun.h"

#include <cstdio>
#include <string>
#include <vector>

namespace velmark {

// The pairs of a list read from `in`; a record with fewer than two or more than three fields
// becomes a pair with a `problem` that names its record number.
std::vector<PairRequest> ReadPairs(std::FILE* in, bool zeroTerminated);

// Runs the --pairs mode and returns the exit status: 2 when any pair failed (or the list could
// not be read), else 1 when any pair differs, else 0.
int RunPairs(const CommandLine& line);

}  // namespace velmark
