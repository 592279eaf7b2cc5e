#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace tavrel::fuzz {

// The input as a file in memory-backed /dev/shm, for readers that take a path.
class FuzzInputFile {
public:
    FuzzInputFile(const uint8_t* data, size_t size, const char* extension)
        : path("/dev/shm/tavrel-fuzz-" + std::to_string(::getpid()) + extension) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) __builtin_trap();
        if (size > 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
        std::fclose(file);
    }
    ~FuzzInputFile() { std::remove(path.c_str()); }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    const std::string& Path() const { return path; }

private:
    std::string path;
};

} // namespace tavrel::fuzz
