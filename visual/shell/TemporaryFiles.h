#pragma once
// The program's temporary result files ("temp%x%x.xml"), opened with an outside program after a
// save. They live in a folder of this program and user under the system's temporary folder
// ($TMPDIR or /tmp), "quarnelpro-UID", made with owner-only access, so that deleting them never
// touches files of other programs.
#include <QString>

namespace velmark {

class TemporaryFiles {
public:
    // The folder, created when missing.
    static QString Folder();
    // A new name "temp%x%x.xml" in the folder: the low 32 bits of the time in seconds since 1970
    // and a counter, both in hexadecimal.
    static QString MakeTemporaryName();
    // Deletes every "temp*.xml" in the folder (at start-up and at shut-down).
    static void DeleteTemporaryFiles();
};

}  // namespace velmark
