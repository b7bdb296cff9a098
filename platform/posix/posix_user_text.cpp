// Text for the user on the standard output or error, as every terminal program writes it.
#include <cstdio>

#include "platform/user_text.h"

void TellUser(std::string_view text, bool error) {
    std::FILE* stream = error ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}
