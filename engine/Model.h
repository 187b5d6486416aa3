#pragma once
// Chief header of the document model: settings record, names, element records, documents, hashes.
#include "engine/Side.h"
#include "engine/UpperCase.h"
#include "engine/model/Hashing.h"
#include "engine/model/NameTable.h"
#include "engine/model/StringPool.h"
#include "engine/model/TreeWalk.h"
#include "engine/model/Version11Text.h"
#include "engine/model/XMLNode.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
