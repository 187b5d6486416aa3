#pragma once
// Chief header of the settings files and list files.
//
//   LoadOptions(path, groups, target)    reads a settings or list file; `groups` is a mask of
//                                        SettingsGroup: 1 settings, 2 ignore lists, 4 keys,
//                                        8 entire elements (15 all of them)
//   WriteOptionsToFile(path, options, …) writes the settings of the record to a file
//   SaveListToFile(path, rules, kind, …) appends one kind of list to a list file
//   DefaultIgnoreFilePath(folder)        where "quarnelpro.ignored" is looked for
//
// The record and the lists are passed in (SettingsTarget); nothing here is process-wide.
#include "settings/ListFiles.h"
#include "settings/LoadOptions.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsText.h"
#include "settings/WriteOptions.h"
