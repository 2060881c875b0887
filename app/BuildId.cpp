#include "app/BuildId.h"

#ifdef __EMSCRIPTEN__
// A WebAssembly module has no ELF notes to read.
namespace app {
std::string buildId() { return "unknown"; }
}  // namespace app
#else

#include <elf.h>
#include <link.h>

#include <cstdio>

namespace app {

namespace {

// Looks through the notes of the main program (the first object dl_iterate_phdr visits).
int findBuildId(dl_phdr_info* info, std::size_t, void* data) {
    auto& out = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the loader hands out where segments are as numbers
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = at + ph.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const unsigned char* name = at + sizeof(ElfW(Nhdr));
            const unsigned char* desc = name + ((note->n_namesz + 3) & ~3U);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && desc + note->n_descsz <= end) {
                for (unsigned k = 0; k < note->n_descsz; ++k) {
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02x", desc[k]);
                    out += hex;
                }
                return 1;
            }
            at = desc + ((note->n_descsz + 3) & ~3U);
        }
    }
    return 1;  // only the main program
}

}  // namespace

std::string buildId() {
    static const std::string id = [] {
        std::string found;
        dl_iterate_phdr(findBuildId, &found);
        return found.empty() ? std::string("unknown") : found;
    }();
    return id;
}

}  // namespace app

#endif  // __EMSCRIPTEN__
