#pragma once
// The desktop's "open this file in its default application", with a hook so tests can see
// what would have been opened instead of starting another program.

#include <functional>
#include <string>

class Workspace {
public:
    using OpenFileHandler = std::function<bool(const std::string& path)>;

    static Workspace& sharedWorkspace();

    bool openFile(const std::string& path);
    // Replaces the desktop call; an empty handler restores it.
    void setOpenFileHandler(OpenFileHandler handler) { handler_ = std::move(handler); }

private:
    OpenFileHandler handler_;
};

// The user's home folder, without a trailing slash.
std::string homeDirectory();
