// Prints what Windows reads of an exe's manifest, through the activation context it makes from
// it (so a manifest it cannot parse is an error), one setting a line:
//   execution level, the supported systems, DPI awareness, long paths, the active code page.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The systems a manifest can name as supported.
struct System {
    const char* name;
    GUID id;
};
static const System systems[] = {
    {"Windows 7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
    {"Windows 8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
    {"Windows 8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
    {"Windows 10 and 11",
     {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
};

// A setting of the manifest's windowsSettings, "" when it has none.
static std::wstring Setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, space, name, value, 64, &written)) return L"";
    return value;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = argv[1];
    request.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        std::printf("no manifest Windows can read (error %lu)\n", GetLastError());
        return 1;
    }
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel = {};
    if (QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel,
                     sizeof runLevel, nullptr)) {
        static const char* const levels[] = {"unspecified", "asInvoker", "highestAvailable",
                                             "requireAdministrator"};
        std::printf("execution level: %s\n", runLevel.RunLevel <= ACTCTX_RUN_LEVEL_REQUIRE_ADMIN
                                                 ? levels[runLevel.RunLevel]
                                                 : "unknown");
    }
    // The list's layout grew over the versions of Windows; the ids are found in it by value.
    SIZE_T needed = 0;
    QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0,
                 &needed);
    std::vector<unsigned char> compatibility(needed);
    if (needed > 0 && QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                                   compatibility.data(), needed, nullptr)) {
        for (const System& system : systems) {
            for (std::size_t at = 0; at + sizeof(GUID) <= needed; at += 4) {
                if (std::memcmp(compatibility.data() + at, &system.id, sizeof(GUID)) == 0) {
                    std::printf("supported system: %s\n", system.name);
                    break;
                }
            }
        }
    }
    std::printf(
        "dpi awareness: %ls\n",
        Setting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness")
            .c_str());
    std::printf(
        "long paths: %ls\n",
        Setting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware")
            .c_str());
    std::printf("active code page: %ls\n",
                Setting(context, L"http://schemas.microsoft.com/SMI/2019/WindowsSettings",
                        L"activeCodePage")
                    .c_str());
    ReleaseActCtx(context);
    return 0;
}
