#pragma once
// Opens an external link (store page, privacy policy, terms of service) in the system's browser
// or store application: `xdg-open` with the address as its one argument, started without a
// shell. Tests and headless runs record the links instead of opening them.

#include <string>
#include <vector>

namespace com::FarrowTK {

class LinkOpener {
public:
    enum class Mode { Open, Record };

    static Mode mode();
    static void setMode(Mode mode);

    // Opens (or records) the link; false when it could not be started or is no address
    // (empty, or starting with '-', which the opener would take for an option).
    static bool open(const std::string& url);

    // Links recorded in Record mode, oldest first.
    static const std::vector<std::string>& recorded();
    static void clearRecorded();
};

}  // namespace com::FarrowTK
