#pragma once
// The platform layer: everything of the operating system that the engine, the library and
// the programs use outside Qt.

#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/Cores.h"
#include "platform/Environment.h"
#include "platform/FileFacts.h"
#include "platform/FileStore.h"
#include "platform/MemoryStore.h"
#include "platform/MessageOutput.h"
#include "platform/Processes.h"
#include "platform/RuntimeFolder.h"
#include "platform/Signals.h"
#include "platform/Store.h"
#include "platform/StoreFormat.h"
#include "platform/StoreTree.h"
#include "platform/SystemError.h"
#include "platform/Terminal.h"
#include "platform/Utf.h"
