#include "TKernelProtections.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

const char* const Settings[] = {"/proc/sys/fs/protected_symlinks", "/proc/sys/fs/protected_regular",
                                "/proc/sys/fs/protected_fifos"};

std::string Read(const char* setting) {
    std::ifstream file(setting);
    std::string value;
    if (!std::getline(file, value))
        throw std::runtime_error(std::string("cannot read ") + setting);
    return value;
}

bool Write(const char* setting, const std::string& value) {
    std::ofstream file(setting);
    file << value << '\n';
    file.close();
    return !file.fail();
}

} // namespace

std::string TKernelProtections::Unavailable() {
    if (::geteuid() != 0)
        return "only root can set the kernel's protections of sticky folders";
    for (const char* setting : Settings) {
        if (::access(setting, W_OK) != 0)
            return std::string(setting) + " cannot be written here (a read-only /proc/sys)";
    }
    return {};
}

TKernelProtections::TKernelProtections(int value) {
    for (const char* setting : Settings)
        FSaved.push_back(Read(setting));
    for (const char* setting : Settings) {
        if (!Write(setting, std::to_string(value)) || Read(setting) != std::to_string(value)) {
            Restore();
            throw std::runtime_error(std::string("cannot set ") + setting);
        }
    }
}

TKernelProtections::~TKernelProtections() {
    Restore();
}

void TKernelProtections::Restore() {
    for (std::size_t i = 0; i < FSaved.size(); ++i)
        Write(Settings[i], FSaved[i]);
    FSaved.clear();
}
