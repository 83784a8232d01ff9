#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backoffice/HttpMessage.h"

namespace backoffice {

// The manager pages: the plain files of one folder (HTML, CSS, JavaScript, JSON, SVG, PNG),
// read into memory once at start. A request names a file of that list or nothing: its path
// never reaches the file system. "/" is index.html.
class WebApp {
public:
    // An empty or unreadable folder gives no pages (logged), not a failure.
    explicit WebApp(const std::string& folder);

    // The reply for GET `path`, or nullopt when no file has that name.
    std::optional<HttpReply> Find(const std::string& path) const;

    std::size_t Files() const { return files.size(); }

private:
    struct File {
        std::string contentType;
        std::shared_ptr<const std::string> bytes;
    };
    std::map<std::string, File> files;
};

}  // namespace backoffice
