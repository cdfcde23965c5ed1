#pragma once
// Qt from 6.8 on warns on stderr ("Detected locale "C" …") and switches to
// C.UTF-8 by itself when the process starts in a non-UTF-8 C locale, which a
// minimal system or a container gives when no locale is set. Every program
// calls this first thing in main(), before Qt reads the environment, so the
// same switch happens without the warning.

namespace vl {

// When LC_ALL, LC_CTYPE and LANG name no locale (unset, empty, "C" or
// "POSIX"), sets the character type to C.UTF-8 in the environment (LC_ALL
// when that is what names "C", else LC_CTYPE). Anything the user named
// otherwise is left alone. True when it changed the environment.
bool ChooseUtf8LocaleWhenUnset();

} // namespace vl
