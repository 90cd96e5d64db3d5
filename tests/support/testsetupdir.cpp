// Every test program gets a settings directory of its own, made before
// main() runs and removed at exit, holding the file a first start would
// write; so the program's start-up never reads or writes a real "setup",
// and two test programs never share one. Tests that need another file write
// it there, or point PANOMURA_SETUP_DIR elsewhere. The per-user
// configuration directory is one inside it too, so that no test, nor a
// program it starts, reads or keeps its windows' places in the user's own.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestSetupDir
{
    std::string path;

    TestSetupDir()
    {
        char pattern[] = "/tmp/panomura-test-setup-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        path = pattern;
        const std::string file = path + "/setup";
        if (std::FILE *f = std::fopen(file.c_str(), "wb")) {
            // "." keeps the current directory the test chose before it
            // created the windows.
            const std::string lines = "14\r\n-1\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n";
            std::fwrite(lines.data(), 1, lines.size(), f);
            std::fclose(f);
        }
        ::setenv("PANOMURA_SETUP_DIR", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
    }
    ~TestSetupDir()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

const TestSetupDir setupDir;

} // namespace
