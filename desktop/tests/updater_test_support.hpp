#pragma once

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "updater/elf_identity.hpp"

extern char** environ;

// What the updater's tests make at test time: a test certificate authority and a server
// certificate for 127.0.0.1 (openssl), an HTTPS file server on 127.0.0.1 (python3), throwaway
// minisign keys and signatures, and small application directories packed as release archives.
namespace tallowin::desktop::testing {

namespace fs = std::filesystem;

inline constexpr std::string_view kUpdaterFixtures = TALLOWIN_UPDATER_FIXTURES_DIR;

inline bool tool_available(std::string_view name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the test process sets a variable.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Debian's interpreter when it is there: wrappers on the PATH may take a second to start.
inline std::string python_program() {
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

#define SKIP_WITHOUT_SIGNING_TOOLS()                                     \
    do {                                                                 \
        if (!::tallowin::desktop::testing::tool_available("minisign") || \
            !::tallowin::desktop::testing::tool_available("openssl")) {  \
            GTEST_SKIP() << "minisign or openssl is not installed";      \
        }                                                                \
    } while (false)

// Starts `argv` (found on the PATH) with the given standard input and output descriptors
// (-1: /dev/null); its process id, or -1.
inline pid_t spawn_tool(const std::vector<std::string>& argv, int in_fd = -1, int out_fd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> owned = argv;
    std::vector<char*> raw;
    raw.reserve(owned.size() + 1);
    for (std::string& arg : owned) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline int wait_exit_code(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Runs a tool to its end; true when it exited with 0.
inline bool run_tool(const std::vector<std::string>& argv) {
    return wait_exit_code(spawn_tool(argv)) == 0;
}

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_text(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const auto n = (std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16) |
                       (std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8) |
                       std::uint32_t{static_cast<std::uint8_t>(bytes[i + 2])};
        for (int shift : {18, 12, 6, 0}) {
            out += kAlphabet[(n >> shift) & 63];
        }
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        std::uint32_t n = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
        if (left == 2) {
            n |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
        }
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += left == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A fresh directory, removed with its contents at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tallowin-updater-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = fs::canonical(pattern);
        }
    }
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A certificate authority and a certificate for 127.0.0.1 that it signed.
struct TestPki {
    fs::path ca;
    fs::path cert;
    fs::path key;

    static std::optional<TestPki> create(const fs::path& dir) {
        TestPki pki{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
        const fs::path ca_key = dir / "ca.key";
        const fs::path request = dir / "server.csr";
        const fs::path extensions = dir / "server.ext";
        write_text(extensions,
                   "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                   "extendedKeyUsage=serverAuth\n");
        const bool made =
            run_tool({"openssl",
                      "req",
                      "-x509",
                      "-newkey",
                      "ec",
                      "-pkeyopt",
                      "ec_paramgen_curve:prime256v1",
                      "-nodes",
                      "-keyout",
                      ca_key.string(),
                      "-out",
                      pki.ca.string(),
                      "-days",
                      "2",
                      "-subj",
                      "/CN=Tallowin Test CA",
                      "-addext",
                      "basicConstraints=critical,CA:TRUE",
                      "-addext",
                      "keyUsage=critical,keyCertSign,cRLSign"}) &&
            run_tool({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                      "-nodes", "-keyout", pki.key.string(), "-out", request.string(), "-subj",
                      "/CN=127.0.0.1"}) &&
            run_tool({"openssl", "x509", "-req", "-in", request.string(), "-CA", pki.ca.string(),
                      "-CAkey", ca_key.string(), "-CAcreateserial", "-out", pki.cert.string(),
                      "-days", "2", "-extfile", extensions.string()});
        return made ? std::optional<TestPki>(pki) : std::nullopt;
    }
};

// The fixture server, serving `root` until the object goes.
class TestHttpsServer {
  public:
    TestHttpsServer(const TestPki& pki, const fs::path& root, fs::path requests)
        : requests_(std::move(requests)) {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        write_text(requests_, "");
        pid_ =
            spawn_tool({python_program(), (fs::path(kUpdaterFixtures) / "https_server.py").string(),
                        "--cert", pki.cert.string(), "--key", pki.key.string(), "--root",
                        root.string(), "--requests", requests_.string()},
                       in[0], out[1]);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
    }
    ~TestHttpsServer() {
        if (stdin_ >= 0) {
            ::close(stdin_);
        }
        wait_exit_code(pid_);
    }
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    bool running() const { return port_ > 0; }
    std::string url(std::string_view path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // The JSON lines of the requests so far: path and Accept header.
    std::string requests() const { return read_text(requests_); }

  private:
    fs::path requests_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

// A throwaway minisign key pair.
struct MinisignKeys {
    fs::path pub;
    fs::path sec;

    static std::optional<MinisignKeys> create(const fs::path& dir, std::string_view name) {
        MinisignKeys keys{dir / (std::string(name) + ".pub"), dir / (std::string(name) + ".key")};
        if (!run_tool(
                {"minisign", "-G", "-f", "-W", "-p", keys.pub.string(), "-s", keys.sec.string()})) {
            return std::nullopt;
        }
        return keys;
    }

    // The base64 text of the public-key file, as the build setting holds it.
    std::string pubkey() const { return base64(read_text(pub)); }

    // The base64 text of the .minisig file for `file`, as the release manifest carries it.
    std::optional<std::string> sign(const fs::path& file, bool legacy = false) const {
        const fs::path signature = file.string() + ".minisig";
        std::vector<std::string> argv{"minisign", "-S",
                                      "-s",       sec.string(),
                                      "-m",       file.string(),
                                      "-x",       signature.string(),
                                      "-t",       "release for the tests"};
        if (legacy) {
            argv.push_back("-l");
        }
        if (!run_tool(argv)) {
            return std::nullopt;
        }
        return base64(read_text(signature));
    }
};

// An application directory `dir` (named tallowin) whose executable `tallowin`, a program of
// this machine, writes its arguments, one a line, into `record`, and whose VERSION file names
// `version`.
inline void write_fake_app(const fs::path& dir, std::string_view version, const fs::path& record) {
    fs::create_directories(dir / "share");
    write_text(dir / "VERSION", version);
    write_text(dir / "share" / "notes.txt", "notes");
    write_text(dir / "record-to", record.string());
    const fs::path executable = dir / "tallowin";
    fs::copy_file(TALLOWIN_FAKE_APP, executable, fs::copy_options::overwrite_existing);
    fs::permissions(executable, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
}

// The ELF header of a program built for `identity` (of its class's size; nothing after it).
inline std::string elf_header(const updater::ElfIdentity& identity) {
    std::string header(identity.elf_class == ELFCLASS64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr),
                       '\0');
    header.replace(0, SELFMAG, ELFMAG);
    header[EI_CLASS] = static_cast<char>(identity.elf_class);
    header[EI_DATA] = static_cast<char>(identity.byte_order);
    header[EI_VERSION] = EV_CURRENT;
    const bool little = identity.byte_order == ELFDATA2LSB;
    const auto set_half = [&header, little](std::size_t at, std::uint16_t value) {
        header[little ? at : at + 1] = static_cast<char>(value & 0xff);
        header[little ? at + 1 : at] = static_cast<char>(value >> 8);
    };
    set_half(EI_NIDENT, ET_DYN);
    set_half(EI_NIDENT + 2, identity.machine);
    return header;
}

// Packs `<parent>/tallowin` into a gzip tar whose members lie under `tallowin/`.
inline bool pack_app(const fs::path& parent, const fs::path& archive) {
    return run_tool({"tar", "-czf", archive.string(), "-C", parent.string(), "tallowin"});
}

// A gzip tar with hand-picked members ("file:tallowin/x:data", "symlink:...", ...).
inline bool make_tar(const fs::path& archive, const std::vector<std::string>& members) {
    std::vector<std::string> argv{
        python_program(), (fs::path(kUpdaterFixtures) / "make_tar.py").string(), archive.string()};
    argv.insert(argv.end(), members.begin(), members.end());
    return run_tool(argv);
}

// The names of what lies in `dir`, sorted.
inline std::vector<std::string> entry_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

inline std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    const std::string text = read_text(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace tallowin::desktop::testing
