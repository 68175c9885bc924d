/*
 * Reads and writes whole files as raw bytes through binary file streams, so tests see exactly what
 * a program wrote, with no text translation.
 */
#include "sim/testsupport/file_bytes.h"

#include <fstream>
#include <sstream>

namespace fcfw::sim {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace fcfw::sim
