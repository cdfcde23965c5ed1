#include "document/Utf8Locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace vl {

namespace {

const char *NonEmptyEnv(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool IsPlainC(const char *name) { return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0; }

} // namespace

bool ChooseUtf8LocaleWhenUnset()
{
    const char *all = NonEmptyEnv("LC_ALL");
    const char *named = all ? all : NonEmptyEnv("LC_CTYPE");
    if (!named) named = NonEmptyEnv("LANG");
    if (named && !IsPlainC(named)) return false;
    // Only where the C library has the locale; otherwise Qt's own fallback stays.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) return false;
    std::setlocale(LC_CTYPE, "C");
    ::setenv(all ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
    return true;
}

} // namespace vl
