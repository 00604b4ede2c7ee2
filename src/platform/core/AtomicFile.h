#pragma once
// Files that are either wholly written or not there at all: the bytes go to a
// temporary file beside the target, are flushed to the disk (fsync), and the
// temporary is renamed over the target, the folder flushed too. A crash or a
// full disk at any point leaves the old file as it was.
#include <string>
#include <string_view>

class AtomicFile {
public:
    // False with `error` (the system's reason) when any step fails; the
    // temporary file is removed then.
    static bool Write(const std::string& path, std::string_view bytes, std::string& error);
    // Makes a finished file `temp` durable and renames it to `path` (as Write's last steps).
    static bool Commit(const std::string& temp, const std::string& path, std::string& error);
};
