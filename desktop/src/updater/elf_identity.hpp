#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

// What an ELF executable asks of the machine that runs it, read from its header: the class
// (32 or 64 bits), the byte order and the machine. An update's executable must ask what the
// running one does, or the restart into it fails with an exec format error.
namespace tallowin::desktop::updater {

struct ElfIdentity {
    // EI_CLASS: ELFCLASS32 or ELFCLASS64.
    std::uint8_t elf_class = 0;
    // EI_DATA: ELFDATA2LSB or ELFDATA2MSB.
    std::uint8_t byte_order = 0;
    // e_machine, e.g. EM_X86_64 or EM_AARCH64.
    std::uint16_t machine = 0;

    bool operator==(const ElfIdentity&) const = default;
};

// The identity in the ELF header of the file at `path`. Fails with a text: "cannot read {path}:
// {reason}", "not an ELF file" (also for an unknown class or byte order), or "its ELF header is
// cut short".
std::expected<ElfIdentity, std::string> read_elf_identity(const std::filesystem::path& path);

// The running executable's, read from /proc/self/exe.
std::expected<ElfIdentity, std::string> running_elf_identity();

// "64-bit little-endian x86-64"; a machine without a name here reads "machine {e_machine}".
std::string describe(const ElfIdentity& identity);

}  // namespace tallowin::desktop::updater
