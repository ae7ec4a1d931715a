// Started by the automation tests in the place of a user's program: writes
// its arguments, each ended by a NUL byte, to the file named by
// ZUV_ARGV_RECORD. The file appears whole (written beside it, then renamed),
// so a test that sees it may read it at once.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* target = std::getenv("ZUV_ARGV_RECORD");
    if (!target)
        return 2;
    const std::string partial = std::string(target) + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
        return 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::fwrite(argument.c_str(), 1, argument.size() + 1, file);
    }
    if (std::fclose(file) != 0)
        return 4;
    return std::rename(partial.c_str(), target) == 0 ? 0 : 5;
}
