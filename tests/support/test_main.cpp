#include "test_main.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tarvik::test {
namespace {
std::map<std::string, Runner>& registry()
{
    static std::map<std::string, Runner> tests;
    return tests;
}
}  // namespace

bool registerTest(const char* path, Runner run)
{
    std::string name = path;
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    if (!registry().emplace(name, run).second) {
        std::fprintf(stderr, "two tests named %s in one executable\n", name.c_str());
        std::abort();
    }
    return true;
}
}  // namespace tarvik::test

int main(int argc, char* argv[])
{
    const auto& tests = tarvik::test::registry();
    if (argc > 1) {
        if (const auto it = tests.find(argv[1]); it != tests.end()) {
            // The name is ours, not QTest's. The class runs as if it were an executable of that
            // name beside this one: the application name (and the settings and data folders
            // that follow from it) stays its own, apart from other classes running at once.
            static std::string program = argv[0];
            const auto slash = program.find_last_of('/');
            program.replace(slash == std::string::npos ? 0 : slash + 1, std::string::npos, it->first);
            argv[1] = program.data();
            return it->second(argc - 1, argv + 1);
        }
    }
    if (tests.size() == 1)
        return tests.begin()->second(argc, argv);
    std::fprintf(stderr, "usage: %s <test> [QTest options]\ntests:\n", argv[0]);
    for (const auto& [name, run] : tests)
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}
