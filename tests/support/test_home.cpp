#include "support/test_home.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace testing_support {

void WriteFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static int CountRuns(const std::string& text) {
    int runs = 0;
    for (std::size_t at = text.find("end\n"); at != std::string::npos;
         at = text.find("end\n", at + 1))
        if (at == 0 || text[at - 1] == '\n')
            ++runs;
    return runs;
}

std::string WaitForRecord(const std::string& path, int count, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string text = ReadFile(path);
    while (CountRuns(text) < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        text = ReadFile(path);
    }
    return text;
}

} // namespace testing_support
