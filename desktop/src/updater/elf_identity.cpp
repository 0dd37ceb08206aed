/*
 * Reads the start of an ELF file and reduces it to class, byte order and machine number.
 * read_elf_identity reads and checks the header at a path, running_elf_identity applies it to the
 * current process's own executable, and describe turns the result into words.
 */
#include "updater/elf_identity.hpp"

#include <elf.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

namespace tallowin::desktop::updater {

namespace {

// The machines that error texts name; others go by their number.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 10> kMachineNames{{
    {EM_386, "x86"},
    {EM_X86_64, "x86-64"},
    {EM_ARM, "ARM"},
    {EM_AARCH64, "AArch64"},
    {EM_RISCV, "RISC-V"},
    {EM_PPC, "PowerPC"},
    {EM_PPC64, "PowerPC 64"},
    {EM_S390, "S/390"},
    {EM_MIPS, "MIPS"},
    {EM_LOONGARCH, "LoongArch"},
}};

// Gives 64 bytes for the 64-bit class and 52 for any other value, so the class has to be checked
// before this is called.
std::size_t header_size(std::uint8_t elf_class) {
    return elf_class == ELFCLASS64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
}

}  // namespace

std::expected<ElfIdentity, std::string> read_elf_identity(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(fmt::format("cannot read {}: {}", path.string(),
                                           std::generic_category().message(errno)));
    }
    // Sized for the larger of the two headers. A 32-bit file may be shorter than this, so the
    // length it needs is checked only once its class is known.
    std::array<unsigned char, sizeof(Elf64_Ehdr)> header{};
    std::size_t read = 0;
    // A read may deliver fewer bytes than asked for or be interrupted by a signal, so it is
    // repeated until the buffer is full or nothing more comes.
    while (read < header.size()) {
        const ssize_t got = ::read(fd, header.data() + read, header.size() - read);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        read += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Three bytes of any content fail here, while a file with the four magic bytes but fewer than
    // 16 in all passes on to be called cut short.
    if (read < SELFMAG || std::memcmp(header.data(), ELFMAG, SELFMAG) != 0) {
        return std::unexpected("not an ELF file");
    }
    if (read < EI_NIDENT) {
        return std::unexpected("its ELF header is cut short");
    }
    const std::uint8_t elf_class = header[EI_CLASS];
    const std::uint8_t byte_order = header[EI_DATA];
    if ((elf_class != ELFCLASS32 && elf_class != ELFCLASS64) ||
        (byte_order != ELFDATA2LSB && byte_order != ELFDATA2MSB)) {
        return std::unexpected("not an ELF file");
    }
    if (read < header_size(elf_class)) {
        return std::unexpected("its ELF header is cut short");
    }
    // e_machine follows e_ident and e_type in both classes, in the file's byte order.
    const std::size_t at = EI_NIDENT + sizeof(Elf64_Half);
    // The field starts at 16 + 2 = 18. With the bytes 3E 00 there, a little-endian file gives 0x3E
    // | 0x00 << 8 = 62, which is EM_X86_64. A big-endian file stores the same number as 00 3E, so
    // the two indexes change places.
    const bool little = byte_order == ELFDATA2LSB;
    const auto machine = static_cast<std::uint16_t>(header[little ? at : at + 1] |
                                                    header[little ? at + 1 : at] << 8);
    return ElfIdentity{.elf_class = elf_class, .byte_order = byte_order, .machine = machine};
}

std::expected<ElfIdentity, std::string> running_elf_identity() {
    return read_elf_identity("/proc/self/exe");
}

std::string describe(const ElfIdentity& identity) {
    std::string machine = fmt::format("machine {}", identity.machine);
    for (const auto& [number, name] : kMachineNames) {
        if (number == identity.machine) {
            machine = name;
        }
    }
    return fmt::format("{}-bit {}-endian {}", identity.elf_class == ELFCLASS64 ? 64 : 32,
                       identity.byte_order == ELFDATA2LSB ? "little" : "big", machine);
}

}  // namespace tallowin::desktop::updater
