// The recording stand-in for putty on Windows, in the format of putty-recorder: each
// run appends "run", its whole command line as "cmdline:<line>", "arg:<argument>" per
// argument as the C runtime splits it, then "end" to the file named by $QUORVEL_RECORD.

#include <cstdio>
#include <cstdlib>
#include <windows.h>

int main(int argc, char** argv) {
    const char* record = std::getenv("QUORVEL_RECORD");
    if (!record)
        return 2;
    std::FILE* out = std::fopen(record, "ab");
    if (!out)
        return 3;
    std::fprintf(out, "run\ncmdline:%s\n", GetCommandLineA());
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "arg:%s\n", argv[i]);
    std::fprintf(out, "end\n");
    return std::fclose(out) == 0 ? 0 : 4;
}
