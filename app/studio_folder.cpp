// Where the program works: finding the shipped sets and making the studio folder from them,
// or the executable's folder when the figures are there.
#include "app/studio_folder.h"

#include <cstdio>
#include <vector>

#include "platform/folders.h"
#include "render/figure_set.h"

// Picks the folder the program works in, makes it the current one and returns the text for the
// status line. EnterStudioFolder makes the studio and fills it from the shipped sets;
// EnterFolderWithFigures moves to the executable's folder only when the figures are there and not
// here. If a move fails, the program stays in the folder it started in, with the reason on stderr
// as well.
std::string shippedSetsFolder;

void ResetStudioFolder() {
    shippedSetsFolder.clear();
}

// The shipped sets beside the executable, "" when there are none.
static std::string FindShippedSets() {
    // A folder set here is used as it stands, without the fig1 check below.
    if (!shippedSetsFolder.empty()) return shippedSetsFolder;
    const std::string executable = ExecutableFolder();
    if (executable.empty()) return "";
    // The first candidate holding fig1 wins; the other sets are not checked.
    for (const char* relative : {SHIPPED_SETS_FROM_EXECUTABLE, "../studio"}) {
        const std::string candidate = executable + "/" + relative;
        if (IsFolder(candidate + "/fig1")) return candidate;
    }
    return "";
}

// Copies the shipped files that the studio lacks; returns how many could not be copied.
static int CopyShippedSets(const std::string& studio) {
    const std::string shipped = FindShippedSets();
    if (shipped.empty()) {
        std::fprintf(stderr, "vorniska: the shipped figures were not found beside %s\n",
                     ExecutableFolder().c_str());
        return 0;
    }
    int failures = 0;
    for (int n = firstFigureFolder; n <= lastFigureFolder; n++) {
        const std::string folder = "fig" + std::to_string(n);
        // The names returned are the files that failed, so the body runs once per failure and the
        // remaining folders are still tried.
        for (const std::string& name :
             CopyMissingFiles(shipped + "/" + folder, studio + "/" + folder)) {
            std::fprintf(stderr, "vorniska: could not copy %s/%s into %s\n", folder.c_str(),
                         name.c_str(), studio.c_str());
            failures++;
        }
    }
    return failures;
}

// Whether any of fig1 .. fig5 is a folder there.
static bool HoldsFigureFolders(const std::string& folder) {
    for (int n = firstFigureFolder; n <= lastFigureFolder; n++) {
        if (IsFolder(folder + "/fig" + std::to_string(n))) return true;
    }
    return false;
}

std::string EnterFolderWithFigures(const std::string& executableFolder) {
    // Read before any move, because the failure texts name it.
    const std::string here = CurrentFolder();
    // One figure folder here, say only fig3, is enough to stay.
    if (HoldsFigureFolders(here) || executableFolder.empty() ||
        !HoldsFigureFolders(executableFolder)) {
        return "";
    }
    std::string why;
    if (EnterFolder(executableFolder, why)) return "Working in " + executableFolder;
    std::fprintf(stderr, "vorniska: cannot work in %s (%s); working in %s\n",
                 executableFolder.c_str(), why.c_str(), here.c_str());
    return "Cannot work in " + executableFolder + " (" + why + "), working in " + here;
}

std::string EnterStudioFolder() {
    const std::string home = HomeFolder();
    const std::string studio = home.empty() ? "~/vorniska" : home + "/vorniska";
    // This text survives only when there is no home folder, since MakeFolder is then not called.
    std::string why = "there is no home folder";
    if (!home.empty() && MakeFolder(studio, why)) {
        // Copying before entering the studio keeps a relative shippedSetsFolder resolving against
        // the starting folder.
        const int failures = CopyShippedSets(studio);
        if (EnterFolder(studio, why)) {
            std::string message = "Working in " + studio;
            if (failures > 0) {
                // One failure reads " (1 file not copied)", three read " (3 files not copied)".
                message += " (" + std::to_string(failures) + (failures == 1 ? " file" : " files") +
                           " not copied)";
            }
            return message;
        }
    }
    const std::string here = CurrentFolder();
    std::fprintf(stderr, "vorniska: cannot make the studio folder %s (%s); working in %s\n",
                 studio.c_str(), why.c_str(), here.c_str());
    return "Cannot make " + studio + " (" + why + "), working in " + here;
}
