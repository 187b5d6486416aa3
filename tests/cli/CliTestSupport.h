#pragma once
// Runs the tarvex program as a script would, in a folder of the test's own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/common/ConfigHome.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmark::test {

namespace fs = std::filesystem;

const std::string kProgram = std::string(VELMARK_BINARY_DIR) + "/cli/tarvex";

inline std::string Fixture(const std::string& name)
{
    // The library's fixtures serve the program too.
    return (fs::path(VELMARK_FIXTURES).parent_path().parent_path() / "library" / "fixtures" / name).string();
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    // Runs the program with these arguments; standard output and error are kept. `limit` (when
    // not 0) is the file size limit of the run, in bytes; `input` (when not empty) the file read
    // as standard input.
    Outcome Tarvex(const std::vector<std::string>& arguments, long limit = 0, const fs::path& input = {})
    {
        const fs::path out = m_dir / "stdout", err = m_dir / "stderr";
        const pid_t child = fork();
        if (child == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0)
                _exit(120);
            const int i = input.empty() ? -1 : open(input.c_str(), O_RDONLY);
            if (!input.empty() && (i < 0 || dup2(i, STDIN_FILENO) < 0))
                _exit(120);
            if (limit > 0) {
                const struct rlimit size{rlim_t(limit), rlim_t(limit)};
                setrlimit(RLIMIT_FSIZE, &size);
            }
            std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(kProgram.c_str(), argv.data());
            _exit(121);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Outcome run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    // The test's folder, also its settings home: the stored settings that --batch and --log
    // read are the test's own (none).
    ConfigHome m_home;
    fs::path m_dir = m_home.Path();
};

}  // namespace velmark::test
