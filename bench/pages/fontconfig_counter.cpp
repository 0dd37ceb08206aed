// A counter of font lookups for the page benchmarks' desktop runs, preloaded into the bench
// executable and the web processes it starts (LD_PRELOAD), never into the product.
//
// Every match or sort (FcFontMatch, FcFontSort: "match", "sort"; FcFontSetMatch, FcFontSetSort:
// "set-match", "set-sort") appends one line to "<dir>/<pid>.log", where dir is
// TALLOWIN_BENCH_FONTCONFIG_LOG, with its time and that of the preparations the same thread made
// since its last line (FcConfigSubstitute, FcDefaultSubstitute, FcConfigCreate,
// FcConfigDestroy):
//
//   <kind> <nanoseconds> <first family of the pattern>
//
// A lookup of one family at one size and weight is one "match" (or, for a fallback, "sort");
// an engine that then checks the family's aliases does so with the preparations and "set-match"
// lines that follow it, which belong to its cost. Without the variable nothing is written and
// the calls go straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The log's descriptor, opened on the first lookup; -1 when there is no log.
int log_fd() {
    static const int fd = [] {
        const char* dir = std::getenv("TALLOWIN_BENCH_FONTCONFIG_LOG");
        if (dir == nullptr) {
            return -1;
        }
        char path[4096];
        std::snprintf(path, sizeof path, "%s/%d.log", dir, static_cast<int>(getpid()));
        return open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }();
    return fd;
}

// Time spent in preparations on this thread since its last line.
thread_local std::int64_t preparation_ns = 0;

void note(const char* kind, std::int64_t ns, FcPattern* pattern) {
    const int fd = log_fd();
    if (fd < 0) {
        return;
    }
    FcChar8* family = nullptr;
    if (pattern == nullptr || FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch) {
        family = nullptr;
    }
    char line[512];
    const int length =
        std::snprintf(line, sizeof line, "%s %lld %s\n", kind, static_cast<long long>(ns),
                      family == nullptr ? "-" : reinterpret_cast<const char*>(family));
    if (length > 0) {
        (void)!write(fd, line, static_cast<std::size_t>(length < 512 ? length : 511));
    }
}

// Runs `call`, a match or sort of `pattern`, and notes its time with the preparations before it.
template <typename Call>
auto lookup(const char* kind, FcPattern* pattern, Call call) {
    const std::int64_t start = now_ns();
    auto result = call();
    note(kind, now_ns() - start + preparation_ns, pattern);
    preparation_ns = 0;
    return result;
}

template <typename Call>
auto preparation(Call call) {
    const std::int64_t start = now_ns();
    auto result = call();
    preparation_ns += now_ns() - start;
    return result;
}

}  // namespace

extern "C" {

FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
    static const auto next = real<FcPattern* (*)(FcConfig*, FcPattern*, FcResult*)>("FcFontMatch");
    return lookup("match", pattern, [&] { return next(config, pattern, result); });
}

FcFontSet* FcFontSort(FcConfig* config, FcPattern* pattern, FcBool trim, FcCharSet** csp,
                      FcResult* result) {
    static const auto next =
        real<FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*)>("FcFontSort");
    return lookup("sort", pattern, [&] { return next(config, pattern, trim, csp, result); });
}

FcPattern* FcFontSetMatch(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* pattern,
                          FcResult* result) {
    static const auto next =
        real<FcPattern* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcResult*)>("FcFontSetMatch");
    return lookup("set-match", pattern, [&] { return next(config, sets, nsets, pattern, result); });
}

FcFontSet* FcFontSetSort(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* pattern,
                         FcBool trim, FcCharSet** csp, FcResult* result) {
    static const auto next = real<FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcBool,
                                                 FcCharSet**, FcResult*)>("FcFontSetSort");
    return lookup("set-sort", pattern,
                  [&] { return next(config, sets, nsets, pattern, trim, csp, result); });
}

FcBool FcConfigSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind) {
    static const auto next = real<FcBool (*)(FcConfig*, FcPattern*, FcMatchKind)>("FcConfigSubstitute");
    return preparation([&] { return next(config, pattern, kind); });
}

void FcDefaultSubstitute(FcPattern* pattern) {
    static const auto next = real<void (*)(FcPattern*)>("FcDefaultSubstitute");
    preparation([&] {
        next(pattern);
        return 0;
    });
}

FcConfig* FcConfigCreate() {
    static const auto next = real<FcConfig* (*)()>("FcConfigCreate");
    return preparation([&] { return next(); });
}

void FcConfigDestroy(FcConfig* config) {
    static const auto next = real<void (*)(FcConfig*)>("FcConfigDestroy");
    preparation([&] {
        next(config);
        return 0;
    });
}

}  // extern "C"
